#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPropertyAnimation;

namespace tw {

// The small dot under the selected button of a row: a circle 4 points across, centred in the
// view, in `color`; nothing without a colour.
//
// centerDotWithView() moves the dot under a sibling view: centred horizontally, its bottom edge
// 3 points above the bottom of the common parent (the row lays out y-up), optionally animated.
class DotView : public QWidget {
    Q_OBJECT

public:
    explicit DotView(QWidget* parent = nullptr);

    std::optional<QColor> color() const { return m_color; }
    void setColor(const std::optional<QColor>& color);

    // `view` and the dot are expected to share a parent. Animated moves take
    // animationDuration() milliseconds; a new move replaces one still running.
    void centerDotWithView(QWidget* view, bool animated);

    // 200 ms unless changed; tests set 0.
    static int animationDuration();
    static void setAnimationDuration(int milliseconds);

    QSize sizeHint() const override { return QSize(8, 4); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_color;
    QPointer<QPropertyAnimation> m_animation;
};

} // namespace tw
