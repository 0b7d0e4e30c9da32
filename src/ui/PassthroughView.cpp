/*
 * Keeps the overlay's mask equal to the area its visible children take. Child events, seen through
 * event() and the filter it installs on each child widget, lead to updateMask(), which rebuilds
 * the region from takenRegion(). hitTest() answers the same question for a single point, and both
 * descend into nested overlays.
 */
#include "ui/PassthroughView.h"

#include "ui/model/PassthroughHitTest.h"

#include <QChildEvent>
#include <QEvent>

namespace tw {

namespace {

bool childAnswers(const QWidget* child, const QPoint& point)
{
    if (!child->geometry().contains(point))
        return false;
    const QPoint local = point - child->pos();
    if (auto* overlay = qobject_cast<const PassthroughView*>(child))
        return overlay->hitTest(local) != nullptr;
    // An empty mask means the child has none, so its whole rectangle answers.
    return child->mask().isEmpty() || child->mask().contains(local);
}

QList<QWidget*> childWidgets(const QWidget* parent)
{
    // QObject's child list is kept in stacking order, back to front.
    QList<QWidget*> widgets;
    for (QObject* object : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && !widget->isWindow())
            widgets.append(widget);
    }
    return widgets;
}

} // namespace

PassthroughView::PassthroughView(QWidget* parent)
    : QWidget(parent)
{
    // With no children yet, this lets the mouse through from the start.
    updateMask();
}

QWidget* PassthroughView::hitTest(const QPoint& point) const
{
    const QList<QWidget*> children = childWidgets(this);
    QList<PassthroughHitTest::Subview> subviews;
    subviews.reserve(children.size());
    for (QWidget* child : children) {
        // Visibility is judged relative to this view, so the answer holds even while the overlay
        // itself is hidden.
        subviews.append({ !child->isVisibleTo(this),
            [child](const QPointF& at) { return childAnswers(child, at.toPoint()); } });
    }
    const int index = PassthroughHitTest::pick(subviews, QPointF(point));
    return index < 0 ? nullptr : children[index];
}

QRegion PassthroughView::takenRegion() const
{
    QRegion region;
    for (QWidget* child : childWidgets(this)) {
        if (!child->isVisibleTo(this))
            continue;
        // Regions are in the child's coordinates: a nested overlay at (10, 20) whose own child
        // sits at (5, 5) contributes an area starting at (15, 25).
        if (auto* overlay = qobject_cast<PassthroughView*>(child))
            region += overlay->takenRegion().translated(child->pos());
        else if (!child->mask().isEmpty())
            region += child->mask().translated(child->pos());
        else
            region += child->geometry();
    }
    return region;
}

void PassthroughView::updateMask()
{
    const QRegion region = takenRegion();
    // An empty mask would mean "no mask"; with nothing to take, the overlay lets every event
    // through instead.
    setAttribute(Qt::WA_TransparentForMouseEvents, region.isEmpty());
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);
    // A nested overlay's region can change without it moving or resizing, so the enclosing one
    // must be told.
    if (auto* outer = qobject_cast<PassthroughView*>(parentWidget()))
        outer->updateMask();
}

bool PassthroughView::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        if (event->type() == QEvent::ChildAdded && child->isWidgetType())
            child->installEventFilter(this);
        updateMask();
    }
    return QWidget::event(event);
}

bool PassthroughView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ZOrderChange:
        // A child moved to another parent still has this filter installed; its events no longer
        // matter here.
        if (watched->parent() == this)
            updateMask();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tw
