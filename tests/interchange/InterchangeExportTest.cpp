#include "InterchangeTestSupport.h"

#include "interchange/DOCXWriter.h"
#include "interchange/InterchangeExport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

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
