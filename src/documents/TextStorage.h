#pragma once

#include "documents/ChunkedText.h"

#include <QString>
#include <QTextDocument>

#include <memory>

namespace tw {

// The text of an open document: the very object the editor edits (a QTextEdit or QPlainTextEdit
// set to this document) and the document reads and saves. Owned by shared pointer, because the
// temporary documents a package is saved and read through share the text storage of the
// document they serve (a converted document takes a copy of its own).
//
// QTextDocument separates paragraphs with U+2029 internally; string() gives them back as line
// feeds, so the text round-trips exactly, except that a U+2029 in the text itself also comes
// back as a line feed (QTextDocument cannot tell the two apart). Non-breaking spaces and
// U+2028 are kept.
//
// The text is also kept in chunks that every change patches (only the changed range is read back
// from the document), so a key in a long text rewrites a few kilobytes, and snapshot() hands out
// a copy that costs nothing to take and keeps costing nothing while the text is edited (only the
// chunks an edit writes are copied). Background work takes a snapshot on the main thread and
// makes one string of it on its own thread. string() makes that one string on the main thread
// and keeps it until the next change: cheap for short texts and repeated reads, a copy of the
// whole text after each change of a long one.
//
// Main thread only (background work takes snapshot() first). The layout is made
// lazily by the first view, so a plain-text editor can still install its own layout.
class TextStorage : public QTextDocument {
    Q_OBJECT

public:
    explicit TextStorage(QObject* parent = nullptr);
    ~TextStorage() override;

    // The whole text (see the class comment for its cost).
    QString string() const;
    // The whole text as chunks, for reading elsewhere (see the class comment).
    ChunkedText snapshot() const;
    // True when `text` occurs in the whole text; reads the kept chunks, so a long text is not
    // copied into one string to find out.
    bool contains(QStringView text) const;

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

    // Lets go of `storage`. When that was the last reference to a long text, the text is taken
    // apart from its end, ReleasePieceParagraphs paragraphs on each later turn of the event
    // loop, and then deleted: deleting a long text's paragraphs with their layouts in one go
    // held the main thread for a good part of a second when its window closed. Nobody shows or
    // edits it meanwhile (nobody else holds it), and nothing hears of the pieces. A short text,
    // one still held elsewhere, or one let go without a running application goes at once (or
    // with its last holder). Main thread only.
    static void releaseInPieces(std::shared_ptr<TextStorage> storage);
    static constexpr int ReleasePieceParagraphs = 4000;

private:
    // Patches the kept text with a change the document reports, or drops it when the report
    // does not fit the kept text (it is then read whole at the next string()).
    void applyChange(int position, int charsRemoved, int charsAdded);

    // Reads the whole text into m_text unless it is kept and up to date.
    void keepText() const;
    void dropText();

    mutable ChunkedText m_text;
    mutable bool m_textKept = false;
    // m_text as one string, made on demand and dropped by the next change.
    mutable QString m_flat;
    mutable bool m_flatKept = false;
    bool m_changeReported = false;
    bool m_editsRecorded = false;
    bool m_settingString = false;
};

} // namespace tw
