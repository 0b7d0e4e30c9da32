#pragma once

#include "platform/AttributedString.h"
#include "platform/TextDrawing.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <memory>
#include <optional>

namespace tw {

class PDFPrintableObject;
using PDFPrintableObjectPtr = std::shared_ptr<PDFPrintableObject>;

// One positioned item of a printed page: a fill, nested items and text, drawn in that order.
// Frames are in points in the page's own space, origin at the lower-left corner, y upwards.
// Plain data: every field is read and written directly.
class PDFPrintableObject {
public:
    PDFPrintableObject(const QRectF& frame, std::optional<AttributedString> attributedString);
    PDFPrintableObject(const QRectF& frame, const QColor& color);

    QRectF frame;
    // Drawn inside `frame`; an image attachment in it is drawn over the whole frame.
    std::optional<AttributedString> attributedString;
    // The attributed string as pagination laid it out at the frame's width, when it could be
    // recorded: the text is drawn from it rather than laid out again.
    std::shared_ptr<const TextDrawing> textDrawing;
    // When set, `frame` is filled with it before anything else of the item.
    std::optional<QColor> color;
    // Kept for completeness and never drawn: images reach a page as text attachments.
    std::optional<QImage> image;
    // Drawn after the fill and before the text, in order, each with its own children.
    QList<PDFPrintableObjectPtr> children;
};

} // namespace tw
