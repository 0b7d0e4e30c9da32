/*
 * Exercises FountainTextFormatter through the styling it leaves on a text host. Apart from the
 * test of character names, each test builds a Screenplay, which attaches a formatter to a host,
 * then edits the text or changes the formatter and reads the result back at positions found by
 * searching the text. Two layers are checked apart: the attributes stored with the text, and the
 * temporary ones drawn over it, which carry the boneyard colour. Positions go stale as soon as an
 * edit moves the text, so they are looked up again afterwards.
 */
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

// Each setting gets a different colour, so a colour read back tells which setting it came from.
const QColor text = QColor(Qt::black);
const QColor markup = QColor(Qt::gray);
const QColor scene = QColor(Qt::magenta);
const QColor speech = QColor(Qt::darkRed);
const QColor bobColour = QColor(Qt::cyan);
constexpr qreal column = 500;

// A host and a formatter, configured and attached, so that a test can read styles straight after
// construction without calling restyleAll().
struct Screenplay {
    explicit Screenplay(
        const QString& string, bool liveMargins = true, QHash<QString, QColor> highlighted = {})
        : host(string, screenplayFont())
    {
        // The shared defaults outlive a test, so every Screenplay writes the value it needs
        // instead of inheriting one from an earlier test.
        UserDefaults::standard().set(Global::UserDefaults::liveMargins(), liveMargins);
        formatter.setLiveMargins(liveMargins);
        formatter.setMaxColumnWidth(column);
        formatter.setTextColor(text);
        formatter.setMarkupColor(markup);
        formatter.setSceneHeaderColor(scene);
        formatter.setCharacterHighlightingTextColor(speech);
        formatter.setCharacterNameColorPairs(highlighted);
        // Attaching comes last so that the first styling already uses the settings above.
        formatter.attachToTextView(&host);
    }

    // Gives the first match at or after from, or -1 when there is none, so a needle has to be
    // unique in the text or be given a later start.
    qsizetype at(const QString& needle, qsizetype from = 0) const
    {
        return FormatterTestSupport::at(host, needle, from);
    }
    ParagraphStyle style(const QString& line) const { return host.paragraphStyleAt(at(line)); }
    // Where no highlight is set the colour is invalid, which the tests check with isValid().
    QColor highlight(qsizetype index) const
    {
        return colorAttributeAt(host, FormatterHost::CharacterHighlightKey, index);
    }

    // The host is declared before the formatter, so it is destroyed after it and the formatter
    // never outlives the text it is attached to.
    AttributedFormatterHost host;
    FountainTextFormatter formatter;
};

} // namespace

TEST(FountainTextFormatter, CharacterNamesDropExtensionsAndKeepTheForcedMark)
{
    // Covers bracketed extensions, the trailing caret, outer spaces and upper-casing. The last two
    // cues have nothing left once their marks are dropped; a null QString equals an empty one, so
    // either result passes.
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

TEST(FountainTextFormatter, RestylingAfterTheNameIsRemovedDropsTheHighlight)
{
    Screenplay screenplay(u"BOB\nHello."_s, true, { { u"BOB"_s, bobColour } });
    // Makes sure the highlight was there to begin with, or its absence below would prove nothing.
    ASSERT_EQ(screenplay.highlight(0), bobColour);
    screenplay.formatter.setCharacterNameColorPairs({});
    screenplay.formatter.restyleAll();
    EXPECT_FALSE(screenplay.highlight(0).isValid());
    // A highlighted cue is written in the speech colour, so the plain text colour here shows that
    // this half of the highlight went too.
    EXPECT_EQ(colorAt(screenplay.host, 0), text);
}

TEST(FountainTextFormatter, DetachingDropsHighlightsAndBoldButKeepsColours)
{
    Screenplay screenplay(
        u"INT. HOUSE - DAY\n\nBOB\nHello.\n\n/* cut */"_s, true, { { u"BOB"_s, bobColour } });
    // The cue is at 18 and the cut at 33. Both positions stay valid below because detaching
    // changes attributes and not the text.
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

TEST(FountainTextFormatter, TypingRestylesOnlyTheAffectedBlocks)
{
    Screenplay screenplay(u"one\n\ntwo\n\nthree\n\nfour\n\nfive"_s);
    // Mark the first and the last block so that a restyle there would show.
    screenplay.host.addAttribute(
        AttributedString::Attributes::ForegroundColorKey, QColor(Qt::green), Range(0, 3));
    // Green is given to no formatter setting, so it survives only where no restyle has passed.
    const qsizetype five = screenplay.at(u"five"_s);
    screenplay.host.addAttribute(
        AttributedString::Attributes::ForegroundColorKey, QColor(Qt::green), Range(five, 4));

    // The empty range makes this an insertion. It turns the paragraph into a scene header and
    // moves the last block from 23 to 28, so the checks search for it again.
    screenplay.host.replaceCharacters(Range(screenplay.at(u"two"_s), 0), u"INT. "_s);
    EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"INT. two"_s)), scene);
    EXPECT_EQ(colorAt(screenplay.host, 0), QColor(Qt::green));
    EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"five"_s)), QColor(Qt::green));
    EXPECT_EQ(colorAt(screenplay.host, screenplay.at(u"four"_s)), text);
}

TEST(FountainTextFormatter, BoneyardsAreDrawnInTheMarkupColour)
{
    Screenplay screenplay(u"Seen.\n\n/* cut\n\nthis */\n\nSeen."_s);
    // Moves the boneyard one character along, so the checks below also show that its colour
    // follows the text.
    screenplay.host.replaceCharacters(Range(0, 0), u"x"_s);
    const qsizetype cut = screenplay.at(u"cut"_s);
    Range range;
    EXPECT_EQ(screenplay.formatter.drawingAttributesAt(cut, screenplay.host.attributesAt(cut), &range)
                  .foregroundColor(),
        markup);
    // The stored colour stays that of ordinary text; the markup colour exists only in what is
    // drawn.
    EXPECT_EQ(colorAt(screenplay.host, cut), text);
    EXPECT_EQ(
        screenplay.formatter.drawingAttributesAt(0, screenplay.host.attributesAt(0)).foregroundColor(), text);
    // The host draws the same colour over the text.
    EXPECT_EQ(screenplay.host.temporaryAttributesAt(cut).foregroundColor(), markup);
    EXPECT_FALSE(screenplay.host.temporaryAttributesAt(0).foregroundColor().has_value());

    // Without its opening mark the boneyard ends: nothing is drawn over the text any more.
    screenplay.host.replaceCharacters(Range(screenplay.at(u"/*"_s), 2), QString());
    // The closing mark is still in the text, but without an opening one it hides nothing.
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
    // Holds the screenplay by reference and searches on each call, so it sees the text as it
    // stands after the latest edit.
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
    // Text after the closing mark stays visible, so the boneyard does not run on to the end.
    EXPECT_FALSE(hidden(u"Line 11."_s));
    // Taking the opening mark away far from the closing one ends the boneyard.
    screenplay.host.replaceCharacters(Range(screenplay.at(u"/*Line 1."_s), 2), QString());
    EXPECT_FALSE(hidden(u"Line 5."_s));
    // And typing it back brings the boneyard back.
    screenplay.host.replaceCharacters(Range(screenplay.at(u"Line 2."_s), 0), u"/*"_s);
    EXPECT_TRUE(hidden(u"Line 5."_s));
}

} // namespace FountainTextFormatterTests
