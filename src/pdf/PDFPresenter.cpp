#include "pdf/PDFPresenter.h"

#include "pagination/ElementFormatter.h"
#include "platform/TextMeasurer.h"

#include <QUrl>

namespace tw {

PDFPresenter::PDFPresenter(const Paginator& paginator)
    : m_paginator(paginator)
{
}

PDFPresenter::~PDFPresenter() = default;

namespace {

// The link of a target, or none when the target is not a URL. Parsing is strict, so a target
// with characters a URL cannot hold (brackets, braces, bad percent escapes ...) gives none.
std::optional<QUrl> urlOfTarget(const QString& target)
{
    if (target.isEmpty())
        return std::nullopt;
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

void PDFPresenter::addAnnotations(
    PDFPrintablePage& page, const AttributedString& attributedString, const QRectF& frame, qreal linkXOffset)
{
    // The links' places are measured from one layout of the text, however many links it holds.
    QList<Range> ranges;
    QList<QString> targets;
    attributedString.enumerateAttribute(ElementFormatter::CustomLinkAttribute,
        Range(0, attributedString.length()), [&](const QVariant& value, Range range, bool&) {
            if (!value.isValid() || value.typeId() != QMetaType::QString)
                return;
            ranges.append(range);
            targets.append(value.toString());
        });
    if (ranges.isEmpty())
        return;
    const QList<QList<QRectF>> rectsOfLinks = boundingRects(attributedString, ranges, frame);
    for (qsizetype link = 0; link < ranges.size(); ++link) {
        const QList<QRectF>& rects = rectsOfLinks.at(link);
        if (rects.isEmpty())
            continue;
        const std::optional<QUrl> url = urlOfTarget(targets.at(link));
        for (const QRectF& rect : rects) {
            page.annotations.append(PDFLinkAnnotation {
                QRectF(rect.x() - lineFragmentPadding + linkXOffset, rect.y(), rect.width(), rect.height()),
                url });
        }
    }
}

QList<QRectF> PDFPresenter::boundingRects(
    const AttributedString& attributedString, Range range, const QRectF& frame)
{
    if (range.isNotFound() || range.length <= 0)
        return {};
    return boundingRects(attributedString, QList<Range> { range }, frame).constFirst();
}

QList<QList<QRectF>> PDFPresenter::boundingRects(
    const AttributedString& attributedString, const QList<Range>& ranges, const QRectF& frame)
{
    // Pages draw text without line padding at the frame's width. The container is widened by
    // the padding at both ends so that its lines break exactly where the drawn lines break;
    // measured at the bare frame width, a paragraph could wrap differently from what is on the
    // page and its links would be marked over the wrong words.
    QList<QList<QRectF>> result = TextMeasurer::boundingRects(
        attributedString, ranges, frame.width() + 2 * lineFragmentPadding, lineFragmentPadding);
    // The container's top edge is the frame's top edge; page y grows upwards.
    for (QList<QRectF>& rects : result) {
        for (QRectF& r : rects)
            r = QRectF(
                frame.x() + r.x(), frame.y() + frame.height() - r.y() - r.height(), r.width(), r.height());
    }
    return result;
}

} // namespace tw
