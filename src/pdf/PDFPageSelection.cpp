#include "pdf/PDFPageSelection.h"

#include "pdf/TWPDFDocument.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QCoreApplication>

#include <exception>
#include <memory>
#include <vector>

namespace tw {

namespace {

Error selectionError(const QString& reason)
{
    return Error(TWPDFDocument::errorDomain(), -1, reason);
}

} // namespace

std::optional<QByteArray> PDFPageSelection::pages(const QByteArray& pdf, int first, int last, Error* error)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("pages", pdf.constData(), size_t(pdf.size()));
        QPDFPageDocumentHelper helper(document);
        std::vector<QPDFPageObjectHelper> all = helper.getAllPages();
        const int count = int(all.size());
        // A run that goes on past the end gives the pages there are, as a printer does.
        if (first >= 0 && first < count && last >= count)
            last = count - 1;
        if (first < 0 || last < first || last >= count) {
            Error::report(error,
                selectionError(QCoreApplication::translate(
                    "PDFPageSelection", "The pages %1 to %2 are not in the document, which has %3 pages.")
                                   .arg(first + 1)
                                   .arg(last + 1)
                                   .arg(count)));
            return std::nullopt;
        }
        for (int page = 0; page < count; ++page) {
            if (page < first || page > last)
                helper.removePage(all.at(size_t(page)));
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        const std::unique_ptr<Buffer> buffer(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& exception) {
        Error::report(error, selectionError(QString::fromUtf8(exception.what())));
        return std::nullopt;
    }
}

} // namespace tw
