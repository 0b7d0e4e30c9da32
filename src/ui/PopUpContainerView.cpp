/*
 * Replaces the base class's painting with an empty handler.
 */
#include "ui/PopUpContainerView.h"

namespace tw {

PopUpContainerView::PopUpContainerView(QWidget* parent)
    : ContainerView(parent)
{
}

void PopUpContainerView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
}

} // namespace tw
