/*
 * Turns a document's assembled text into a new untitled document with its own window. The
 * Assembler runs first and the controller is asked for a document only when text came back, so a
 * failed assembly leaves nothing to close. The same Assembler then goes to copyInto, which reads
 * the assets and includes it holds after that run.
 */
#include "window/model/DocumentAssembly.h"

#include "documents/Assembler.h"
#include "documents/Document.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"

namespace tw {

DocumentAssembly::Result DocumentAssembly::assemble(const Document* source, DocumentController& controller)
{
    if (!source)
        return { Outcome::NoDocument, nullptr };

    Assembler assembler;
    const std::optional<QString> text = assembler.assembledString(*source);
    if (!text)
        return { Outcome::AssemblyFailed, nullptr };

    // Requested without display: the windows are made further down, once the content is in place.
    DocumentBase* made = controller.openUntitledDocumentAndDisplay(false, nullptr);
    if (!made)
        return { Outcome::NoUntitledDocument, nullptr };
    auto* target = qobject_cast<TarnwickZipDocument*>(made);
    if (!target) {
        made->close();
        return { Outcome::WrongDocumentClass, nullptr };
    }

    copyInto(*target, *source, assembler, *text);
    target->makeWindowControllers();
    target->showWindows();
    // The assembled text was never saved: closing its window asks first, as for any document
    // with unsaved text, and it is autosaved meanwhile.
    target->updateChangeCount(DocumentBase::ChangeType::Done);
    return { Outcome::Opened, target };
}

void DocumentAssembly::copyInto(
    Document& target, const Document& source, const Assembler& assembler, const QString& text)
{
    target.setFileType(source.fileType());
    // The stylesheet goes with the mode: a Markdown text assembled under the new document's own
    // stylesheet (Screenplay) would lose its headings and print its mark-up in the preview.
    target.takeModeAndStylesheetOf(source);

    std::optional<FileWrapper> assets = assembler.assets();
    const std::optional<FileWrapper>& ownAssets = source.assets();
    // Own assets that are not a directory are skipped, and the target then gets just what the
    // assembler gathered.
    if (ownAssets && ownAssets->isDirectory()) {
        // With nothing gathered, an empty folder is made to receive the source's own assets.
        if (!assets) {
            FileWrapper folder = FileWrapper::directory();
            folder.setPreferredFilename(QStringLiteral("assets"));
            assets = folder;
        }
        const QMap<QString, FileWrapper> children = ownAssets->fileWrappers();
        for (auto it = children.cbegin(); it != children.cend(); ++it) {
            FileWrapper child = it.value();
            // A child without a preferred name takes its key in the source folder, so it is added
            // under the name it had there.
            if (child.preferredFilename().isEmpty())
                child.setPreferredFilename(it.key());
            assets->addFileWrapper(child);
        }
    }
    target.setAssets(assets);

    QMap<QString, QByteArray> includes = assembler.includes();
    const QMap<QString, QByteArray>& ownIncludes = source.includes();
    // QMap::insert replaces the value of an existing key, so running this after the gathered
    // includes lets the source's entries win.
    for (auto it = ownIncludes.cbegin(); it != ownIncludes.cend(); ++it)
        includes.insert(it.key(), it.value());
    target.setIncludes(includes);

    target.setSuppressFileTypeReadingFromUserDefaults(true);
    // A storage the target already has is reused; one is made only where there is none to receive
    // the text.
    if (!target.textStorage())
        target.setTextStorage(std::make_shared<TextStorage>());
    target.textStorage()->setString(text);
    target.setSuppressSidebar(false);
}

bool DocumentAssembly::beeps(Outcome outcome)
{
    return outcome == Outcome::NoDocument || outcome == Outcome::AssemblyFailed;
}

} // namespace tw
