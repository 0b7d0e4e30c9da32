#pragma once

#include <QtGlobal>

#include <optional>

namespace tw {

class NotificationCenter;
class UserDefaults;

// Turns the editor's zoom gestures into font-size steps and carries a step out on the stored
// editor font.
//
// A step is one point up (+1) or down (−1) of the "Editor Font" preference, kept between
// minimumPointSize and maximumPointSize. The gestures reach a step as follows:
// - a touchpad pinch adds up its scale changes from the moment it begins; every pinchStep of
//   spread gives one step up, every pinchStep of closing one step down; beginning and ending a
//   pinch start the count afresh;
// - a Ctrl-wheel adds up its angle; every wheelNotch (one notch of a common wheel) gives a step,
//   so a fine-grained wheel steps only once its small deltas make up a notch;
// - Ctrl+plus and Ctrl+minus are one step each (the caller decides that).
// Main thread only.
class EditorMagnification {
public:
    static constexpr qreal minimumPointSize = 6;
    static constexpr qreal maximumPointSize = 128;
    static constexpr qreal pinchStep = 0.2;
    static constexpr int wheelNotch = 120;

    // The pinch has begun or ended: what it spread so far no longer counts.
    void resetPinch() { m_pinch = 0; }
    // One change of a pinch by `scaleDelta` (a fraction of the current scale, positive when the
    // fingers spread); answers the steps it completes (usually 0 or ±1).
    int pinchChanged(qreal scaleDelta);
    // One Ctrl-wheel event of `angleDelta` eighths of a degree (positive away from the user);
    // answers the steps it completes.
    int wheelTurned(int angleDelta);

    // The size `pointSize` takes after `steps` steps, within the limits; none when it would not
    // change (already at the limit, or no step).
    static std::optional<qreal> steppedPointSize(qreal pointSize, int steps);
    // Applies `steps` to the font stored under "Editor Font" in `defaults`, stores the new font
    // and posts editorFontDidChange on `center`. Nothing happens, and false is answered, when
    // the preference holds no font or the size would not change.
    static bool stepEditorFont(int steps, UserDefaults& defaults, NotificationCenter& center);

private:
    qreal m_pinch = 0;
    int m_wheel = 0;
};

} // namespace tw
