#include "pagination/PDFPageCounter.h"

#include "platform/Modules.h"

namespace tw {

std::optional<int> PDFPageCounter::pageCount(const QString& filePath)
{
    // tarnwick_qpdf_page_count() of the module that holds the program's libqpdf code
    // (pdf/QPDFModule.h): -1 for a file it cannot read.
    using PageCount = int (*)(const QString& path);
    static const auto count = reinterpret_cast<PageCount>(
        Modules::function(QStringLiteral("tarnwick-qpdf.so"), "tarnwick_qpdf_page_count"));
    if (!count || filePath.isEmpty())
        return std::nullopt;
    const int pages = count(filePath);
    if (pages < 0)
        return std::nullopt;
    return pages;
}

} // namespace tw
