#pragma once

#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

namespace tw {

// Collects the edits made while it lives into one undo step of `engine`'s undo manager (none
// when the engine has no manager) and ends the typing run before them, so a command never
// merges into typed text. Scopes nest; only the outermost forms the step.
class EditStep {
public:
    explicit EditStep(TextEngine& engine, const QString& actionName = QString())
        : m_undoManager(engine.undoManager())
    {
        engine.breakUndoCoalescing();
        if (m_undoManager)
            m_undoManager->beginUndoGrouping(actionName);
    }
    ~EditStep()
    {
        if (m_undoManager)
            m_undoManager->endUndoGrouping();
    }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

private:
    UndoManager* m_undoManager;
};

} // namespace tw
