#include "documents/PackageConversion.h"

#include "documents/Document.h"
#include "documents/DocumentPrintInfo.h"
#include "documents/PackagePictures.h"
#include "documents/TextStorage.h"

#include <memory>

namespace tw {

void PackageConversion::fill(Document& package, const Document& source)
{
    package.takeModeAndStylesheetOf(source);
    // Storing settings tells every window and rebuilds: only a paper the package lacks is stored.
    if (const PrintInfo paper = DocumentPrintInfo::printInfo(source);
        !(DocumentPrintInfo::printInfo(package) == paper))
        DocumentPrintInfo::setPrintInfo(package, paper);
    QString text = source.textStorage() ? source.textStorage()->string() : QString();
    // A package shows pictures only from its own assets; those a Markdown text shows from
    // beside its file go in with it. A text never saved has no folder to take them from.
    if (source.mode() == DocumentMode::markdown && !source.filePath().isEmpty()) {
        FileWrapper assets = package.assets().value_or(FileWrapper());
        PackagePictures::Taken pictures = PackagePictures::takeInto(text, source.fileURL(), assets);
        if (!pictures.replacements.isEmpty()) {
            package.setAssets(assets);
            text = std::move(pictures.text);
        }
    }
    auto copy = std::make_shared<TextStorage>();
    copy->setString(text);
    package.setTextStorage(std::move(copy));
}

} // namespace tw
