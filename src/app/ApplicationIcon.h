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
    // The drawn icon of a file of one of the application's own kinds, told by its name (a null
    // icon for any other file and for folders); each kind is drawn once.
    static QIcon documentIcon(const QString& path);
    // Makes the workspace give documentIcon() for the application's own kinds, so every list of
    // files shows them as the launch window does.
    static void installDocumentIcons();
};

} // namespace tw
