#pragma once

#include "platform/widgets/ViewController.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace tw {

class Window;

// What a window asks of its delegate before and while it closes. Implemented by a QObject
// (usually a view or window controller) that the window holds weakly.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    // Asked when the user closes the window (performClose); false keeps it open.
    virtual bool windowShouldClose(Window& window)
    {
        Q_UNUSED(window)
        return true;
    }
    // Told once, just before the window closes, after the will-close notification.
    virtual void windowWillClose(Window& window) { Q_UNUSED(window) }
};

// A top-level window that shows the view of its content view controller.
//
// Closing: a close the user asks for (the title bar, Ctrl+W, performClose()) first asks the
// delegate's windowShouldClose(); closeWithoutAsking() (what a window controller's close()
// uses) does not. Every close that goes ahead posts willCloseNotification() with the window as
// object on the default NotificationCenter, tells the delegate, emits willClose() and then
// hides the window (which makes its view controllers disappear). The window is not deleted:
// its window controller owns it.
//
// Activation posts didBecomeKeyNotification() and didBecomeMainNotification() (one window is
// both here), resigning posts didResignKeyNotification().
//
// Frames use the y-up screen coordinates of the windows the application describes: the origin
// is the lower-left corner of the primary screen, y grows upwards, one unit per
// device-independent pixel. frame() and setFrame() cover the window with its decoration as Qt
// reports it (frameGeometry).
//
// Sheets: beginSheet() shows another window as a window-modal sheet on this one and returns at
// once; endSheet() closes it and runs the completion with a response. Main thread only.
class Window : public QWidget {
    Q_OBJECT

public:
    explicit Window(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~Window() override;

    static QString willCloseNotification();
    static QString didBecomeKeyNotification();
    static QString didBecomeMainNotification();
    static QString didResignKeyNotification();

    // The controller whose view fills the window; not owned (its window controller owns it).
    ViewController* contentViewController() const { return m_contentViewController.data(); }
    void setContentViewController(ViewController* controller);

    // `delegate` must implement WindowDelegate; it is held weakly.
    void setDelegate(QObject* delegate);
    QObject* delegate() const { return m_delegate.data(); }

    QString title() const { return windowTitle(); }
    void setTitle(const QString& title) { setWindowTitle(title); }

    // Closes as the user would: asks the delegate first. Returns whether the window closed.
    bool performClose();
    // Closes without asking the delegate.
    void closeWithoutAsking();

    // Enters full screen, or leaves it for the state the window had before (normal or
    // maximised).
    void toggleFullScreen();

    // y-up frame of the window in screen coordinates (see above).
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    void setFrameOrigin(const QPointF& origin);
    void setContentSize(const QSizeF& size);

    // The primary screen's frame and visible frame (without panels) in y-up coordinates; an
    // empty rectangle when there is no screen.
    static QRectF mainScreenFrame();
    static QRectF mainScreenVisibleFrame();
    // Converts between y-up screen rectangles and Qt's y-down global rectangles.
    static QRectF toQtGlobal(const QRectF& yUpRect);
    static QRectF fromQtGlobal(const QRectF& qtRect);

    // Sheets. `sheet` becomes a window-modal child window of this one until it ends; the
    // completion runs once with the response given to endSheet() (0 when the sheet window is
    // closed by other means). Only one sheet at a time: a second beginSheet() while one is
    // attached is refused (returns false, the completion is not called).
    bool beginSheet(Window* sheet, std::function<void(int response)> completion = {});
    void endSheet(Window* sheet, int response = 0);
    // Where a sheet of `sheetSize` opens: centred over `window` (both with their decorations),
    // moved inside `screen` where it would cross its edges (an empty screen bounds nothing).
    static QPoint sheetPosition(const QSize& sheetSize, const QRect& window, const QRect& screen);
    Window* attachedSheet() const { return m_sheet.data(); }

Q_SIGNALS:
    void willClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    WindowDelegate* windowDelegate() const;
    void finishSheet(int response);

    QPointer<ViewController> m_contentViewController;
    QPointer<QObject> m_delegate;
    QPointer<Window> m_sheet;
    std::function<void(int)> m_sheetCompletion;
    QMetaObject::Connection m_sheetConnection;
    bool m_closeWithoutAsking = false;
};

} // namespace tw
