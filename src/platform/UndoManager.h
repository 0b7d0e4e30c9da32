#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QUndoStack;

namespace tw {

// The undo history of one document: actions registered as pairs of closures, optionally
// collected into groups that undo and redo as one step.
//
// An action is registered after it was performed: `undo` reverses it and `redo` performs it
// again. Registrations made while an action is being undone or redone are ignored, because
// every action already carries both directions.
//
// Groups nest; only the outermost group forms a step, and a group in which nothing was
// registered leaves no step behind. undo() and redo() close open groups first.
//
// Signals tell the owning document how its change count moves: actionRegistered when a new
// top-level step exists, didUndo and didRedo after a step was reversed or performed again.
// Main thread only.
class UndoManager : public QObject {
    Q_OBJECT

public:
    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    void registerUndo(
        std::function<void()> undo, std::function<void()> redo, const QString& actionName = QString());

    void beginUndoGrouping(const QString& actionName = QString());
    void endUndoGrouping();
    int groupingLevel() const { return m_groupingLevel; }

    // Names the open group, or else the most recent step.
    void setActionName(const QString& actionName);
    QString undoActionName() const;
    QString redoActionName() const;

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }

    // Calls nest: registration resumes after as many enable calls as there were disable calls.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disabledCount == 0; }

    // Forgets every step (after a revert, for instance) and closes open groups.
    void removeAllActions();
    // Asks whoever merges changes into the latest step (typing runs) to start a new step with
    // the next change: the document was saved, so that change must count as a new one.
    void breakCoalescing() { Q_EMIT coalescingBroken(); }

    // The stack behind the history, for undo views and actions; do not push onto it directly.
    QUndoStack* stack() const { return m_stack.get(); }

Q_SIGNALS:
    void actionRegistered();
    void didUndo();
    void didRedo();
    void coalescingBroken();

private:
    void closeGroups();

    std::unique_ptr<QUndoStack> m_stack;
    int m_groupingLevel = 0;
    bool m_groupOpenOnStack = false;
    QString m_groupName;
    int m_disabledCount = 0;
    bool m_undoing = false;
    bool m_redoing = false;
};

} // namespace tw
