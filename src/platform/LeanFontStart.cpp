#include "platform/LeanFontStart.h"

#include "platform/PlatformLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <mutex>
#include <string_view>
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

// True when the system's configuration names the font folders, caches and font selection the
// lean one copies (Debian's as shipped), and no local or user configuration adds to them. Read
// as text, line by line: any other line that declares a folder, a cache, an inclusion or a
// selection of fonts, even one commented out, makes it unknown, and fonts then start in full.
bool systemConfigurationIsKnown()
{
    static const QSet<QByteArray> knownLines = {
        "<dir>/usr/share/fonts</dir>",
        "<dir>/usr/local/share/fonts</dir>",
        "<dir prefix=\"xdg\">fonts</dir>",
        "<dir>~/.fonts</dir>",
        "<cachedir>/var/cache/fontconfig</cachedir>",
        "<cachedir prefix=\"xdg\">fontconfig</cachedir>",
        "<cachedir>~/.fontconfig</cachedir>",
        "<include ignore_missing=\"yes\">conf.d</include>",
        "<include ignore_missing=\"yes\">local.conf</include>",
        "<include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>",
        "<include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/fonts.conf</include>",
        "<include ignore_missing=\"yes\" deprecated=\"yes\">~/.fonts.conf.d</include>",
        "<include ignore_missing=\"yes\" deprecated=\"yes\">~/.fonts.conf</include>",
        "<selectfont>",
        "</selectfont>",
        "<rejectfont>",
        "</rejectfont>",
        "<glob>*.dpkg-tmp</glob>",
        "<glob>*.dpkg-new</glob>",
        "<pattern>",
        "</pattern>",
        "<patelt name=\"scalable\"><bool>false</bool></patelt>",
    };
    // The elements that declare them, as they follow "<" or "</".
    static constexpr std::string_view declarations[] = { "dir", "cachedir", "include", "selectfont",
        "acceptfont", "rejectfont", "glob", "pattern", "patelt" };
    const auto declaresAt = [](std::string_view text, size_t at) {
        if (at < text.size() && text[at] == '/')
            ++at;
        if (at >= text.size() || !std::strchr("dcisargp", text[at]))
            return false;
        const std::string_view rest = text.substr(at);
        return std::any_of(std::begin(declarations), std::end(declarations), [&](std::string_view name) {
            return rest.substr(0, name.size()) == name
                && (rest.size() == name.size() || std::strchr("> /\t\n", rest[name.size()]));
        });
    };
    const QString configHome = qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")
        ? QDir::homePath() + QStringLiteral("/.config")
        : qEnvironmentVariable("XDG_CONFIG_HOME");
    for (const QString& added : { configHome + QStringLiteral("/fontconfig/conf.d"),
             configHome + QStringLiteral("/fontconfig/fonts.conf"),
             QDir::homePath() + QStringLiteral("/.fonts.conf.d"),
             QDir::homePath() + QStringLiteral("/.fonts.conf"), QStringLiteral("/etc/fonts/local.conf") }) {
        if (QFileInfo::exists(added))
            return false;
    }
    QStringList files { QStringLiteral("/etc/fonts/fonts.conf") };
    if (DIR* included = ::opendir("/etc/fonts/conf.d")) {
        QStringList names;
        while (const dirent* entry = ::readdir(included)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name.endsWith(QLatin1String(".conf")))
                names.append(QStringLiteral("/etc/fonts/conf.d/") + name);
        }
        ::closedir(included);
        files += names;
    }
    for (const QString& path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        const std::string_view text(bytes.constData(), size_t(bytes.size()));
        for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
            if (!declaresAt(text, at + 1))
                continue;
            const size_t newline = text.rfind('\n', at);
            const size_t start = newline == std::string_view::npos ? 0 : newline + 1;
            const size_t end = std::min(text.find('\n', at), text.size());
            if (!knownLines.contains(QByteArray(text.data() + start, qsizetype(end - start)).trimmed()))
                return false;
            at = end;
        }
    }
    return true;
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
    xml += "<glob>*.dpkg-tmp</glob>\n<glob>*.dpkg-new</glob>\n"
           "<pattern><patelt name=\"scalable\"><bool>false</bool></patelt></pattern>\n"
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
    if (!systemConfigurationIsKnown())
        return false;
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
