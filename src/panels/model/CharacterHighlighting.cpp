/*
 * Changes one entry in a copy of the document's highlight map, stores the copy back and then marks
 * the document as edited.
 */
#include "panels/model/CharacterHighlighting.h"

#include "documents/Document.h"

namespace tw {

bool CharacterHighlighting::chooseColor(
    Document* document, const QString& name, const std::optional<QColor>& color)
{
    if (!document)
        return false;
    // Editing a copy keeps the document's other colours, since the setter takes the whole map.
    HighlightColors colors = document->charactersToHighlight();
    if (color)
        colors.insert(name, *color);
    else
        colors.remove(name);
    // One store: one change signal and one rebuild request.
    document->setCharactersToHighlight(colors);
    document->updateChangeCount(DocumentBase::ChangeType::Done);
    return true;
}

} // namespace tw
