#include "pagination/PDFPageCounter.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>
#include <limits>

namespace tw {

std::optional<int> PDFPageCounter::pageCount(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (filePath.isEmpty() || !info.isFile() || !info.isReadable())
        return std::nullopt;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        const QByteArray encoded = QFile::encodeName(info.absoluteFilePath());
        pdf.processFile(encoded.constData());
        const size_t count = QPDFPageDocumentHelper(pdf).getAllPages().size();
        if (count > size_t(std::numeric_limits<int>::max()))
            return std::nullopt;
        return int(count);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tw
