/*
 * Splits text into words or sentences with ICU's root-locale rules and hands each segment to a
 * visitor as a start and a length in UTF-16 units. Both public functions share one loop over an
 * iterator kept per thread and kind, so a visitor must not begin another walk of the same kind. A
 * visitor that returns false ends the walk.
 */
#include "platform/TextSegments.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace tw {

namespace {

enum class Kind {
    Word,
    Sentence,
};

icu::BreakIterator* iterator(Kind kind)
{
    thread_local std::unique_ptr<icu::BreakIterator> words;
    thread_local std::unique_ptr<icu::BreakIterator> sentences;
    std::unique_ptr<icu::BreakIterator>& slot = kind == Kind::Word ? words : sentences;
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(kind == Kind::Word
                ? icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)
                : icu::BreakIterator::createSentenceInstance(icu::Locale::getRoot(), status));
        // After a failed creation the slot stays null: this walk visits nothing, and the next call
        // tries again.
        if (U_FAILURE(status))
            slot.reset();
    }
    return slot.get();
}

bool holdsNonBlank(const QString& text, qsizetype start, qsizetype end)
{
    for (qsizetype index = start; index < end; ++index) {
        if (!u_isUWhiteSpace(text.at(index).unicode()))
            return true;
    }
    return false;
}

void segment(Kind kind, const QString& text, const TextSegments::Visitor& visit)
{
    if (text.isEmpty())
        return;
    icu::BreakIterator* breaks = iterator(kind);
    if (!breaks)
        return;
    // A read-only alias of the QString's buffer: no copy of the text.
    const icu::UnicodeString alias(
        false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    breaks->setText(alias);
    int32_t start = breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
        // Spaces and punctuation have a status below the limit: "Hi, you" breaks at 2, 3, 4 and 7,
        // but only (0, 2) and (4, 3) are visited. A sentence is skipped only when it is all white
        // space.
        const bool counts = kind == Kind::Word ? breaks->getRuleStatus() >= UBRK_WORD_NONE_LIMIT
                                               : holdsNonBlank(text, start, end);
        if (counts && !visit(start, end - start))
            break;
    }
    // The iterator must not keep pointing into a text that may be freed.
    breaks->setText(icu::UnicodeString());
}

} // namespace

void TextSegments::forEachWord(const QString& text, const Visitor& visit)
{
    segment(Kind::Word, text, visit);
}

void TextSegments::forEachSentence(const QString& text, const Visitor& visit)
{
    segment(Kind::Sentence, text, visit);
}

} // namespace tw
