#include "documents/TextStorage.h"

#include "platform/MemoryRelease.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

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
        if (!std::exchange(m_changeReported, false))
            dropText();
    });
}

TextStorage::~TextStorage() = default;

namespace {

// Changes longer than this are not read back at once: the whole text is read when next asked
// for, which costs no more and nothing when nobody asks (a restyling of every paragraph).
constexpr qsizetype longestPatch = 64 * 1024;

} // namespace

void TextStorage::keepText() const
{
    // The document ends with a paragraph separator of its own that the text does not carry. A
    // length that differs means a change not reported yet (inside an edit block).
    const qsizetype length = characterCount() - 1;
    if (!m_textKept || m_text.size() != length) {
        // toPlainText() would also turn non-breaking spaces into spaces.
        QString text = toRawText();
        text.replace(QChar::ParagraphSeparator, u'\n');
        m_text = ChunkedText(text);
        m_flat = std::move(text);
        m_flatKept = true;
        m_textKept = true;
    }
}

void TextStorage::dropText()
{
    m_textKept = false;
    m_text = ChunkedText();
    m_flatKept = false;
    m_flat.clear();
}

QString TextStorage::string() const
{
    keepText();
    if (!m_flatKept) {
        m_flat = m_text.toString();
        m_flatKept = true;
    }
    return m_flat;
}

ChunkedText TextStorage::snapshot() const
{
    keepText();
    return m_text;
}

bool TextStorage::contains(QStringView text) const
{
    keepText();
    return m_flatKept ? m_flat.contains(text) : m_text.contains(text);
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
        dropText();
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
        dropText();
        return;
    }
    // Unchanged characters (a format change) are not written: the one string made of them stays.
    if (removed == added && m_text.matches(position, inserted))
        return;
    m_text.replace(position, removed, inserted);
    m_flatKept = false;
    m_flat.clear();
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

namespace {

// Holds a long text being taken apart and takes the next piece on each turn of the event loop.
// A child of the application, so that a text still held when the application ends goes with it.
class PieceRelease : public QObject {
public:
    explicit PieceRelease(std::shared_ptr<TextStorage> storage)
        : QObject(QCoreApplication::instance())
        , m_storage(std::move(storage))
    {
        // The first piece waits for the next turn: the window that showed the text finishes
        // going away first.
        QTimer::singleShot(0, this, &PieceRelease::takePiece);
    }

private:
    void takePiece()
    {
        if (!m_started) {
            m_started = true;
            // Nobody hears of the pieces, and no undo history is kept of them.
            QObject::disconnect(m_storage.get(), nullptr, nullptr, nullptr);
            m_storage->setUndoRedoEnabled(false);
        }
        const int paragraphs = m_storage->blockCount();
        if (paragraphs <= TextStorage::ReleasePieceParagraphs) {
            m_storage.reset();
            MemoryRelease::trimSoon();
            deleteLater();
            return;
        }
        QTextCursor cursor(m_storage.get());
        // From the line feed before the first paragraph of the piece to the end.
        cursor.setPosition(
            m_storage->findBlockByNumber(paragraphs - TextStorage::ReleasePieceParagraphs).position() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        QTimer::singleShot(0, this, &PieceRelease::takePiece);
    }

    std::shared_ptr<TextStorage> m_storage;
    bool m_started = false;
};

} // namespace

void TextStorage::releaseInPieces(std::shared_ptr<TextStorage> storage)
{
    if (!storage || storage.use_count() > 1 || storage->blockCount() <= ReleasePieceParagraphs
        || !QCoreApplication::instance())
        return;
    new PieceRelease(std::move(storage));
}

} // namespace tw
