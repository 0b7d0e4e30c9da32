#pragma once

#include "documents/DocumentMode.h"

#include <QString>
#include <QUrl>

namespace tw {

// The naming rules of the export and print commands, apart from any dialog.
class ExportPlan {
public:
    ExportPlan() = delete;

    // The name a save panel offers: the document file's name without its last extension
    // ("Pilot.final" for Pilot.final.fountain), or "Untitled" for a document never saved.
    static QString nameFieldValue(const QUrl& fileURL);

    // The one type the plain-text export of a document of `mode` allows: "md", "txt" or
    // "fountain".
    static QString plainTextExtension(DocumentMode mode);
    // The title of that export's menu item: "Markdown", "Plain Text (.txt)" or "Fountain".
    static QString plainTextMenuTitle(DocumentMode mode);

    // Where printing puts the PDF it hands to the printer: a folder of its own, named after
    // `secondsSinceEpoch`, inside the previews folder (which the application clears at launch
    // and at exit): <previews>/<seconds>/previews/<name>.pdf. The name is the display name
    // without its extension, "Untitled" when there is none. Empty when `previewsFolder` is.
    static QString printFilePath(
        const QString& previewsFolder, double secondsSinceEpoch, const QString& displayName);
};

} // namespace tw
