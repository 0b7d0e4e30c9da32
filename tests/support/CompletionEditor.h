#pragma once

#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "support/ManualTimerScheduler.h"
#include "text/model/CompletionTrigger.h"
#include "text/model/TextEngine.h"

#include <QString>

#include <memory>

namespace TestSupport {

// An engine over `text` with the caret at `caret` (the end when negative) and a completion
// trigger in Fountain mode on it, its timers run by hand.
class CompletionEditor {
public:
    explicit CompletionEditor(const QString& text, qsizetype caret = -1)
        : storage(std::make_shared<tw::TextStorage>())
    {
        storage->setString(text);
        engine = std::make_unique<tw::TextEngine>(storage, &undo);
        engine->setSelectedRange(tw::Range(caret < 0 ? text.size() : caret, 0));
        trigger.setEngine(engine.get());
        trigger.setFountainMode(true);
    }

    std::shared_ptr<tw::TextStorage> storage;
    tw::UndoManager undo;
    std::unique_ptr<tw::TextEngine> engine;
    ManualTimerScheduler timers;
    tw::CompletionTrigger trigger { &timers };
};

} // namespace TestSupport
