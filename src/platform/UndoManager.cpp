/*
 * Keeps pairs of closures as commands on a QUndoStack and maps nested groups onto one stack macro.
 * registerUndo opens the macro at the first registration inside a group, and endUndoGrouping
 * closes it when the outermost level ends. m_groupingLevel counts the nesting, while
 * m_groupOpenOnStack tells whether the macro was begun, so a group can be open here and unknown to
 * the stack. undo and redo close groups first and raise a flag around the stack call, which makes
 * registerUndo drop what the closures register.
 */
#include "platform/UndoManager.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace tw {

namespace {

// An action that has already been performed when it is pushed, so the stack's first redo()
// (which QUndoStack::push calls) does nothing.
class ClosureCommand : public QUndoCommand {
public:
    ClosureCommand(std::function<void()> undo, std::function<void()> redo, const QString& text)
        : QUndoCommand(text)
        , m_undo(std::move(undo))
        , m_redo(std::move(redo))
    {
    }

    void undo() override
    {
        if (m_undo)
            m_undo();
    }

    void redo() override
    {
        if (m_performed) {
            m_performed = false;
            return;
        }
        if (m_redo)
            m_redo();
    }

private:
    std::function<void()> m_undo;
    std::function<void()> m_redo;
    // Cleared by the redo() that push makes, and never set again, so later calls run m_redo.
    bool m_performed = true;
};

} // namespace

UndoManager::UndoManager(QObject* parent)
    : QObject(parent)
    , m_stack(std::make_unique<QUndoStack>())
{
}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(
    std::function<void()> undo, std::function<void()> redo, const QString& actionName)
{
    if (m_undoing || m_redoing || !isUndoRegistrationEnabled())
        return;
    if (m_groupingLevel > 0 && !m_groupOpenOnStack) {
        // The group becomes a step only now that it holds something.
        m_stack->beginMacro(m_groupName);
        m_groupOpenOnStack = true;
    }
    // The stack takes ownership of the command and discards the steps that could still be redone.
    m_stack->push(new ClosureCommand(std::move(undo), std::move(redo), actionName));
    if (m_groupingLevel == 0)
        Q_EMIT actionRegistered();
}

void UndoManager::beginUndoGrouping(const QString& actionName)
{
    // Only the outermost call sets the name; the name given to a nested group is dropped.
    if (m_groupingLevel == 0) {
        m_groupName = actionName;
        m_groupOpenOnStack = false;
    }
    ++m_groupingLevel;
}

void UndoManager::endUndoGrouping()
{
    if (m_groupingLevel == 0)
        return;
    if (--m_groupingLevel > 0)
        return;
    if (m_groupOpenOnStack) {
        m_stack->endMacro();
        m_groupOpenOnStack = false;
        // After endMacro the index stands just past the finished macro, so index - 1 is the group
        // itself. It is named again because setActionName may have changed m_groupName since
        // beginMacro.
        const int index = m_stack->index();
        if (index > 0 && !m_groupName.isEmpty())
            const_cast<QUndoCommand*>(m_stack->command(index - 1))->setText(m_groupName);
        Q_EMIT actionRegistered();
    }
}

void UndoManager::closeGroups()
{
    while (m_groupingLevel > 0)
        endUndoGrouping();
}

void UndoManager::setActionName(const QString& actionName)
{
    if (m_groupingLevel > 0) {
        // An open group takes its name from here when it is closed.
        m_groupName = actionName;
        return;
    }
    const int index = m_stack->index();
    if (index > 0) {
        // The commands are this class's own and were never const; the stack only hands out
        // const pointers.
        const_cast<QUndoCommand*>(m_stack->command(index - 1))->setText(actionName);
    }
}

QString UndoManager::undoActionName() const
{
    return m_stack->undoText();
}

QString UndoManager::redoActionName() const
{
    return m_stack->redoText();
}

bool UndoManager::canUndo() const
{
    // QUndoStack::canUndo is false while a macro is open, yet undo() would close that group and
    // reverse it.
    return m_groupOpenOnStack || m_stack->canUndo();
}

bool UndoManager::canRedo() const
{
    return m_groupingLevel == 0 && m_stack->canRedo();
}

void UndoManager::undo()
{
    closeGroups();
    if (!m_stack->canUndo())
        return;
    m_undoing = true;
    m_stack->undo();
    m_undoing = false;
    Q_EMIT didUndo();
}

void UndoManager::redo()
{
    closeGroups();
    if (!m_stack->canRedo())
        return;
    m_redoing = true;
    m_stack->redo();
    m_redoing = false;
    Q_EMIT didRedo();
}

void UndoManager::disableUndoRegistration()
{
    ++m_disabledCount;
}

void UndoManager::enableUndoRegistration()
{
    if (m_disabledCount > 0)
        --m_disabledCount;
}

void UndoManager::removeAllActions()
{
    // The macro is ended directly rather than through endUndoGrouping, so no actionRegistered is
    // emitted for steps about to be cleared.
    if (m_groupOpenOnStack)
        m_stack->endMacro();
    m_groupingLevel = 0;
    m_groupOpenOnStack = false;
    m_groupName.clear();
    m_stack->clear();
}

} // namespace tw
