#include "platform/Bookmark.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QByteArray& magic()
{
    static const QByteArray value = QByteArrayLiteral("TWBK");
    return value;
}

void report(Error* error, int code, const QString& description)
{
    if (error)
        *error = Error(Bookmark::errorDomain(), code, description);
}

bool isCleanAbsolutePath(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path
        && !path.contains(QChar(u'\0'));
}

bool isPrintableAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

} // namespace

QString Bookmark::errorDomain()
{
    return QStringLiteral("Bookmark");
}

std::optional<QByteArray> Bookmark::create(const QUrl& fileURL, Error* error)
{
    if (!fileURL.isValid() || !fileURL.isLocalFile() || !fileURL.host().isEmpty()) {
        report(error, NotAFileURL,
            QCoreApplication::translate("Bookmark", "Only local files can be bookmarked."));
        return std::nullopt;
    }
    const QString localPath = fileURL.toLocalFile();
    if (!QDir::isAbsolutePath(localPath)) {
        report(error, NotAFileURL,
            QCoreApplication::translate("Bookmark", "Only local files can be bookmarked."));
        return std::nullopt;
    }
    const QString path = QDir::cleanPath(localPath);
    // A dangling symbolic link still names something that can be looked at, but not a file.
    if (!QFileInfo::exists(path)) {
        report(error, FileNotFound,
            QCoreApplication::translate("Bookmark", "The file \"%1\" does not exist.").arg(path));
        return std::nullopt;
    }
    QByteArray data = magic();
    data.append(formatVersion);
    data.append(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
    if (data.size() > maximumSize) {
        report(error, NotAFileURL, QCoreApplication::translate("Bookmark", "The file's path is too long."));
        return std::nullopt;
    }
    return data;
}

std::optional<QUrl> Bookmark::resolve(const QByteArray& data, Error* error)
{
    const QString malformed = QCoreApplication::translate("Bookmark", "The bookmark data is not valid.");
    const qsizetype headerSize = magic().size() + 1;
    if (data.size() <= headerSize || data.size() > maximumSize || !data.startsWith(magic())
        || data.at(magic().size()) != formatVersion) {
        report(error, Malformed, malformed);
        return std::nullopt;
    }
    const QByteArray encoded = data.mid(headerSize);
    if (!isPrintableAscii(encoded)) {
        report(error, Malformed, malformed);
        return std::nullopt;
    }
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"file" || !url.host().isEmpty() || url.hasQuery()
        || url.hasFragment()) {
        report(error, Malformed, malformed);
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    if (!isCleanAbsolutePath(path)) {
        report(error, Malformed, malformed);
        return std::nullopt;
    }
    if (!QFileInfo::exists(path)) {
        report(error, FileNotFound,
            QCoreApplication::translate("Bookmark", "The file \"%1\" does not exist.").arg(path));
        return std::nullopt;
    }
    return url;
}
