#include "pagination/SentenceBreaker.h"

#include "platform/CharacterSet.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <memory>

namespace {

// Making a break iterator loads and compiles the rules; each thread keeps one.
icu::BreakIterator* sentenceIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createSentenceInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return iterator.get();
}

} // namespace

QList<SentenceBreaker::Sentence> SentenceBreaker::sentences(const QString& text)
{
    QList<Sentence> result;
    if (text.isEmpty())
        return result;

    QList<qsizetype> boundaries;
    if (icu::BreakIterator* iterator = sentenceIterator()) {
        // A read-only alias of the QString's buffer; it lives until the end of this block.
        const icu::UnicodeString alias(
            false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
        iterator->setText(alias);
        for (int32_t boundary = iterator->first(); boundary != icu::BreakIterator::DONE;
             boundary = iterator->next())
            boundaries.append(boundary);
        // Drop the iterator's reference to the alias before the alias goes.
        iterator->setText(icu::UnicodeString());
    }
    if (boundaries.size() < 2 || boundaries.first() != 0 || boundaries.last() != text.size())
        boundaries = { 0, text.size() };

    static const CharacterSet trailing = CharacterSet::whitespacesAndNewlines();
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i) {
        const qsizetype start = boundaries.at(i);
        const qsizetype end = boundaries.at(i + 1);
        qsizetype textEnd = end;
        while (textEnd > start && trailing.contains(text.at(textEnd - 1)))
            --textEnd;
        result.append(Sentence { Range(start, textEnd - start), Range(start, end - start) });
    }
    return result;
}
