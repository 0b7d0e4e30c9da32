#pragma once

#include "documents/Document.h"
#include "editor/EditorViewController.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"

#include <QString>
#include <memory>

// An editor on its own, shown without a window, for the tests of the editor's collaborators.
namespace ShownEditor {

// `count` short scenes: a heading, a blank line, an action line and a blank line each.
inline QString scenes(int count)
{
    QString text;
    for (int scene = 1; scene <= count; ++scene)
        text += u"INT. ROOM %1 - DAY\n\nA person waits.\n\n"_qs.arg(scene);
    return text;
}

// An editor of 700 × 420 points on `timers`, showing `document`, once it has appeared (null when
// it never does).
inline std::unique_ptr<tw::EditorViewController> shownEditor(
    tw::Document& document, ManualTimerScheduler& timers)
{
    auto editor = std::make_unique<tw::EditorViewController>(&timers);
    editor->setRepresentedObject(&document);
    editor->view()->resize(700, 420);
    editor->view()->show();
    if (!TestSupport::waitFor([&] { return editor->isViewAppeared() && editor->textView(); }))
        return nullptr;
    return editor;
}

} // namespace ShownEditor
