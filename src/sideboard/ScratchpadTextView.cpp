/*
 * Routes pastes through pastedText(), so what enters the note is the cleaned plain text, whatever
 * richer formats the clipboard also offers.
 */
#include "sideboard/ScratchpadTextView.h"

#include "Parsers/StringRegex.h"

#include <QMimeData>
#include <QTextCursor>

namespace tw {

std::optional<QString> ScratchpadTextView::pastedText(const QMimeData* source)
{
    if (!source || !source->hasText())
        return std::nullopt;
    return stringByCleaningNewlines(source->text());
}

bool ScratchpadTextView::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void ScratchpadTextView::insertFromMimeData(const QMimeData* source)
{
    const std::optional<QString> text = pastedText(source);
    // Read-only is checked here because edits made through a QTextCursor go through even in a
    // read-only editor.
    if (!text || isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    // One edit block: the replaced selection and every inserted line undo together.
    cursor.beginEditBlock();
    // Inserting over a selection replaces it.
    cursor.insertText(*text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace tw
