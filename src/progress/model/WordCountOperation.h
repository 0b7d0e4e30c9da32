#pragma once

#include "platform/Operation.h"

#include <QString>

#include <atomic>

namespace tw {

// Counts the words of a text on a background queue, by the rule every count of the application
// shares (TextSegments). Read wordCount() only after the operation has finished (in its
// completion callback, or after waitUntilFinished), and ignore a cancelled operation: a count
// cancelled while it runs ends at 0.
class WordCountOperation : public Operation {
public:
    explicit WordCountOperation(QString text);

    static std::shared_ptr<WordCountOperation> create(QString text);

    const QString& string() const { return m_string; }
    int wordCount() const { return m_wordCount.load(std::memory_order_acquire); }

    // The count of `text`, looking at `operation`'s cancel flag at every word when given; none
    // when it was cancelled.
    static std::optional<int> countWords(const QString& text, const Operation* operation = nullptr);

protected:
    void main() override;

private:
    const QString m_string;
    std::atomic<int> m_wordCount { 0 };
};

} // namespace tw
