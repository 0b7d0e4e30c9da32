#pragma once

#include <QWidget>

namespace tw {

// An overlay that never takes a click itself: a click on one of its visible child widgets
// reaches that child, a click anywhere else reaches the widgets behind the overlay. The side
// panels' placeholder (a text and a button over the panel) is one.
//
// hitTest() answers which direct child takes a point, by PassthroughHitTest: children back to
// front, hidden ones skipped, the first that answers wins. Qt's own event delivery is kept in
// step with it by a mask made of the visible children's areas (and none at all when no child
// shows), so clicks outside the children fall through. The mask also limits painting: the
// overlay draws nothing of its own outside its children.
class PassthroughView : public QWidget {
    Q_OBJECT

public:
    explicit PassthroughView(QWidget* parent = nullptr);

    // The direct child that takes a click at `point` (this view's coordinates), or nullptr.
    // A child answers when the point lies in its area (and in its mask, if it has one); a
    // child that is itself a PassthroughView answers only through one of its own children.
    QWidget* hitTest(const QPoint& point) const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateMask();
    QRegion takenRegion() const;
};

} // namespace tw
