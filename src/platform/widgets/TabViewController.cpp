/*
 * Shows one child controller's view at a time in a QStackedWidget, with m_items in the same order
 * as the stack's pages and m_selectedIndex pointing into both. Later selections go through
 * setSelectedTabViewItemIndex(), while the first tab is selected by the insertion itself. Removal
 * arrives in childViewControllerRemoved(), which moves the selection away before the page and its
 * entry go.
 */
#include "platform/widgets/TabViewController.h"

#include <QStackedWidget>

namespace tw {

TabViewController::TabViewController(QObject* parent)
    : ViewController(parent)
{
}

TabViewController::~TabViewController() = default;

void TabViewController::loadView()
{
    setView(new QStackedWidget);
}

QStackedWidget* TabViewController::tabView()
{
    auto* stack = qobject_cast<QStackedWidget*>(view());
    Q_ASSERT_X(stack, "TabViewController", "the view of a tab view controller must be a QStackedWidget");
    return stack;
}

int TabViewController::addTabViewItem(
    ViewController* controller, const QString& label, const QString& identifier)
{
    return insertTabViewItem(controller, int(m_items.size()), label, identifier);
}

int TabViewController::insertTabViewItem(
    ViewController* controller, int index, const QString& label, const QString& identifier)
{
    QStackedWidget* stack = tabView();
    if (!controller || !stack)
        return -1;
    if (const int existing = indexOfTabViewItem(controller); existing >= 0)
        return existing;
    index = qBound(0, index, int(m_items.size()));
    addChildViewController(controller);
    m_items.insert(index, TabViewItem { controller, label, identifier });
    QWidget* page = controller->view();
    if (m_selectedIndex >= 0) {
        // Not selected: hidden on purpose before it enters the stack, so it never shows.
        page->hide();
        // The selected tab stays the same but moves up one: with tab 1 selected, inserting at 0
        // makes it tab 2.
        if (index <= m_selectedIndex)
            ++m_selectedIndex;
    }
    stack->insertWidget(index, page);
    // The first tab is selected here directly, so tabViewWillSelect() and tabViewDidSelect() do
    // not run for it; only the signal is sent.
    if (m_selectedIndex < 0) {
        m_selectedIndex = index;
        stack->setCurrentWidget(page);
        Q_EMIT selectedTabViewItemIndexChanged(m_selectedIndex);
    }
    return index;
}

void TabViewController::removeTabViewItem(ViewController* controller)
{
    if (indexOfTabViewItem(controller) >= 0)
        removeChildViewController(controller);
}

void TabViewController::childViewControllerRemoved(ViewController* child)
{
    const int index = indexOfTabViewItem(child);
    if (index < 0)
        return;
    const bool wasSelected = index == m_selectedIndex;
    // The switch happens while the leaving tab is still listed, so it takes the normal path with
    // hooks. Removing selected tab 1 of three selects 2 first; once the entry is gone, the shift
    // below turns that into 1, and the signal is sent for both values.
    if (wasSelected && m_items.size() > 1) {
        const int next = index + 1 < m_items.size() ? index + 1 : index - 1;
        setSelectedTabViewItemIndex(next);
    }
    if (QWidget* page = child->viewIfLoaded()) {
        page->hide();
        if (auto* stack = qobject_cast<QStackedWidget*>(viewIfLoaded()))
            stack->removeWidget(page);
        // removeWidget() leaves the stack as the page's parent, so the page is detached here or it
        // would be deleted with the stack.
        page->setParent(nullptr);
    }
    m_items.removeAt(index);
    if (m_items.isEmpty()) {
        m_selectedIndex = -1;
        Q_EMIT selectedTabViewItemIndexChanged(-1);
    } else if (index < m_selectedIndex) {
        --m_selectedIndex;
        Q_EMIT selectedTabViewItemIndexChanged(m_selectedIndex);
    }
}

QList<TabViewController::TabViewItem> TabViewController::tabViewItems() const
{
    return m_items;
}

int TabViewController::indexOfTabViewItem(const ViewController* controller) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].viewController == controller)
            return i;
    }
    return -1;
}

int TabViewController::indexOfTabViewItem(const QString& identifier) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        // Identifiers are not checked for duplicates; the first match wins.
        if (m_items[i].identifier == identifier)
            return i;
    }
    return -1;
}

ViewController* TabViewController::selectedViewController() const
{
    return m_selectedIndex >= 0 && m_selectedIndex < m_items.size() ? m_items[m_selectedIndex].viewController
                                                                    : nullptr;
}

void TabViewController::setSelectedTabViewItemIndex(int index)
{
    if (index < 0 || index >= m_items.size() || index == m_selectedIndex)
        return;
    QStackedWidget* stack = tabView();
    // Runs while m_selectedIndex still names the old tab, which the lookup of the leaving
    // controller below also relies on.
    tabViewWillSelect(index);
    if (ViewController* leaving = selectedViewController()) {
        if (QWidget* page = leaving->viewIfLoaded())
            page->hide();
    }
    m_selectedIndex = index;
    QWidget* entering = m_items[index].viewController->view();
    stack->setCurrentWidget(entering);
    // The stack shows its current page itself, but only while it shows; an explicit show
    // also clears the page's hidden mark for later.
    entering->show();
    tabViewDidSelect(index);
    Q_EMIT selectedTabViewItemIndexChanged(index);
}

} // namespace tw
