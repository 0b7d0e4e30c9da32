/*
 * Narrows an include path down step by step, from decoded text through the document's own bookmark
 * to an existing regular file, and answers none at the first step that fails.
 */
#include "sideboard/model/NavigatorIncludeResolver.h"

#include "Parsers/IncludeLookup.h"
#include "documents/Document.h"

#include <QFileInfo>
#include <QUrl>

namespace tw {

std::optional<QString> NavigatorIncludeResolver::fileForIncludePath(
    const Document& document, const QString& includePath)
{
    // Decoded before the checks below, so an escaped "http%3A//" is recognised as a web address
    // too.
    const std::optional<QString> decoded = IncludeLookup::removingPercentEncoding(includePath);
    if (!decoded || decoded->isEmpty())
        return std::nullopt;
    // Checked in any case: "HTTPS://" is as much a web address as "https://".
    if (decoded->startsWith(u"http://", Qt::CaseInsensitive)
        || decoded->startsWith(u"https://", Qt::CaseInsensitive))
        return std::nullopt;
    const std::optional<QUrl> url = document.matchSecureURLForIdentifier(*decoded);
    if (!url || !url->isLocalFile())
        return std::nullopt;
    const QFileInfo info(url->toLocalFile());
    if (!info.exists() || !info.isFile())
        return std::nullopt;
    return info.absoluteFilePath();
}

} // namespace tw
