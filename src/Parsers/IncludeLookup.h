#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace tw {

// How an include path written in a document becomes a URL: through the bookmark data the
// document keeps for it (its `includes`, keyed by include path) or, for a web address, as that
// address. The parser, the assembler and the document's own lookups share these rules. Pure
// functions; callable from any thread.
class IncludeLookup {
public:
    IncludeLookup() = delete;

    // `text` with every "%" followed by two hexadecimal digits replaced by that byte, the bytes
    // read as UTF-8. Nothing when a "%" is not followed by two hexadecimal digits or the bytes
    // are not valid UTF-8.
    static std::optional<QString> removingPercentEncoding(const QString& text);

    // The decoded path when it begins with "http://" or "https://" (as a URL, when it is a
    // valid one); any other path (absolute, "file://", relative or a plain name) is looked up
    // whole with matchSecureURLWithIdentifier. Relative paths are never resolved against the
    // document's own location.
    static std::optional<QUrl> secureURLWithPath(
        const QString& path, const QMap<QString, QByteArray>& includes);

    // True for a decoded path beginning with "http://" or "https://".
    static bool isWebAddress(const QString& decodedPath);
    // The URL of a decoded web address; nothing when it is not a valid URL with a host.
    static std::optional<QUrl> webURL(const QString& decodedPath);

    // The file URL of the bookmark stored under exactly `identifier` (case-sensitive). No entry
    // gives nothing; bookmark data that does not resolve gives nothing, logs why and, with
    // `refusal`, says why there (naming the file, never the secret).
    static std::optional<QUrl> matchSecureURLWithIdentifier(
        const QString& identifier, const QMap<QString, QByteArray>& includes, QString* refusal = nullptr);
};

} // namespace tw
