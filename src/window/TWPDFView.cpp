/*
 * Shows a PDF as pages in a scrolling view that can be zoomed or fitted to the width. A change of
 * page sizes, zoom, spacing, margins or view size goes through relayout(), which has m_layout
 * place the pages again and then sets the scroll ranges. Painting draws the images already held
 * and asks the renderer for missing ones; they arrive later in pageRendered(), which stores them
 * and repaints. The navigator's current page and the scroll position follow each other, and
 * m_movingCurrentPage keeps one from answering a change made by the other. User zooming passes
 * through zoomBy() and fitPageWidth(), which keep the reader's place and emit signals of their
 * own.
 */
#include "window/TWPDFView.h"

#include "common/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/Window.h"
#include "window/model/PreviewModel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfLink>
#include <QPdfPageNavigator>
#include <QPdfPageRenderer>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QScroller>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// One wheel notch or key press multiplies the zoom by this: from 1, two steps in give 1.5625.
constexpr qreal zoomStep = 1.25;

} // namespace

TWPDFView::TWPDFView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_navigator(new QPdfPageNavigator(this))
    , m_renderer(new QPdfPageRenderer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Pages are rendered off the GUI thread, so paintEvent() can only ask for an image and has to
    // draw something else until it arrives.
    m_renderer->setRenderMode(QPdfPageRenderer::RenderMode::MultiThreaded);
    connect(m_renderer, &QPdfPageRenderer::pageRendered, this,
        [this](int page, QSize, const QImage& image, QPdfDocumentRenderOptions, quint64 requestId) {
            pageRendered(page, image, requestId);
        });
    connect(m_navigator, &QPdfPageNavigator::jumped, this, [this](const QPdfLink& link) {
        if (!m_movingCurrentPage)
            scrollToPage(link.page());
    });
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    QScroller::grabGesture(this);
    // Fitting the width makes the page height depend on the viewport width. With scroll bars
    // shown as needed, a page whose fitted height is near the viewport height brings the
    // vertical bar in, which narrows the viewport, which shortens the page, which takes the bar
    // away again: an endless relayout. While the width is fitted the vertical bar therefore
    // always shows and the horizontal one never does.
    connect(this, &TWPDFView::zoomModeChanged, this, &TWPDFView::followZoomMode);
    // The connection only reports later changes; the policies for the starting mode have to be set
    // here.
    followZoomMode(zoomMode());
}

TWPDFView::~TWPDFView() = default;

