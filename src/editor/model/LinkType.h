#pragma once

namespace tw {

// What a listed link points at. The Markdown scanner only ever reports `link`; the links panel
// adds the other kinds for the document's assets and headers.
enum class LinkType {
    link,
    asset,
    header,
};

} // namespace tw
