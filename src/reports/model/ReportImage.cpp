/*
 * Fetches the icon once, at construction, so a later setFrame() does not redraw it.
 */
#include "reports/model/ReportImage.h"

#include "reports/model/ReportArtwork.h"

namespace tw {

ReportImage::ReportImage(const QString& imageNamed, const QRectF& frame)
    : ReportObject(ReportObjectType::image, frame)
    , m_image(ReportArtwork::image(imageNamed, frame.size()))
{
}

} // namespace tw
