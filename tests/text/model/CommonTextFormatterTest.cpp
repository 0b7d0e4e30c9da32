#include "FormatterTestSupport.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "text/model/AttributedFormatterHost.h"
#include "text/model/CommonTextFormatter.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace FormatterTestSupport;
using namespace Qt::StringLiterals;

namespace {

const QColor text = QColor(Qt::black);
const QColor markup = QColor(Qt::gray);
const QColor section = QColor(Qt::blue);
const QColor notes = QColor(Qt::darkCyan);
const QColor synopsis = QColor(Qt::darkGreen);
const QColor highlightText = QColor(Qt::red);
const QColor highlightBackground = QColor(Qt::yellow);

// A common-mark-up formatter with recognisable colours, attached to `text` in the editor font.
struct Styled {
    explicit Styled(const QString& string, bool liveMargins = true, bool italicSynopses = false)
        : host(string, screenplayFont())
    {
        UserDefaults::standard().set(Global::UserDefaults::liveMargins(), liveMargins);
        UserDefaults::standard().set(Global::UserDefaults::italicizeSynopses(), italicSynopses);
        formatter.setTextColor(text);
        formatter.setMarkupColor(markup);
        formatter.setSectionHeaderColor(section);
        formatter.setNotesColor(notes);
        formatter.setSynopsisColor(synopsis);
        formatter.setHighlightTextColor(highlightText);
        formatter.setHighlightBackgroundColor(highlightBackground);
        formatter.attachToTextView(&host);
    }

    qsizetype at(const QString& needle, qsizetype from = 0) const
    {
        return FormatterTestSupport::at(host, needle, from);
    }
    QColor color(qsizetype index) const { return colorAt(host, index); }

    AttributedFormatterHost host;
    CommonTextFormatter formatter;
};

} // namespace

TEST(CommonTextFormatter, MetricsHangSixMarksAndASpaceInTheIndent)
{
    Styled styled(u"x"_s);
    // "###### " is seven letters of 7.2 points, "1234" four; both rounded up.
    EXPECT_EQ(styled.formatter.indentWidth(), 51);
    EXPECT_EQ(styled.formatter.tabWidth(), 29);
    EXPECT_EQ(styled.formatter.defaultParagraphStyle().defaultTabInterval(), 80);
}

TEST(CommonTextFormatter, SectionHeadersAreBoldColouredAndHangTheirMarks)
{
    Styled styled(u"# Act One\n\n######## Deep\n\nplain"_s);
    const qsizetype first = styled.at(u"# Act"_s);
    for (qsizetype i = first; i < styled.at(u"\n"_s); ++i) {
        EXPECT_TRUE(boldAt(styled.host, i)) << i;
        EXPECT_EQ(styled.color(i), section) << i;
    }
    const ParagraphStyle style = styled.host.paragraphStyleAt(first);
    EXPECT_EQ(style.headIndent(), 51);
    // "# " hangs left of the text.
    EXPECT_NEAR(style.firstLineHeadIndent(), 51 - 2 * styled.formatter.letterWidth(), 1e-9);
    EXPECT_EQ(style.tailIndent(), 0);
    // Nine characters of marks are wider than the indent: the line starts at the zero point.
    EXPECT_EQ(styled.host.paragraphStyleAt(styled.at(u"########"_s)).firstLineHeadIndent(), 0);
    EXPECT_FALSE(boldAt(styled.host, styled.at(u"plain"_s)));
    EXPECT_EQ(styled.color(styled.at(u"plain"_s)), text);
}

TEST(CommonTextFormatter, SynopsesColourMarksAndTextAndItaliciseOnlyWhenAsked)
{
    for (bool italic : { false, true }) {
        Styled styled(u"= The hero leaves\n\n== not one"_s, true, italic);
        EXPECT_EQ(styled.color(0), markup);
        EXPECT_EQ(styled.color(1), markup);
        EXPECT_EQ(styled.color(styled.at(u"The"_s)), synopsis);
        EXPECT_EQ(italicAt(styled.host, styled.at(u"hero"_s)), italic);
        // Wrapped lines start under the text after "= " (14.4 rounded to 14).
        EXPECT_EQ(styled.host.paragraphStyleAt(0).headIndent(), 51 + 14);
        EXPECT_EQ(styled.color(styled.at(u"not one"_s)), text);
    }
}

