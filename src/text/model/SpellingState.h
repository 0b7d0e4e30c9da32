#pragma once

#include "platform/OperationQueue.h"
#include "platform/Range.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tw {

class SpellChecker;

// Which words of an editor's text are misspelled, kept up to date as the text changes.
//
// A whole-text pass (when checking is switched on, or a text is opened) runs off the main thread
// on a snapshot of the text; its result is handed back on the main thread and corrected there
// for the edits made since the snapshot. Each edit re-checks only the paragraph it touched (the
// words around what was typed when that was only letters: SpellChecker::rangeChangedByTyping()),
// on the main thread, and moves the ranges after it. The view draws the underlines. Main thread
// only, apart from the pass itself.
class SpellingState : public QObject {
    Q_OBJECT

public:
    // `checker` makes the checker; it runs once, on the first pass's thread, since loading a
    // dictionary takes a while. Edits are checked once it is there.
    explicit SpellingState(std::function<std::shared_ptr<SpellChecker>()> checker, QObject* parent = nullptr);
    ~SpellingState() override;

    // Where the current text can be read when a pass hands its result back (edits made before
    // the dictionary was loaded are checked then). The reference must stay valid while read.
    void setTextProvider(std::function<const QString&()> provider) { m_text = std::move(provider); }

    bool isEnabled() const { return m_enabled; }
    // Switching on checks the whole of `text`; switching off forgets every range.
    void setEnabled(bool enabled, const QString& text);

    // Starts a whole-text pass over a snapshot of `text`, cancelling one still running.
    void checkWholeText(const QString& text);
    bool isCheckingWholeText() const { return m_passRunning; }

    // New characters beyond which an edit is checked by a whole-text pass instead of on the
    // main thread.
    static constexpr qsizetype largeEditLength = 16384;

    // `text` after a change that replaced `editedRange.length - delta` characters at
    // `editedRange.location` with the characters of `editedRange`. The changed paragraphs are
    // checked at once, unless the change brought more than largeEditLength characters: then the
    // whole text is checked again in the background.
    void textDidChange(const QString& text, Range editedRange, qsizetype delta);

    // The misspelled words meeting `range`, in order.
    QList<Range> misspelledRanges(Range range) const;

Q_SIGNALS:
    // The ranges changed anywhere (a pass finished, checking was switched on or off).
    void misspellingsChanged();
    // An edit was checked: underlines changed only inside `paragraph` (new positions); the
    // ranges after it moved with the text.
    void misspellingsChangedIn(Range paragraph);

private:
    void takePassResult(quint64 generation, std::vector<Range> ranges, std::shared_ptr<SpellChecker> checker);
    static void shift(std::vector<Range>& ranges, Range oldRange, qsizetype delta);
    static Range paragraphAround(const QString& text, Range range);
    void replaceInside(std::vector<Range>& ranges, Range area, const QList<Range>& found) const;

    std::function<std::shared_ptr<SpellChecker>()> m_makeChecker;
    std::function<const QString&()> m_text;
    std::shared_ptr<SpellChecker> m_checker;
    bool m_enabled = false;
    std::vector<Range> m_ranges;
    OperationQueue m_queue;
    quint64 m_generation = 0;
    bool m_passRunning = false;
    // Edits made since the running pass took its snapshot: the replaced range (old positions),
    // the change in length, and what was re-checked afterwards (new positions).
    struct Edit {
        Range oldRange;
        qsizetype delta;
        Range checked;
        bool unchecked; // made before the dictionary was there
    };
    std::vector<Edit> m_editsSinceSnapshot;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace tw
