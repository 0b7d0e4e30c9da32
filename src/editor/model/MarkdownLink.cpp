#include "editor/model/MarkdownLink.h"

#include <QStringList>

namespace tw {

namespace {

// The path extension of `url`, lower-cased: what follows the last dot of the last path component.
QString lowerCaseExtension(const QUrl& url)
{
    const QString name = url.fileName(QUrl::FullyDecoded);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return QString();
    return name.mid(dot + 1).toLower();
}

std::optional<QString> hostOf(const std::optional<QUrl>& url)
{
    if (!url)
        return std::nullopt;
    const QString host = url->host(QUrl::FullyDecoded);
    if (host.isEmpty())
        return std::nullopt;
    return host;
}

} // namespace

MarkdownLink::MarkdownLink(
    std::optional<QString> title_, const QString& urlString, std::optional<QString> tag_, Range range_)
    : title(std::move(title_))
    , tag(std::move(tag_))
    , range(range_)
    , m_url(parseURL(urlString))
{
    hostname = hostOf(m_url);
    if (m_url && isImageExtension(lowerCaseExtension(*m_url))) {
        isImage = true;
        filename = m_url->fileName(QUrl::FullyDecoded);
    }
}

std::optional<QUrl> MarkdownLink::parseURL(const QString& urlString)
{
    if (urlString.isEmpty())
        return std::nullopt;
    // A URL is written in printable ASCII without blanks, quotes or angle brackets; Qt's strict
    // mode checks the rest of the grammar (escapes, the host, the port).
    for (const QChar c : urlString) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7F || u == u'"' || u == u'<' || u == u'>' || u == u'\\' || u == u'^'
            || u == u'`' || u == u'{' || u == u'|' || u == u'}')
            return std::nullopt;
    }
    const QUrl url(urlString, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool MarkdownLink::isImageExtension(const QString& lowerCaseExtension)
{
    static const QStringList extensions = { QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("jpeg2000"), QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("gif") };
    return extensions.contains(lowerCaseExtension);
}

void MarkdownLink::setURL(const std::optional<QUrl>& url)
{
    m_url = url;
    hostname = hostOf(m_url);
    if (m_url && isImageExtension(lowerCaseExtension(*m_url))) {
        isImage = true;
        filename = m_url->fileName(QUrl::FullyDecoded);
    }
}

QString MarkdownLink::absoluteString() const
{
    return m_url ? m_url->toString(QUrl::FullyEncoded) : QString();
}

} // namespace tw
