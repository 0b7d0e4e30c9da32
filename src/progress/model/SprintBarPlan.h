#pragma once

#include <QRectF>

namespace tw {

// What the sprint bar draws for a redraw rectangle (y-up coordinates, as the bar draws):
//
// - wider than InactiveWidth: the track over the whole rectangle, the filled part from the left
//   edge (percentComplete 0 fills InactiveWidth, 100 fills ActiveWidth), then either the
//   completion message and the post icon at the right end, or the remaining time;
// - unless complete: the start icon (stop icon while a sprint runs) in the icon square at the
//   left edge, white on a wide bar and in the bar's own colour on a collapsed one.
struct SprintBarPlan {
    static constexpr double InactiveWidth = 24;
    static constexpr double ActiveWidth = 160;

    enum class Icon {
        None,
        Start,
        Stop,
    };
    enum class Text {
        None,
        Time,
        Message,
    };

    bool drawsTrack = false;
    QRectF track;
    QRectF fill;
    Text text = Text::None;
    bool drawsPostIcon = false;
    QRectF postIcon;
    Icon icon = Icon::None;
    QRectF iconRect;
    bool whiteIcon = false;

    static double fillWidth(double percentComplete);
    static SprintBarPlan make(double barWidth, const QRectF& dirtyRect, double percentComplete,
        bool showCompleted, bool isActive, double iconWidth);
};

} // namespace tw
