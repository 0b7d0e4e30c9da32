/*
 * Splices the text of included files into a copy of a document's text. assembledString finds the
 * directives in the untouched original, walks them backwards, turns each path into a URL, reads
 * the file behind it and replaces the directive. Package includes also feed their bookmarks and
 * assets into the members, the assets through mergeAssets, so assets() and includes() have content
 * only after that call. A second call on the same object adds to what the first one gathered.
 */
#include "documents/Assembler.h"

#include "Parsers/IncludeLookup.h"
#include "documents/Document.h"
#include "documents/IncludedDocumentReader.h"
#include "documents/TextStorage.h"
#include "platform/Regex.h"

namespace tw {

namespace {

void report(Error* error, const Error& value)
{
    if (error)
        *error = value;
}

} // namespace

const QString& Assembler::Errors::domain()
{
    static const QString value = QStringLiteral("com.fernvaleworks.Tarnwick.assembler");
    return value;
}

Error Assembler::Errors::cannotLoadDocument()
{
    return Error(domain(), 0);
}

Error Assembler::Errors::invalidRegexPattern()
{
    return Error(domain(), 1);
}

const QString& Assembler::directivePattern()
{
    // The lazy group ends at the first closing pair. Spaces after the colon stay outside the
    // capture, but a space before the braces is part of it: "{{include:  a.md }}" captures "a.md "
    // with its trailing space.
    static const QString value = QStringLiteral("\\{{2}include:[ ]*(.*?)\\}{2}");
    return value;
}

std::optional<QString> Assembler::assembledString(const Document& document, Error* error)
{
    const std::shared_ptr<TextStorage> storage = document.textStorage();
    if (!storage) {
        report(error, Errors::cannotLoadDocument());
        return std::nullopt;
    }
    const QString original = storage->string();
    QString working = original;

    const Regex regex(directivePattern(), Regex::CaseInsensitive);
    if (!regex.isValid()) {
        report(error, Errors::invalidRegexPattern());
        return std::nullopt;
    }
    const QList<Regex::Match> matches = regex.matches(original);

    // From the last match to the first: a replacement changes the text only at or after the
    // match being handled, so the ranges still to come stay valid.
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        const Range pathRange = match->range(1);
        if (pathRange.isNotFound())
            continue;
        // Reading from the working copy gives the original characters, because only text behind
        // this match has been replaced so far.
        const QString path = working.mid(pathRange.location, pathRange.length);
        const std::optional<QString> decoded = IncludeLookup::removingPercentEncoding(path);
        if (!decoded)
            continue;
        const std::optional<QUrl> url = IncludeLookup::isWebAddress(*decoded)
            ? IncludeLookup::webURL(*decoded)
            : document.matchSecureURLForIdentifier(*decoded);
        if (!url || IncludedDocumentReader::isPDF(*url))
            continue;

        const std::optional<IncludedDocument> included
            = IncludedDocumentReader::read(*url, IncludedDocumentReader::typeNameForURL(*url));
        if (!included)
            continue;
        // Handled before the text check, so a package without text still contributes its bookmarks
        // and assets while its directive stays. As the walk runs backwards, when two packages
        // share an include name, the one whose directive stands first in the text wins.
        if (included->isPackage) {
            for (auto entry = included->includes.cbegin(); entry != included->includes.cend(); ++entry)
                m_includes.insert(entry.key(), entry.value());
            if (included->assets && included->assets->isDirectory())
                mergeAssets(*included->assets);
        }
        if (!included->text)
            continue;
        const Range whole = match->range();
        working.replace(whole.location, whole.length, *included->text);
    }
    return working;
}

void Assembler::mergeAssets(const FileWrapper& included)
{
    if (!m_assets) {
        FileWrapper folder = FileWrapper::directory({}, QStringLiteral("assets"));
        m_assets = folder;
    }
    const QMap<QString, FileWrapper> children = included.fileWrappers();
    for (auto child = children.cbegin(); child != children.cend(); ++child) {
        FileWrapper asset = child.value();
        // The key under which the included folder listed the file stands in for a missing
        // preferred name, so the asset is not added nameless.
        if (asset.preferredFilename().isEmpty())
            asset.setPreferredFilename(child.key());
        m_assets->addFileWrapper(asset);
    }
}

} // namespace tw
