/*
 * Exercises UndoManager through a small list whose every addition registers an undo and a redo
 * handler. The tests look at both the list and the manager's own state, to see that steps are
 * taken back in order, that nested groups count as one step, and that nothing is recorded while an
 * undo runs or registration is off.
 */
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tw;

namespace {

// A list edited through the undo manager the way the bin does it.
struct Cards {
    UndoManager undo;
    QStringList items;

    // The change is made first and then registered, so registering must not run the redo handler.
    // Undo simply removes the last item, which is the right card only while steps are undone in
    // reverse order. Both handlers hold `this`, so a Cards must not be copied or moved once it has
    // steps.
    void add(const QString& card)
    {
        items.append(card);
        undo.registerUndo(
            [this] { items.removeLast(); }, [this, card] { items.append(card); }, QStringLiteral("Add"));
    }
};

} // namespace

TEST(UndoManagerTest, UndoesAndRedoesStepByStep)
{
    Cards cards;
    int registered = 0;
    QObject::connect(&cards.undo, &UndoManager::actionRegistered, [&] { ++registered; });
    cards.add(QStringLiteral("a"));
    cards.add(QStringLiteral("b"));
    EXPECT_EQ(registered, 2);
    EXPECT_EQ(cards.undo.undoActionName(), QStringLiteral("Add"));

    cards.undo.undo();
    EXPECT_EQ(cards.items, QStringList { QStringLiteral("a") });
    EXPECT_TRUE(cards.undo.canRedo());
    cards.undo.redo();
    EXPECT_EQ(cards.items, QStringList({ QStringLiteral("a"), QStringLiteral("b") }));
    cards.undo.undo();
    cards.undo.undo();
    EXPECT_TRUE(cards.items.isEmpty());
    EXPECT_FALSE(cards.undo.canUndo());
    cards.undo.undo(); // nothing left: no effect
    EXPECT_TRUE(cards.items.isEmpty());
}

TEST(UndoManagerTest, GroupsFormOneStep)
{
    Cards cards;
    int registered = 0;
    QObject::connect(&cards.undo, &UndoManager::actionRegistered, [&] { ++registered; });
    cards.undo.beginUndoGrouping(QStringLiteral("Paste"));
    cards.add(QStringLiteral("a"));
    // The inner group has no name and closes without a signal. Only the end of the outermost group
    // registers the step, under the outer name, which is why the count goes from 0 straight to 1
    // for three cards.
    cards.undo.beginUndoGrouping();
    cards.add(QStringLiteral("b"));
    cards.undo.endUndoGrouping();
    cards.add(QStringLiteral("c"));
    EXPECT_EQ(registered, 0);
    cards.undo.endUndoGrouping();
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(cards.undo.undoActionName(), QStringLiteral("Paste"));
    cards.undo.undo();
    EXPECT_TRUE(cards.items.isEmpty());
    cards.undo.redo();
    EXPECT_EQ(cards.items.size(), 3);

    // A group in which nothing happened leaves no step.
    cards.undo.beginUndoGrouping(QStringLiteral("Nothing"));
    cards.undo.endUndoGrouping();
    EXPECT_EQ(cards.undo.undoActionName(), QStringLiteral("Paste"));

    // Undo closes an open group first.
    cards.undo.beginUndoGrouping();
    // The fourth card sits in a group that is never ended here. One undo closes that group and
    // takes the card out again, giving 3 items and level 0.
    cards.add(QStringLiteral("d"));
    cards.undo.undo();
    EXPECT_EQ(cards.items.size(), 3);
    EXPECT_EQ(cards.undo.groupingLevel(), 0);
}

TEST(UndoManagerTest, RegistrationPausesDuringUndoAndWhenDisabled)
{
    Cards cards;
    // An undo handler that registers its inverse, as platform-style code does.
    cards.items.append(QStringLiteral("x"));
    cards.undo.registerUndo(
        [&] {
            cards.items.removeLast();
            // Were this recorded, canUndo() would be true after the undo below.
            cards.undo.registerUndo([] {}, [] {});
        },
        [&] { cards.items.append(QStringLiteral("x")); });
    cards.undo.undo();
    EXPECT_FALSE(cards.undo.canUndo());
    EXPECT_TRUE(cards.undo.canRedo());

    // Disabling nests: two calls need two enabling calls, so registration is still off after the
    // first. The card "y" does enter the list, but leaves no step behind.
    cards.undo.disableUndoRegistration();
    cards.undo.disableUndoRegistration();
    cards.add(QStringLiteral("y"));
    cards.undo.enableUndoRegistration();
    EXPECT_FALSE(cards.undo.isUndoRegistrationEnabled());
    cards.undo.enableUndoRegistration();
    EXPECT_FALSE(cards.undo.canUndo());
    cards.add(QStringLiteral("z"));
    EXPECT_TRUE(cards.undo.canUndo());
    EXPECT_FALSE(cards.undo.canRedo()); // a new step drops the redo history

    cards.undo.removeAllActions();
    EXPECT_FALSE(cards.undo.canUndo());
}
