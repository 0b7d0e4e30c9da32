/*
 * Marks a range of the editor's text with a highlight attribute, moves the caret and the view to
 * it, and takes the attribute off again from a timer callback. The request is checked in full
 * before the text gets a new attribute, so a refused one leaves caret and focus as they were.
 */
#include "editor/EditorFlash.h"

#include "editor/EditorViewController.h"
#include "platform/AttributedString.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"

#include <QPointer>
#include <QVariantMap>

namespace tw {

EditorFlash::EditorFlash(EditorViewController& editor, TimerScheduler& timers, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
    , m_timers(timers)
{
}

void EditorFlash::flash(const QVariant& request, const QColor& color)
{
    TextEngine* engine = m_editor.engine();
    TWTextView* view = m_editor.textView();
    if (!engine || !view)
        return;
    const qsizetype length = engine->length();
    if (m_flashedRange) {
        const Range earlier = m_flashedRange->intersection(Range(0, length));
        if (!earlier.isNotFound() && earlier.length > 0)
            engine->removeAttribute(AttributedString::Attributes::BackgroundColorKey, earlier);
    }
    if (request.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap map = request.toMap();
    const QVariant rangeValue = map.value(QStringLiteral("range"));
    if (!rangeValue.canConvert<Range>())
        return;
    const Range range = rangeValue.value<Range>();
    // The range is refused whole rather than cut: in a text of 12 characters, location 8 with
    // length 5 ends at 13 and flashes nothing, while length 4 passes.
    if (range.isNotFound() || range.location < 0 || range.length < 0 || range.end() > length)
        return;
    // Only the key's presence counts, so "exact" set to false still picks TWHighlight.
    const QString attribute = map.contains(QStringLiteral("exact")) ? QStringLiteral("TWHighlight")
                                                                    : QStringLiteral("TWHighlightFull");
    m_flashedRange = range;
    engine->addAttribute(attribute, color, range);
    // The caret is placed first because the check below judges visibility by the caret's
    // rectangle.
    engine->setSelectedRange(Range(range.location, 0));
    // A range that is not wholly on screen comes to the middle of the view, where the eye finds it.
    const QRect line = view->cursorRect();
    if (!view->viewport()->rect().contains(line))
        view->centerCursor();
    view->ensureCursorVisible();
    if (m_editor.window())
        view->setFocus();
    // The timer can outlast this object, so the callback holds it weakly and carries copies of the
    // attribute and range.
    QPointer<EditorFlash> self(this);
    m_timers.schedule(duration, [self, attribute, range] {
        TextEngine* current = self ? self->m_editor.engine() : nullptr;
        if (!current)
            return;
        // The text may have shrunk meanwhile: only what still exists is touched.
        const Range left = range.intersection(Range(0, current->length()));
        if (!left.isNotFound() && left.length > 0)
            current->removeAttribute(attribute, left);
        self->m_flashedRange.reset();
    });
}

} // namespace tw
