#include "InterchangeTestSupport.h"

#include "documents/TemplateController.h"
#include "interchange/DOCXWriter.h"
#include "interchange/InterchangeExport.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/BuildPDFOperation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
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

// The exports share the PDF's typesetting limit: a text one character over it is refused by
// every format with the PDF build's message before any work, and nothing is written; a text at
// the limit is not refused.
TEST(InterchangeExportTest, EveryFormatRefusesATextOverTheTypesettingLimit)
{
    const QString folder = TestSupport::temporaryHome() + u"/export-limit"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    ExportSource source;
    source.text = QString(BuildPDFOperation::MaximumTypesetLength, u'a');
    EXPECT_TRUE(InterchangeExport::lengthError(source).isNull());
    source.text.append(u'\n');
    const QString message = BuildPDFOperation::textTooLongMessage(source.text.size());
    EXPECT_EQ(InterchangeExport::lengthError(source).localizedDescription, message);
    Error error;
    EXPECT_FALSE(InterchangeExport::rtfData(source, &error));
    EXPECT_EQ(error.localizedDescription, message);
    using Format = InterchangeExport::Format;
    for (const Format format : { Format::PlainText, Format::FDX, Format::HTML, Format::DOCX, Format::RTF }) {
        const QString path = folder + u"/out."_s + QString::number(int(format));
        EXPECT_EQ(InterchangeExport::exportTo(source, format, path).localizedDescription, message)
            << int(format);
        EXPECT_FALSE(QFileInfo::exists(path)) << int(format);
    }
}
