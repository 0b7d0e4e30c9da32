/*
 * Starts a placed element with only its source and frame set, its text and cells left empty, and
 * prints one for diagnostics.
 */
#include "pagination/PaginatedElement.h"

namespace tw {

PaginatedElement::PaginatedElement(const ElementPtr& sourceElement, const QRectF& elementFrame)
    : element(sourceElement)
    , frame(elementFrame)
{
}

QString PaginatedElement::description() const
{
    QString text = QStringLiteral("{%1, %2, %3, %4} ")
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height());
    if (continuous)
        text += QStringLiteral("[continuous] ");
    // The source element may be null; range and kind are then left out.
    if (element) {
        text += QStringLiteral("{%1,%2} ").arg(element->range.location).arg(element->range.length);
        text += elementTypeRawValue(element->type);
    }
    // Without an element this space follows another, so two precede the text.
    text += QLatin1Char(' ') + attributedString.string();
    return text;
}

} // namespace tw
