/*
 * Gives the splitter a handle width of zero at construction.
 */
#include "ui/DividerlessSplitView.h"

namespace tw {

DividerlessSplitView::DividerlessSplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(0);
}

} // namespace tw
