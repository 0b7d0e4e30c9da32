#pragma once

#include "editor/model/LinkType.h"
#include "platform/Range.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace tw {

// One link found in a Markdown text: an inline link, a reference use, a reference definition or
// a bare web address. Which of the optional fields are present tells the kinds apart:
// a definition has a tag and no title, a use a tag and a title, an inline link a title and no
// tag, a bare address neither.
struct MarkdownLink {
    // Builds a link from the target text as written. `urlString` is parsed as it stands (not
    // trimmed): an absolute URL or a relative reference gives a URL; the empty string and text
    // holding characters a URL may not hold (a blank, a quote) give none.
    MarkdownLink(
        std::optional<QString> title, const QString& urlString, std::optional<QString> tag, Range range);

    // Parses a target as the scanner does; none when it does not form a URL.
    static std::optional<QUrl> parseURL(const QString& urlString);
    // Lower-case path extensions that mark a target as an image.
    static bool isImageExtension(const QString& lowerCaseExtension);

    // The parsed target, or none.
    const std::optional<QUrl>& url() const { return m_url; }
    // Sets the target and recomputes the host. A new URL whose extension is an image's also
    // marks the link as an image and takes its file name; otherwise the image flag and file
    // name keep their values (a resolved reference use starts without them).
    void setURL(const std::optional<QUrl>& url);
    // The URL's text as it is written back into a document; empty without a URL.
    QString absoluteString() const;

    // Text between the first pair of brackets; none for definitions and bare addresses.
    std::optional<QString> title;
    LinkType type = LinkType::link;
    // Reference name of a use or a definition; none for inline links and bare addresses.
    std::optional<QString> tag;
    // Where the link stands in the scanned text (UTF-16 code units).
    Range range;
    // Host of the URL; none without a URL or when the URL has no host.
    std::optional<QString> hostname;
    bool isImage = false;
    // Last path component of an image's URL; empty for everything else.
    QString filename;
    bool isAsset = false;

private:
    std::optional<QUrl> m_url;
};

} // namespace tw
