#include "platform/PrintInfo.h"

#include <QMarginsF>
#include <QRectF>

namespace tw {

PrintInfo::PrintInfo()
    : PrintInfo(forPaper(QPageSize::Letter))
{
}

PrintInfo::PrintInfo(const QPageLayout& layout)
    : m_layout(layout)
{
}

PrintInfo PrintInfo::forPaper(QPageSize::PageSizeId size)
{
    return PrintInfo(QPageLayout(QPageSize(size), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
}

QSizeF PrintInfo::paperSize() const
{
    return m_layout.fullRect(QPageLayout::Point).size();
}

} // namespace tw
