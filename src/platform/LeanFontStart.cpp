#include "platform/LeanFontStart.h"

#include "platform/PlatformLog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <atomic>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <sys/stat.h>

namespace tw {

namespace {

std::atomic<bool> active { false };
std::function<void()> insufficientHandler;
std::once_flag insufficientOnce;

QMutex fullConfigMutex;
FcConfig* fullConfig = nullptr;

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// The folders and caches of the system's own configuration, in its order, without its rules. A
// non-scalable (bitmap) face is refused as the system's configuration refuses it.
QByteArray leanConfiguration()
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                     "<dir>/usr/share/fonts</dir>\n"
                     "<dir>/usr/local/share/fonts</dir>\n"
                     "<dir prefix=\"xdg\">fonts</dir>\n"
                     "<dir>~/.fonts</dir>\n"
                     "<cachedir>/var/cache/fontconfig</cachedir>\n"
                     "<cachedir prefix=\"xdg\">fontconfig</cachedir>\n"
                     "<cachedir>~/.fontconfig</cachedir>\n"
                     "<selectfont><rejectfont>\n";
    for (const QString& glob : LeanFontStart::leftOutFolders())
        xml += "<glob>" + escaped(glob) + "</glob>\n";
    xml += "<pattern><patelt name=\"scalable\"><bool>false</bool></patelt></pattern>\n"
           "</rejectfont></selectfont>\n</fontconfig>\n";
    return xml;
}

// True when `folder` and every folder below it have a cache that is up to date, or are not there.
// A folder without one would be scanned, and its cache written, without the system's rules for
// scanning (some rename or correct faces as they are read): other programs would then read
// those faces wrongly from the cache.
bool cachesAreCurrent(FcConfig* config, const FcChar8* folder)
{
    struct stat status { };
    if (::stat(reinterpret_cast<const char*>(folder), &status) != 0 || !S_ISDIR(status.st_mode))
        return true;
    FcCache* cache = FcDirCacheLoad(folder, config, nullptr);
    if (!cache)
        return false;
    bool current = true;
    for (int i = 0; current && i < FcCacheNumSubdir(cache); ++i)
        current = cachesAreCurrent(config, FcCacheSubdir(cache, i));
    FcDirCacheUnload(cache);
    return current;
}

bool allCachesAreCurrent(FcConfig* config)
{
    FcStrList* folders = FcConfigGetFontDirs(config);
    if (!folders)
        return false;
    bool current = true;
    while (const FcChar8* folder = FcStrListNext(folders)) {
        if (!cachesAreCurrent(config, folder)) {
            current = false;
            break;
        }
    }
    FcStrListDone(folders);
    return current;
}

} // namespace

QStringList LeanFontStart::leftOutFolders()
{
    // Noto's per-script faces (hundreds of files): fontconfig picks them for scripts no fallback
    // list covers, and no stylesheet names them.
    return { QStringLiteral("/usr/share/fonts/truetype/noto/*"),
        QStringLiteral("/usr/local/share/fonts/truetype/noto/*") };
}

bool LeanFontStart::install(std::function<void()> insufficient)
{
    if (isActive())
        return true;
    // A configuration of the caller's choosing is honoured as a whole.
    for (const char* variable : { "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT" }) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return false;
    }
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    const QByteArray xml = leanConfiguration();
    // The current configuration keeps a reference of its own.
    const bool made
        = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.constData()), FcTrue)
        && allCachesAreCurrent(config) && FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
    FcConfigDestroy(config);
    if (!made)
        return false;
    insufficientHandler = std::move(insufficient);
    active.store(true, std::memory_order_release);
    return true;
}

bool LeanFontStart::isActive()
{
    return active.load(std::memory_order_acquire);
}

bool LeanFontStart::installedInFullStart(const QString& family)
{
    QMutexLocker lock(&fullConfigMutex);
    // The system's configuration as fontconfig's own start reads it (fonts.conf and what it
    // includes), without the descriptions of the rule files it merely offers, and not made current.
    if (!fullConfig) {
        FcConfig* config = FcConfigCreate();
        if (config && FcConfigParseAndLoad(config, nullptr, FcTrue) && FcConfigBuildFonts(config))
            fullConfig = config;
        else if (config)
            FcConfigDestroy(config);
    }
    if (!fullConfig)
        return true;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(fullConfig, pattern, objects);
    const bool found = !fonts || fonts->nfont > 0;
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

void LeanFontStart::reportInsufficient(const QString& reason)
{
    if (!isActive() || !insufficientHandler)
        return;
    qCDebug(platformLog, "The lean font start cannot serve this document (%s); starting fonts in full.",
        qUtf8Printable(reason));
    std::call_once(insufficientOnce, insufficientHandler);
}

} // namespace tw
