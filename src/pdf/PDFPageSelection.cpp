/*
 * Cuts a run of pages out of a PDF through a function looked up in a separate module, and turns a
 * failure into an `Error` with a translated message.
 */
#include "pdf/PDFPageSelection.h"

#include "pdf/QPDFModule.h"
#include "pdf/TWPDFDocument.h"
#include "platform/Modules.h"

#include <QCoreApplication>

namespace tw {

namespace {

Error selectionError(const QString& reason)
{
    return Error(TWPDFDocument::errorDomain(), -1, reason);
}

} // namespace

std::optional<QByteArray> PDFPageSelection::pages(const QByteArray& pdf, int first, int last, Error* error)
{
    // Looked up on the first call and kept, so a module not found then stays not found for the
    // life of the process.
    static const auto select = reinterpret_cast<QPDFModule::SelectPages>(
        Modules::function(QString::fromUtf16(QPDFModule::FileName), "tarnwick_qpdf_select_pages"));
    if (!select) {
        Error::report(error,
            selectionError(QCoreApplication::translate("PDFPageSelection", "%1 is not installed.")
                               .arg(QString::fromUtf16(QPDFModule::FileName))));
        return std::nullopt;
    }
    QByteArray result;
    int count = -1;
    QString reason;
    if (select(pdf, first, last, &result, &count, &reason))
        return result;
    // A count still at -1 means the module gave no page count, so its own reason is reported;
    // otherwise the run is at fault.
    if (count < 0) {
        Error::report(error, selectionError(reason));
        return std::nullopt;
    }
    // The message counts pages from 1: `first` 4 and `last` 6 read as pages 5 to 7.
    Error::report(error,
        selectionError(QCoreApplication::translate(
            "PDFPageSelection", "The pages %1 to %2 are not in the document, which has %3 pages.")
                           .arg(first + 1)
                           .arg(last + 1)
                           .arg(count)));
    return std::nullopt;
}

} // namespace tw
