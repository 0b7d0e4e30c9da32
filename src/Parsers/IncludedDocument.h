#pragma once

#include "platform/FileWrapper.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace tw {

// What the include machinery takes from a document it opened: a snapshot made where the
// document lives, so it can be handed to any thread.
struct IncludedDocument {
    // The plain text of its text storage; absent when the document had none.
    std::optional<QString> text;
    // Its assets folder, when it has one.
    std::optional<FileWrapper> assets;
    // Its include bookmarks (empty for a plain-text document).
    QMap<QString, QByteArray> includes;
    // True for the application's bundle and zip documents, whose bookmarks and assets count.
    bool isPackage = false;
};

} // namespace tw
