/*
 * Counts words through a callback that runs for each word and polls the cancel flag before
 * counting it.
 */
#include "progress/model/WordCountOperation.h"

#include "platform/TextSegments.h"

namespace tw {

WordCountOperation::WordCountOperation(QString text)
    : m_string(std::move(text))
{
}

std::shared_ptr<WordCountOperation> WordCountOperation::create(QString text)
{
    return std::make_shared<WordCountOperation>(std::move(text));
}

std::optional<int> WordCountOperation::countWords(const QString& text, const Operation* operation)
{
    int count = 0;
    bool cancelled = false;
    TextSegments::forEachWord(text, [&](qsizetype, qsizetype) {
        if (operation && operation->isCancelled()) {
            cancelled = true;
            return false;
        }
        ++count;
        return true;
    });
    // The flag tells a partial count from a complete one: an empty text gives 0, a cancelled walk
    // gives nothing.
    if (cancelled)
        return std::nullopt;
    return count;
}

void WordCountOperation::main()
{
    if (isCancelled())
        return;
    // The release store pairs with the acquire load in wordCount().
    m_wordCount.store(countWords(m_string, this).value_or(0), std::memory_order_release);
}

} // namespace tw
