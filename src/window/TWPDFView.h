#pragma once

#include <QPdfView>

#include <functional>

namespace tw {

// The preview's PDF view. It scrolls only up and down: a wheel or trackpad event with any
// vertical movement scrolls as usual; one without, moving more than 3 units to the right, is
// the swipe back to the editor (activateEditorButton, then switchToEditor, both posted with the
// view's window as object); every other sideways event is swallowed.
//
// Deltas are the event's pixel deltas when it has them (trackpads), else its angle deltas in
// degrees.
//
// Zoom: the view fits the page width (a zoom mode that follows every resize) until the user
// zooms: Ctrl with the wheel, a pinch, Ctrl+plus (or Ctrl+=) and Ctrl+minus zoom by steps
// between minZoom and maxZoom, and Ctrl+0 fits the width again. Only those gestures emit
// userZoomed / userFitWidth; zooms set by code emit nothing.
class TWPDFView : public QPdfView {
    Q_OBJECT

public:
    static constexpr qreal minZoom = 0.25;
    static constexpr qreal maxZoom = 5.0;

    explicit TWPDFView(QWidget* parent = nullptr);

    // The zoom the pages are drawn at: the zoom factor, or in fit-width mode the factor that
    // makes the widest page fill the viewport between the document margins.
    qreal effectiveZoomFactor() const;
    // Zooms to `factor` times the shown zoom, kept between minZoom and maxZoom, as the user
    // does; the page in the middle of the view stays there.
    void zoomBy(qreal factor);
    // Fits the page width again, as the user does.
    void fitPageWidth();

Q_SIGNALS:
    void userZoomed(qreal zoomFactor);
    void userFitWidth();

protected:
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followZoomMode(ZoomMode mode);
    // Runs `zoomChange` and scrolls so that the place at the middle of the view stays there.
    void keepingThePlace(const std::function<void()>& zoomChange);
};

} // namespace tw
