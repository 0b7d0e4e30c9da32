#pragma once

#include "platform/Range.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tw {

class TextEngine;

// Find and replace over an editor's text, without widgets.
//
// A match is an occurrence of the search string, compared with or without regard to case; with
// whole words on, an occurrence counts only when no word character (letter, digit, mark or
// underscore) stands right before or after it. Matches never overlap: the text is read from
// the start and each match resumes the search after its end.
//
// Finding moves the engine's selection to the next (or previous) match from the selection,
// going round the end of the text (wrapped() tells when it did). Replacing all registers one
// undo step, so one Undo brings the whole text back. The list of matches is kept until the text,
// the search string or an option changes. Main thread only.
class TextFinder : public QObject {
    Q_OBJECT

public:
    struct Options {
        bool caseSensitive = false;
        bool wholeWord = false;
        bool operator==(const Options&) const = default;
    };

    explicit TextFinder(QObject* parent = nullptr);
    ~TextFinder() override;

    // Every match of `query` in `text`, in order; none for an empty query.
    static QList<Range> matches(const QString& text, const QString& query, Options options);

    TextEngine* engine() const { return m_engine; }
    // The text searched and changed; nullptr stops every command.
    void setEngine(TextEngine* engine);

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    const QString& replacement() const { return m_replacement; }
    void setReplacement(const QString& replacement) { m_replacement = replacement; }
    Options options() const { return m_options; }
    void setOptions(Options options);
    void setCaseSensitive(bool on);
    void setWholeWord(bool on);

    // The matches in the current text.
    const QList<Range>& allMatches() const;
    int matchCount() const { return int(allMatches().size()); }
    // Index of the match the selection covers exactly, or -1.
    int currentMatchIndex() const;
    // "3 of 17" while a match is selected, "17 matches" (or "1 match") otherwise, "No matches"
    // when there is none, and empty with no search string.
    QString statusText() const;

    // Selects the first match at or after the selection's start (used while the search string
    // is typed, so the selection follows it). False when there is no match.
    bool findFromSelectionStart();
    // Selects the match after the selection, or before it; false when there is none.
    bool findNext();
    bool findPrevious();
    // True when the last find went round the end (or start) of the text.
    bool wrapped() const { return m_wrapped; }

    // Replaces the selected match with the replacement and selects the next match; with no
    // match selected it only finds the next one. False when nothing was replaced.
    bool replace();
    // Replaces every match as one undo step named "Replace All"; returns how many. The selection
    // keeps its place in the changed text.
    int replaceAll();

    // The selected text becomes the search string; false with an empty selection.
    bool useSelectionForFind();

Q_SIGNALS:
    // The matches, the current match or the options changed.
    void resultsChanged();

private:
    void invalidate();
    // Selects the first match starting at or after `from`, else wraps to the first of all.
    bool selectFirstFrom(qsizetype from);
    bool select(const QList<Range>& found, qsizetype index);

    QPointer<TextEngine> m_engine;
    QMetaObject::Connection m_textConnection;
    QMetaObject::Connection m_selectionConnection;
    QString m_query;
    QString m_replacement;
    Options m_options;
    mutable QList<Range> m_matches;
    mutable bool m_matchesValid = false;
    bool m_wrapped = false;
};

} // namespace tw
