#include "FormatterTestSupport.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "text/model/AttributedFormatterHost.h"
#include "text/model/FountainTextFormatter.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace FormatterTestSupport;
using namespace Qt::StringLiterals;

// File-local names stay apart from the other tests built in the same unit.
namespace FountainTextFormatterTests {

namespace {

const QColor text = QColor(Qt::black);
const QColor markup = QColor(Qt::gray);
const QColor scene = QColor(Qt::magenta);
const QColor speech = QColor(Qt::darkRed);
const QColor bobColour = QColor(Qt::cyan);
constexpr qreal column = 500;

struct Screenplay {
    explicit Screenplay(
        const QString& string, bool liveMargins = true, QHash<QString, QColor> highlighted = {})
        : host(string, screenplayFont())
    {
        UserDefaults::standard().set(Global::UserDefaults::liveMargins(), liveMargins);
        formatter.setLiveMargins(liveMargins);
        formatter.setMaxColumnWidth(column);
        formatter.setTextColor(text);
        formatter.setMarkupColor(markup);
        formatter.setSceneHeaderColor(scene);
        formatter.setCharacterHighlightingTextColor(speech);
        formatter.setCharacterNameColorPairs(highlighted);
        formatter.attachToTextView(&host);
    }

    qsizetype at(const QString& needle, qsizetype from = 0) const
    {
        return FormatterTestSupport::at(host, needle, from);
    }
    ParagraphStyle style(const QString& line) const { return host.paragraphStyleAt(at(line)); }
    QColor highlight(qsizetype index) const
    {
        return colorAttributeAt(host, FormatterHost::CharacterHighlightKey, index);
    }

    AttributedFormatterHost host;
    FountainTextFormatter formatter;
};

} // namespace

TEST(FountainTextFormatter, HeadingsAndTransitions)
{
    using Alignment = ParagraphStyle::Alignment;
    struct Case {
        QString line;
        bool heading; // bold and in the scene-heading colour, characters as typed
        Alignment live; // alignment with live margins on; off, every line keeps the default
    };
    const QList<Case> cases = {
        { u"int. house - day"_s, true, Alignment::Natural },
        { u".flashback"_s, true, Alignment::Natural },
        { u"**EXT. ROAD**"_s, true, Alignment::Natural },
        { u"i/e car - moving"_s, true, Alignment::Natural },
        { u"...and then"_s, false, Alignment::Natural },
        { u". x"_s, false, Alignment::Natural },
        { u"INTERIOR DESIGN"_s, false, Alignment::Natural },
        { u"CUT TO:"_s, false, Alignment::Right },
        { u"cut to:"_s, false, Alignment::Natural },
        { u"INT. TRAIN TO:"_s, true, Alignment::Natural },
        { u"> FADE OUT."_s, false, Alignment::Right },
        { u"> THE END <"_s, false, Alignment::Center },
    };
    QString script;
    for (const Case& c : cases)
        script += c.line + u"\n\n"_s;
    for (bool live : { true, false }) {
        Screenplay screenplay(script, live);
        for (const Case& c : cases) {
            const qsizetype start = screenplay.at(c.line + u'\n');
            ASSERT_GE(start, 0) << qPrintable(c.line);
            const qsizetype last = start + c.line.size() - 1;
            qsizetype word = start;
            while (!screenplay.host.string().at(word).isLetter())
                ++word;
            EXPECT_EQ(boldAt(screenplay.host, word), c.heading) << qPrintable(c.line);
            EXPECT_EQ(colorAt(screenplay.host, start) == scene, c.heading) << qPrintable(c.line);
            EXPECT_EQ(colorAt(screenplay.host, last) == scene, c.heading) << qPrintable(c.line);
            EXPECT_EQ(screenplay.style(c.line + u'\n').alignment(), live ? c.live : Alignment::Natural)
                << qPrintable(c.line) << " live " << live;
        }
        EXPECT_EQ(screenplay.host.string(), script) << "styling never changes characters";
        // The ">" of a forced transition is mark-up; "> THE END <" is centred, not a transition.
        EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"> FADE"_s)), markup);
        EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"FADE"_s)), text);
    }
}