TEST(CommonTextFormatter, PageBreakLinesAreMarkupAndCarryTheRuleMark)
{
    Styled styled(u"===\n\n====\n\n== x"_s);
    for (const QString& line : { u"==="_s, u"===="_s }) {
        const qsizetype start = styled.at(line, line.size() == 4 ? 4 : 0);
        EXPECT_EQ(styled.color(start), markup) << qPrintable(line);
        EXPECT_EQ(colorAttributeAt(styled.host, FormatterHost::PageBreakKey, start), markup)
            << qPrintable(line);
    }
    EXPECT_FALSE(styled.host.attributeAt(FormatterHost::PageBreakKey, styled.at(u"== x"_s)).isValid());
}

TEST(CommonTextFormatter, EmphasisMarksAreMarkupAndTheTextBetweenIsStyled)
{
    struct Case {
        QString line;
        QString inner;
        bool bold;
        bool italic;
        int marks; // mark-up characters on each side; 0: no emphasis at all
    };
    const QList<Case> cases = {
        { u"a **bold** b"_s, u"bold"_s, true, false, 2 },
        { u"a ***both*** b"_s, u"both"_s, true, true, 3 },
        { u"a *it* b"_s, u"it"_s, false, true, 1 },
        { u"a \\*no* b"_s, u"no"_s, false, false, 0 },
        { u"a /*no* b"_s, u"no"_s, false, false, 0 },
        { u"a * no* b"_s, u"no"_s, false, false, 0 },
    };
    for (const Case& c : cases) {
        Styled styled(c.line);
        const qsizetype inner = styled.at(c.inner);
        EXPECT_EQ(boldAt(styled.host, inner), c.bold) << qPrintable(c.line);
        EXPECT_EQ(italicAt(styled.host, inner), c.italic) << qPrintable(c.line);
        EXPECT_EQ(styled.color(inner), text) << qPrintable(c.line);
        if (c.marks == 0)
            continue;
        for (int k = 1; k <= c.marks; ++k) {
            EXPECT_EQ(styled.color(inner - k), markup) << qPrintable(c.line);
            EXPECT_EQ(styled.color(inner + c.inner.size() + k - 1), markup) << qPrintable(c.line);
        }
        EXPECT_FALSE(boldAt(styled.host, inner - 1)) << qPrintable(c.line);
    }
}

TEST(CommonTextFormatter, UnderscoresInWebAddressesStartNoUnderline)
{
    // The address ends at the comma: its pattern takes in words and spaces after it otherwise.
    Styled styled(u"See https://example.com/a_b_c, and _this_ too"_s);
    for (qsizetype i = styled.at(u"https"_s); i < styled.at(u", and"_s); ++i)
        EXPECT_EQ(underlineAt(styled.host, i), 0) << i;
    for (qsizetype i = styled.at(u"_this_"_s); i < styled.at(u" too"_s); ++i)
        EXPECT_EQ(underlineAt(styled.host, i), 1) << i;
    EXPECT_EQ(styled.color(styled.at(u"_this"_s)), markup);
    EXPECT_EQ(styled.color(styled.at(u"this"_s)), text);
}

TEST(CommonTextFormatter, NotesWithinAParagraphAreColouredAndAcrossABlankLineAreNot)
{
    Styled styled(u"Before [[a note\nstill]] after\n\nOpen [[gap\n\nclosed]] end"_s);
    EXPECT_EQ(styled.color(styled.at(u"[[a"_s)), markup);
    EXPECT_EQ(styled.color(styled.at(u"a note"_s)), notes);
    EXPECT_EQ(styled.color(styled.at(u"still"_s)), notes);
    EXPECT_EQ(styled.color(styled.at(u"]] after"_s)), markup);
    EXPECT_EQ(styled.color(styled.at(u" after"_s)), text);
    EXPECT_EQ(styled.color(styled.at(u"[[gap"_s)), text);
    EXPECT_EQ(styled.color(styled.at(u"gap"_s)), text);
    EXPECT_EQ(styled.color(styled.at(u"closed"_s)), text);
}

