/*
 * Decodes the application's bundled callout list through a manager of its own and checks that it
 * holds at least one card and that no card's button would merely beep.
 */
#include "app/ApplicationResources.h"
#include "panels/model/CalloutTemplateManager.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tw;

namespace BundledCalloutsTests {

// The list the launch window falls back on must itself decode, or the fallback shows nothing.
TEST(BundledCalloutsTest, TheApplicationsOwnCardListDecodesAndEveryCardHasAWorkingButton)
{
    // The list is read from a Qt resource path (":/"), so the resources are loaded first.
    ApplicationResources::load();
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    // Defaults and cache lie in the temporary folder, away from the user's own.
    CalloutTemplateManager manager(
        nullptr, defaults, folder.filePath(QStringLiteral("JSON")), QStringLiteral(":/web/callouts.json"));
    ASSERT_TRUE(manager.loadDefaultJSON());
    ASSERT_FALSE(manager.templates().isEmpty());
    for (const CalloutTemplate& card : manager.templates()) {
        SCOPED_TRACE(card.name.value_or(QString()).toStdString());
        EXPECT_NE(card.buttonChoice(), CalloutTemplate::ButtonChoice::Beep);
    }
}

} // namespace BundledCalloutsTests