TEST(FountainTextFormatter, DialogueGeometryFollowsTheColumn)
{
    Screenplay screenplay(u"Action before.\n\nBOB (V.O.)\nHello there.\n(beat)\nGoodbye.\n\nAfter."_s);
    const qreal letter = screenplay.formatter.letterWidth();
    struct Case {
        QString line;
        qreal firstLine;
        qreal head;
        qreal tail;
    };
    const qreal inherited = 51;
    const QList<Case> cases = {
        { u"Action before."_s, inherited, inherited, 0.86535 * column },
        { u"BOB (V.O.)"_s, 0.34683 * column, 0.34683 * column, 0.86535 * column },
        { u"Hello there."_s, 0.22337 * column, 0.22337 * column, 0.64337 * column },
        { u"(beat)"_s, 0.27275 * column, 0.27275 * column + letter, 0.63275 * column },
        { u"Goodbye."_s, 0.22337 * column, 0.22337 * column, 0.64337 * column },
        { u"After."_s, inherited, inherited, 0.86535 * column },
    };
    for (const Case& c : cases) {
        const ParagraphStyle style = screenplay.style(c.line);
        EXPECT_NEAR(style.firstLineHeadIndent(), c.firstLine, 1e-6) << qPrintable(c.line);
        EXPECT_NEAR(style.headIndent(), c.head, 1e-6) << qPrintable(c.line);
        EXPECT_NEAR(style.tailIndent(), c.tail, 1e-6) << qPrintable(c.line);
        EXPECT_EQ(style.alignment(), ParagraphStyle::Alignment::Natural) << qPrintable(c.line);
    }
}

TEST(FountainTextFormatter, CharacterNamesDropExtensionsAndKeepTheForcedMark)
{
    const QList<std::pair<QString, QString>> cases = {
        { u"BOB (V.O.)"_s, u"BOB"_s },
        { u"BOB ^"_s, u"BOB"_s },
        { u"  ALICE (CONT'D) (O.S.)"_s, u"ALICE"_s },
        { u"@Dana"_s, u"@DANA"_s },
        { u"(V.O.)"_s, QString() },
        { u"^"_s, QString() },
    };
    for (const auto& [cue, name] : cases)
        EXPECT_EQ(FountainTextFormatter::characterName(cue), name) << qPrintable(cue);
}

TEST(FountainTextFormatter, HighlightedCharactersGetTheirColourOverTheWholeBlock)
{
    const QString script
        = u"BOB (V.O.)\nHello there.\n\nALICE\nHi.\n\n@Bob\nForced.\n\nINT. HOUSE - DAY\nA line of action.\n\nBOB\n\nAlone."_s;
    Screenplay screenplay(script, true, { { u"BOB"_s, bobColour }, { u"INT. HOUSE - DAY"_s, bobColour } });
    // "BOB (V.O.)" highlights BOB: the cue, its line break and the dialogue.
    for (qsizetype i = 0; i < screenplay.at(u"\n\nALICE"_s); ++i) {
        EXPECT_EQ(screenplay.highlight(i), bobColour) << i;
        EXPECT_EQ(colorAt(screenplay.host, i), speech) << i;
    }
    EXPECT_FALSE(screenplay.highlight(screenplay.at(u"ALICE"_s)).isValid());
    EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"Hi."_s)), text);
    // "@Bob" is "@BOB", another name; its "@" is mark-up.
    EXPECT_FALSE(screenplay.highlight(screenplay.at(u"Forced"_s)).isValid());
    EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"@Bob"_s)), markup);
    // A heading followed by action is no dialogue block, whatever names are highlighted.
    EXPECT_FALSE(screenplay.highlight(screenplay.at(u"A line"_s)).isValid());
    EXPECT_EQ(screenplay.style(u"A line"_s).headIndent(), 51);
    // A cue with no line under it is no block: no indents, no highlight.
    const qsizetype lonely = screenplay.at(u"BOB\n\nAlone"_s);
    EXPECT_FALSE(screenplay.highlight(lonely).isValid());
    EXPECT_EQ(screenplay.host.paragraphStyleAt(lonely).headIndent(), 51);
}

