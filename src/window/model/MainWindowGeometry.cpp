/*
 * Works out a new window's frame from stored defaults and the screen: a requested size is cut to
 * the visible area, then placed by its bottom-left origin, because y grows upwards. Stepping aside
 * from other windows and enforcing a minimum size are separate calls that take their input as
 * arguments. Nothing is written to the defaults here.
 */
#include "window/model/MainWindowGeometry.h"

#include <cmath>

#include "common/Global.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace tw {

const QString& MainWindowGeometry::windowWidthKey()
{
    static const QString key = QStringLiteral("WindowWidth");
    return key;
}

const QString& MainWindowGeometry::windowHeightKey()
{
    static const QString key = QStringLiteral("WindowHeight");
    return key;
}

double MainWindowGeometry::widthForColumnWidthIndex(qint64 index)
{
    switch (index) {
    case 0:
        return 950;
    case 1:
        return 1100;
    case 2:
        return 1300;
    default:
        return 300;
    }
}

bool MainWindowGeometry::hasStoredSize(const UserDefaults& defaults)
{
    // One value alone does not count: a stored width without a height falls back to the column
    // width index and the default height.
    return defaults.objectForKey(windowWidthKey()).isValid()
        && defaults.objectForKey(windowHeightKey()).isValid();
}

QSizeF MainWindowGeometry::requestedSize(const UserDefaults& defaults)
{
    if (hasStoredSize(defaults))
        return QSizeF(defaults.doubleForKey(windowWidthKey()), defaults.doubleForKey(windowHeightKey()));
    const qint64 index = defaults.integerForKey(Global::UserDefaults::columnWidthIndex());
    return QSizeF(widthForColumnWidthIndex(index), defaultHeight);
}

QSizeF MainWindowGeometry::limitedToScreen(const QSizeF& size, const QRectF& visibleFrame)
{
    if (visibleFrame.isEmpty())
        return size;
    return QSizeF(
        std::min(size.width(), visibleFrame.width()), std::min(size.height(), visibleFrame.height()));
}

QSizeF MainWindowGeometry::limitedSize(const QSizeF& size, const QSizeF& minimum, const QRectF& visibleFrame)
{
    // The minimum comes first so that the screen has the last word: 300 x 2000 with a minimum of
    // 400 x 300 on a visible 1440 x 900 becomes 400 x 900.
    return limitedToScreen(size.expandedTo(minimum), visibleFrame);
}

QPointF MainWindowGeometry::initialOrigin(
    const QSizeF& size, const QRectF& screenFrame, const QRectF& visibleFrame)
{
    double x = screenFrame.x() + (screenFrame.width() - size.width()) * 0.5;
    const QRectF top = visibleFrame.isEmpty() ? screenFrame : visibleFrame;
    // The left edge is the outer bound, so a window wider than the visible frame starts at its
    // left and overhangs on the right.
    if (!visibleFrame.isEmpty())
        x = std::max(visibleFrame.left(), std::min(x, visibleFrame.right() - size.width()));
    // The origin is the bottom edge: a visible frame from y 40 with height 860 puts a window 600
    // high at 40 + 860 - 600 = 300.
    return QPointF(x, top.y() + top.height() - size.height());
}

QPointF MainWindowGeometry::cascadedOrigin(
    const QPointF& origin, const QSizeF& size, const QList<QPointF>& takenOrigins, const QRectF& visibleFrame)
{
    const auto taken = [&takenOrigins](const QPointF& point) {
        for (const QPointF& other : takenOrigins) {
            if (std::abs(other.x() - point.x()) <= 2 && std::abs(other.y() - point.y()) <= 2)
                return true;
        }
        return false;
    };
    QPointF candidate = origin;
    // The bound ends the search even when every candidate is taken; the last one is then used as
    // it is.
    for (int step = 0; step < 50 && taken(candidate); ++step) {
        // Frames are y-up: down is a smaller y.
        candidate += QPointF(cascadeStep, -cascadeStep);
        // QRectF names its edges for y-down, so top() is the smaller y, the lower edge on screen,
        // and bottom() the upper one. The restart corner may be taken too, in which case stepping
        // goes on from there.
        if (!visibleFrame.isEmpty()
            && (candidate.x() + size.width() > visibleFrame.right() || candidate.y() < visibleFrame.top()))
            candidate = QPointF(visibleFrame.left(), visibleFrame.bottom() - size.height());
    }
    return candidate;
}

QRectF MainWindowGeometry::initialFrame(
    const UserDefaults& defaults, const QRectF& screenFrame, const QRectF& visibleFrame)
{
    // The size must be final before placing, since both coordinates of the origin depend on it.
    const QSizeF size = limitedToScreen(requestedSize(defaults), visibleFrame);
    return QRectF(initialOrigin(size, screenFrame, visibleFrame), size);
}

} // namespace tw
