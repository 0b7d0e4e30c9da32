/*
 * Gathers the preferences that affect page layout into one settings value. The overload without
 * arguments hands the standard defaults to the other, which does all the reading.
 */
#include "documents/PaginationPreferences.h"

#include "common/Global.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/UserDefaults.h"

namespace tw {

QString PaginationPreferences::loadRemoteImagesKey()
{
    return QStringLiteral("LoadRemoteImages");
}

PaginationSettings PaginationPreferences::read()
{
    return read(UserDefaults::standard());
}

PaginationSettings PaginationPreferences::read(const UserDefaults& defaults)
{
    PaginationSettings settings;
    settings.compressBlankLines = defaults.boolForKey(QStringLiteral("CompressBlankLines"));
    settings.automaticMoreAndContd = defaults.boolForKey(Global::UserDefaults::automaticMoreAndContinued());
    settings.doubleSpaceSceneHeaders = defaults.boolForKey(Global::UserDefaults::doubleSpaceSceneHeadings());
    settings.boldSceneHeaders = defaults.boolForKey(Global::UserDefaults::boldSceneHeadings());
    settings.loadRemoteImages = defaults.boolForKey(loadRemoteImagesKey());
    for (const QString& name : PageMetrics::templateNames()) {
        // The template's name completes the key: a template named "X" is looked up as
        // "CustomFontsX". An invalid variant adds no entry, so customFonts holds only the
        // templates that have a stored choice.
        const QVariant choice = defaults.objectForKey(QStringLiteral("CustomFonts") + name);
        if (choice.isValid())
            settings.customFonts.insert(name, choice);
    }
    return settings;
}

} // namespace tw
