/*
 * Starts a page with its whole height free, and describes it as its elements between brackets, a
 * null one as an empty entry.
 */
#include "pagination/Page.h"

#include <QStringList>

namespace tw {

Page::Page(qreal height)
    : spaceLeftOnPage(height)
    , maxHeight(height)
{
}

QString Page::description() const
{
    QStringList lines;
    lines.reserve(elements.size());
    for (const PaginatedElementPtr& element : elements)
        lines.append(element ? element->description() : QString());
    return QStringLiteral("(\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n)");
}

} // namespace tw
