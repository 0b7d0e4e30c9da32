/*
 * Turns a finished pagination into plain text, so that two layouts can be compared line by line.
 * Each page gives a heading line, then indented lines for its directives, its placed elements and
 * its footnotes, in the order the page holds them; a closing line lists the page-break locations.
 * Numbers and texts pass through shared helpers, which keep coordinates short and cut long texts
 * to the length the caller chose. The paginator is only read, and the whole result is built up in
 * one string.
 */
#include "pagination/PaginationDump.h"

#include "Parsers/ElementDump.h"
#include "pagination/Paginator.h"

#include <QFileInfo>
#include <QStringList>
#include <cmath>

namespace tw {

namespace {

// A `length` of zero or less means no limit. The ellipsis is added after quoting, so a cut text
// differs from one that itself ends in an ellipsis.
QString head(const QString& text, qsizetype length)
{
    if (length <= 0 || text.size() <= length)
        return ElementDump::quoted(text);
    qsizetype cut = length;
    // Never end inside a surrogate pair.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return ElementDump::quoted(text.left(cut)) + QStringLiteral("\u2026");
}

QString frameText(const QRectF& frame)
{
    return u'{' + PaginationDump::number(frame.x()) + QStringLiteral(", ") + PaginationDump::number(frame.y())
        + QStringLiteral(", ") + PaginationDump::number(frame.width()) + QStringLiteral(", ")
        + PaginationDump::number(frame.height()) + u'}';
}

// Parts that do not apply are left out rather than printed empty. A placed element without a
// source element still gives its frame and text, but no kind or range.
void appendElement(QString& out, const PaginatedElement& placed, const Page& page, qsizetype textHeadLength)
{
    out += QStringLiteral("  ");
    if (placed.element)
        out += elementTypeRawValue(placed.element->type) + u' ';
    out += frameText(placed.frame);
    if (placed.element) {
        const Range range = placed.element->range;
        // The location is asked of the page, while the length comes straight from the element's
        // own range.
        out += QStringLiteral(" {") + QString::number(page.locationOf(*placed.element)) + u','
            + QString::number(range.length) + u'}';
    }
    if (placed.continuous)
        out += QStringLiteral(" continuous");
    out += u' ' + head(placed.attributedString.string(), textHeadLength);
    if (placed.element && placed.element->type == ElementType::toc && placed.element->childSectionHeader)
        out += QStringLiteral(" page=")
            + ElementDump::quoted(placed.element->childSectionHeader->referencedPageNumber);
    if (placed.element && placed.element->type == ElementType::termList) {
        out += QStringLiteral(" term=") + head(placed.termAttributedString.string(), textHeadLength)
            + QStringLiteral(" definition=")
            + head(placed.definitionAttributedString.string(), textHeadLength);
    }
    if (!placed.tableRowCells.isEmpty()) {
        QStringList cells;
        for (const PaginatedTableRowCell& cell : placed.tableRowCells)
            cells.append(head(cell.attributedString.string(), textHeadLength));
        out += QStringLiteral(" cells=[") + cells.join(QStringLiteral(", ")) + u']';
    }
    out += u'\n';
}

} // namespace

QString PaginationDump::number(qreal value)
{
    // Rounding to hundredths hides tiny floating-point differences between layouts.
    const qreal rounded = std::round(value * 100) / 100;
    QString text = QString::number(rounded, 'f', 2);
    // The decimal point stops this loop, so zeros of the whole part survive: 100 goes from
    // "100.00" to "100." and then "100", and 12.5 from "12.50" to "12.5".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A small negative such as -0.001 rounds to negative zero, which must read the same as zero.
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

QString PaginationDump::dump(const Paginator& paginator, qsizetype textHeadLength)
{
    QString out;
    const QList<PagePtr>& pages = paginator.pages();
    const QList<PageBreakLocation>& locations = paginator.pageBreakLocations();
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const Page& page = *pages.at(index);
        out += QStringLiteral("page ") + QString::number(index + 1) + QStringLiteral(" number=")
            + ElementDump::quoted(page.pageNumber);
        // The list of locations may be shorter than the list of pages; pages past its end print no
        // location.
        if (index < locations.size())
            out += QStringLiteral(" break-location=") + QString::number(locations.at(index).location);
        if (page.pdfPage) {
            // Only the file name is printed, so the dump does not depend on the folder the PDF
            // lies in.
            out += QStringLiteral(" pdf=") + ElementDump::quoted(QFileInfo(page.pdfPage->filePath).fileName())
                + u'#' + QString::number(page.pdfPage->pageIndex);
        }
        out += u'\n';
        for (const ElementPtr& directive : page.directives) {
            if (!directive)
                continue;
            // A directive without a value prints the same as one whose value is empty.
            out += QStringLiteral("  directive ") + ElementDump::quoted(directive->keyword) + u'='
                + ElementDump::quoted(directive->value.value_or(QString())) + u'\n';
        }
        for (const PaginatedElementPtr& placed : page.elements) {
            if (placed)
                appendElement(out, *placed, page, textHeadLength);
        }
        for (const PaginatedElementPtr& footnote : page.footnotes) {
            if (footnote) {
                out += QStringLiteral("  footnote ") + frameText(footnote->frame) + u' '
                    + head(footnote->attributedString.string(), textHeadLength) + u'\n';
            }
        }
    }
    QStringList breaks;
    for (const qint64 location : paginator.locationsOfPageBreaks())
        breaks.append(QString::number(location));
    out += QStringLiteral("locations-of-page-breaks:");
    // With no breaks the label stands alone, without a trailing space.
    if (!breaks.isEmpty())
        out += u' ' + breaks.join(u' ');
    out += u'\n';
    return out;
}

} // namespace tw