void TWPDFView::followZoomMode(ZoomMode mode)
{
    const bool fitted = mode == ZoomMode::FitToWidth;
    setVerticalScrollBarPolicy(fitted ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(fitted ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// The images held are keyed by page number alone, so they are dropped here, or page 0 of the old
// PDF would be drawn as page 0 of the new one. A null document leaves a layout without pages.
void TWPDFView::setDocument(QPdfDocument* document, const QList<QSizeF>& pageSizes)
{
    m_document = document;
    m_renderer->setDocument(document);
    dropRenderedPages();
    const int count = document ? std::max(0, document->pageCount()) : 0;
    QList<QSizeF> sizes = pageSizes;
    // Sizes handed in count only when there is one for each page: three sizes for a five-page PDF
    // are discarded and all five are read from the document.
    if (sizes.size() != count) {
        sizes.clear();
        sizes.reserve(count);
        for (int page = 0; page < count; ++page)
            sizes.append(document->pagePointSize(page));
    }
    m_layout.setPageSizes(sizes);
    relayout();
    // The navigator may still stand beyond the end of a shorter PDF: at page 9, a new PDF of four
    // pages moves it to page 3.
    if (count > 0 && m_navigator->currentPage() >= count) {
        const QScopedValueRollback moving(m_movingCurrentPage, true);
        m_navigator->update(count - 1, QPointF(), effectiveZoomFactor());
    }
    viewport()->update();
}

void TWPDFView::setPageSizes(const QList<QSizeF>& pageSizes)
{
    // A list of another length cannot describe the pages laid out and is ignored. Equal sizes
    // return early, which keeps the rendered images.
    if (pageSizes.size() != m_layout.pageCount() || pageSizes == m_layout.pageSizes())
        return;
    // The first page on screen keeps its place.
    const PDFPageLayout::Place top = m_layout.placeAt(verticalScrollBar()->value());
    m_layout.setPageSizes(pageSizes);
    // relayout() drops images only when the scale changes, and new page sizes can leave the scale
    // as it was.
    dropRenderedPages();
    relayoutKeeping(top);
}

void TWPDFView::relayoutKeeping(const PDFPageLayout::Place& top)
{
    {
        // The range may shrink below the old position before the place is found again.
        const QScopedValueRollback moving(m_movingCurrentPage, true);
        relayout();
        verticalScrollBar()->setValue(m_layout.rowOf(top));
    }
    // Called after the guard's block has ended, since followScrolling() does nothing while the
    // flag is set. The current page is thus worked out once, from the final position.
    followScrolling();
}

void TWPDFView::setZoomMode(ZoomMode mode)
{
    if (m_zoomMode == mode)
        return;
    m_zoomMode = mode;
    relayout();
    // Emitted after the layout is done. followZoomMode() answers by changing the scroll bar
    // policies, which can resize the viewport and lay the pages out again through resizeEvent().
    Q_EMIT zoomModeChanged(mode);
}

void TWPDFView::setZoomFactor(qreal factor)
{
    if (m_zoomFactor == factor)
        return;
    m_zoomFactor = factor;
    relayout();
}

void TWPDFView::setPageSpacing(int spacing)
{
    if (m_pageSpacing == spacing)
        return;
    m_pageSpacing = spacing;
    relayout();
}

void TWPDFView::setDocumentMargins(const QMargins& margins)
{
    if (m_documentMargins == margins)
        return;
    m_documentMargins = margins;
    relayout();
}

qreal TWPDFView::pixelsPerPoint() const
{
    // The view draws a point as logicalDotsPerInch / 72 pixels at zoom 1.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // At 96 dots per inch this is 1.333, so a page 612 points wide takes 816 pixels at zoom 1.
    return (screen ? screen->logicalDotsPerInch() : 96.0) / 72.0;
}

void TWPDFView::relayout()
{
    PDFPageLayout::Settings settings;
    settings.pixelsPerPoint = pixelsPerPoint();
    settings.zoomFactor = m_zoomFactor;
    settings.fitWidth = m_zoomMode == ZoomMode::FitToWidth;
    settings.viewportWidth = viewport()->width();
    settings.margins = m_documentMargins;
    settings.spacing = m_pageSpacing;
    // An image held fits one scale only. Changes that leave the scale alone, such as other page
    // spacing, keep the images.
    const qreal scale = m_layout.effectiveZoom();
    m_layout.layOut(settings);
    if (m_layout.effectiveZoom() != scale)
        dropRenderedPages();
    updateScrollBars();
    viewport()->update();
}

void TWPDFView::updateScrollBars()
{
    const QSize shown = viewport()->size();
    const QSize whole = m_layout.documentSize();
    // A document 3000 pixels high in a viewport of 800 scrolls from 0 to 2200. A shrinking range
    // can move the bar's value and so reach scrollContentsBy().
    horizontalScrollBar()->setRange(0, std::max(0, whole.width() - shown.width()));
    horizontalScrollBar()->setPageStep(shown.width());
    verticalScrollBar()->setRange(0, std::max(0, whole.height() - shown.height()));
    verticalScrollBar()->setPageStep(shown.height());
}

void TWPDFView::scrollToPage(int page)
{
    const QRect rect = m_layout.pageRect(page);
    if (rect.isNull())
        return;
    // The navigator already holds the page asked for. Unguarded, followScrolling() would pick the
    // page 40% down the view, which after a short page can be the next one.
    const QScopedValueRollback moving(m_movingCurrentPage, true);
    verticalScrollBar()->setValue(std::max(0, rect.top() - m_documentMargins.top()));
}

void TWPDFView::followScrolling()
{
    if (m_movingCurrentPage || m_layout.pageCount() == 0)
        return;
    // The current page is the one lying 40% down the view: scrolled to 1000 with a height of 800,
    // the page at row 1320.
    const int line = verticalScrollBar()->value() + int(viewport()->height() * 0.4);
    const int page = m_layout.pageAt(line);
    if (page < 0 || page == m_navigator->currentPage())
        return;
    const QScopedValueRollback moving(m_movingCurrentPage, true);
    m_navigator->update(page, QPointF(), effectiveZoomFactor());
}

void TWPDFView::scrollContentsBy(int, int)
{
    followScrolling();
    viewport()->update();
}

void TWPDFView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A fitted width scales every page with the view, and the scroll position in pixels would
    // then point elsewhere in the pages: the row at the top keeps its place in them instead.
    if (m_zoomMode == ZoomMode::FitToWidth)
        relayoutKeeping(m_layout.placeAt(verticalScrollBar()->value()));
    else
        relayout();
}

// The four containers are cleared together. Forgetting the requests also makes pageRendered()
// discard answers still under way for the old document or scale.
void TWPDFView::dropRenderedPages()
{
    m_rendered.clear();
    m_recentlyUsed.clear();
    m_requests.clear();
    m_requestedSizes.clear();
}

void TWPDFView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().brush(QPalette::Dark));
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    const QRect shown = event->rect().translated(offset);
    const qreal ratio = devicePixelRatioF();
    // The page range is half open. QRect::bottom() is the last row inside the rectangle, hence the
    // added 1.
    const auto [first, last] = m_layout.pagesBetween(shown.top(), shown.bottom() + 1);
    for (int page = first; page < last; ++page) {
        const QRect rect = m_layout.pageRect(page);
        // A page stays white until its image arrives.
        painter.fillRect(rect, Qt::white);
        const auto rendered = m_rendered.constFind(page);
        if (rendered != m_rendered.cend()) {
            painter.drawImage(rect, *rendered);
            // The list runs from least to most recently drawn, so a page just drawn moves to its
            // end.
            m_recentlyUsed.removeOne(page);
            m_recentlyUsed.append(page);
            continue;
        }
        const QSize wanted = (QSizeF(rect.size()) * ratio).toSize();
        // While a request for this size is pending, further repaints do not repeat it.
        if (!m_document || m_requestedSizes.value(page) == wanted)
            continue;
        m_requestedSizes.insert(page, wanted);
        m_requests.insert(m_renderer->requestPage(page, wanted), page);
    }
}

