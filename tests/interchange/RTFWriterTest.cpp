/*
 * Covers the way from a script or prose source to RTF bytes in two stages. RTFWriter takes a
 * paginator made by paginatorForExport and builds an attributed string, whose indents and breaks
 * are checked before any RTF exists. RTFConverter then turns attributed text into RTF, and is
 * tested alone on a hand-made string. The writer tests that look at the string call
 * buildAttributedString first and read attributedString after it. Errors come back through a
 * pointer from rtfData and as the return value from write, where a null Error means success.
 */
#include "InterchangeTestSupport.h"

#include "interchange/ExportSource.h"
#include "interchange/RTFConverter.h"
#include "interchange/RTFWriter.h"
#include "pagination/Paginator.h"

#include <gtest/gtest.h>

using namespace tw;

using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

namespace {

// The paper is Letter in points (8.5 by 11 inches at 72 to the inch). The expected tail indents
// depend on that width, so a test that needs other paper changes the returned source.
ExportSource screenplaySource(const QString& text)
{
    ExportSource source;
    source.text = text;
    source.mode = DocumentMode::fountain;
    source.templateType = TemplateType::Screenplay;
    source.paperSize = QSizeF(612, 792);
    return source;
}

// Looks only at the first occurrence of `needle`, so the needle must not turn up earlier in the
// text. A run without a paragraph style yields a default one, which then shows up as a wrong
// indent in the caller's checks.
ParagraphStyle styleAt(const AttributedString& text, const QString& needle)
{
    const qsizetype index = text.string().indexOf(needle);
    EXPECT_GE(index, 0) << qPrintable(needle);
    return text.attributesAt(index).paragraphStyle().value_or(ParagraphStyle());
}

} // namespace

TEST(RTFWriterTest, ScriptElementsGetTheTemplateIndents)
{
    RTFWriter writer(RTFWriter::paginatorForExport(
        screenplaySource(u"INT. HOUSE - DAY\n\nHe waits by the door.\n\nJOHN\n(quietly)\nHello there.\n"_s)));
    // The attributed string is read only after this call, which fills it from the paginated
    // document.
    writer.buildAttributedString();
    const AttributedString& text = writer.attributedString();

    // Both figures are in points. The tail is a position and not a width: the cue starts at 177
    // and its tail is 426, which leaves 249 points for the text.
    struct Case {
        QString needle;
        qreal firstLine;
        qreal tail;
    };
    // Left offset and width from the screenplay template (Letter width), added to what the
    // formatter gave.
    const QList<Case> cases = {
        { u"HOUSE"_s, 36, 436 },
        { u"He waits"_s, 36, 492 },
        { u"JOHN"_s, 177, 426 },
        { u"(quietly)"_s, 135, 346 },
        { u"Hello there"_s, 107, 356 },
    };
    for (const Case& c : cases) {
        const ParagraphStyle style = styleAt(text, c.needle);
        EXPECT_NEAR(style.firstLineHeadIndent(), c.firstLine, 0.001) << qPrintable(c.needle);
        EXPECT_NEAR(style.tailIndent(), c.tail, 0.001) << qPrintable(c.needle);
    }
    // The cue's later lines start where its first line does, so a long name that wraps stays in
    // its column.
    EXPECT_NEAR(styleAt(text, u"JOHN"_s).headIndent(), 177, 0.001);

    // Script layouts end their own lines: no line feed is added after an element.
    EXPECT_FALSE(text.string().contains(u"\n\n\n"_s));
}

TEST(RTFWriterTest, ProseTemplatesAddALineAfterEveryElement)
{
    ExportSource source;
    source.text = u"First paragraph.\n\nSecond paragraph.\n"_s;
    source.mode = DocumentMode::markdown;
    source.templateType = TemplateType::Novel;
    RTFWriter prose(RTFWriter::paginatorForExport(source));
    prose.buildAttributedString();
    const QString proseText = prose.attributedString().string();
    const qsizetype first = proseText.indexOf(u"First paragraph."_s);
    ASSERT_GE(first, 0);
    // "First paragraph." is 16 characters long, so this is the character directly after it.
    EXPECT_EQ(proseText.mid(first + 16, 1), u"\n");

    // The layout name must match exactly: a trailing blank or a small first letter already makes
    // it a prose layout.
    for (const auto& [name, script] :
        QList<QPair<QString, bool>> { { u"Screenplay"_s, true }, { u"Stage Play"_s, true },
            { u"Multi-Cam"_s, true }, { u"Graphic Novel"_s, true }, { u"Screenplay "_s, false },
            { u"screenplay"_s, false }, { u"Novel"_s, false }, { u"Manuscript"_s, false } })
        EXPECT_EQ(RTFWriter::isScriptLayout(name), script) << qPrintable(name);
}

TEST(RTFWriterTest, BreaksAddOnlyPlainLineEnds)
{
    RTFWriter writer(RTFWriter::paginatorForExport(screenplaySource(u"JOHN\nHi.\n\nMARY\nBye.\n"_s)));
    writer.buildAttributedString();
    const AttributedString& text = writer.attributedString();
    // Without this flag the test would pass on a text that holds no break run at all, since the
    // check inside the loop would never be reached.
    bool sawBreak = false;
    for (const AttributedString::Run& run : text.runs()) {
        const QString characters = text.string().mid(run.range.location, run.range.length);
        // A run counts as a break when it holds nothing but white space and at least one line
        // feed. Such a run must carry no font or paragraph style of its own.
        if (characters.trimmed().isEmpty() && characters.contains(u'\n')) {
            EXPECT_TRUE(run.attributes.isEmpty()) << qPrintable(characters);
            sawBreak = true;
        }
    }
    EXPECT_TRUE(sawBreak);
}

