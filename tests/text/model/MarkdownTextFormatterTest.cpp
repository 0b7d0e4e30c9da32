#include "FormatterTestSupport.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "text/model/AttributedFormatterHost.h"
#include "text/model/MarkdownTextFormatter.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace FormatterTestSupport;
using namespace Qt::StringLiterals;

// File-local names stay apart from the other tests built in the same unit.
namespace MarkdownTextFormatterTests {

namespace {

const QColor text = QColor(Qt::black);
const QColor markup = QColor(Qt::gray);
const QColor linkColour = QColor(Qt::blue);
const QColor code = QColor(Qt::darkMagenta);
const QColor codeBackground = QColor(Qt::lightGray);

struct Prose {
    explicit Prose(const QString& string, bool withColours = true)
        : host(string, screenplayFont())
    {
        UserDefaults::standard().set(Global::UserDefaults::liveMargins(), true);
        formatter.setTextColor(text);
        formatter.setMarkupColor(markup);
        if (withColours) {
            formatter.setLinkColor(linkColour);
            formatter.setCodeBlockTextColor(code);
            formatter.setCodeBlockBackgroundColor(codeBackground);
        }
        formatter.attachToTextView(&host);
    }

    qsizetype at(const QString& needle, qsizetype from = 0) const
    {
        return FormatterTestSupport::at(host, needle, from);
    }
    ParagraphStyle style(const QString& line) const { return host.paragraphStyleAt(at(line)); }
    QColor color(const QString& needle, qsizetype offset = 0) const
    {
        return colorAt(host, at(needle) + offset);
    }

