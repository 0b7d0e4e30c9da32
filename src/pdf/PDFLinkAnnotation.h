#pragma once

#include <QRectF>
#include <QUrl>
#include <optional>

namespace tw {

// A link annotation of a printed page: a clickable rectangle in page coordinates (points,
// origin lower-left, y upwards). Without a URL the annotation has no action: the rectangle is
// marked but clicking it goes nowhere.
struct PDFLinkAnnotation {
    QRectF bounds;
    std::optional<QUrl> url;

    friend bool operator==(const PDFLinkAnnotation&, const PDFLinkAnnotation&) = default;
};

} // namespace tw
