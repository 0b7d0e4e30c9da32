#include "pagination/SentenceBreaker.h"

#include "platform/CharacterSet.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utypes.h>

#include <memory>

namespace tw {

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
    forEachSentence(text, [&result](const Sentence& sentence) {
        result.append(sentence);
        return true;
    });
    return result;
}

void SentenceBreaker::forEachSentence(const QString& text, const std::function<bool(const Sentence&)>& visit)
{
    if (text.isEmpty())
        return;
    static const CharacterSet trailing = CharacterSet::whitespacesAndNewlines();
    const auto sentenceBetween = [&text](qsizetype start, qsizetype end) {
        qsizetype textEnd = end;
        while (textEnd > start && trailing.contains(text.at(textEnd - 1)))
            --textEnd;
        return Sentence { Range(start, textEnd - start), Range(start, end - start) };
    };

    icu::BreakIterator* iterator = sentenceIterator();
    if (!iterator) {
        visit(sentenceBetween(0, text.size()));
        return;
    }
    // The iterator reads the QString's buffer through a UText, which it does not copy (a
    // UnicodeString would be copied whole on every call, and a split block asks again on every
    // page). The UText lives until the end of this function.
    UErrorCode status = U_ZERO_ERROR;
    UText* characters = utext_openUChars(
        nullptr, reinterpret_cast<const UChar*>(text.utf16()), int64_t(text.size()), &status);
    if (U_SUCCESS(status))
        iterator->setText(characters, status);
    if (U_FAILURE(status)) {
        utext_close(characters);
        visit(sentenceBetween(0, text.size()));
        return;
    }
    // The iterator answers 0 first and the text's length last; each pair of neighbouring
    // boundaries is one sentence.
    qsizetype start = iterator->first();
    for (int32_t boundary = iterator->next(); boundary != icu::BreakIterator::DONE && start < text.size();
         boundary = iterator->next()) {
        if (!visit(sentenceBetween(start, boundary)))
            break;
        start = boundary;
    }
    // Drop the iterator's reference to the characters before they go.
    iterator->setText(icu::UnicodeString());
    utext_close(characters);
}

} // namespace tw
