#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tw {

class UserDefaults;

// Where a new document window goes and how large it is. Frames are y-up screen coordinates in
// device-independent pixels (see Window).
//
// Size: when both "WindowWidth" and "WindowHeight" hold a value (stored after the user resized a
// window, see WindowSizeRecorder), those; otherwise the width that "Column Width
// Index" stands for (0: 950, 1: 1100, 2: 1300, anything else: 300) and a height of 2000, which the screen
// then cuts down; the window itself never goes below its minimum (minimumWidth x minimumHeight, wider
// with the sideboard open), nor does a stored size make it (limitedSize). Position: centred
// horizontally on the main screen, its top edge at the top of the screen's visible area, stepped aside from a
// document window it would cover exactly (cascadedOrigin).
class MainWindowGeometry {
public:
    MainWindowGeometry() = delete;

    static constexpr double defaultHeight = 2000;
    // The smallest document window: the editor keeps a few words a line and a few lines.
    static constexpr int minimumWidth = 400;
    static constexpr int minimumHeight = 300;
    // How far each new window steps right and down from one it would cover.
    static constexpr double cascadeStep = 24;

    // The keys of the stored size ("WindowWidth", "WindowHeight"); WindowSizeRecorder writes them.
    static const QString& windowWidthKey();
    static const QString& windowHeightKey();

    // Whether both "WindowWidth" and "WindowHeight" hold a value.
    static bool hasStoredSize(const UserDefaults& defaults);

    static double widthForColumnWidthIndex(qint64 index);
    // The size the defaults ask for, before the screen limits it.
    static QSizeF requestedSize(const UserDefaults& defaults);
    // `size` cut down to fit inside `visibleFrame` (an empty frame limits nothing).
    static QSizeF limitedToScreen(const QSizeF& size, const QRectF& visibleFrame);
    // `size` at least `minimum` (the window's smallest frame, which a window manager may have
    // let the user go below) and at most `visibleFrame`, which wins where the two disagree.
    static QSizeF limitedSize(const QSizeF& size, const QSizeF& minimum, const QRectF& visibleFrame);
    // The frame origin of a window of `size`: x = screen x + (screen width − width) / 2, and
    // the window's top at the visible frame's top. A window wider than that leaves room for is
    // moved sideways into the visible frame (its left edge at the frame's left where it is wider
    // than the frame), so its title bar always starts inside the visible frame.
    static QPointF initialOrigin(const QSizeF& size, const QRectF& screenFrame, const QRectF& visibleFrame);
    // `origin` moved on by cascadeStep (right and down) while a window of `takenOrigins` stands
    // within 2 pixels of it, so a new window never hides one exactly. A step that would push
    // the window's right or bottom edge out of `visibleFrame` starts again from the visible
    // frame's top-left corner; at most 50 steps are taken.
    static QPointF cascadedOrigin(const QPointF& origin, const QSizeF& size,
        const QList<QPointF>& takenOrigins, const QRectF& visibleFrame);
    // All of the above.
    static QRectF initialFrame(
        const UserDefaults& defaults, const QRectF& screenFrame, const QRectF& visibleFrame);
};

} // namespace tw
