#pragma once

#include "platform/widgets/ViewController.h"

#include <QFrame>
#include <QPointer>

namespace tw {

// A small window that hangs from a rectangle of another view and shows the view of its
// content view controller.
//
// Behaviour: Transient and Semitransient popovers are Qt::Popup windows, which close when the
// user clicks anywhere outside them or presses Escape; ApplicationDefined ones are tool windows
// that stay until closed. The behaviour takes effect at the next show().
//
// Placement: show() puts the popover next to `rect` (in `view`'s own coordinates, y down) on the
// preferred edge, centred along it, or on the opposite edge when the preferred side has no room
// on the screen; it is then kept inside the screen's available area. Edges are named in the
// view's y-down coordinates: MinY is the rectangle's top edge on screen, MaxY its bottom edge.
//
// Closing, whether by close(), an outside click or Escape, emits willClose(), posts
// willCloseNotification(), hides the popover, then emits didClose() and posts
// didCloseNotification() (object: the popover), once per showing. The popover owns its content
// view controller. Main thread only.
class Popover : public QFrame {
    Q_OBJECT

public:
    enum class Behavior {
        ApplicationDefined = 0,
        Transient = 1,
        Semitransient = 2,
    };

    enum class Edge {
        MinX = 0,
        MinY = 1,
        MaxX = 2,
        MaxY = 3,
    };

    explicit Popover(QWidget* parent = nullptr);
    ~Popover() override;

    static QString willShowNotification();
    static QString didShowNotification();
    static QString willCloseNotification();
    static QString didCloseNotification();

    ViewController* contentViewController() const { return m_contentViewController.data(); }
    // Takes ownership; a previous content controller is deleted.
    void setContentViewController(ViewController* controller);

    // The size of the content; an empty size uses the content view's size hint.
    QSize contentSize() const { return m_contentSize; }
    void setContentSize(const QSize& size);

    Behavior behavior() const { return m_behavior; }
    void setBehavior(Behavior behavior);

    bool isShown() const { return m_shown; }

    // Shows the popover next to `rect` of `view`. Does nothing without a view.
    void show(const QRect& rect, QWidget* view, Edge preferredEdge);
    // Closes the popover when it is shown.
    void performClose();

    // Where a popover of `size` goes next to `anchor` (global, y down) on `edge`, inside
    // `available` (global; an empty rectangle means no limit). Pure arithmetic, for tests.
    static QPoint placement(const QRect& anchor, const QSize& size, Edge edge, const QRect& available);
    // Where a popover of `size` may lie: within the anchor's window on each axis along which it
    // fits there, else within the screen's available area (both global rectangles).
    static QRect placementArea(const QRect& window, const QRect& screen, const QSize& size);

Q_SIGNALS:
    void willClose();
    void didClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void announceWillClose();

    QPointer<ViewController> m_contentViewController;
    QSize m_contentSize;
    Behavior m_behavior = Behavior::Transient;
    bool m_shown = false;
    bool m_willCloseSent = false;
};

} // namespace tw
