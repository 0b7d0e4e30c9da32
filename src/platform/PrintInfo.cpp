/*
 * Wraps a Qt page layout and derives the paper's size and name from it. The default constructor
 * and the standard-size overload both end in the forPaper that takes a QPageSize, so upright
 * orientation and zero margins are set in one place.
 */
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
    return forPaper(QPageSize(size));
}

PrintInfo PrintInfo::forPaper(const QPageSize& paper)
{
    return PrintInfo(QPageLayout(paper, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
}

QSizeF PrintInfo::paperSize() const
{
    // The full rectangle ignores margins and follows the orientation: A4 gives 595 by 842 upright,
    // 842 by 595 in landscape.
    return m_layout.fullRect(QPageLayout::Point).size();
}

std::optional<QString> PrintInfo::paperName() const
{
    const QPageSize::PageSizeId id = m_layout.pageSize().id();
    if (id == QPageSize::Custom)
        return std::nullopt;
    // The ISO A and B papers lie in order in the enumeration, A0 to A10, then B0 to B10.
    if (id >= QPageSize::A0 && id <= QPageSize::A10)
        return QStringLiteral("iso-a") + QString::number(id - QPageSize::A0);
    if (id >= QPageSize::B0 && id <= QPageSize::B10)
        return QStringLiteral("iso-b") + QString::number(id - QPageSize::B0);
    if (id == QPageSize::Letter || id == QPageSize::Legal)
        return QStringLiteral("na-") + QPageSize::key(id).toLower();
    return QPageSize::key(id).toLower();
}

} // namespace tw
