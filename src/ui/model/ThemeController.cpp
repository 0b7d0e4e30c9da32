/*
 * Finds theme files, reads them and applies one to the theme object that a document's controller
 * holds. Reading goes through one chain: readThemeBytes() limits what is opened, readThemeObject()
 * parses it, and Theme takes over the members. Listing joins the shipped themes with those in the
 * user's folder and sorts them by name. At start the remembered path is tried first, then the
 * theme "Classic", then the first in the list; if none can be read, the built-in defaults stay.
 */
#include "ui/model/ThemeController.h"

#include "documents/Document.h"
#include "documents/DocumentServices.h"
#include "platform/DocumentBase.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

// Q_INIT_RESOURCE declares a function of the global namespace, so it is called from here.
static void initialiseThemeResources()
{
    Q_INIT_RESOURCE(theme_resources);
}

namespace tw {

namespace {

// One override for the whole process, handed out by reference so that setShippedThemesFolder() can
// write to it.
QString& shippedFolderOverride()
{
    static QString folder;
    return folder;
}

void warnUnreadable()
{
    qWarning("Could not read from JSON. It appears to not be in the correct format.");
}

// The bytes of a theme file: a regular file (a link to one is followed) of a sane size.
std::optional<QByteArray> readThemeBytes(const QString& path)
{
    const QFileInfo info(path);
    // Checked before opening, so folders and named pipes, where opening could block, are never
    // opened.
    if (!info.isFile() || info.size() > ThemeController::maximumThemeFileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the limit, so a file that grew since it was looked at is still refused.
    QByteArray bytes = file.read(ThemeController::maximumThemeFileSize + 1);
    // A failed read also returns few or no bytes, so the error state has to be asked for
    // separately.
    if (bytes.size() > ThemeController::maximumThemeFileSize || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// The JSON object a theme file holds; nothing for an unreadable file, broken JSON or another
// top-level value.
std::optional<QVariantMap> readThemeObject(const QString& path)
{
    const std::optional<QByteArray> bytes = readThemeBytes(path);
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    // An empty file ends here too, as it is not valid JSON.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

// Theme names in listing order: code points of the canonically composed text, which is byte
// order for ASCII names.
bool nameLess(const QList<uint>& a, const QList<uint>& b)
{
    return std::lexicographical_compare(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

void sortByName(QList<ListedTheme>& themes)
{
    // The keys are computed once per theme, not in every comparison. Composing makes "e" plus a
    // combining accent equal to "é". The order is by code point, not by language: "Zed" (90) comes
    // before "alpha" (97), and "é" (233) after "z" (122).
    QList<std::pair<QList<uint>, ListedTheme>> keyed;
    keyed.reserve(themes.size());
    for (ListedTheme& theme : themes)
        keyed.append({ theme.name.normalized(QString::NormalizationForm_C).toUcs4(), std::move(theme) });
    // Stable, so themes of the same name keep the order they were added in, shipped before the
    // user's.
    std::stable_sort(keyed.begin(), keyed.end(),
        [](const auto& left, const auto& right) { return nameLess(left.first, right.first); });
    themes.clear();
    for (auto& entry : keyed)
        themes.append(std::move(entry.second));
}

// The pointer refers into `themes`, so the caller must keep that list alive while using it. An
// empty list gives null.
const ListedTheme* classicOrFirst(const QList<ListedTheme>& themes)
{
    const auto classic = std::find_if(
        themes.cbegin(), themes.cend(), [](const ListedTheme& theme) { return theme.name == u"Classic"; });
    if (classic != themes.cend())
        return &*classic;
    return themes.isEmpty() ? nullptr : &themes.first();
}

} // namespace

// Starts with the default theme and makes sure the user's folder exists. No file is applied yet;
// forDocument() does that through loadCurrentTheme().
ThemeController::ThemeController(QObject* parent)
    : QObject(parent)
    , m_currentTheme(std::make_shared<Theme>())
{
    copyThemesToApplicationSupport();
}

ThemeController::~ThemeController() = default;

const QString& ThemeController::currentThemeURLKey()
{
    static const QString key = QStringLiteral("CurrentThemeURL");
    return key;
}

// Keeps one controller per document, stored as its direct child, so later calls return the same
// one. As the parent, the document also deletes it.
ThemeController* ThemeController::forDocument(DocumentBase& document)
{
    if (auto* existing = document.findChild<ThemeController*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto* controller = new ThemeController(&document);
    controller->loadCurrentTheme();
    return controller;
}

void ThemeController::install()
{
    DocumentServices::setDocumentCreated([](Document& document) { forDocument(document); });
}

std::optional<QString> ThemeController::themeFolderURL()
{
    if (QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).isEmpty())
        return std::nullopt;
    return Paths::applicationSupport() + QStringLiteral("/Themes");
}

void ThemeController::copyThemesToApplicationSupport()
{
    const std::optional<QString> folder = themeFolderURL();
    // Creates an empty folder and copies no files; the shipped themes are read from their own
    // place. Whatever already exists at the path is left alone.
    if (!folder || QFileInfo::exists(*folder))
        return;
    // A failure shows later as a folder that cannot be listed; nothing to report here.
    QDir().mkpath(*folder);
}

QString ThemeController::shippedThemesFolder()
{
    const QString& folder = shippedFolderOverride();
    if (!folder.isEmpty())
        return folder;
    // The static makes the registration happen once, and before the first caller lists the
    // resource path. With an override set, this point isn't reached.
    static const bool initialised = [] {
        initialiseThemeResources();
        return true;
    }();
    Q_UNUSED(initialised);
    return QStringLiteral(":/Default Themes");
}

// An empty `folder` goes back to the themes in the resources.
void ThemeController::setShippedThemesFolder(const QString& folder)
{
    shippedFolderOverride() = folder;
}

QList<ListedTheme> ThemeController::readThemes(const QStringList& paths)
{
    QList<ListedTheme> themes;
    for (const QString& path : paths) {
        std::optional<QVariantMap> object;
        // The suffix is compared exactly, so "Night.THEME" is not read and gets the same warning
        // as a broken file.
        if (QFileInfo(path).suffix() == u"theme")
            object = readThemeObject(path);
        const auto name = object ? object->constFind(QStringLiteral("name")) : QVariantMap::const_iterator();
        // `!object` must stay first: without an object `name` is a default iterator that can't be
        // compared or dereferenced.
        if (!object || name == object->cend() || name->typeId() != QMetaType::QString) {
            warnUnreadable();
            continue;
        }
        // Each entry starts from a new default theme, so no colour carries over from the file
        // before it.
        ListedTheme entry { name->toString(), path, Theme() };
        entry.theme.loadDataFromDictionary(*object);
        themes.append(std::move(entry));
    }
    return themes;
}

QList<ListedTheme> ThemeController::readThemesFromApplicationSupport()
{
    const std::optional<QString> folder = themeFolderURL();
    if (!folder)
        return {};
    // The folder may have been removed since the constructor made it.
    if (!QFileInfo::exists(*folder))
        copyThemesToApplicationSupport();

    QList<ListedTheme> themes;
    const QDir shipped(shippedThemesFolder());
    QStringList shippedPaths;
    for (const QString& name : shipped.entryList({ QStringLiteral("*.theme") }, QDir::Files, QDir::Name))
        shippedPaths.append(shipped.filePath(name));
    if (!shippedPaths.isEmpty())
        themes = readThemes(shippedPaths);

    const QDir user(*folder);
    if (!QFileInfo(*folder).isDir() || !user.isReadable())
        return themes;
    QStringList userPaths;
    // The filter takes everything, including subfolders and dangling links, so readThemes() warns
    // about entries that aren't themes instead of passing over them silently.
    for (const QString& name :
        user.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        userPaths.append(user.filePath(name));
    themes.append(readThemes(userPaths));
    sortByName(themes);
    return themes;
}

std::optional<QString> ThemeController::urlForThemeNamed(const QString& name)
{
    // Reads all theme files on every call. Where a shipped and a user theme share a name, the
    // shipped one is found, because sorting keeps it first.
    for (const ListedTheme& theme : readThemesFromApplicationSupport()) {
        if (theme.name == name)
            return theme.path;
    }
    return std::nullopt;
}

std::optional<Theme> ThemeController::themeFromName(const QString& name)
{
    const std::optional<QString> path = urlForThemeNamed(name);
    if (!path)
        return std::nullopt;
    // The file is read a second time here, so it may have gone since the listing; that also gives
    // nothing.
    const std::optional<QVariantMap> object = readThemeObject(*path);
    if (!object)
        return std::nullopt;
    Theme theme;
    theme.loadDataFromDictionary(*object);
    return theme;
}

bool ThemeController::applyFile(const QString& path)
{
    // Parsed completely before the theme is touched, so a bad file leaves the current colours as
    // they are.
    const std::optional<QVariantMap> object = readThemeObject(path);
    if (!object)
        return false;
    m_currentTheme->loadDataFromDictionary(*object);
    return true;
}

void ThemeController::loadFallbackTheme()
{
    // Needs a named variable, as `fallback` points into this list.
    const QList<ListedTheme> themes = readThemesFromApplicationSupport();
    if (const ListedTheme* fallback = classicOrFirst(themes))
        applyFile(fallback->path);
}

void ThemeController::loadThemeFile(const QString& path)
{
    // The fallback calls applyFile() directly and not this method, so an unreadable fallback can't
    // start an endless loop.
    if (!applyFile(path))
        loadFallbackTheme();
}

void ThemeController::loadCurrentTheme()
{
    const QVariant remembered = UserDefaults::standard().objectForKey(currentThemeURLKey());
    // A missing value or one of another type goes to the fallback; a text is used as a file path
    // as it stands.
    if (remembered.typeId() == QMetaType::QString) {
        loadThemeFile(remembered.toString());
        return;
    }
    loadFallbackTheme();
}

} // namespace tw
