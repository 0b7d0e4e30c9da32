/*
 * Hosts one controller's view edge to edge, handles closing, converts between y-up and Qt
 * coordinates, and runs one attached sheet at a time. Both performClose() and closeWithoutAsking()
 * lead to closeEvent(), where a flag set by the latter skips the delegate's veto. The frame
 * functions share the primary screen as their reference. A sheet ends through its own willClose
 * signal or through endSheet(); both paths meet in finishSheet(), which runs the completion.
 */
#include "platform/widgets/Window.h"

#include "platform/NotificationCenter.h"
#include "platform/widgets/DialogKeys.h"
#include "platform/widgets/ViewController.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tw {

Window::Window(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

Window::~Window()
{
    // The content view belongs to its controller, which may outlive this window.
    if (m_contentViewController) {
        // QWidget's destructor deletes child widgets, so the view must be detached first. The
        // parent check leaves alone a view that has since moved elsewhere.
        if (QWidget* view = m_contentViewController->viewIfLoaded(); view && view->parentWidget() == this)
            view->setParent(nullptr);
    }
}

QString Window::willCloseNotification()
{
    return QStringLiteral("NSWindowWillCloseNotification");
}

QString Window::didBecomeKeyNotification()
{
    return QStringLiteral("NSWindowDidBecomeKeyNotification");
}

QString Window::didBecomeMainNotification()
{
    return QStringLiteral("NSWindowDidBecomeMainNotification");
}

QString Window::didResignKeyNotification()
{
    return QStringLiteral("NSWindowDidResignKeyNotification");
}

void Window::setContentViewController(ViewController* controller)
{
    if (m_contentViewController == controller)
        return;
    if (m_contentViewController) {
        if (QWidget* old = m_contentViewController->viewIfLoaded(); old && old->parentWidget() == this) {
            old->hide();
            layout()->removeWidget(old);
            old->setParent(nullptr);
        }
    }
    m_contentViewController = controller;
    if (controller) {
        QWidget* view = controller->view();
        layout()->addWidget(view);
        // A view taken out of a window earlier was hidden explicitly and would stay hidden without
        // this call.
        view->show();
    }
}

void Window::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
}

WindowDelegate* Window::windowDelegate() const
{
    // WindowDelegate is not a QObject, hence a cross-cast; the result is null when the delegate is
    // gone or does not implement the interface.
    return dynamic_cast<WindowDelegate*>(m_delegate.data());
}

bool Window::performClose()
{
    if (!isVisible())
        return false;
    return close();
}

void Window::closeWithoutAsking()
{
    // closeEvent() runs inside close(), so it sees the flag during this call.
    m_closeWithoutAsking = true;
    close();
    m_closeWithoutAsking = false;
}

void Window::closeEvent(QCloseEvent* event)
{
    if (!m_closeWithoutAsking) {
        if (WindowDelegate* delegate = windowDelegate(); delegate && !delegate->windowShouldClose(*this)) {
            // Ignoring the event keeps the window open and makes close(), and with it
            // performClose(), return false.
            event->ignore();
            return;
        }
    }
    // An observer or the delegate may delete this window, so the weak pointer is checked after
    // each of them before members are used again.
    const QPointer<Window> self(this);
    NotificationCenter::defaultCenter().post(willCloseNotification(), this);
    if (!self)
        return;
    if (WindowDelegate* delegate = windowDelegate())
        delegate->windowWillClose(*this);
    if (!self)
        return;
    Q_EMIT willClose();
    event->accept();
}

void Window::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            NotificationCenter::defaultCenter().post(didBecomeKeyNotification(), this);
            NotificationCenter::defaultCenter().post(didBecomeMainNotification(), this);
        } else {
            NotificationCenter::defaultCenter().post(didResignKeyNotification(), this);
        }
    }
    QWidget::changeEvent(event);
}

static QRectF primaryScreenGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->geometry()) : QRectF();
}

// Flips about the primary screen's bottom edge. On a 1920x1080 screen at (0, 0), a 400x300
// rectangle at y-up (100, 200) gets the Qt top edge 1080 - (200 + 300) = 580; fromQtGlobal() turns
// it back with 1080 - (580 + 300) = 200.
QRectF Window::toQtGlobal(const QRectF& yUpRect)
{
    const QRectF primary = primaryScreenGeometry();
    const qreal bottom = primary.y() + primary.height();
    return QRectF(yUpRect.x() + primary.x(), bottom - (yUpRect.y() + yUpRect.height()), yUpRect.width(),
        yUpRect.height());
}

QRectF Window::fromQtGlobal(const QRectF& qtRect)
{
    const QRectF primary = primaryScreenGeometry();
    const qreal bottom = primary.y() + primary.height();
    return QRectF(
        qtRect.x() - primary.x(), bottom - (qtRect.y() + qtRect.height()), qtRect.width(), qtRect.height());
}