TEST(CommonTextFormatter, CentredAndRightLinesAlignOnlyWithLiveMargins)
{
    for (bool live : { true, false }) {
        Styled styled(u"> THE END <\n\nRight side>\n\nescaped\\>"_s, live);
        const ParagraphStyle centred = styled.host.paragraphStyleAt(0);
        const ParagraphStyle right = styled.host.paragraphStyleAt(styled.at(u"Right"_s));
        EXPECT_EQ(centred.alignment(),
            live ? ParagraphStyle::Alignment::Center : ParagraphStyle::Alignment::Natural);
        EXPECT_EQ(
            right.alignment(), live ? ParagraphStyle::Alignment::Right : ParagraphStyle::Alignment::Natural);
        EXPECT_EQ(styled.host.paragraphStyleAt(styled.at(u"escaped"_s)).alignment(),
            ParagraphStyle::Alignment::Natural);
        // The marks are mark-up either way.
        EXPECT_EQ(styled.color(0), markup);
        EXPECT_EQ(styled.color(styled.at(u"<"_s)), markup);
        EXPECT_EQ(styled.color(styled.at(u"THE"_s)), text);
        EXPECT_EQ(styled.color(styled.at(u">"_s, styled.at(u"Right"_s))), markup);
        EXPECT_EQ(styled.color(styled.at(u"\\>"_s) + 1), text);
    }
}

TEST(CommonTextFormatter, ForcedHighlightsNeedTightPlusSigns)
{
    Styled styled(u"a +marked text+ b + loose+ c +tight +d"_s);
    for (qsizetype i = styled.at(u"+marked"_s); i <= styled.at(u"+ b"_s); ++i) {
        EXPECT_EQ(styled.color(i), highlightText) << i;
        EXPECT_EQ(colorAttributeAt(styled.host, FormatterHost::ForcedHighlightKey, i), highlightBackground)
            << i;
    }
    for (const QString& plain : { u"loose"_s, u"tight"_s }) {
        EXPECT_EQ(styled.color(styled.at(plain)), text) << qPrintable(plain);
        EXPECT_FALSE(styled.host.attributeAt(FormatterHost::ForcedHighlightKey, styled.at(plain)).isValid());
    }
}

TEST(CommonTextFormatter, StrikethroughCoversTheMatchAndColoursTheTildes)
{
    Styled styled(u"keep ~~gone~~ keep"_s);
    for (qsizetype i = styled.at(u"~~gone"_s); i < styled.at(u" keep"_s, 5); ++i)
        EXPECT_EQ(strikethroughAt(styled.host, i), 1) << i;
    EXPECT_EQ(styled.color(styled.at(u"~~"_s)), markup);
    EXPECT_EQ(styled.color(styled.at(u"gone"_s)), text);
    EXPECT_EQ(strikethroughAt(styled.host, 0), 0);
}

TEST(CommonTextFormatter, BoneyardsAreColouredInThePrivateCopyOnly)
{
    Styled styled(u"Seen /* hidden\n\nacross */ seen"_s);
    styled.host.replaceCharacters(Range(0, 0), u"x"_s);
    const AttributedString& copy = styled.formatter.attributedString();
    EXPECT_FALSE(copy.attributesAt(styled.at(u"Seen"_s)).foregroundColor().has_value());
    const qsizetype hidden = styled.at(u"hidden"_s);
    // The private copy holds the boneyard colour; the text itself keeps its own.
    styled.formatter.colorBoneyards(copy.string());
    EXPECT_EQ(copy.attributesAt(hidden).foregroundColor(), markup);
    EXPECT_EQ(copy.attributesAt(styled.at(u"across"_s)).foregroundColor(), markup);
    EXPECT_EQ(styled.color(hidden), text);
    EXPECT_EQ(
        styled.formatter.drawingAttributesAt(hidden, styled.host.attributesAt(hidden)).foregroundColor(),
        markup);
}

TEST(CommonTextFormatter, RemovingWebAddressesKeepsPositions)
{
    Styled styled(u"go to http://a.example.org/x_y, now"_s);
    const QString masked = styled.formatter.stringByRemovingURLsInString(styled.host.string());
    ASSERT_EQ(masked.size(), styled.host.string().size());
    EXPECT_TRUE(masked.startsWith(u"go to xxxx"_s));
    EXPECT_TRUE(masked.endsWith(u"xxxx, now"_s));
    EXPECT_FALSE(masked.contains(u'_'));
}