void TWPDFView::pageRendered(int page, const QImage& image, quint64 requestId)
{
    const auto request = m_requests.constFind(requestId);
    if (request == m_requests.cend() || *request != page)
        return;
    m_requests.erase(request);
    // Without this the page could not be requested again at the same size once its image has been
    // dropped.
    m_requestedSizes.remove(page);
    m_rendered.insert(page, image);
    m_recentlyUsed.removeOne(page);
    m_recentlyUsed.append(page);
    // Besides the pages on screen, the pages kept hold at most three screens of pixels (a page
    // at full width is some 5 MB); the least recently drawn go first.
    const QSize screen = viewport()->size() * devicePixelRatioF();
    // A viewport of 1000 by 800 at a pixel ratio of 2 allows 9,600,000 pixels. The sums are in 64
    // bits so that large views do not overflow.
    const qint64 budget = 3 * qint64(screen.width()) * screen.height();
    const int top = verticalScrollBar()->value();
    const auto [firstShown, lastShown] = m_layout.pagesBetween(top, top + viewport()->height());
    qint64 held = 0;
    for (const QImage& kept : std::as_const(m_rendered))
        held += qint64(kept.width()) * kept.height();
    for (auto it = m_recentlyUsed.begin(); held > budget && it != m_recentlyUsed.end();) {
        // Pages on screen stay even when they alone exceed the budget. Dropping one would make the
        // next paint request it again, and its arrival could drop it again, without end.
        if (*it >= firstShown && *it < lastShown) {
            ++it;
            continue;
        }
        const QImage dropped = m_rendered.take(*it);
        held -= qint64(dropped.width()) * dropped.height();
        it = m_recentlyUsed.erase(it);
    }
    viewport()->update();
}

