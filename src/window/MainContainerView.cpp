/*
 * Lays the toolbar as a strip across the top and the tab container below a settable offset, again
 * after each change or resize. With an offset smaller than the toolbar's height the two overlap,
 * and the toolbar stays in front.
 */
#include "window/MainContainerView.h"

#include <QResizeEvent>

namespace tw {

MainContainerView::MainContainerView(QWidget* parent)
    : ContainerView(parent)
{
}

void MainContainerView::setToolbar(QWidget* toolbar)
{
    m_toolbar = toolbar;
    layoutChildren();
}

void MainContainerView::setTabContainer(QWidget* container)
{
    m_container = container;
    layoutChildren();
}

void MainContainerView::setContainerTopOffset(int offset)
{
    m_containerTopOffset = offset;
    layoutChildren();
}

void MainContainerView::resizeEvent(QResizeEvent* event)
{
    ContainerView::resizeEvent(event);
    layoutChildren();
}

void MainContainerView::layoutChildren()
{
    if (m_container) {
        // The height stops at 0: a view 20 high with an offset of 30 would otherwise ask for -10.
        m_container->setGeometry(
            0, m_containerTopOffset, width(), std::max(0, height() - m_containerTopOffset));
        m_container->lower();
    }
    if (m_toolbar) {
        m_toolbar->setGeometry(0, 0, width(), toolbarHeight);
        m_toolbar->raise();
    }
    Q_EMIT laidOut();
}

} // namespace tw
