#pragma once

#include <QString>

#include <optional>

namespace tw {

class Document;

// Which file a Ctrl-click on an included file in the navigator opens. The entry's text comes from
// the document and must not choose what is opened: only a file the document itself recorded for
// that include path (its include bookmarks) is opened, and only in this application. Web
// addresses are never opened from here, nor paths the document holds no bookmark for.
class NavigatorIncludeResolver {
public:
    NavigatorIncludeResolver() = delete;

    // The local path of the existing regular file the document's bookmark for `includePath`
    // (percent-escapes removed) resolves to; none for bad escapes, a web address, an unknown
    // path, a bookmark that does not resolve, or anything that is not a regular file.
    static std::optional<QString> fileForIncludePath(const Document& document, const QString& includePath);
};

} // namespace tw
