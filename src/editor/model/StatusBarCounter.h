#pragma once

#include "platform/OperationQueue.h"
#include "platform/Range.h"

#include <QObject>
#include <functional>
#include <optional>

namespace tw {

class Operation;
class TimerScheduler;

// The counting behind the editor's status bar: the words and characters of the selection, or of
// the whole text when nothing is selected. A change asks for a recount 0.2 s later, and every
// further change within that time moves the recount on, so a burst of typing is counted once.
// The character count (UTF-16 code units) is taken at once; the words are counted in the
// background on a copy of the text, a new count cancelling the one before, and only an
// uncancelled count reaches wordCountChanged. Nothing is counted while the bar is hidden.
//
// Main thread only.
class StatusBarCounter : public QObject {
    Q_OBJECT

public:
    static constexpr double recountDelay = 0.2;

    // The text to count from: the whole text and the selection; none without a document.
    struct Source {
        QString text;
        Range selection;
    };
    using SourceProvider = std::function<std::optional<Source>()>;
    // Counts the words of a text on a background thread; nothing when cancelled.
    using WordCounter = std::function<std::optional<int>(const QString& text, const Operation& operation)>;

    StatusBarCounter(TimerScheduler& timers, SourceProvider source, QObject* parent = nullptr);
    ~StatusBarCounter() override;

    // The word count the application uses (the document's text analyser by default).
    static std::optional<int> defaultWordCount(const QString& text, const Operation& operation);
    void setWordCounter(WordCounter counter) { m_wordCounter = std::move(counter); }

    bool isBarHidden() const { return m_barHidden; }
    void setBarHidden(bool hidden) { m_barHidden = hidden; }

    // A change of the text or selection (or the tab appeared): recount 0.2 s from now.
    void restart();
    bool isRecountPending() const { return m_timer != 0; }
    // The count itself (the timer's action).
    void executeWordCount();
    // Drops the counts under way (the tab disappeared).
    void cancel();
    OperationQueue& queue() { return m_queue; }

Q_SIGNALS:
    void characterCountChanged(qint64 count);
    void wordCountChanged(int count);

private:
    TimerScheduler& m_timers;
    SourceProvider m_source;
    WordCounter m_wordCounter;
    OperationQueue m_queue;
    quint64 m_timer = 0;
    bool m_barHidden = false;
};

} // namespace tw
