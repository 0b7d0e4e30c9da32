#pragma once

#include "platform/Error.h"
#include "platform/FileWrapper.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace tw {

class Document;

// Makes one stand-alone text from a document with include directives ({{include: path}}):
// every directive whose file can be opened is replaced by that file's text, and the include
// bookmarks and asset files of included bundle and zip documents are gathered, so that a new
// document made from the result resolves what the included texts include in turn.
//
// Directives are found once, in the original text, and replaced from the last to the first:
// directives inside an inserted text are left as they stand, so an include never recurses, not
// even into itself. Directives naming a PDF, a path without a resolvable bookmark, a web
// address (nothing is fetched) or a file that cannot be opened stay in the text; no failure of
// a single include stops the assembly.
//
// Made for one assembly, then read. Main thread: included bundle and zip documents are opened
// as document objects.
class Assembler {
public:
    // The errors assembledString reports. They carry no description; the caller only signals
    // failure.
    struct Errors {
        Errors() = delete;
        static const QString& domain(); // "com.fernvaleworks.Tarnwick.assembler"
        static Error cannotLoadDocument(); // code 0: the document has no text storage
        static Error invalidRegexPattern(); // code 1: the directive pattern does not compile
    };

    // The directive as a pattern (matched case-insensitively, "." not crossing line ends):
    // capture 1 is the path, up to the first closing double brace.
    static const QString& directivePattern();

    // The document's text with its includes merged in; nothing and `error` on failure. Fills
    // assets() and includes() on the way; neither is cleared when an include fails.
    std::optional<QString> assembledString(const Document& document, Error* error = nullptr);

    // A folder "assets" with the asset files of the included bundle and zip documents (a name
    // already taken gets a new unique one); absent while none was gathered.
    const std::optional<FileWrapper>& assets() const { return m_assets; }
    // The include bookmarks of the included bundle and zip documents by include name; a later
    // document's entry replaces an earlier one of the same name.
    const QMap<QString, QByteArray>& includes() const { return m_includes; }

private:
    void mergeAssets(const FileWrapper& included);

    std::optional<FileWrapper> m_assets;
    QMap<QString, QByteArray> m_includes;
};

} // namespace tw