TEST(RTFWriterTest, EmptyDocumentStillCarriesPaperAndMargins)
{
    ExportSource source = screenplaySource(QString());
    // This size differs from the helper's Letter paper, so the check below shows that the source's
    // own size reaches the RTF header.
    source.paperSize = QSizeF(595, 842);
    RTFWriter writer(RTFWriter::paginatorForExport(source));
    Error error;
    const std::optional<QByteArray> data = writer.rtfData(&error);
    ASSERT_TRUE(data.has_value());
    EXPECT_TRUE(data->startsWith("{\\rtf1"));
    EXPECT_TRUE(data->trimmed().endsWith('}'));
    const QMarginsF margins = writer.paginator()->pageMetrics()->margins;
    // RTF measures in twips, 20 to the point: 595 by 842 points become 11900 by 16840. The margins
    // are read from the writer's own page metrics, so the test holds if the template's margins
    // change.
    const QByteArray expected = "\\paperw11900\\paperh16840\\margl"
        + QByteArray::number(qRound(margins.left() * 20)) + "\\margr"
        + QByteArray::number(qRound(margins.right() * 20)) + "\\margt"
        + QByteArray::number(qRound(margins.top() * 20)) + "\\margb"
        + QByteArray::number(qRound(margins.bottom() * 20)) + "\\viewkind1";
    EXPECT_TRUE(data->contains(expected)) << data->constData();
}

TEST(RTFWriterTest, MissingPaginationFailsWithItsOwnError)
{
    // A null paginator is accepted by the constructor. The failure comes when output is asked for,
    // and write reports it as well as rtfData.
    RTFWriter writer(nullptr);
    Error error;
    EXPECT_FALSE(writer.rtfData(&error).has_value());
    EXPECT_EQ(error.domain, u"com.fernvaleworks.Tarnwick");
    EXPECT_EQ(error.code, -919);
    EXPECT_FALSE(writer.write(TestSupport::temporaryHome() + u"/none.rtf"_s).isNull());
}

TEST(RTFWriterTest, WriteReportsFailureAndWritesWholeFiles)
{
    RTFWriter writer(RTFWriter::paginatorForExport(screenplaySource(u"INT. A - DAY\n"_s)));
    // The folder does not exist, and write must return an error for it.
    EXPECT_FALSE(writer.write(TestSupport::temporaryHome() + u"/missing/a.rtf"_s).isNull());
    const QString path = TestSupport::temporaryHome() + u"/a.rtf"_s;
    ASSERT_TRUE(writer.write(path).isNull());
    EXPECT_TRUE(readFile(path).contains("INT. A - DAY"));
}

TEST(RTFConverterTest, EscapesTextAndConvertsIndents)
{
    AttributedString text;
    ParagraphStyle style;
    style.setHeadIndent(36);
    style.setFirstLineHeadIndent(18);
    style.setTailIndent(300);
    style.setAlignment(ParagraphStyle::Alignment::Center);
    AttributedString::Attributes styled;
    styled.setParagraphStyle(style);
    styled.setFont(FontSpec(u"Times New Roman"_s, 14, true, true));
    styled.setUnderlineStyle(1);
    styled.setForegroundColor(QColor(255, 0, 0));
    text.append(u"Brace {x} \\ tab\there caf\u00e9 \U0001F600\u0007."_s, styled);
    text.append(u"\n"_s, AttributedString::Attributes());
    ParagraphStyle tailFromEdge;
    tailFromEdge.setTailIndent(-36);
    AttributedString::Attributes second;
    second.setParagraphStyle(tailFromEdge);
    second.setValue(RTFConverter::customLinkAttributeName(), u"https://example.org/a\"b"_s);
    text.append(u"link"_s, second);

    RTFDocumentAttributes attributes;
    attributes.paperSize = QSizeF(612, 792);
    attributes.margins = QMarginsF(72, 72, 72, 72);
    const QByteArray rtf = RTFConverter::rtfData(text, attributes);

    // Indents are in twips: 36 points give \li720, and the first line is relative to that, (18 -
    // 36) * 20 = -360. A positive tail is measured from the left margin, so the right indent is
    // 612 - 144 - 300 = 168 points, or 3360. The negative tail of the second paragraph counts from
    // the right margin instead: 36 points, or 720.
    EXPECT_TRUE(rtf.contains("\\pard\\qc\\li720\\fi-360\\ri3360")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\pard\\ql\\li0\\fi0\\ri720")) << rtf.constData();
    EXPECT_TRUE(rtf.contains(
        "\\fs28\\b\\i\\ul\\cf1 Brace \\{x\\} \\\\ tab\\tab here caf\\u233? \\u-10179?\\u-8704?.}"))
        << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;}"));
    EXPECT_TRUE(rtf.contains("Liberation Serif;"));
    // The quotation mark in the address becomes %22, because a bare one would end the quoted
    // HYPERLINK argument early.
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst{HYPERLINK \"https://example.org/a%22b\"}}{\\fldrslt {"))
        << rtf.constData();
    // Groups must balance once escaped braces are set aside. The text's own \{ and \} are literal
    // characters and open or close no group.
    EXPECT_EQ(rtf.count('{'), rtf.count('}') - rtf.count("\\}") + rtf.count("\\{"));
}
