/*
 * Checks a registry that maps a storyboard name and a scene identifier to a factory. A lookup runs
 * the factory and hands the new controller to the caller; the typed form also checks its class.
 * Failed lookups return null, and LogCapture shows which of them are reported in the log.
 */
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/WindowController.h"

#include <gtest/gtest.h>

#include "LogCapture.h"

using namespace tw;
using namespace Qt::StringLiterals;

TEST(SceneRegistryTest, BuildsRegisteredScenesByStoryboardAndIdentifier)
{
    SceneRegistry registry;
    int made = 0;
    // Factories may return different controller classes, as the next one does; the counter shows
    // how often this one runs.
    registry.registerScene(u"Sideboard"_s, u"Navigator"_s, [&made] {
        ++made;
        auto controller = std::make_unique<ViewController>();
        controller->setObjectName(u"navigator"_s);
        return controller;
    });
    registry.registerScene(
        u"Document"_s, u"Document Window Controller"_s, [] { return std::make_unique<WindowController>(); });
    // Registered under the empty identifier, which makes it the scene a lookup without an
    // identifier finds.
    registry.registerScene(u"Sprint"_s, {}, [] { return std::make_unique<ViewController>(); });

    // Each lookup makes a new controller that the caller owns.
    std::unique_ptr<ViewController> first
        = registry.instantiateController<ViewController>(u"Sideboard"_s, u"Navigator"_s);
    std::unique_ptr<ViewController> second
        = registry.instantiateController<ViewController>(u"Sideboard"_s, u"Navigator"_s);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->objectName(), u"navigator"_s);
    EXPECT_EQ(made, 2);

    EXPECT_NE(
        registry.instantiateController<WindowController>(u"Document"_s, u"Document Window Controller"_s),
        nullptr);
    // The initial scene of a storyboard has the empty identifier.
    EXPECT_NE(registry.instantiateController<ViewController>(u"Sprint"_s), nullptr);
    EXPECT_TRUE(registry.contains(u"Sprint"_s));

    // A scene of another class than the caller expects gives nothing, without a warning.
    EXPECT_EQ(registry.instantiateController<WindowController>(u"Sideboard"_s, u"Navigator"_s), nullptr);
    // The factory did run for the mismatched request: the class is known only once the controller
    // exists, so a wrong guess still costs a construction and its side effects.
    EXPECT_EQ(made, 3);
}

TEST(SceneRegistryTest, UnknownScenesGiveNothingAndOneWarning)
{
    SceneRegistry registry;
    // Captures from before the registration, so a warning from registerScene would show up in the
    // first list taken.
    LogCapture log;
    registry.registerScene(u"Sideboard"_s, u"Bin"_s, [] { return std::make_unique<ViewController>(); });

    EXPECT_EQ(registry.instantiate(u"Sideboard"_s, u"Navigator"_s), nullptr);
    // Comparing the whole list proves that the lookup logged exactly one message, and taking it
    // empties the log for the next lookup.
    EXPECT_EQ(log.take(), QStringList { u"No scene Navigator in storyboard Sideboard"_s });
    // Names are exact: case and the storyboard both count.
    EXPECT_EQ(registry.instantiate(u"Sideboard"_s, u"bin"_s), nullptr);
    EXPECT_EQ(log.take(), QStringList { u"No scene bin in storyboard Sideboard"_s });
    EXPECT_EQ(registry.instantiate(u"Document"_s, u"Bin"_s), nullptr);
    EXPECT_EQ(log.take(), QStringList { u"No scene Bin in storyboard Document"_s });
    // Having a registered scene does not give a storyboard an initial one; the missing empty
    // identifier has a message of its own.
    EXPECT_EQ(registry.instantiate(u"Sideboard"_s), nullptr);
    EXPECT_EQ(log.take(), QStringList { u"No initial scene in storyboard Sideboard"_s });

    // After removal the lookup fails just as for a scene that was never registered.
    registry.removeScene(u"Sideboard"_s, u"Bin"_s);
    EXPECT_EQ(registry.instantiate(u"Sideboard"_s, u"Bin"_s), nullptr);
    EXPECT_EQ(log.take(), QStringList { u"No scene Bin in storyboard Sideboard"_s });
}
