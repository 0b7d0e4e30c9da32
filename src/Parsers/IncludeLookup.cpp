/*
 * Decodes the percent escapes of an include path first and only then chooses between web address
 * and bookmark, so both the prefix test and the bookmark key see decoded text. A step that fails
 * gives nothing, and no other way is tried after it.
 */
#include "Parsers/IncludeLookup.h"

#include "Parsers/ParsersLog.h"
#include "platform/Bookmark.h"
#include "platform/CharacterSet.h"

#include <QStringDecoder>

namespace tw {

std::optional<QString> IncludeLookup::removingPercentEncoding(const QString& text)
{
    if (!text.contains(u'%'))
        return text;
    // Work on UTF-8 so that escaped bytes and literal characters form one byte sequence.
    const QByteArray source = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        const char c = source.at(i);
        if (c != '%') {
            bytes.append(c);
            continue;
        }
        // Both digits must lie inside the text: in "a%2" the "%" is at 1, and 1 + 2 reaches the
        // size 3.
        if (i + 2 >= source.size())
            return std::nullopt;
        const int high
            = CharacterSet::hexDigitValue(QChar(char16_t(static_cast<unsigned char>(source.at(i + 1)))));
        const int low
            = CharacterSet::hexDigitValue(QChar(char16_t(static_cast<unsigned char>(source.at(i + 2)))));
        if (high < 0 || low < 0)
            return std::nullopt;
        // Bytes are collected before decoding because one character may need several: "%C3%A9"
        // gives two bytes that only together form "é".
        bytes.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() works lazily; storing the result as a QString makes it run before hasError() is
    // asked.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

std::optional<QUrl> IncludeLookup::secureURLWithPath(
    const QString& path, const QMap<QString, QByteArray>& includes)
{
    const std::optional<QString> decoded = removingPercentEncoding(path);
    if (!decoded)
        return std::nullopt;
    if (isWebAddress(*decoded))
        return webURL(*decoded);
    return matchSecureURLWithIdentifier(*decoded, includes);
}

bool IncludeLookup::isWebAddress(const QString& decodedPath)
{
    return decodedPath.startsWith(u"http://") || decodedPath.startsWith(u"https://");
}

std::optional<QUrl> IncludeLookup::webURL(const QString& decodedPath)
{
    // Tolerant parsing, so that blanks a path was decoded into are escaped again.
    const QUrl url(decodedPath, QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> IncludeLookup::matchSecureURLWithIdentifier(
    const QString& identifier, const QMap<QString, QByteArray>& includes, QString* refusal)
{
    // A missing entry leaves `refusal` untouched, unlike data that fails to resolve.
    const auto entry = includes.constFind(identifier);
    if (entry == includes.constEnd())
        return std::nullopt;
    Error error;
    std::optional<QUrl> url = Bookmark::resolve(entry.value(), &error);
    if (!url) {
        qCWarning(parsersLog).noquote() << error.localizedDescription;
        if (refusal)
            *refusal = error.localizedDescription;
    }
    return url;
}

} // namespace tw