TEST(FountainTextFormatter, WithoutLiveMarginsHighlightsStayAndGeometryGoes)
{
    Screenplay screenplay(u"BOB\nHello.\n(beat)\n\nBOB (O.S.)\nThere."_s, false, { { u"BOB"_s, bobColour } });
    for (const QString& line : { u"BOB\n"_s, u"Hello."_s, u"(beat)"_s, u"BOB (O.S.)"_s }) {
        EXPECT_EQ(screenplay.style(line), screenplay.formatter.defaultParagraphStyle()) << qPrintable(line);
        EXPECT_EQ(screenplay.highlight(screenplay.at(line)), bobColour) << qPrintable(line);
        EXPECT_EQ(colorAt(screenplay.host, screenplay.at(line)), speech) << qPrintable(line);
    }
}

TEST(FountainTextFormatter, AParentheticalOnTheCueLineIsPartOfTheCue)
{
    Screenplay screenplay(u"BOB (O.S.)\nThere."_s);
    EXPECT_NEAR(screenplay.style(u"BOB"_s).headIndent(), 0.34683 * column, 1e-6);
}

TEST(FountainTextFormatter, RestylingAfterTheNameIsRemovedDropsTheHighlight)
{
    Screenplay screenplay(u"BOB\nHello."_s, true, { { u"BOB"_s, bobColour } });
    ASSERT_EQ(screenplay.highlight(0), bobColour);
    screenplay.formatter.setCharacterNameColorPairs({});
    screenplay.formatter.restyleAll();
    EXPECT_FALSE(screenplay.highlight(0).isValid());
    EXPECT_EQ(colorAt(screenplay.host, 0), text);
}

TEST(FountainTextFormatter, DetachingDropsHighlightsAndBoldButKeepsColours)
{
    Screenplay screenplay(
        u"INT. HOUSE - DAY\n\nBOB\nHello.\n\n/* cut */"_s, true, { { u"BOB"_s, bobColour } });
    const qsizetype cue = screenplay.at(u"BOB"_s);
    const qsizetype cut = screenplay.at(u"cut"_s);
    ASSERT_TRUE(boldAt(screenplay.host, 0));
    ASSERT_EQ(screenplay.host.temporaryAttributesAt(cut).foregroundColor(), markup);
    screenplay.formatter.detachTextView();
    EXPECT_FALSE(boldAt(screenplay.host, 0));
    EXPECT_EQ(colorAt(screenplay.host, 0), scene);
    EXPECT_FALSE(screenplay.highlight(cue).isValid());
    EXPECT_EQ(colorAt(screenplay.host, cue), speech);
    EXPECT_EQ(screenplay.host.paragraphStyleAt(cue), screenplay.formatter.defaultParagraphStyle());
    // The boneyard colour belonged to the formatter's drawing.
    EXPECT_FALSE(screenplay.host.temporaryAttributesAt(cut).foregroundColor().has_value());
}

TEST(FountainTextFormatter, LyricsForcedActionAndCueMarks)
{
    Screenplay screenplay(u"~Singing in the rain\n\n!LOUD NOISES\n\n! spaced\n\n~~struck~~"_s);
    EXPECT_TRUE(italicAt(screenplay.host, screenplay.at(u"Singing"_s)));
    EXPECT_EQ(colorAt(screenplay.host, 0), markup);
    EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"!LOUD"_s)), markup);
    EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"! spaced"_s)), text);
    EXPECT_FALSE(italicAt(screenplay.host, screenplay.at(u"struck"_s)));
}

