#include "documents/DocumentTypes.h"

#include "documents/FountainDocument.h"
#include "documents/ImportedDocument.h"
#include "documents/MarkdownDocument.h"
#include "documents/PlainTextDocument.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "platform/DocumentController.h"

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
    controller.registerDocumentType({ fountain(), { QStringLiteral("fountain") },
        [] { return std::unique_ptr<DocumentBase>(Document::make<FountainDocument>()); } });
    controller.registerDocumentType(
        { markdown(), { QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("mdown") },
            [] { return std::unique_ptr<DocumentBase>(Document::make<MarkdownDocument>()); } });
    controller.registerDocumentType({ plainText(), { QStringLiteral("txt"), QStringLiteral("text") },
        [] { return std::unique_ptr<DocumentBase>(Document::make<PlainTextDocument>()); } });
}

void DocumentTypes::registerPackageTypes(DocumentController& controller)
{
    controller.registerDocumentType({ tarnwick(), { QStringLiteral("tarnwick") },
        [] { return std::unique_ptr<DocumentBase>(Document::make<TarnwickZipDocument>()); } });
    controller.registerDocumentType({ tarnwickPackage(), { Document::FileExtensions::bundleExtension() },
        [] { return std::unique_ptr<DocumentBase>(Document::make<TarnwickBundleDocument>()); } });
}

void DocumentTypes::registerAllTypes(DocumentController& controller)
{
    registerPackageTypes(controller);
    registerPlainTextTypes(controller);
    ImportedDocument::registerImportTypes(controller);
    controller.setDefaultType(tarnwick());
}
