#pragma once

#include "reports/model/ReportObject.h"

#include <QImage>
#include <optional>

namespace tw {

// An icon of a report, looked up by name among the report artwork (ReportArtwork) and sized to
// its frame. A name without artwork leaves the image empty, and the object then draws nothing.
class ReportImage : public ReportObject {
public:
    ReportImage(const QString& imageNamed, const QRectF& frame);

    const std::optional<QImage>& image() const { return m_image; }

private:
    std::optional<QImage> m_image;
};

} // namespace tw
