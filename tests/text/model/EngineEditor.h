#pragma once

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/Range.h"
#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

#include <QString>
#include <QUndoStack>
#include <memory>

// A text engine over a new document's text, with a selection, recording undo in the document's
// undo manager: what the editing rules run on in tests, without a view.
struct EngineEditor {
    EngineEditor(const QString& text, tw::Range selection)
    {
        document->textStorage()->setString(text);
        engine = std::make_unique<tw::TextEngine>(document->textStorage(), document->undoManager());
        engine->setSelectedRange(selection);
    }
    QString text() const { return engine->string(); }
    // The undo steps recorded so far.
    int steps() const { return document->undoManager()->stack()->count(); }
    void undo() { document->undoManager()->undo(); }

    std::unique_ptr<tw::Document> document = tw::Document::make();
    std::unique_ptr<tw::TextEngine> engine;
};
