#pragma once

#include "window/model/PDFPageLayout.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>

#include <functional>

class QPdfPageNavigator;
class QPdfPageRenderer;

namespace tw {

// The preview's PDF view: every page of the PDF in one scrolling column.
//
// The view lays the pages out from their sizes in points (PDFPageLayout) and asks the PDF
// library only for the pages on screen, which it renders on worker threads and keeps a few of.
// A long PDF is therefore shown without reading every page first: the caller hands the sizes
// over with the document (or a provisional list, replaced with setPageSizes() once the real
// sizes are known); without them the view reads them itself.
//
// It scrolls only up and down: a wheel or trackpad event with any vertical movement scrolls as
// usual; one without, moving more than 3 units to the right, is the swipe back to the editor
// (activateEditorButton, then switchToEditor, both posted with the view's window as object);
// every other sideways event is swallowed. Deltas are the event's pixel deltas when it has them
// (trackpads), else its angle deltas in degrees.
//
// Pages: pageNavigator() holds the current page. A jump through it puts the page's top at the
// top of the view (as far as the scroll range allows) and that page stays current; scrolling
// makes current the page at 40% of the view's height.
//
// Zoom: the view fits the page width (a zoom mode that follows every resize) until the user
// zooms: Ctrl with the wheel, a pinch, Ctrl+plus (or Ctrl+=) and Ctrl+minus zoom by steps
// between minZoom and maxZoom, and Ctrl+0 fits the width again. Only those gestures emit
// userZoomed / userFitWidth; zooms set by code emit nothing. The ground between the pages is the
// palette's Dark colour.
class TWPDFView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // The platform viewer's zoom modes (only Custom and FitToWidth are laid out; FitInView
    // counts as Custom), so callers keep one vocabulary for PDF views.
    using ZoomMode = QPdfView::ZoomMode;
    static constexpr qreal minZoom = 0.25;
    static constexpr qreal maxZoom = 5.0;

    explicit TWPDFView(QWidget* parent = nullptr);
    ~TWPDFView() override;

    QPdfDocument* document() const { return m_document; }
    // Shows `document` (not owned; it must outlive its showing or be replaced first), laid out
    // at `pageSizes` (points, one per page) when the list has one size per page; else the view
    // reads every page's size. The current page is kept within the new pages.
    void setDocument(QPdfDocument* document, const QList<QSizeF>& pageSizes = {});
    // The pages' real sizes for the document on display; the page at the top of the view stays
    // there. Ignored unless the list has one size per page.
    void setPageSizes(const QList<QSizeF>& pageSizes);
    const PDFPageLayout& layout() const { return m_layout; }

    QPdfPageNavigator* pageNavigator() const { return m_navigator; }

    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomMode(ZoomMode mode);
    qreal zoomFactor() const { return m_zoomFactor; }
    void setZoomFactor(qreal factor);
    int pageSpacing() const { return m_pageSpacing; }
    void setPageSpacing(int spacing);
    QMargins documentMargins() const { return m_documentMargins; }
    void setDocumentMargins(const QMargins& margins);

    // The zoom the pages are drawn at: the zoom factor, or in fit-width mode the factor that
    // makes the widest page fill the viewport between the document margins.
    qreal effectiveZoomFactor() const;
    // Zooms to `factor` times the shown zoom, kept between minZoom and maxZoom, as the user
    // does; the page in the middle of the view stays there.
    void zoomBy(qreal factor);
    // Fits the page width again, as the user does.
    void fitPageWidth();

Q_SIGNALS:
    void zoomModeChanged(ZoomMode mode);
    void userZoomed(qreal zoomFactor);
    void userFitWidth();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followZoomMode(ZoomMode mode);
    // Runs `zoomChange` and scrolls so that the place at the middle of the view stays there.
    void keepingThePlace(const std::function<void()>& zoomChange);
    // Lays the pages out again for the current settings and viewport; rendered pages are
    // dropped when their size changed.
    // Lays the pages out again with the row of `top` at the top of the view.
    void relayoutKeeping(const PDFPageLayout::Place& top);
    void relayout();
    void updateScrollBars();
    void scrollToPage(int page);
    // Makes the page at 40% of the view's height current.
    void followScrolling();
    void dropRenderedPages();
    void pageRendered(int page, const QImage& image, quint64 requestId);
    qreal pixelsPerPoint() const;

    QPointer<QPdfDocument> m_document;
    QPdfPageNavigator* m_navigator = nullptr;
    QPdfPageRenderer* m_renderer = nullptr;
    PDFPageLayout m_layout;
    ZoomMode m_zoomMode = ZoomMode::Custom;
    qreal m_zoomFactor = 1.0;
    int m_pageSpacing = 3;
    QMargins m_documentMargins { 6, 6, 6, 6 };
    // Rendered pages, most recently used last; at most a few screens' worth.
    QHash<int, QImage> m_rendered;
    QList<int> m_recentlyUsed;
    // Requests in flight for the document and zoom on display, by request id; results of
    // any other request are dropped.
    QHash<quint64, int> m_requests;
    QHash<int, QSize> m_requestedSizes;
    // Set while the view itself moves the current page or scrolls to it.
    bool m_movingCurrentPage = false;
};

} // namespace tw
