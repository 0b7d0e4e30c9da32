#pragma once

#include "Parsers/Element.h"
#include "pagination/PaginatedTableRowCell.h"
#include "platform/AttributedString.h"
#include "platform/TextDrawing.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

namespace tw {

class PaginatedElement;
// A placed element belongs to one page and, while the paginator groups elements, to a group.
using PaginatedElementPtr = std::shared_ptr<PaginatedElement>;

// One element of the document placed on a page. `frame` is in points within the page's text
// block: x and width come from the template's geometry, y and height from measuring and
// placing. The page-break rules make new elements for the pieces of a split block.
class PaginatedElement {
public:
    PaginatedElement(const ElementPtr& element, const QRectF& frame);

    static PaginatedElementPtr create(const ElementPtr& element, const QRectF& frame)
    {
        return std::make_shared<PaginatedElement>(element, frame);
    }

    // "{x, y, width, height} ", "[continuous] " when set, the element's range, its kind's
    // display name and the plain text; for diagnostics.
    QString description() const;

    ElementPtr element;
    // Set on the piece of a split block that continues from the previous page and on a
    // repeated character cue.
    bool continuous = false;
    QRectF frame;
    AttributedString attributedString;
    // The text as measured, to be drawn without laying it out again; set by measuring, for
    // the attributed string and frame width of that moment (TextDrawing::matches() tells
    // whether they still hold).
    std::shared_ptr<const TextDrawing> textDrawing;
    // Term lists only: the formatted term and definition.
    AttributedString termAttributedString;
    AttributedString definitionAttributedString;
    // Table rows only: the laid-out cells.
    QList<PaginatedTableRowCell> tableRowCells;
};

} // namespace tw
