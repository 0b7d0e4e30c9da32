/*
 * Builds a page item as either text or a plain fill; fields not passed in keep their empty
 * defaults.
 */
#include "pdf/PDFPrintableObject.h"

#include <utility>

namespace tw {

PDFPrintableObject::PDFPrintableObject(
    const QRectF& frame_, std::optional<AttributedString> attributedString_)
    : frame(frame_)
    , attributedString(std::move(attributedString_))
{
}

PDFPrintableObject::PDFPrintableObject(const QRectF& frame_, const QColor& color_)
    : frame(frame_)
    , color(color_)
{
}

} // namespace tw
