#include "documents/TextStorage.h"

namespace tw {

TextStorage::TextStorage(QObject* parent)
    : QTextDocument(parent)
{
}

TextStorage::~TextStorage() = default;

QString TextStorage::string() const
{
    // toPlainText() would also turn non-breaking spaces into spaces.
    QString text = toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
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
