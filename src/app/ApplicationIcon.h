#pragma once

#include "app/model/LaunchScreenModel.h"

#include <QIcon>
#include <QImage>

namespace tw {

// The application's icon and the icons of its own document kinds, drawn with the drawing
// library rather than shipped as pictures: the application icon is the editor glyph in white
// on a rounded blue square; a document icon is a white page with a folded corner, the kind's
// initials and a coloured band (Fountain, Markdown, the application's own format).
class ApplicationIcon {
public:
    ApplicationIcon() = delete;

    // A square picture `size` pixels wide, transparent outside the artwork.
    static QImage render(int size);
    static QIcon icon();

    static QImage renderDocument(LaunchScreenModel::IconKind kind, int size);
};

} // namespace tw
