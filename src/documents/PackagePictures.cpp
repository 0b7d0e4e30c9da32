#include "documents/PackagePictures.h"

#include "Parsers/IncludeLookup.h"
#include "pagination/ImageLoader.h"
#include "pagination/ImageSources.h"
#include "platform/Regex.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace tw {

namespace {

// The picture mark-up as the print pipeline reads it (the alt text may be empty).
const Regex& picturePattern()
{
    static const Regex pattern(QStringLiteral(R"(!\[([^\]]*)\]\(([^)]+)\))"), Regex::AnchorsMatchLines);
    return pattern;
}

// The local file a picture path names for a document at `documentURL`, as the print pipeline
// resolves it; nothing for web addresses, assets and paths it cannot read.
std::optional<QUrl> localURL(const QString& path, const QUrl& documentURL)
{
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))
        || path.startsWith(QLatin1String("assets/")))
        return std::nullopt;
    if (path.startsWith(QLatin1String("file://"))) {
        const QUrl url(path);
        return url.isValid() && url.isLocalFile() ? std::optional<QUrl>(url) : std::nullopt;
    }
    if (path.startsWith(u'/'))
        return QUrl::fromLocalFile(path);
    const std::optional<QString> decoded = IncludeLookup::removingPercentEncoding(path);
    if (!decoded)
        return std::nullopt;
    QUrl url = documentURL.adjusted(QUrl::RemoveFilename);
    url.setPath(url.path() + *decoded);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

// A leaf name that no file in `assets` has and that the mark-up can carry: parentheses, blanks
// and brackets would end or split it.
QString freeName(const QString& fileName, const FileWrapper& assets)
{
    QString name;
    for (const QChar c : fileName)
        name += (c == u'(' || c == u')' || c == u'[' || c == u']' || c.isSpace()) ? u'-' : c;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    QString candidate = name;
    for (int number = 2; !assets.fileWrapper(candidate).isNull(); ++number)
        candidate = base + u'-' + QString::number(number) + extension;
    return candidate;
}

} // namespace

PackagePictures::Taken PackagePictures::takeInto(
    const QString& text, const QUrl& documentURL, FileWrapper& assets)
{
    Taken taken { text, {} };
    if (!documentURL.isLocalFile() || !text.contains(QLatin1String("![")))
        return taken;
    const ImageSources sources { documentURL, false, {}, false };
    QHash<QString, QString> stored; // canonical path -> asset name
    const QList<Regex::Match> matches = picturePattern().matches(text);
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        const Range pathRange = match->range(2);
        const std::optional<QUrl> url = localURL(match->captured(text, 2), documentURL);
        // The rule of a Markdown document decides: a file it would not show is not taken.
        if (!url || ImageLoader::imageFromURL(*url, sources).isNull())
            continue;
        const QString canonical = QFileInfo(url->toLocalFile()).canonicalFilePath();
        QString name = stored.value(canonical);
        if (name.isEmpty()) {
            QFile file(canonical);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray contents = file.read(ImageLoader::maximumFileSize);
            if (!assets.isDirectory())
                assets = FileWrapper::directory({}, QStringLiteral("assets"));
            name = assets.addRegularFile(contents, freeName(QFileInfo(canonical).fileName(), assets));
            if (name.isEmpty())
                continue;
            stored.insert(canonical, name);
        }
        const QString path = QStringLiteral("assets/") + name;
        taken.text.replace(pathRange.location, pathRange.length, path);
        taken.replacements.append({ pathRange, path });
    }
    return taken;
}

} // namespace tw
