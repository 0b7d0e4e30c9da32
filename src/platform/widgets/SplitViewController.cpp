/*
 * Keeps a QSplitter and a list of SplitViewItem objects in step: position i in m_items is widget i
 * of the splitter. Setters on an item store the value, then call applyLimits() or applyCollapsed()
 * here to push it to the splitter. In the other direction, a dragged divider reaches
 * syncCollapsedFlags(), which reads the sizes back into the items. Panes leave through
 * childViewControllerRemoved(), also when a child controller is simply deleted.
 */
#include "platform/widgets/SplitViewController.h"

#include <QSplitter>
#include <QWidget>

#include <algorithm>

namespace tw {

SplitViewItem::SplitViewItem(SplitViewController* owner, ViewController* controller, Behavior behavior)
    : m_owner(owner)
    , m_viewController(controller)
    , m_behavior(behavior)
    , m_canCollapse(behavior == Behavior::Sidebar)
{
}

void SplitViewItem::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    // Stored first because applyCollapsed() reads the flag to choose between closing and opening.
    m_collapsed = collapsed;
    m_owner->applyCollapsed(this);
}

void SplitViewItem::setCanCollapse(bool canCollapse)
{
    m_canCollapse = canCollapse;
    m_owner->applyLimits(this);
}

void SplitViewItem::setMinimumThickness(qreal thickness)
{
    m_minimumThickness = std::max<qreal>(0, thickness);
    m_owner->applyLimits(this);
}

void SplitViewItem::setMaximumThickness(qreal thickness)
{
    m_maximumThickness = thickness;
    m_owner->applyLimits(this);
}

SplitViewController::SplitViewController(QObject* parent)
    : ViewController(parent)
{
}

SplitViewController::~SplitViewController() = default;

void SplitViewController::loadView()
{
    setView(new QSplitter(Qt::Horizontal));
}

QSplitter* SplitViewController::splitView()
{
    auto* splitter = qobject_cast<QSplitter*>(view());
    Q_ASSERT_X(splitter, "SplitViewController", "the view of a split view controller must be a QSplitter");
    // The mark sits on the splitter itself, so each splitter is set up once however often this is
    // called; a second connection would run syncCollapsedFlags() twice per move. Collapsing is
    // switched off for all panes here, then allowed pane by pane with setCollapsible().
    if (splitter && !splitter->property("tw_splitConnected").toBool()) {
        splitter->setProperty("tw_splitConnected", true);
        splitter->setChildrenCollapsible(false);
        QObject::connect(splitter, &QSplitter::splitterMoved, this, &SplitViewController::syncCollapsedFlags);
    }
    return splitter;
}

SplitViewItem* SplitViewController::addSplitViewItem(
    ViewController* controller, SplitViewItem::Behavior behavior)
{
    return insertSplitViewItem(controller, int(m_items.size()), behavior);
}

SplitViewItem* SplitViewController::insertSplitViewItem(
    ViewController* controller, int index, SplitViewItem::Behavior behavior)
{
    if (!controller)
        return nullptr;
    QSplitter* splitter = splitView();
    if (!splitter)
        return nullptr;
    // A controller that already has a pane keeps its place and behavior; the arguments are
    // ignored.
    if (SplitViewItem* existing = splitViewItem(controller))
        return existing;
    index = std::clamp(index, 0, int(m_items.size()));
    addChildViewController(controller);
    auto item = std::unique_ptr<SplitViewItem>(new SplitViewItem(this, controller, behavior));
    SplitViewItem* result = item.get();
    // The item must be in the list before applyLimits() runs, which looks up its index and does
    // nothing for an unlisted item.
    m_items.insert(m_items.begin() + index, std::move(item));
    splitter->insertWidget(index, controller->view());
    applyLimits(result);
    return result;
}

void SplitViewController::removeSplitViewItem(ViewController* controller)
{
    if (splitViewItem(controller))
        removeChildViewController(controller);
}

void SplitViewController::childViewControllerRemoved(ViewController* child)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
        [child](const std::unique_ptr<SplitViewItem>& item) { return item->viewController() == child; });
    if (found == m_items.end())
        return;
    // Null when the child is being destroyed: its destructor deletes the view before it reports
    // the removal.
    if (QWidget* view = child->viewIfLoaded()) {
        // Hidden while still a child, so it disappears with the tree it belonged to.
        view->hide();
        // Without this the splitter would still own the view and delete it along with itself.
        view->setParent(nullptr);
    }
    // Destroys the item, so pointers to it handed out earlier end here.
    m_items.erase(found);
}

QList<SplitViewItem*> SplitViewController::splitViewItems() const
{
    QList<SplitViewItem*> result;
    for (const auto& item : m_items)
        result.append(item.get());
    return result;
}

SplitViewItem* SplitViewController::splitViewItem(ViewController* controller) const
{
    for (const auto& item : m_items) {
        if (item->viewController() == controller)
            return item.get();
    }
    return nullptr;
}

int SplitViewController::indexOf(const SplitViewItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == item)
            return int(i);
    }
    return -1;
}

void SplitViewController::applyLimits(SplitViewItem* item)
{
    auto* splitter = qobject_cast<QSplitter*>(viewIfLoaded());
    const int index = indexOf(item);
    ViewController* controller = item->viewController();
    if (!splitter || index < 0 || !controller)
        return;
    QWidget* view = controller->view();
    const int minimum = qRound(item->minimumThickness());
    const int maximum = item->maximumThickness() < 0 ? QWIDGETSIZE_MAX : qRound(item->maximumThickness());
    if (splitter->orientation() == Qt::Horizontal) {
        view->setMinimumWidth(minimum);
        // A maximum below the minimum gives way: a minimum of 300 with a maximum of 200 fixes the
        // pane at 300.
        view->setMaximumWidth(std::max(minimum, maximum));
    } else {
        view->setMinimumHeight(minimum);
        view->setMaximumHeight(std::max(minimum, maximum));
    }
    // A collapsed pane stays collapsible even when the user may not collapse it, or the splitter
    // would bring it back to its minimum size.
    splitter->setCollapsible(index, item->canCollapse() || item->isCollapsed());
}

