/*
 * Turns the path of an existing local file into a signed byte string and, later, back into a URL.
 * Creating cleans the path, encodes it, computes a MAC over it and joins the parts; resolving
 * splits and checks the bytes, recomputes the MAC and compares, and only then looks at the disk.
 * Both directions share one secret per installation, cached under a mutex, and only the creating
 * side may generate it. The parser accepts just the form the creating side writes, plus an
 * unsigned variant that can be named in messages but never resolves.
 */
#include "platform/Bookmark.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>

namespace tw {

namespace {

constexpr qsizetype SecretSize = 32;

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

// Requiring the path to equal its cleaned form refuses "/a/../b", which cleans to "/b". create()
// stores cleaned paths, so its own output passes.
bool isCleanAbsolutePath(const QString& path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QDir::cleanPath(path) == path
        && !path.contains(QChar(u'\0'));
}

bool isPrintableAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        // Bytes from 0x80 up fail on either kind of char: as negative values they are below 0x21,
        // as unsigned ones above 0x7e.
        if (c < 0x21 || c > 0x7e)
            return false;
    }
    return true;
}

// The installation's secret, read from the settings once and then kept in memory. Only
// `mayCreate` callers make a new one (and store it); without one no data resolves, which is
// right: this installation has made no bookmarks yet.
QByteArray installationSecret(bool mayCreate)
{
    static QMutex mutex;
    static QByteArray secret;
    // Held through reading, making and storing, so two first callers cannot each generate a
    // different secret.
    const QMutexLocker locker(&mutex);
    if (!secret.isEmpty())
        return secret;
    // A missing, undecodable or wrongly sized value counts as no secret. A caller that may create
    // then replaces it, and bookmarks signed with an earlier secret stop resolving.
    const QByteArray stored
        = QByteArray::fromBase64(UserDefaults::standard().stringForKey(Bookmark::secretKey()).toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
    if (stored.size() == SecretSize) {
        secret = stored;
        return secret;
    }
    if (!mayCreate)
        return QByteArray();
    QByteArray fresh(SecretSize, Qt::Uninitialized);
    // fillRange counts 32-bit words: 32 / 4 = 8 words cover the whole uninitialized buffer.
    // SecretSize must stay a multiple of 4, or the last bytes would be left unset.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(fresh.data()), SecretSize / 4);
    UserDefaults::standard().set(Bookmark::secretKey(), QString::fromLatin1(fresh.toBase64()));
    secret = fresh;
    return secret;
}

// The version fed in is the constant, not the parsed byte; that agrees because parse() fills in a
// MAC only for this version. SHA-256 yields 32 bytes, which macSize must match.
QByteArray macOf(const QByteArray& encodedURL, const QByteArray& secret)
{
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, secret);
    code.addData(magic());
    code.addData(QByteArray(1, Bookmark::formatVersion));
    code.addData(encodedURL);
    return code.result();
}

// Compares without stopping at the first difference, so timing tells nothing about the MAC.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Collects every differing bit: 0x41 against 0x43 leaves 0x02 set, and no later byte can clear
    // it.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return difference == 0;
}

// Data that passed the checks of form only. Whether this installation signed it is still open
// until resolve() compares the MAC.
struct Parsed {
    char version = 0;
    QByteArray mac; // empty for the unsigned version
    QByteArray encodedURL;
    QUrl url;
};

std::optional<Parsed> parse(const QByteArray& data)
{
    const qsizetype headerSize = magic().size() + 1;
    // The header is 4 + 1 = 5 bytes, so at least 6 are needed; this also keeps the read of the
    // version byte in range.
    if (data.size() <= headerSize || data.size() > Bookmark::maximumSize || !data.startsWith(magic()))
        return std::nullopt;
    Parsed parsed;
    parsed.version = data.at(magic().size());
    qsizetype urlStart = headerSize;
    if (parsed.version == Bookmark::formatVersion) {
        urlStart += Bookmark::macSize;
        // A signed bookmark has its URL at offset 5 + 32 = 37, so 37 bytes or fewer leave no URL.
        if (data.size() <= urlStart)
            return std::nullopt;
        parsed.mac = data.mid(headerSize, Bookmark::macSize);
    } else if (parsed.version != Bookmark::unsignedFormatVersion) {
        return std::nullopt;
    }
    parsed.encodedURL = data.mid(urlStart);
    if (!isPrintableAscii(parsed.encodedURL))
        return std::nullopt;
    // Strict mode rejects a malformed URL instead of repairing it, so the URL that is used matches
    // the bytes the MAC covers.
    parsed.url = QUrl::fromEncoded(parsed.encodedURL, QUrl::StrictMode);
    if (!parsed.url.isValid() || parsed.url.scheme() != u"file" || !parsed.url.host().isEmpty()
        || parsed.url.hasQuery() || parsed.url.hasFragment()
        || !isCleanAbsolutePath(parsed.url.toLocalFile()))
        return std::nullopt;
    return parsed;
}

} // namespace

QString Bookmark::errorDomain()
{
    return QStringLiteral("Bookmark");
}

QString Bookmark::secretKey()
{
    return QStringLiteral("BookmarkSigningKey");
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
    // Built from the cleaned path, not from the caller's URL, so a query or fragment is dropped.
    // Full encoding turns a space into %20 and other scripts into ASCII, as parse() demands.
    const QByteArray encodedURL = QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded);
    QByteArray data = magic();
    data.append(formatVersion);
    data.append(macOf(encodedURL, installationSecret(true)));
    data.append(encodedURL);
    // The same limit parse() applies, so nothing is handed out that could not be read back. It
    // leaves 65536 - 37 = 65499 bytes for the encoded URL.
    if (data.size() > maximumSize) {
        report(error, NotAFileURL, QCoreApplication::translate("Bookmark", "The file's path is too long."));
        return std::nullopt;
    }
    return data;
}

std::optional<QUrl> Bookmark::resolve(const QByteArray& data, Error* error)
{
    const std::optional<Parsed> parsed = parse(data);
    if (!parsed) {
        report(error, Malformed, QCoreApplication::translate("Bookmark", "The bookmark data is not valid."));
        return std::nullopt;
    }
    const QString path = parsed->url.toLocalFile();
    const QByteArray secret = installationSecret(false);
    // Unsigned data or a missing secret ends the test before any MAC is computed. As this precedes
    // the look at the disk, foreign data reports Untrusted whether or not its file exists.
    if (parsed->mac.isEmpty() || secret.isEmpty()
        || !sameBytes(parsed->mac, macOf(parsed->encodedURL, secret))) {
        report(error, Untrusted,
            QCoreApplication::translate("Bookmark",
                "The link to \"%1\" was not made on this computer, so the file is not opened. Insert the "
                "include again to link it.")
                .arg(path));
        return std::nullopt;
    }
    if (!QFileInfo::exists(path)) {
        report(error, FileNotFound,
            QCoreApplication::translate("Bookmark", "The file \"%1\" does not exist.").arg(path));
        return std::nullopt;
    }
    return parsed->url;
}

// Stops after parse(), so neither the secret nor the disk is consulted.
std::optional<QUrl> Bookmark::namedURL(const QByteArray& data)
{
    const std::optional<Parsed> parsed = parse(data);
    if (!parsed)
        return std::nullopt;
    return parsed->url;
}

} // namespace tw
