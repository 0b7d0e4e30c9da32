#include "documents/DocumentTypes.h"

#include "documents/FountainDocument.h"
#include "documents/MarkdownDocument.h"
#include "documents/PlainTextDocument.h"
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
