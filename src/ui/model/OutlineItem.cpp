/*
 * Stores kind, title and row; a new item has no children.
 */
#include "ui/model/OutlineItem.h"

namespace tw {

OutlineItem::OutlineItem(OutlineItemType type, const QString& title, qint64 row)
    : m_type(type)
    , m_title(title)
    , m_row(row)
{
}

} // namespace tw