QRectF Window::mainScreenFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? fromQtGlobal(QRectF(screen->geometry())) : QRectF();
}

QRectF Window::mainScreenVisibleFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A 40-unit panel at the bottom of a 1080-high screen gives y = 40 and height 1040; the same
    // panel at the top gives y = 0 and height 1040.
    return screen ? fromQtGlobal(QRectF(screen->availableGeometry())) : QRectF();
}

void Window::toggleFullScreen()
{
    // The exclusive-or flips the full-screen bit alone, so a maximised bit survives the round
    // trip.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

QRectF Window::frame() const
{
    return fromQtGlobal(QRectF(frameGeometry()));
}

void Window::setFrame(const QRectF& frame)
{
    // resize() takes the size without decoration: with a title bar of 30, a frame height of 630
    // becomes 600.
    const QSize decoration = frameGeometry().size() - geometry().size();
    resize(QSizeF(frame.width() - decoration.width(), frame.height() - decoration.height()).toSize());
    // The resize must come first, because setFrameOrigin() works out the Qt top edge from the
    // current frame height. In y-up coordinates topLeft() holds the smallest y, which is the
    // lower-left corner.
    setFrameOrigin(frame.topLeft());
}

void Window::setFrameOrigin(const QPointF& origin)
{
    const QRectF current = frame();
    const QRectF target = toQtGlobal(QRectF(origin, current.size()));
    move(target.topLeft().toPoint());
}

void Window::setContentSize(const QSizeF& size)
{
    resize(size.toSize());
}

bool Window::beginSheet(Window* sheet, std::function<void(int response)> completion)
{
    if (!sheet || sheet == this || m_sheet)
        return false;
    m_sheet = sheet;
    m_sheetCompletion = std::move(completion);
    // Reparenting hides the sheet and makes it a child window; modality must be set before show()
    // to take effect.
    sheet->setParent(this, Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    m_sheetConnection
        = connect(sheet, &Window::willClose, this, [this] { finishSheet(DialogKeys::cancelResponse); });
    // A sheet is a dialog: Escape and Ctrl+W answer it as its Cancel button does, its buttons
    // answer their Alt-letters, and it is titled: without a title the window manager calls it
    // "Untitled", so it is called after the application, as the alerts are.
    DialogKeys::install(sheet, DialogKeys::Keys::CloseCommandAndEscape);
    DialogKeys::giveButtonsMnemonics(sheet);
    if (sheet->windowTitle().isEmpty())
        sheet->setTitle(QGuiApplication::applicationDisplayName());
    // Over the middle of this window, wherever the window manager would put a new window: placed
    // before it shows, and again once it is shown and its decoration is known.
    if (!sheet->testAttribute(Qt::WA_Resized))
        sheet->adjustSize();
    const auto centre = [this, sheet] {
        const QScreen* screen = this->screen();
        sheet->move(sheetPosition(
            sheet->frameGeometry().size(), frameGeometry(), screen ? screen->availableGeometry() : QRect()));
    };
    centre();
    sheet->show();
    centre();
    return true;
}

QPoint Window::sheetPosition(const QSize& sheetSize, const QRect& window, const QRect& screen)
{
    // A 500-wide sheet over an 800-wide window at x = 100 lands at 100 + 300 / 2 = 250.
    QPoint position(window.left() + (window.width() - sheetSize.width()) / 2,
        window.top() + (window.height() - sheetSize.height()) / 2);
    if (screen.isEmpty())
        return position;
    // QRect::right() is left + width - 1, hence the + 1: on a 1920-wide screen at 0, a 500-wide
    // sheet wanted at 1600 moves to 1420. The outer max wins for a sheet wider than the screen,
    // which keeps its left edge visible.
    position.setX(std::max(screen.left(), std::min(position.x(), screen.right() + 1 - sheetSize.width())));
    position.setY(std::max(screen.top(), std::min(position.y(), screen.bottom() + 1 - sheetSize.height())));
    return position;
}

void Window::endSheet(Window* sheet, int response)
{
    if (!sheet || sheet != m_sheet)
        return;
    // Must precede the close: its willClose would otherwise run finishSheet() with the cancel
    // response and use up the completion before the real response arrives.
    disconnect(m_sheetConnection);
    sheet->closeWithoutAsking();
    finishSheet(response);
}

void Window::finishSheet(int response)
{
    // Needed when the sheet closed by itself; a window reused as a sheet would otherwise keep the
    // old connection beside the new one.
    disconnect(m_sheetConnection);
    // The sheet stays a child window of this one: reparenting it here could happen inside its
    // own close event. Its window controller holds it weakly, so either owner may delete it.
    m_sheet = nullptr;
    // The completion is moved out and the sheet state cleared before the call, so the completion
    // can begin another sheet without being refused or having its new completion overwritten.
    std::function<void(int)> completion = std::move(m_sheetCompletion);
    m_sheetCompletion = nullptr;
    if (completion)
        completion(response);
}

} // namespace tw
