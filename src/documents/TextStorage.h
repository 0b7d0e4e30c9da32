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
// Main thread only (background work takes string() as a snapshot first). The layout is made
// lazily by the first view, so a plain-text editor can still install its own layout.
class TextStorage : public QTextDocument {
    Q_OBJECT

public:
    explicit TextStorage(QObject* parent = nullptr);
    ~TextStorage() override;

    // The whole text.
    QString string() const;

    // Replaces the whole text with `text`, without formatting and outside the undo history,
    // and marks the storage unmodified.
    void setString(const QString& text);
};

} // namespace tw
