/*
 * Adds up pinch and wheel movements into whole font-size steps and applies steps to the stored
 * editor font. Pinch and wheel have separate counters, each keeping the part too small for a step.
 * Applying steps touches neither counter: the font is read from the preferences, then stored and
 * announced only when its size changes.
 */
#include "text/model/EditorMagnification.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "common/UserDefaultsHandler.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace tw {

int EditorMagnification::pinchChanged(qreal scaleDelta)
{
    if (!std::isfinite(scaleDelta))
        return 0;
    m_pinch += scaleDelta;
    // Whole steps leave the pinch; the rest waits for the next change.
    const int steps = int(m_pinch / pinchStep);
    m_pinch -= steps * pinchStep;
    return steps;
}

int EditorMagnification::wheelTurned(int angleDelta)
{
    m_wheel += angleDelta;
    // Integer division truncates toward zero: a sum of 300 gives 2 steps and leaves 60.
    const int steps = m_wheel / wheelNotch;
    m_wheel -= steps * wheelNotch;
    return steps;
}

std::optional<qreal> EditorMagnification::steppedPointSize(qreal pointSize, int steps)
{
    if (steps == 0 || !std::isfinite(pointSize))
        return std::nullopt;
    const qreal stepped = std::clamp(pointSize + steps, minimumPointSize, maximumPointSize);
    if (stepped == pointSize)
        return std::nullopt;
    return stepped;
}

bool EditorMagnification::stepEditorFont(int steps, UserDefaults& defaults, NotificationCenter& center)
{
    const QString& key = Global::UserDefaults::editorFont();
    std::optional<QFont> font = UserDefaultsHandler::fontFromData(defaults.dataForKey(key));
    if (!font)
        return false;
    // A font sized in pixels reports a point size of -1; 12 then stands in.
    const std::optional<qreal> size
        = steppedPointSize(font->pointSizeF() > 0 ? font->pointSizeF() : 12, steps);
    if (!size)
        return false;
    font->setPointSizeF(*size);
    // Stored before the post, so an observer that reads the preference finds the new font.
    defaults.set(key, UserDefaultsHandler::fontData(*font));
    center.post(NotificationName::editorFontDidChange());
    return true;
}

} // namespace tw
