#pragma once

#include "platform/Range.h"
#include "platform/TimerScheduler.h"

#include <QColor>
#include <QObject>
#include <QVariant>
#include <optional>

namespace tw {

class EditorViewController;

// Flashes a range of an editor's text so that the eye finds it (a navigator row, a search hit):
// the range gets a highlight for 0.7 s, the caret goes to its start and the view brings it into
// sight, to the middle when it was not wholly shown. Main thread only.
class EditorFlash : public QObject {
    Q_OBJECT

public:
    static constexpr double duration = 0.7;

    EditorFlash(EditorViewController& editor, TimerScheduler& timers, QObject* parent = nullptr);

    // `request` is a map with "range" (a Range) and, for a highlight of the range's own
    // characters rather than of its whole lines, "exact". The range flashed before loses its
    // background at once. A request without a range, or with a range that raced an edit and
    // lies outside the text, flashes nothing. Needs the editor's engine and view.
    void flash(const QVariant& request, const QColor& color);
    // The range flashed now, until its highlight ends.
    std::optional<Range> flashedRange() const { return m_flashedRange; }

private:
    EditorViewController& m_editor;
    TimerScheduler& m_timers;
    std::optional<Range> m_flashedRange;
};

} // namespace tw
