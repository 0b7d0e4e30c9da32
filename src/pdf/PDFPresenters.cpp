#include "pdf/PDFPresenters.h"

#include "pdf/PDFPrintablePage.h"

QList<PDFPrintablePagePtr> PDFPresenters::printedTitlePages(const Paginator&)
{
    return {};
}

QList<PDFPrintablePagePtr> PDFPresenters::printedBodyPages(const Paginator&)
{
    return {};
}
