/*
 * Builds the reduced value from a fresh DocumentSideData and copies the kept fields into it. The
 * source stays unchanged, so a caller has to assign the result for the clear to take effect.
 */
#include "documents/DocumentSideData.h"

namespace tw {

DocumentSideData DocumentSideData::cleared() const
{
    DocumentSideData kept;
    kept.identifier = identifier;
    kept.pdfIdentifier = pdfIdentifier;
    kept.stylesheetName = stylesheetName;
    kept.wordCountGoal = wordCountGoal;
    kept.wordCountUnits = wordCountUnits;
    kept.includeSynopsesInPDF = includeSynopsesInPDF;
    kept.printLineNumbersInPDF = printLineNumbersInPDF;
    kept.appendNotesToPDF = appendNotesToPDF;
    kept.version = version;
    kept.type = type;
    kept.transient = transient;
    kept.creatorURL = creatorURL;
    kept.creatorIdentifier = creatorIdentifier;
    kept.sourceURL = sourceURL;
    kept.string = string;
    return kept;
}

} // namespace tw
