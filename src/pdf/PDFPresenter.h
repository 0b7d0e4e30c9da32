#pragma once

#include "pagination/PaginatorPresenters.h"
#include "pdf/PDFPrintablePage.h"
#include "platform/AttributedString.h"
#include "platform/Range.h"

#include <QList>
#include <QRectF>

namespace tw {

class Paginator;

// Base of the presenters that turn a finished pagination run into printed pages: it holds the
// run being presented and the pages made so far, and makes the text of links clickable.
//
// A presenter serves one run on the thread that paginates; it reads the paginator and never
// changes it, and must not outlive it.
class PDFPresenter {
public:
    explicit PDFPresenter(const Paginator& paginator);
    virtual ~PDFPresenter();

    PDFPresenter(const PDFPresenter&) = delete;
    PDFPresenter& operator=(const PDFPresenter&) = delete;

    // The printed pages produced so far, in page order.
    const QList<PDFPrintablePagePtr>& pages() const { return m_pages; }
    const Paginator& paginator() const { return m_paginator; }

    // Appends to `page` one link annotation per line of every run of `attributedString` whose
    // link attribute (ElementFormatter::CustomLinkAttribute) holds a string. `frame` is where the
    // text is drawn, in page coordinates; each rectangle is moved left by the 5-point padding
    // the measuring layout puts before a line, then right by `linkXOffset`. A target that does
    // not parse as a URL still gets its rectangles, with no URL (a link that goes nowhere).
    static void addAnnotations(PDFPrintablePage& page, const AttributedString& attributedString,
        const QRectF& frame, qreal linkXOffset);

    // One rectangle per line that `range` touches, in text order, in page coordinates: the text
    // laid out with 5 points of padding at each end of every line, breaking its lines where the
    // page breaks them inside `frame`, its top at the frame's top edge, y turned upwards. The
    // padding puts every rectangle 5 points right of the drawn text.
    static QList<QRectF> boundingRects(
        const AttributedString& attributedString, Range range, const QRectF& frame);
    // The same for each of `ranges`, from one layout of the text.
    static QList<QList<QRectF>> boundingRects(
        const AttributedString& attributedString, const QList<Range>& ranges, const QRectF& frame);

    // The padding the measuring layout keeps at each end of a line.
    static constexpr qreal lineFragmentPadding = 5;

protected:
    QList<PDFPrintablePagePtr> m_pages;

private:
    const Paginator& m_paginator;
};

} // namespace tw
