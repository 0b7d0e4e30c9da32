/*
 * Shows a view controller's view in a floating frame beside an anchor rectangle and announces its
 * opening and closing. show() sizes the popover, limits its area with placementArea() and
 * positions it with placement(), repeating this once the layout settles if no content size was
 * set. Closing passes through closeEvent() and hideEvent(), which share m_shown and
 * m_willCloseSent so that neither announcement is repeated within one showing.
 */
#include "platform/widgets/Popover.h"

#include "platform/NotificationCenter.h"
#include "platform/widgets/ViewController.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tw {

namespace {

// Space between the anchor rectangle and the popover.
constexpr int anchorGap = 2;

Popover::Edge opposite(Popover::Edge edge)
{
    switch (edge) {
    case Popover::Edge::MinX:
        return Popover::Edge::MaxX;
    case Popover::Edge::MaxX:
        return Popover::Edge::MinX;
    case Popover::Edge::MinY:
        return Popover::Edge::MaxY;
    case Popover::Edge::MaxY:
        break;
    }
    return Popover::Edge::MinY;
}

// For an anchor at (100, 50) of 20 by 10 and a popover of 60 by 40, MaxY gives (80, 62) and MinY
// gives (80, 8).
QPoint placeOn(const QRect& anchor, const QSize& size, Popover::Edge edge)
{
    // Centred along the edge; halves round towards the top left.
    const int alongX = anchor.x() + (anchor.width() - size.width()) / 2;
    const int alongY = anchor.y() + (anchor.height() - size.height()) / 2;
    switch (edge) {
    case Popover::Edge::MinX:
        return { anchor.x() - anchorGap - size.width(), alongY };
    case Popover::Edge::MaxX:
        return { anchor.x() + anchor.width() + anchorGap, alongY };
    case Popover::Edge::MinY:
        return { alongX, anchor.y() - anchorGap - size.height() };
    case Popover::Edge::MaxY:
        break;
    }
    return { alongX, anchor.y() + anchor.height() + anchorGap };
}

} // namespace

