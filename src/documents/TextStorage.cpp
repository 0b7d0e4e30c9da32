#include "documents/TextStorage.h"

#include <QTextCursor>

#include <algorithm>
#include <utility>

namespace tw {

TextStorage::TextStorage(QObject* parent)
    : QTextDocument(parent)
{
    // Connected first, so the kept text is patched before any other receiver of the change runs.
    connect(this, &QTextDocument::contentsChange, this, &TextStorage::applyChange);
    // The document reports the range of a change only once it has a layout; a change that came
    // without its range (or a layout made halfway through an edit) drops the kept text.
    connect(this, &QTextDocument::contentsChanged, this, [this] {
        if (!std::exchange(m_changeReported, false)) {
            m_textKept = false;
            m_text.clear();
        }
    });
}

TextStorage::~TextStorage() = default;

namespace {

// Changes longer than this are not read back at once: the whole text is read when next asked
// for, which costs no more and nothing when nobody asks (a restyling of every paragraph).
constexpr qsizetype longestPatch = 64 * 1024;

} // namespace

QString TextStorage::string() const
{
    // The document ends with a paragraph separator of its own that the text does not carry. A
    // length that differs means a change not reported yet (inside an edit block).
    const qsizetype length = characterCount() - 1;
    if (!m_textKept || m_text.size() != length) {
        // toPlainText() would also turn non-breaking spaces into spaces.
        m_text = toRawText();
        m_text.replace(QChar::ParagraphSeparator, u'\n');
        m_textKept = true;
    }
    return m_text;
}

void TextStorage::applyChange(int position, int charsRemoved, int charsAdded)
{
    m_changeReported = true;
    if (!m_textKept)
        return;
    const qsizetype oldLength = m_text.size();
    const qsizetype newLength = characterCount() - 1;
    // Reports at the end of the document count its closing separator too; the difference of the
    // counts is what changed the length. A report that does not match the kept text (already
    // read again by a receiver that ran first, or a count the document got wrong) drops it.
    const qsizetype removed = std::min<qsizetype>(charsRemoved, oldLength - position);
    const qsizetype added = removed + (newLength - oldLength);
    if (position < 0 || position > oldLength || qsizetype(charsAdded) - charsRemoved != newLength - oldLength
        || added < 0 || position + added > newLength || added > longestPatch) {
        m_textKept = false;
        m_text.clear();
        return;
    }
    QString inserted;
    if (added > 0) {
        QTextCursor cursor(this);
        cursor.setPosition(int(position));
        cursor.setPosition(int(position + added), QTextCursor::KeepAnchor);
        inserted = cursor.selectedText();
        inserted.replace(QChar::ParagraphSeparator, u'\n');
    }
    if (inserted.size() != added) {
        m_textKept = false;
        m_text.clear();
        return;
    }
    // Unchanged characters (a format change) are not written: a snapshot held elsewhere keeps
    // the buffer shared.
    if (removed == added && QStringView(m_text).mid(position, removed) == inserted)
        return;
    m_text.replace(position, removed, inserted);
}

void TextStorage::setString(const QString& text)
{
    const bool undoable = isUndoRedoEnabled();
    m_settingString = true;
    setUndoRedoEnabled(false);
    setPlainText(text);
    setUndoRedoEnabled(undoable);
    setModified(false);
    m_settingString = false;
}

} // namespace tw
