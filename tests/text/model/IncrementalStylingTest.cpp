/*
 * Checks the formatters' incremental styling by comparing it with styling from scratch. One host
 * lives through a run of random edits while its formatter restyles as it goes; after each edit a
 * second host with the same text is styled afresh, and both must agree in stored and temporary
 * attributes. The walk is a template, so the Fountain and Markdown tests differ only in their
 * formatter, seeds and the pieces of text they insert.
 */
#include "FormatterTestSupport.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "text/model/AttributedFormatterHost.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <type_traits>

using namespace tw;
using namespace FormatterTestSupport;
using namespace Qt::StringLiterals;

// File-local names stay apart from the other tests built in the same unit.
namespace IncrementalStylingTests {

namespace {

// Where and in which attribute two stylings of the same text first differ.
std::string firstDifference(const AttributedFormatterHost& left, const AttributedFormatterHost& right)
{
    // Only the left length is used, so both hosts must hold the same text, as they do when the
    // right one is built from the left one's string.
    for (qsizetype i = 0; i < left.string().size(); ++i) {
        const AttributedString::Attributes a = left.attributesAt(i);
        const AttributedString::Attributes b = right.attributesAt(i);
        if (a == b)
            continue;
        QStringList keys;
        // Keys are taken from both sides so that an attribute present on only one of them is
        // reported; the contains() check keeps a shared key from being listed twice.
        for (const QString& key : a.keys() + b.keys()) {
            if (a.value(key) != b.value(key) && !keys.contains(key))
                keys.append(key);
        }
        return QStringLiteral("at %1 (line \"%2\"): %3")
            .arg(i)
            .arg(left.string().mid(i, 12).replace(u'\n', u'|'))
            .arg(keys.join(u", "))
            .toStdString();
    }
    return "nowhere";
}

// Applies random edits built from `pieces` and checks after each that styling only the
// affected paragraphs left the same attributes as styling the whole text afresh.
template <typename Formatter> void checkIncrementalEqualsFresh(const QStringList& pieces, quint32 seed)
{
    // Written before either formatter exists, so both stylings run under the same stored settings.
    UserDefaults::standard().set(Global::UserDefaults::liveMargins(), true);
    UserDefaults::standard().set(Global::UserDefaults::italicizeSynopses(), true);
    Dice dice(seed);
    AttributedFormatterHost host(QString(), screenplayFont());
    Formatter formatter;
    configureForComparison(formatter);
    formatter.attachToTextView(&host);

    // Mostly characters that can open, close or break markup, so a single keystroke often changes
    // how the text around it is read.
    const QString keys = u"a\n*_>~ B("_s;
    for (int step = 0; step < 150; ++step) {
        const qsizetype length = host.string().size();
        // Runs from 0 to length inclusive, so an edit can also land after the last character.
        const qsizetype at = length == 0 ? 0 : dice.roll(int(length) + 1);
        switch (dice.roll(4)) {
        case 0: // delete a few characters
            // The count is cut to what is left: in a text of 10 characters, a roll of 5 at
            // position 8 deletes 2. At the very end it deletes nothing, which must leave the
            // styling right as well.
            host.replaceCharacters(Range(at, std::min<qsizetype>(dice.roll(8), length - at)), QString());
            break;
        case 1: // type one character
            host.replaceCharacters(Range(at, 0), QString(keys.at(dice.roll(int(keys.size())))));
            break;
        // Takes rolls 2 and 3, replacing up to two characters. A piece can land in the middle of a
        // line, so its marks are also tried where they do not start a paragraph.
        default: // insert or replace with a piece
            host.replaceCharacters(Range(at, std::min<qsizetype>(dice.roll(3), length - at)),
                pieces.at(dice.roll(int(pieces.size()))));
            break;
        }
        // Only the plain text is handed over, so no attribute of the long-lived host can leak into
        // the reference.
        AttributedFormatterHost fresh(host.string(), screenplayFont());
        Formatter reference;
        configureForComparison(reference);
        reference.attachToTextView(&fresh);
        // A failed assertion leaves this function only, so the caller's loop still goes on to its
        // next seed.
        ASSERT_TRUE(host.attributedString() == fresh.attributedString())
            << "step " << step << " after editing at " << at << ": " << firstDifference(host, fresh) << "\n"
            << qPrintable(QString(host.string()).replace(u'\n', u'|'));
        // Temporary attributes are not part of the attributed string and need their own
        // comparison.
        for (qsizetype i = 0; i < host.string().size(); ++i)
            ASSERT_TRUE(host.temporaryAttributesAt(i) == fresh.temporaryAttributesAt(i))
                << "step " << step << " at " << i;
        // Runs after the comparison, so the styling has to be right before any deferred work, and
        // that work is done before the next edit.
        runDeferredWork();
    }
}

} // namespace

TEST(IncrementalStyling, FountainEditsMatchAFreshStyling)
{
    // The boneyard marks are separate pieces, so one often arrives long before its partner and
    // changes text far from the edit. BOB is the name that configureForComparison() gives a
    // colour, which brings highlights into the comparison.
    const QStringList pieces = {
        u"INT. HOUSE - DAY\n\n"_s,
        u"BOB (V.O.)\nHello there.\n"_s,
        u"(beat)\n"_s,
        u"\n\n"_s,
        u"CUT TO:\n"_s,
        u"> THE END <\n"_s,
        u"> FADE OUT.\n"_s,
        u"**bold** and *it* and _under_\n"_s,
        u"~Singing\n"_s,
        u"= a synopsis\n"_s,
        u"# Act\n"_s,
        u"===\n"_s,
        u"+marked+ ~~gone~~ {{dir}}\n"_s,
        u"/* bone\n"_s,
        u"*/\n"_s,
        u".forced\n"_s,
        u"@Dana\n"_s,
        u"!LOUD\n"_s,
    };
    // Each seed is a separate walk of 150 edits from an empty text, 450 in all.
    for (quint32 seed : { 1u, 7u, 42u })
        checkIncrementalEqualsFresh<FountainTextFormatter>(pieces, seed);
}

// Reference definitions are left out: they are coloured only while a link to them lies in the
// restyled paragraphs.
TEST(IncrementalStyling, MarkdownEditsMatchAFreshStyling)
{
    // The pieces underlined with "=" or "-" make a header of the line above, so an edit to one
    // line can change the style of the one before it.
    const QStringList pieces = {
        u"# Header\n"_s,
        u"Title\n=====\n"_s,
        u"Short\n==\n"_s,
        u"• Dot\n"_s,
        u"Other\n-----\n"_s,
        u"\n\n"_s,
        u"1. Item\n"_s,
        u"\t2. Nested\n"_s,
        u"- Bullet\n"_s,
        u"> Quote\n"_s,
        u"* * *\n"_s,
        u"[text](url) [ref][id]\n"_s,
        u"**bold** and *it*\n"_s,
        u"/* bone\n"_s,
        u"*/\n"_s,
    };
    for (quint32 seed : { 3u, 11u })
        checkIncrementalEqualsFresh<MarkdownTextFormatter>(pieces, seed);
}

} // namespace IncrementalStylingTests