TEST(FountainTextFormatter, TypingRestylesOnlyTheAffectedBlocks)
{
    Screenplay screenplay(u"one\n\ntwo\n\nthree\n\nfour\n\nfive"_s);
    // Mark the first and the last block so that a restyle there would show.
    screenplay.host.addAttribute(
        AttributedString::Attributes::ForegroundColorKey, QColor(Qt::green), Range(0, 3));
    const qsizetype five = screenplay.at(u"five"_s);
    screenplay.host.addAttribute(
        AttributedString::Attributes::ForegroundColorKey, QColor(Qt::green), Range(five, 4));

    screenplay.host.replaceCharacters(Range(screenplay.at(u"two"_s), 0), u"INT. "_s);
    EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"INT. two"_s)), scene);
    EXPECT_EQ(colorAt(screenplay.host, 0), QColor(Qt::green));
    EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"five"_s)), QColor(Qt::green));
    EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"four"_s)), text);
}

TEST(FountainTextFormatter, BoneyardsAreDrawnInTheMarkupColour)
{
    Screenplay screenplay(u"Seen.\n\n/* cut\n\nthis */\n\nSeen."_s);
    screenplay.host.replaceCharacters(Range(0, 0), u"x"_s);
    const qsizetype cut = screenplay.at(u"cut"_s);
    Range range;
    EXPECT_EQ(screenplay.formatter.drawingAttributesAt(cut, screenplay.host.attributesAt(cut), &range)
                  .foregroundColor(),
        markup);
    EXPECT_EQ(colorAt(screenplay.host, cut), text);
    EXPECT_EQ(
        screenplay.formatter.drawingAttributesAt(0, screenplay.host.attributesAt(0)).foregroundColor(), text);
    // The host draws the same colour over the text.
    EXPECT_EQ(screenplay.host.temporaryAttributesAt(cut).foregroundColor(), markup);
    EXPECT_FALSE(screenplay.host.temporaryAttributesAt(0).foregroundColor().has_value());

    // Without its opening mark the boneyard ends: nothing is drawn over the text any more.
    screenplay.host.replaceCharacters(Range(screenplay.at(u"/*"_s), 2), QString());
    EXPECT_FALSE(
        screenplay.host.temporaryAttributesAt(screenplay.at(u"cut"_s)).foregroundColor().has_value());
}

TEST(FountainTextFormatter, BoneyardMarksTypedFarApartAreFound)
{
    // Far enough apart that restyling around one mark never reaches the other.
    QString body;
    for (int paragraph = 0; paragraph < 12; ++paragraph)
        body += u"Line %1.\n\n"_s.arg(paragraph);
    Screenplay screenplay(body);
    const auto hidden = [&screenplay](const QString& anchor) {
        return screenplay.host.temporaryAttributesAt(screenplay.at(anchor)).foregroundColor() == markup;
    };
    screenplay.host.replaceCharacters(Range(screenplay.at(u"Line 1."_s), 0), u"/*"_s);
    EXPECT_FALSE(hidden(u"Line 5."_s));
    // The closing mark, made of a "*" typed before a "/" already there.
    screenplay.host.replaceCharacters(Range(screenplay.at(u"Line 10."_s), 0), u"/"_s);
    EXPECT_FALSE(hidden(u"Line 5."_s));
    screenplay.host.replaceCharacters(Range(screenplay.at(u"/Line 10."_s), 0), u"*"_s);
    EXPECT_TRUE(hidden(u"Line 5."_s));
    EXPECT_FALSE(hidden(u"Line 11."_s));
    // Taking the opening mark away far from the closing one ends the boneyard.
    screenplay.host.replaceCharacters(Range(screenplay.at(u"/*Line 1."_s), 2), QString());
    EXPECT_FALSE(hidden(u"Line 5."_s));
    // And typing it back brings the boneyard back.
    screenplay.host.replaceCharacters(Range(screenplay.at(u"Line 2."_s), 0), u"/*"_s);
    EXPECT_TRUE(hidden(u"Line 5."_s));
}

} // namespace FountainTextFormatterTests