void SplitViewController::applyCollapsed(SplitViewItem* item)
{
    QSplitter* splitter = splitView();
    const int index = indexOf(item);
    if (!splitter || index < 0)
        return;
    QList<int> sizes = splitter->sizes();
    if (index >= sizes.size())
        return;
    // The space a pane gives up or takes goes to or comes from its next neighbour (the
    // previous one for the last pane).
    const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
    // With sizes 200 and 600, collapsing the first pane remembers 200 and gives 0 and 800; opening
    // it takes 200 back from the neighbour, giving 200 and 600 again.
    if (item->isCollapsed()) {
        if (sizes[index] > 0)
            item->m_thicknessBeforeCollapse = sizes[index];
        splitter->setCollapsible(index, true);
        if (neighbour >= 0)
            sizes[neighbour] += sizes[index];
        sizes[index] = 0;
    } else {
        int wanted = std::max(item->m_thicknessBeforeCollapse, qRound(item->minimumThickness()));
        // With neither a remembered thickness nor a minimum, the view's size hint decides, and at
        // least 1 because 0 would leave the pane closed.
        if (wanted <= 0 && item->viewController()) {
            const QSize hint = item->viewController()->view()->sizeHint();
            wanted = std::max(1, splitter->orientation() == Qt::Horizontal ? hint.width() : hint.height());
        }
        if (item->maximumThickness() >= 0)
            wanted = std::min(wanted, qRound(item->maximumThickness()));
        if (neighbour >= 0)
            sizes[neighbour] = std::max(0, sizes[neighbour] - wanted);
        sizes[index] = wanted;
        splitter->setCollapsible(index, item->canCollapse());
    }
    splitter->setSizes(sizes);
    // setSizes() does not emit splitterMoved, so syncCollapsedFlags() does not run for this change
    // and the signal is sent here.
    Q_EMIT itemCollapsedChanged(item);
}

void SplitViewController::syncCollapsedFlags()
{
    auto* splitter = qobject_cast<QSplitter*>(viewIfLoaded());
    if (!splitter)
        return;
    const QList<int> sizes = splitter->sizes();
    for (size_t i = 0; i < m_items.size() && int(i) < sizes.size(); ++i) {
        SplitViewItem* item = m_items[i].get();
        const bool collapsed = sizes[int(i)] == 0;
        if (collapsed && !item->m_collapsed)
            item->m_thicknessBeforeCollapse = std::max(item->m_thicknessBeforeCollapse, 1);
        const bool changed = item->m_collapsed != collapsed;
        // Written directly, since setCollapsed() would call applyCollapsed() and resize the panes
        // again in the middle of a drag.
        item->m_collapsed = collapsed;
        if (changed)
            Q_EMIT itemCollapsedChanged(item);
    }
}

void SplitViewController::setPosition(qreal position, int dividerIndex)
{
    QSplitter* splitter = splitView();
    if (!splitter || dividerIndex < 0 || dividerIndex + 1 >= int(m_items.size()))
        return;
    QList<int> sizes = splitter->sizes();
    const int current = qRound(dividerPosition(dividerIndex));
    int delta = qRound(position) - current;
    SplitViewItem* before = m_items[size_t(dividerIndex)].get();
    SplitViewItem* after = m_items[size_t(dividerIndex) + 1].get();
    // Keep both panes within their limits.
    const auto limit = [](const SplitViewItem* item, int size) {
        size = std::max(size, qRound(item->minimumThickness()));
        if (item->maximumThickness() >= 0)
            size = std::min(size, qRound(item->maximumThickness()));
        return size;
    };
    // Only the two panes beside the divider share out their space. From 200 and 600, a move to 250
    // asks for 250 and 550; if the second pane has a minimum of 600, it gets 600 and the first
    // goes back to 200.
    const int total = sizes[dividerIndex] + sizes[dividerIndex + 1];
    int first = limit(before, sizes[dividerIndex] + delta);
    int second = limit(after, total - first);
    first = total - second;
    sizes[dividerIndex] = std::max(0, first);
    sizes[dividerIndex + 1] = std::max(0, second);
    splitter->setSizes(sizes);
    // Called by hand because setSizes() does not report through splitterMoved; a pane squeezed to
    // zero would otherwise keep its old flag.
    syncCollapsedFlags();
}

qreal SplitViewController::dividerPosition(int dividerIndex)
{
    QSplitter* splitter = splitView();
    if (!splitter || dividerIndex < 0 || dividerIndex + 1 >= splitter->count())
        return 0;
    const QList<int> sizes = splitter->sizes();
    int position = 0;
    for (int i = 0; i <= dividerIndex; ++i)
        position += sizes[i];
    // Counts the handles before this divider but not its own: sizes 100, 200 and 300 with 5-pixel
    // handles put divider 1 at 100 + 200 + 5 = 305.
    return position + dividerIndex * splitter->handleWidth();
}

qreal SplitViewController::dividerThickness()
{
    QSplitter* splitter = splitView();
    return splitter ? splitter->handleWidth() : 0;
}

void SplitViewController::toggleSidebar()
{
    for (const auto& item : m_items) {
        if (item->behavior() == SplitViewItem::Behavior::Sidebar) {
            // Uses the setter so the thickness is remembered and the signal sent.
            item->setCollapsed(!item->isCollapsed());
            return;
        }
    }
}

} // namespace tw