Popover::Popover(QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

Popover::~Popover()
{
    // The controller goes first, while the frame and its layout still exist, not with the
    // remaining children in ~QWidget.
    delete m_contentViewController.data();
}

QString Popover::willShowNotification()
{
    return QStringLiteral("NSPopoverWillShowNotification");
}

QString Popover::didShowNotification()
{
    return QStringLiteral("NSPopoverDidShowNotification");
}

QString Popover::willCloseNotification()
{
    return QStringLiteral("NSPopoverWillCloseNotification");
}

QString Popover::didCloseNotification()
{
    return QStringLiteral("NSPopoverDidCloseNotification");
}

void Popover::setContentViewController(ViewController* controller)
{
    // Without this check, setting the same controller again would delete it below as the old one.
    if (m_contentViewController == controller)
        return;
    ViewController* old = m_contentViewController.data();
    m_contentViewController = controller;
    if (controller) {
        controller->setParent(this);
        QWidget* view = controller->view();
        layout()->addWidget(view);
        view->show();
    }
    delete old;
}

void Popover::setContentSize(const QSize& size)
{
    // An invalid size is kept too: it makes show() take the size from the content.
    m_contentSize = size;
    if (size.isValid())
        resize(size);
}

void Popover::setBehavior(Behavior behavior)
{
    if (m_behavior == behavior)
        return;
    m_behavior = behavior;
    // setWindowFlags() hides a visible widget, so the flags change only while the popover is not
    // shown. A Popup window closes at a click outside it; a Tool window stays until it is closed.
    if (!m_shown) {
        setWindowFlags(
            behavior == Behavior::ApplicationDefined ? Qt::Tool | Qt::FramelessWindowHint : Qt::Popup);
    }
}

// Takes the preferred side, or the opposite one if only that fits, then shifts the result into the
// area. In an area of 1000 by 800 at (0, 0), a 60 by 40 popover under an anchor at (100, 760) of
// 20 by 10 would start at y 772 and end at 811, past 799, so it goes above, at (80, 718).
QPoint Popover::placement(const QRect& anchor, const QSize& size, Edge edge, const QRect& available)
{
    QPoint origin = placeOn(anchor, size, edge);
    if (available.isEmpty())
        return origin;
    if (!available.contains(QRect(origin, size))) {
        // Try the other side when the preferred one runs off the screen across the edge.
        const bool horizontal = edge == Edge::MinX || edge == Edge::MaxX;
        const QPoint other = placeOn(anchor, size, opposite(edge));
        // Only the direction across the edge counts here, since changing sides cannot cure an
        // overrun along it; the clamping below does.
        const bool preferredFits = horizontal
            ? origin.x() >= available.left() && origin.x() + size.width() - 1 <= available.right()
            : origin.y() >= available.top() && origin.y() + size.height() - 1 <= available.bottom();
        const bool otherFits = horizontal
            ? other.x() >= available.left() && other.x() + size.width() - 1 <= available.right()
            : other.y() >= available.top() && other.y() + size.height() - 1 <= available.bottom();
        if (!preferredFits && otherFits)
            origin = other;
    }
    // std::clamp needs a lower bound no greater than the upper one. For a popover larger than the
    // area, std::max makes the two equal, so it starts at the area's left or top.
    const int maxX = std::max(available.left(), available.right() + 1 - size.width());
    const int maxY = std::max(available.top(), available.bottom() + 1 - size.height());
    origin.setX(std::clamp(origin.x(), available.left(), maxX));
    origin.setY(std::clamp(origin.y(), available.top(), maxY));
    return origin;
}

// Decides each direction separately: the window's visible part where the popover fits in it,
// otherwise the whole screen. With a window covering x 100 to 399 on a screen 1000 wide, a popover
// 200 wide stays within the window, while one 400 wide may use the full screen width.
QRect Popover::placementArea(const QRect& window, const QRect& screen, const QSize& size)
{
    if (window.isEmpty())
        return screen;
    const QRect inside = screen.isEmpty() ? window : window.intersected(screen);
    QRect area = screen.isEmpty() ? window : screen;
    if (size.width() <= inside.width()) {
        area.setLeft(inside.left());
        area.setRight(inside.right());
    }
    if (size.height() <= inside.height()) {
        area.setTop(inside.top());
        area.setBottom(inside.bottom());
    }
    return area;
}

void Popover::show(const QRect& rect, QWidget* view, Edge preferredEdge)
{
    if (!view)
        return;
    NotificationCenter::defaultCenter().post(willShowNotification(), this);
    QSize size = m_contentSize;
    if (!size.isValid())
        size = sizeHint();
    resize(size);
    const QRect anchor(view->mapToGlobal(rect.topLeft()), rect.size());
    const QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    // The window's area below its menu bar: a popover never covers the menus.
    QRect window;
    if (QWidget* top = view->window()) {
        window = top->geometry();
        // A direct child's geometry is in the window's own coordinates: with the window's top at
        // 100 and a menu bar on rows 0 to 21, the usable area starts at 122.
        const auto* menus = top->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
        if (menus && menus->isVisible())
            window.setTop(window.top() + menus->geometry().bottom() + 1);
    }
    const QRect screenArea = screen ? screen->availableGeometry() : QRect();
    move(placement(anchor, size, preferredEdge, placementArea(window, screenArea, size)));
    // Both flags are set before the show, because hideEvent() ignores a popover not marked as
    // shown and a close during the show would go unannounced.
    m_willCloseSent = false;
    m_shown = true;
    QFrame::show();
    // The content's controller builds its view as it appears, which happens during the show:
    // a popover sized by its content takes the size the content settled on, placed anew.
    if (!m_contentSize.isValid()) {
        // Layout changes are only posted, so they are delivered now; otherwise sizeHint() could
        // still give the size from before the view was built.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QSize settled = sizeHint();
        if (settled.isValid() && settled != size) {
            resize(settled);
            move(placement(anchor, settled, preferredEdge, placementArea(window, screenArea, settled)));
        }
    }
    NotificationCenter::defaultCenter().post(didShowNotification(), this);
}

void Popover::performClose()
{
    if (m_shown)
        close();
}

void Popover::announceWillClose()
{
    if (m_willCloseSent)
        return;
    // Set before announcing, so a receiver that closes the popover again does not cause a second
    // announcement.
    m_willCloseSent = true;
    Q_EMIT willClose();
    NotificationCenter::defaultCenter().post(willCloseNotification(), this);
}

void Popover::closeEvent(QCloseEvent* event)
{
    if (m_shown)
        announceWillClose();
    event->accept();
}

void Popover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // A spontaneous hide comes from the window system, as when a window is minimized, and does not
    // count as closing.
    if (!m_shown || event->spontaneous())
        return;
    // A popover hidden without close() gets no closeEvent(), so will-close is announced here,
    // still ahead of did-close.
    announceWillClose();
    // Cleared before the signal, so a receiver that shows the popover again does not have its new
    // state overwritten.
    m_shown = false;
    Q_EMIT didClose();
    NotificationCenter::defaultCenter().post(didCloseNotification(), this);
}

} // namespace tw
