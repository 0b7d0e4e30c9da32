/*
 * Decides what becomes of a speech that overflows its page, and which kinds of element may be
 * split. Two tables, one for before splitting and one for when nothing of the line fits, are
 * walked from the top by the same function, and the first row that applies wins, so the order of
 * rows is part of the rules. The check after a split stands on its own. The functions only read
 * the group and return a decision for the caller to carry out.
 */
#include "pagination/PageBreakRules.h"

#include <iterator>

namespace tw {

namespace {

using Action = PageBreakRules::Action;
using Decision = PageBreakRules::Decision;
using Speech = PageBreakRules::Speech;

// An index outside the group or a null element gives false, so rules may ask about neighbouring
// indexes without checking them first.
bool kindAt(const PaginatedGroup& group, qsizetype index, ElementType type)
{
    if (index < 0 || index >= group.size())
        return false;
    const PaginatedElementPtr& element = group.at(index);
    return element && element->element && element->element->type == type;
}

bool overflowingIs(const Speech& speech, ElementType type)
{
    return kindAt(speech.group, speech.overflowing, type);
}

// One row of a speech table: when `applies`, take `action`; a BreakBefore cuts at the
// overflowing index less `backBy`.
struct SpeechRule {
    // Handed out in Decision as a bare pointer, so it must be a string literal or live as long.
    const char* name;
    bool (*applies)(const Speech&);
    Action action;
    qsizetype backBy;
};

const SpeechRule beforeSplitting[] = {
    { "no room, or not even the cue fits",
        [](const Speech& s) { return s.breakAt == 0 || s.overflowing == 0; }, Action::PushGroup, 0 },
    { "only the trailing blank line overflows",
        [](const Speech& s) {
            // In a speech of five elements this means G[0] to G[3] fit and G[4] is the blank line,
            // so no text is lost from the page.
            return overflowingIs(s, ElementType::paragraphBreak) && s.overflowing == s.group.size() - 1;
        },
        Action::FinishPageWithGroup, 0 },
    { "a cue and one line never stay alone above a parenthetical",
        [](const Speech& s) {
            // Must stand before the next row, which matches this case too and would leave the cue
            // and one line above the break.
            return s.overflowing == PageBreakRules::CueAndOneElement
                && overflowingIs(s, ElementType::parenthetical);
        },
        Action::PushGroup, 0 },
    { "a parenthetical starts the next page",
        [](const Speech& s) { return overflowingIs(s, ElementType::parenthetical); }, Action::BreakBefore,
        0 },
};

// The last row applies to everything, so this table never gives Continue; a row added below it
// would never be reached.
const SpeechRule whenNothingOfTheLineFits[] = {
    { "the cue and one element alone",
        [](const Speech& s) { return s.overflowing == PageBreakRules::CueAndOneElement; }, Action::PushGroup,
        0 },
    { "the cue, one line and a parenthetical alone",
        [](const Speech& s) {
            return s.overflowing == PageBreakRules::CueAndOneElement + 2
                && kindAt(s.group, PageBreakRules::CueAndOneElement, ElementType::parenthetical);
        },
        Action::PushGroup, 0 },
    { "a parenthetical goes with the line under it",
        [](const Speech& s) {
            return s.overflowing >= PageBreakRules::CueAndOneElement + 3
                && kindAt(s.group, s.overflowing - 2, ElementType::parenthetical);
        },
        Action::BreakBefore, 2 },
    { "too little of the speech above the break",
        [](const Speech& s) { return s.overflowing <= PageBreakRules::CueAndOneElement; }, Action::PushGroup,
        0 },
    { "the page ends before the line", [](const Speech&) { return true; }, Action::BreakBefore, 0 },
};

// The table is taken by reference to keep its length, so a new row needs no count changed. When no
// row applies, the default Decision means Continue.
template <std::size_t Count> Decision firstApplying(const SpeechRule (&table)[Count], const Speech& speech)
{
    for (const SpeechRule& rule : table) {
        if (rule.applies(speech))
            return Decision { rule.action, speech.overflowing - rule.backBy, rule.name };
    }
    return Decision {};
}

} // namespace

Decision PageBreakRules::speechBeforeSplitting(const Speech& speech)
{
    return firstApplying(beforeSplitting, speech);
}

Decision PageBreakRules::speechWhenNothingOfTheLineFits(const Speech& speech)
{
    return firstApplying(whenNothingOfTheLineFits, speech);
}

Decision PageBreakRules::speechAfterSplitting(
    const Speech& speech, qsizetype fittingLength, qsizetype restLength)
{
    // In a group of four, G[2] overflowed and only G[3] follows. Asking for a fitting length above
    // 0 keeps out an empty line, where both lengths are 0.
    if (fittingLength > 0 && restLength == 0 && speech.overflowing == speech.group.size() - 2)
        return Decision { Action::FinishPageWithGroup, 0, "the whole line fits and one element follows" };
    return Decision {};
}

bool PageBreakRules::splitsAsTextBlock(ElementType type)
{
    return type == ElementType::sceneHeader || type == ElementType::action
        || type == ElementType::sectionHeader;
}

const QList<ElementType>& PageBreakRules::neverCut()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QList<ElementType> kinds { ElementType::sectionHeader, ElementType::synopsis,
        ElementType::tableRow, ElementType::termList, ElementType::inlineImage };
    return kinds;
}

} // namespace tw