qreal TWPDFView::effectiveZoomFactor() const
{
    return m_layout.pageCount() > 0 ? m_layout.effectiveZoom() : m_zoomFactor;
}

void TWPDFView::zoomBy(qreal factor)
{
    // Written as a negation so that NaN is turned away along with zero and negative factors.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    // Starts from the scale on screen, so zooming in one step from a width fitted at 0.8 gives 1.0
    // whatever factor was stored before.
    const qreal zoom = std::clamp(effectiveZoomFactor() * factor, minZoom, maxZoom);
    keepingThePlace([this, zoom] {
        setZoomMode(ZoomMode::Custom);
        setZoomFactor(zoom);
    });
    // Only this path reports a zoom as the user's; setZoomFactor() called from elsewhere does not
    // emit it.
    Q_EMIT userZoomed(zoom);
}

void TWPDFView::fitPageWidth()
{
    keepingThePlace([this] { setZoomMode(ZoomMode::FitToWidth); });
    Q_EMIT userFitWidth();
}

void TWPDFView::keepingThePlace(const std::function<void()>& zoomChange)
{
    // The scroll position is kept in pixels, which a new zoom puts elsewhere in the pages (at
    // the top when the range shrinks): the row at the middle of the view keeps its place in the
    // pages instead.
    QScrollBar* bar = verticalScrollBar();
    // Must be read before the zoom changes the layout. At value 1000 with a page step of 800 this
    // is the place at row 1400; if the new layout has it at row 2800, the bar goes to 2400.
    const PDFPageLayout::Place middle = m_layout.placeAt(bar->value() + bar->pageStep() / 2);
    zoomChange();
    // The view's middle after the change: the zoom mode may have brought a scroll bar in.
    bar->setValue(m_layout.rowOf(middle) - bar->pageStep() / 2);
}

bool TWPDFView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is a relative change: 0.05 enlarges by 5%. Values of -1 or less
            // give a factor that zoomBy() ignores.
            zoomBy(1 + gesture->value());
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TWPDFView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        const int steps = event->angleDelta().y();
        // A notch is 120 units; finer wheels send less, and 60 units zoom by the square root of
        // the step, about 1.118.
        if (steps != 0)
            zoomBy(std::pow(zoomStep, steps / 120.0));
        return;
    }
    // Pixel distances are used where the device gives them; otherwise the angle, in eighths of a
    // degree, becomes degrees, 120 giving 15.
    const QPointF delta
        = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 8.0 : QPointF(event->pixelDelta());
    switch (PreviewModel::wheelAction(delta.x(), delta.y())) {
    case PreviewModel::WheelAction::Scroll:
        QAbstractScrollArea::wheelEvent(event);
        return;
    case PreviewModel::WheelAction::SwitchToEditor: {
        event->accept();
        // Held weakly because handling the first notification may destroy the window; the second
        // post then passes null, not a dangling pointer.
        const QPointer<Window> own = qobject_cast<Window*>(window());
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.post(NotificationName::activateEditorButton(), own.data());
        center.post(NotificationName::switchToEditor(), own.data());
        return;
    }
    case PreviewModel::WheelAction::Swallow:
        // Accepted so that the event does not travel on to the parent widget.
        event->accept();
        return;
    }
}

void TWPDFView::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Plus:
        // On many keyboards plus is Shift with the equals key, so Ctrl with that key zooms in
        // without Shift.
        case Qt::Key_Equal:
            zoomBy(zoomStep);
            event->accept();
            return;
        case Qt::Key_Minus:
            zoomBy(1 / zoomStep);
            event->accept();
            return;
        case Qt::Key_0:
            fitPageWidth();
            event->accept();
            return;
        default:
            break;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace tw
