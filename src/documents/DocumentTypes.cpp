/*
 * Defines the type names, their extensions and factories, and registers them with a
 * DocumentController. One plain-text table serves both the lookup by path and the registrations,
 * so the two agree on extensions. Import types sit in a static list that has to be filled before
 * registerAllTypes() reads it. Registration order counts where types share an extension, as the
 * earlier one opens the file.
 */
#include "documents/DocumentTypes.h"

#include "documents/FolderDocument.h"
#include "documents/FountainDocument.h"
#include "documents/MarkdownDocument.h"
#include "documents/PlainTextDocument.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "platform/DocumentController.h"

#include <QFileInfo>

namespace tw {

namespace {

QList<DocumentTypes::ImportType>& installedImportTypes()
{
    static QList<DocumentTypes::ImportType> types;
    return types;
}

struct PlainTextType {
    // Bound to the static strings that fountain(), markdown() and plainText() return, which live
    // until the program exits; a temporary string here would leave the reference dangling.
    const QString& name;
    QStringList extensions;
};

const QList<PlainTextType>& plainTextTypes()
{
    static const QList<PlainTextType> types {
        { DocumentTypes::fountain(), { QStringLiteral("fountain"), QStringLiteral("spmd") } },
        { DocumentTypes::markdown(),
            { QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("mdown") } },
        { DocumentTypes::plainText(), { QStringLiteral("txt"), QStringLiteral("text") } },
    };
    return types;
}

// Matches the exact, case-sensitive name and gives an empty list when there is no row. raw() has
// none, so its registration asks for the extensions of plainText() instead.
QStringList extensionsOf(const QString& typeName)
{
    for (const PlainTextType& type : plainTextTypes()) {
        if (type.name == typeName)
            return type.extensions;
    }
    return {};
}

} // namespace

// Replaces the whole list, so a second call drops the types of the first, and references to its
// elements taken through importTypes() must not be kept across it.
void DocumentTypes::installImportTypes(QList<ImportType> types)
{
    installedImportTypes() = std::move(types);
}

const QList<DocumentTypes::ImportType>& DocumentTypes::importTypes()
{
    return installedImportTypes();
}

const QString& DocumentTypes::fountain()
{
    static const QString name = QStringLiteral("Fountain");
    return name;
}

const QString& DocumentTypes::markdown()
{
    static const QString name = QStringLiteral("Markdown");
    return name;
}

const QString& DocumentTypes::plainText()
{
    static const QString name = QStringLiteral("Plain Text");
    return name;
}

const QString& DocumentTypes::raw()
{
    static const QString name = QStringLiteral("Raw");
    return name;
}

// Accepts raw() as well, although plainTextTypeForPath() never returns it.
bool DocumentTypes::isPlainTextType(const QString& typeName)
{
    return typeName == fountain() || typeName == markdown() || typeName == plainText() || typeName == raw();
}

QString DocumentTypes::plainTextTypeForPath(const QString& path)
{
    // suffix() is the part after the last dot: "draft.v2.MD" gives "MD", which matches "md" below
    // because case is ignored. A name without a dot ends in the empty result.
    const QString extension = QFileInfo(path).suffix();
    if (extension.isEmpty())
        return {};
    for (const PlainTextType& type : plainTextTypes()) {
        if (type.extensions.contains(extension, Qt::CaseInsensitive))
            return type.name;
    }
    return {};
}

const QString& DocumentTypes::tarnwick()
{
    static const QString name = QStringLiteral("com.fernvaleworks.tarnwick");
    return name;
}

const QString& DocumentTypes::tarnwickPackage()
{
    static const QString name = QStringLiteral("com.fernvaleworks.tarnwick.package");
    return name;
}

void DocumentTypes::registerPlainTextTypes(DocumentController& controller)
{
    controller.registerDocumentType({ fountain(), extensionsOf(fountain()),
        [] { return std::unique_ptr<DocumentBase>(Document::make<FountainDocument>()); } });
    controller.registerDocumentType({ markdown(), extensionsOf(markdown()),
        [] { return std::unique_ptr<DocumentBase>(Document::make<MarkdownDocument>()); } });
    // Shared by the two registrations below, which differ in type name but create the same class.
    const auto makePlainText
        = [] { return std::unique_ptr<DocumentBase>(Document::make<PlainTextDocument>()); };
    controller.registerDocumentType({ plainText(), extensionsOf(plainText()), makePlainText });
    // After "Plain Text", so a file of these extensions still opens as that type.
    controller.registerDocumentType({ raw(), extensionsOf(plainText()), makePlainText });
}

void DocumentTypes::registerPackageTypes(DocumentController& controller)
{
    controller.registerDocumentType({ tarnwick(), { QStringLiteral("tarnwick") },
        [] { return std::unique_ptr<DocumentBase>(Document::make<TarnwickZipDocument>()); } });
    controller.registerDocumentType({ tarnwickPackage(), { Document::FileExtensions::bundleExtension() },
        [] { return std::unique_ptr<DocumentBase>(Document::make<TarnwickBundleDocument>()); } });
}

void DocumentTypes::registerImportTypes(DocumentController& controller, const QList<ImportType>& types)
{
    // The factories keep this pointer, so the controller must outlive every call of them. Each
    // takes its own copy of make, so the list passed in may be gone by then.
    DocumentController* owner = &controller;
    for (const ImportType& type : types) {
        controller.registerDocumentType({ type.typeName, type.extensions,
            [owner, make = type.make] { return std::unique_ptr<DocumentBase>(make(owner)); } });
    }
}

void DocumentTypes::registerFolderType(DocumentController& controller)
{
    // Registered without extensions; the call after it names this type as the one for folders, so
    // both must use the same type name.
    controller.registerDocumentType(
        { FolderDocument::typeName(), {}, [] { return std::unique_ptr<DocumentBase>(new FolderDocument); } });
    controller.setFolderType(FolderDocument::typeName());
}

void DocumentTypes::registerAllTypes(DocumentController& controller)
{
    // Packages and plain text come before the import types, so an import type that repeats one of
    // their extensions does not take it over. This call also registers tarnwick(), which is made
    // the default type at the end.
    registerPackageTypes(controller);
    registerPlainTextTypes(controller);
    // Reads the list as it stands now; import types installed later do not reach this controller.
    registerImportTypes(controller, importTypes());
    registerFolderType(controller);
    controller.setDefaultType(tarnwick());
}

} // namespace tw
