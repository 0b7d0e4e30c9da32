/*
 * Hands a row's painting to the cell its callback returns and doesn't call the base class, so Qt's
 * own item background, text and selection are not drawn.
 */
#include "sideboard/NavigatorRowDelegate.h"

#include "sideboard/CustomCellView.h"

#include <QPainter>

namespace tw {

NavigatorRowDelegate::NavigatorRowDelegate(
    std::function<CustomCellView*(int row)> cellForRow, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_cellForRow(std::move(cellForRow))
{
}

void NavigatorRowDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!painter || !index.isValid() || !m_cellForRow)
        return;
    if (const CustomCellView* cell = m_cellForRow(index.row()))
        cell->paintCell(*painter, option.rect);
}

} // namespace tw