    AttributedFormatterHost host;
    MarkdownTextFormatter formatter;
};

} // namespace

TEST(MarkdownTextFormatter, TwoLineHeadersNeedALineBreakOnEachSide)
{
    struct Case {
        QString text;
        bool bold;
    };
    const QList<Case> cases = {
        { u"Intro\nTitle\n=====\nBody"_s, true },
        // Once bold only when "===" or "---" stood somewhere in the restyled paragraphs.
        { u"Intro\nTitle\n==\nBody"_s, true },
        { u"Intro\nTitle\n-----\nBody"_s, true },
        { u"Title\n=====\nBody"_s, false },
        { u"Intro\nTitle\n====="_s, false },
    };
    for (const Case& c : cases) {
        Prose prose(c.text);
        EXPECT_EQ(boldAt(prose.host, prose.at(u"Title"_s)), c.bold) << qPrintable(c.text);
        EXPECT_EQ(boldAt(prose.host, prose.at(u"Title"_s) + 7), c.bold) << qPrintable(c.text);
        EXPECT_FALSE(boldAt(prose.host, 0)) << qPrintable(c.text);
    }
}

// A header right after a blank line lost its bold whenever its own paragraph was edited: the
// restyled range began after the line break the header pattern needs.
TEST(MarkdownTextFormatter, EditingAHeaderAfterABlankLineKeepsItBold)
{
    Prose prose(u"Intro\n\nTitle\n=====\nBody"_s);
    ASSERT_TRUE(boldAt(prose.host, prose.at(u"Title"_s)));
    prose.host.replaceCharacters(Range(prose.at(u"Title"_s) + 5, 0), u"s"_s);
    EXPECT_TRUE(boldAt(prose.host, prose.at(u"Titles"_s)));
    EXPECT_TRUE(boldAt(prose.host, prose.at(u"==="_s)));
    EXPECT_FALSE(boldAt(prose.host, prose.at(u"Body"_s)));
}

// A header's "=" underline is no page break; a line of "=" after an empty line still is.
TEST(MarkdownTextFormatter, HeaderUnderlinesAreNoPageBreaks)
{
    const struct {
        QString text;
        QString line;
        qsizetype from;
        bool pageBreak;
    } cases[] = {
        { u"Intro\nTitle\n=====\nBody"_s, u"====="_s, 0, false },
        { u"Title\n===\n"_s, u"==="_s, 0, false },
        { u"Intro\n\n===\n\nBody"_s, u"==="_s, 0, true },
        { u"===\nBody"_s, u"==="_s, 0, true },
        { u"Intro\n   \n===="_s, u"===="_s, 0, true },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        Prose prose(test.text);
        const qsizetype start = prose.at(test.line, test.from);
        EXPECT_EQ(prose.host.attributeAt(FormatterHost::PageBreakKey, start).isValid(), test.pageBreak);
    }
    // Typing a title onto the empty line above turns the page break into an underline.
    Prose typed(u"Intro\n\n===\nBody"_s);
    typed.host.replaceCharacters(Range(6, 0), u"T"_s);
    EXPECT_FALSE(typed.host.attributeAt(FormatterHost::PageBreakKey, typed.at(u"==="_s)).isValid());
}

TEST(MarkdownTextFormatter, RulesAreCentredOnAPaleLinkBackground)
{
    Prose prose(u"* * *\n\n---\n\n___\n\n--\n\nplain"_s);
    QColor pale = linkColour;
    pale.setAlphaF(0.2f);
    for (const QString& rule : { u"* * *"_s, u"---"_s, u"___"_s }) {
        EXPECT_EQ(prose.style(rule).alignment(), ParagraphStyle::Alignment::Center) << qPrintable(rule);
        EXPECT_EQ(
            colorAttributeAt(prose.host, AttributedString::Attributes::BackgroundColorKey, prose.at(rule)),
            pale)
            << qPrintable(rule);
        EXPECT_EQ(prose.color(rule), text) << qPrintable(rule);
    }
    const qsizetype twoDashes = prose.at(u"\n--\n"_s) + 1;
    EXPECT_EQ(prose.host.paragraphStyleAt(twoDashes).alignment(), ParagraphStyle::Alignment::Natural);
    EXPECT_FALSE(
        prose.host.attributeAt(AttributedString::Attributes::BackgroundColorKey, twoDashes).isValid());

    // Without a link colour there is no background.
    Prose bare(u"---"_s, false);
    EXPECT_FALSE(bare.host.attributeAt(AttributedString::Attributes::BackgroundColorKey, 0).isValid());
}

TEST(MarkdownTextFormatter, CodeSpansAreFoundFromTheStartOfTheText)
{
    QString far = u"Intro `code starts\n\n"_s;
    for (int i = 0; i < 6; ++i)
        far += u"Paragraph %1 of the span.\n\n"_s.arg(i);
    far += u"span ends` after.\n\nEscaped \\`not code\\` here."_s;
    Prose prose(far);
    const qsizetype ends = prose.at(u"span ends"_s);
    // An edit in the block where the span ends: the span opened many blocks before it is still
    // recoloured there.
    prose.host.addAttribute(
        AttributedString::Attributes::ForegroundColorKey, QColor(Qt::green), Range(ends, 4));
    prose.host.replaceCharacters(Range(prose.at(u"after."_s) + 6, 0), u"!"_s);
    EXPECT_EQ(colorAt(prose.host, ends), code);
    EXPECT_EQ(colorAttributeAt(prose.host, FormatterHost::CodeHighlightKey, ends), codeBackground);
    EXPECT_EQ(prose.color(u"` after"_s), code);
    EXPECT_EQ(prose.color(u" after"_s), text);
    EXPECT_EQ(prose.color(u"not code"_s), text);
    EXPECT_FALSE(prose.host.attributeAt(FormatterHost::CodeHighlightKey, prose.at(u"not code"_s)).isValid());
    // The whole span was coloured when the text was attached.
    EXPECT_EQ(prose.color(u"code starts"_s), code);
}

TEST(MarkdownTextFormatter, CodeSpansWithoutColoursDoNoHarm)
{
    Prose prose(u"a `b` c"_s, false);
    EXPECT_EQ(prose.color(u"b"_s), text);
    EXPECT_FALSE(prose.host.attributeAt(FormatterHost::CodeHighlightKey, prose.at(u"b"_s)).isValid());
    prose.host.replaceCharacters(Range(0, 0), u"`"_s);
}

TEST(MarkdownTextFormatter, CodeSpanWalkFindsWhatTheSpanPatternFinds)
{
    const Regex pattern(QStringLiteral(R"((?<!\\)`[^`]*(?<!\\)`)"), Regex::DotMatchesLineSeparators);
    const QList<QString> cases = {
        u"a `b` c `d` e"_s,
        u"`open\n\nacross` and `x`"_s,
        u"\\`not\\` but `yes`"_s,
        u"`a\\` then `b`"_s,
        u"``empty`` ```three```"_s,
        u"`unclosed"_s,
        u"\\``after escape`"_s,
        u"x\\`y`z`"_s,
        u"`"_s,
        QString(),
    };
    for (const QString& text : cases) {
        QList<Range> expected;
        for (const Regex::Match& match : pattern.matches(text))
            expected.append(match.range());
        EXPECT_EQ(MarkdownTextFormatter::codeSpans(text, text.size()), expected) << qPrintable(text);
    }
    // Spans that open at or after the limit are left out.
    EXPECT_EQ(MarkdownTextFormatter::codeSpans(u"`a` `b`"_s, 4), QList<Range>({ Range(0, 3) }));
}

// Links and code spans: the mark-up of each link in the mark-up colour, its text in the link
// colour, the definitions of the cited names (as written, case and all) in the mark-up colour
// but for the name; definitions nobody cites, and text around, keep the text colour.
TEST(MarkdownTextFormatter, LinksCodeSpansAndCitedDefinitionsAreColoured)
{
    Prose prose(u"See [one](http://a) and [two][Ref 1], `c1`, [three][b.c] and [four][none] `c2`.\n"
                u"\n"
                u"[Ref 1]: http://x \"Title\"\n"
                u"\t[b.c]: http://y\n"
                u"[other]: http://z\n"
                u"[ref 1]: http://lower\n"_s);
    struct Expected {
        QString needle;
        qsizetype offset;
        QColor colour;
    };
    const Expected cases[] = {
        { u"[one]"_s, 0, markup },
        { u"one]"_s, 0, linkColour },
        { u"(http://a)"_s, 0, markup },
        { u"two]"_s, 0, linkColour },
        { u"Ref 1],"_s, 0, markup },
        { u"three]"_s, 0, linkColour },
        { u"four]"_s, 0, linkColour },
        { u"`c1`"_s, 1, code },
        { u"`c2`"_s, 2, code },
        { u", `c1`"_s, 0, text },
        { u"[Ref 1]:"_s, 0, markup },
        { u"[Ref 1]:"_s, 1, text },
        { u"[Ref 1]:"_s, 6, markup },
        { u"http://x"_s, 0, markup },
        { u"\"Title\""_s, 1, markup },
        { u"[b.c]:"_s, 0, markup },
        { u"http://y"_s, 0, markup },
        { u"[other]:"_s, 0, text },
        { u"http://z"_s, 0, text },
        { u"[ref 1]:"_s, 0, text },
        { u"http://lower"_s, 0, text },
    };
    for (const Expected& expected : cases)
        EXPECT_EQ(prose.color(expected.needle, expected.offset), expected.colour)
            << qPrintable(expected.needle) << " + " << expected.offset;

    // The same after a key in the paragraph of links, which restyles it alone.
    prose.host.replaceCharacters(Range(prose.at(u"See"_s) + 3, 0), u"!"_s);
    EXPECT_EQ(prose.color(u"one]"_s), linkColour);
    EXPECT_EQ(prose.color(u"`c2`"_s, 1), code);
    EXPECT_EQ(
        colorAttributeAt(prose.host, FormatterHost::CodeHighlightKey, prose.at(u"`c1`"_s)), codeBackground);
}

} // namespace MarkdownTextFormatterTests
