#pragma once

#include <QString>
#include <QTextDocument>

namespace tw {

// The text of an open document: the very object the editor edits (a QTextEdit or QPlainTextEdit
// set to this document) and the document reads and saves. Owned by shared pointer, because a
// converted document shares its text storage with the document it came from.
//
// QTextDocument separates paragraphs with U+2029 internally; string() gives them back as line
// feeds, so the text round-trips exactly, except that a U+2029 in the text itself also comes
// back as a line feed (QTextDocument cannot tell the two apart). Non-breaking spaces and
// U+2028 are kept.
//
// The text is also kept as a QString that every change patches (only the changed range is read
// back from the document), so string() hands out an implicitly shared snapshot: taking it copies
// nothing, and an edit copies the buffer only while an older snapshot is still held.
//
// Main thread only (background work takes string() as a snapshot first). The layout is made
// lazily by the first view, so a plain-text editor can still install its own layout.
class TextStorage : public QTextDocument {
    Q_OBJECT

public:
    explicit TextStorage(QObject* parent = nullptr);
    ~TextStorage() override;

    // The whole text (a shared snapshot; see the class comment).
    QString string() const;

    // Replaces the whole text with `text`, without formatting and outside the undo history,
    // and marks the storage unmodified: setting the text is no edit.
    void setString(const QString& text);
    // True while setString() runs.
    bool isSettingString() const { return m_settingString; }

    // True while an editor records every change of this text as an undo step (the editor's
    // engine sets it). The document's edited state is then its change count alone; the
    // QTextDocument's own modified flag, which format changes set as well, means nothing.
    // While it is false, a text change made by code marks the document edited.
    bool editsRecorded() const { return m_editsRecorded; }
    void setEditsRecorded(bool recorded) { m_editsRecorded = recorded; }

private:
    // Patches the kept text with a change the document reports, or drops it when the report
    // does not fit the kept text (it is then read whole at the next string()).
    void applyChange(int position, int charsRemoved, int charsAdded);

    mutable QString m_text;
    mutable bool m_textKept = false;
    bool m_changeReported = false;
    bool m_editsRecorded = false;
    bool m_settingString = false;
};

} // namespace tw
