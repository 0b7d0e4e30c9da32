#include "InterchangeTestSupport.h"

#include "documents/TemplateController.h"
#include "interchange/DOCXWriter.h"
#include "interchange/InterchangeExport.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/BuildPDFOperation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace tw;

using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

// A file written on another system reaches the exports with CR LF (or lone CR) line ends. Every
// export sees the text as the editor does: LF line ends only.
TEST(InterchangeExportTest, ExportsWorkOnTextWithCleanedLineEnds)
{
    struct Case {
        QString text;
        int paragraphs;
    };
    const QList<Case> cases = {
        { u"First paragraph.\r\n\r\nSecond one,\r\nwith a line break.\r\n\r\nThird."_s, 3 },
        { u"Old Mac line ends.\r\rSecond.\r"_s, 2 },
        { u"Mixed\r\n\nends.\n\r\nLast."_s, 3 },
    };
    for (const Case& c : cases) {
        ExportSource source;
        source.mode = DocumentMode::markdown;
        source.fileTypeName = u"Markdown"_s;
        source.text = c.text;
        const QString html = QString::fromUtf8(InterchangeExport::htmlData(source));
        EXPECT_FALSE(html.contains(u'\r')) << c.text.toStdString();
        const qsizetype paragraphs = html.count(QRegularExpression(u"<p>(?!</p>)"_s));
        EXPECT_EQ(paragraphs, c.paragraphs) << html.toStdString();

        EXPECT_FALSE(InterchangeExport::plainTextData(source).contains('\r')) << c.text.toStdString();
        EXPECT_FALSE(InterchangeExport::fdxData(source).contains("\r")) << c.text.toStdString();
    }

    ExportSource source;
    source.text = u"A line.\r\nA second line.\r\n\r\nNew paragraph."_s;
    EXPECT_EQ(QString::fromUtf8(InterchangeExport::plainTextData(source)),
        u"A line.\nA second line.\n\nNew paragraph."_s);
}

// Documents whose exports carry no notes keep the bytes their RTF and DOCX exports had before
// the exports carried notes (the fixtures are those exports): a document without notes, whose
// one reference names none, and a document with notes in a stylesheet that prints no footnotes.
// Only the first's RTF has changed since: its reference's tag is raised (\up).
TEST(InterchangeExportTest, ExportsWithoutNotesKeepTheirBytes)
{
    struct Case {
        QString name;
        TemplateType templateType;
    };
    for (const Case& c : { Case { u"notefree"_s, TemplateType::Modern },
             Case { u"notes-unprinted"_s, TemplateType::Screenplay } }) {
        SCOPED_TRACE(c.name.toStdString());
        ExportSource source;
        source.text = readFixture(c.name + u".md"_s);
        source.mode = DocumentMode::markdown;
        source.fileTypeName = u"Markdown"_s;
        source.templateType = c.templateType;
        source.paperSize = QSizeF(612, 792);

        EXPECT_EQ(InterchangeExport::rtfData(source).value_or(QByteArray()),
            readFile(TestSupport::dataPath(u"interchange/"_s + c.name + u".rtf"_s)));
        QByteArray documentXML;
        for (const ZipArchiveWriter::Entry& part : InterchangeExport::docxWriter(source)->packageParts()) {
            if (part.first == u"word/document.xml")
                documentXML = part.second;
        }
        EXPECT_EQ(
            documentXML, readFile(TestSupport::dataPath(u"interchange/"_s + c.name + u"-document.xml"_s)));
    }
}

