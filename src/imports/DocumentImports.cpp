/*
 * Installs the include reader, then hands DocumentTypes the import types together with the
 * factories that make them.
 */
#include "imports/DocumentImports.h"

#include "documents/DocumentTypes.h"
#include "documents/IncludedDocumentReader.h"
#include "imports/ImportedDocument.h"

namespace tw {

void DocumentImports::install()
{
    IncludedDocumentReader::install();
    DocumentTypes::installImportTypes(ImportedDocument::importTypes());
}

} // namespace tw
