#pragma once

#include "ui/model/ThemeController.h"

#include <QDir>
#include <QStringList>

namespace TestSupport {

// Every theme the application ships, read from its own themes folder.
inline QList<tw::ListedTheme> shippedThemes()
{
    tw::ThemeController::setShippedThemesFolder(QString());
    const QDir folder(tw::ThemeController::shippedThemesFolder());
    QStringList paths;
    for (const QString& name : folder.entryList(QDir::Files))
        paths.append(folder.filePath(name));
    return tw::ThemeController::readThemes(paths);
}

} // namespace TestSupport
