#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// The named icons of the writing report, drawn in code so every program that links the core
// has them: "milestone" (a flag on a pole) and "dodarizoriz" (a stopwatch), both in the
// report's accent blue.
class ReportArtwork {
public:
    ReportArtwork() = delete;

    static QStringList names();
    // The icon `name` drawn for a box of `size` points, at four pixels a point (the image's
    // device pixel ratio is 4, so its device-independent size is `size`). None for an unknown
    // name or an empty size.
    static std::optional<QImage> image(const QString& name, const QSizeF& size);
};

} // namespace tw