// Where the stylesheet prints notes, the RTF raises a reference's tag by the rise the layout gave
// it (\up, in half-points), wherever the reference stands: a paragraph, a table cell, a term or a
// definition. Its note follows as a paragraph of its own, and no "[^" is left.
TEST(InterchangeExportTest, RTFRaisesEveryReferenceByItsRise)
{
    struct Case {
        QString text;
        QString tag;
    };
    const QList<Case> cases = {
        { u"The ferry waits[^a] at the landing."_s, u"a"_s },
        { u"| Bank | Boat |\n|---|---|\n| north[^b] | skiff |"_s, u"b"_s },
        { u"Keeper[^c] :: of the light"_s, u"c"_s },
        { u"Keeper :: of the light[^d]"_s, u"d"_s },
    };
    const std::shared_ptr<PageMetrics> metrics
        = TemplateController::pageMetricsForTemplateType(TemplateType::Modern);
    const qreal size = metrics->font.pointSize();
    const int halfPoints = int(std::lround((std::round(size - 0.8 * size) + 1) * 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ExportSource source;
        source.text = c.text + u"\n\nAfter the crossing.\n\n[^"_s + c.tag + u"]: Noted on the quay.\n"_s;
        source.mode = DocumentMode::markdown;
        source.fileTypeName = u"Markdown"_s;
        source.templateType = TemplateType::Modern;
        source.paperSize = QSizeF(612, 792);
        const QString rtf = QString::fromLatin1(InterchangeExport::rtfData(source).value_or(QByteArray()));
        const QRegularExpressionMatch raised
            = QRegularExpression(u"\\\\up(\\d+) "_s + c.tag + u"\\}"_s).match(rtf);
        ASSERT_TRUE(raised.hasMatch()) << rtf.toStdString();
        EXPECT_EQ(raised.captured(1).toInt(), halfPoints);
        EXPECT_EQ(rtf.count(u"\\up"_s), 1);
        EXPECT_FALSE(rtf.contains(u"[^"_s));
        const qsizetype note = rtf.indexOf(u" "_s + c.tag + u". Noted on the quay.}"_s);
        EXPECT_GT(note, raised.capturedStart());
        EXPECT_LT(note, rtf.indexOf(u"After the crossing."_s));
    }
}

// RTF, FDX, DOCX and HTML share the PDF's typesetting limit: a text one character over it is
// refused before any work with a message that names the format and gives both figures exact, and
// nothing is written; a text at the limit is not refused. The plain-text export writes the text
// over the limit as it is, as Save As would.
TEST(InterchangeExportTest, FormatsBuiltWholeRefuseATextOverTheTypesettingLimitAndPlainTextWritesIt)
{
    using Format = InterchangeExport::Format;
    const QString folder = TestSupport::temporaryHome() + u"/export-limit"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    ExportSource source;
    source.text = QString(BuildPDFOperation::MaximumTypesetLength, u'a');
    for (const Format format : { Format::PlainText, Format::FDX, Format::HTML, Format::DOCX, Format::RTF })
        EXPECT_TRUE(InterchangeExport::lengthError(source, format).isNull()) << int(format);
    source.text.append(u'\n');

    // The figures read the same under a locale that groups digits otherwise.
    const QLocale previousLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString rtfMessage = InterchangeExport::textTooLongMessage(Format::RTF, source.text.size());
    QLocale::setDefault(previousLocale);
    EXPECT_EQ(rtfMessage,
        u"This document is too long to export as Rich Text (.rtf): it holds 8,388,609 characters, and an "
        u"export takes at most 8,388,608. Split it into several documents to export it."_s);
    Error error;
    EXPECT_FALSE(InterchangeExport::rtfData(source, &error));
    EXPECT_EQ(error.localizedDescription, rtfMessage);

    const struct {
        Format format;
        QString name;
    } refused[] = {
        { Format::RTF, u"Rich Text (.rtf)"_s },
        { Format::FDX, u"Final Draft (.fdx)"_s },
        { Format::DOCX, u"Word (.docx)"_s },
        { Format::HTML, u"HTML"_s },
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name.toStdString());
        const QString message = InterchangeExport::textTooLongMessage(r.format, source.text.size());
        EXPECT_TRUE(message.startsWith(
            u"This document is too long to export as "_s + r.name + u": it holds 8,388,609 "_s))
            << message.toStdString();
        EXPECT_FALSE(message.contains(u"PDF"_s) || message.contains(u"print"_s, Qt::CaseInsensitive))
            << message.toStdString();
        const Error tooLong = InterchangeExport::lengthError(source, r.format);
        EXPECT_EQ(tooLong.localizedDescription, message);
        EXPECT_EQ(tooLong.code, InterchangeExport::TextTooLong);
        const QString path = folder + u"/out."_s + QString::number(int(r.format));
        EXPECT_EQ(InterchangeExport::exportTo(source, r.format, path), tooLong);
        EXPECT_FALSE(QFileInfo::exists(path));
    }

    EXPECT_TRUE(InterchangeExport::lengthError(source, Format::PlainText).isNull());
    const QString path = folder + u"/out.txt"_s;
    EXPECT_TRUE(InterchangeExport::exportTo(source, Format::PlainText, path).isNull());
    // Compared whole without printing eight megabytes on a failure.
    EXPECT_TRUE(readFile(path) == source.text.toUtf8());
}
