/*
 * Opens one screenplay in the running application, picks a theme for it, opens four tool windows
 * and compares their palettes with the colours of the document's current theme. One lambda makes
 * the comparison and runs after each of the two picks. The document must be open before a pick,
 * which takes it and its window, and must outlive both comparisons, which read the theme through
 * it.
 */
#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "app/WindowManager.h"
#include "documents/Document.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "text/InsertionPoint.h"
#include "ui/model/ColorContrast.h"
#include "ui/model/OutlineItem.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePickerModel.h"
#include "window/HideableToolbarView.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tw;

namespace ThemedWindowsRoadTests {

// The windows of standard controls opened from the menus (Characters, Gender Analysis,
// Preferences, the writing report) take the colours of the dark theme picked in the document
// window, and follow a later pick back to a light one while they stay open.
TEST(ThemedWindowsRoadTest, ToolWindowsFollowThePickedTheme)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    // Declared before the application, so it is destroyed, and the folder removed, only after the
    // application that was given a cache path inside it.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"walk.fountain"_qs);
    ASSERT_NO_FATAL_FAILURE(
        TestSupport::writeFile(path, "INT. KITCHEN - NIGHT\n\nMARA\nIt is late.\n\nTOM\nLet us walk.\n"));
    LaunchedApplication application(folder.filePath(u"caches"_qs));
    AppDelegate& delegate = application.delegate;
    const ShownDocument shown = ShownDocument::open(delegate, path);
    ASSERT_TRUE(shown.view);
    // A QPointer turns null when its object is destroyed, which the last wait relies on.
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    MainSplitViewController* split = shown.split;

    ThemePickerModel picker;
    ASSERT_TRUE(picker.select(OutlineItem(OutlineItemType::Theme, u"Midnight"_qs, 0), document, window));

    delegate.openCharactersPanel();
    delegate.openPreferences();
    delegate.openReport();
    split->showGenderAnalysis();
    // The controllers are read once, after the windows are opened, and both checks use these same
    // pointers.
    const struct {
        const char* name;
        WindowController* controller;
    } windows[] = {
        { "Characters", delegate.charactersWindowController() },
        { "Preferences", delegate.preferencesWindowController() },
        { "report", delegate.reportWindowManager().windowController() },
        { "Gender Analysis", split->genderWindowController() },
    };
    // A failed ASSERT in here returns from the lambda only, so the test goes on to its next step.
    const auto check = [&](const char* theme) {
        const Theme& colors = *ThemeController::forDocument(*document)->currentTheme();
        // Without this, a pick that changed nothing would compare the windows with the old theme
        // and pass.
        ASSERT_EQ(colors.name(), QString::fromUtf8(theme));
        for (const auto& row : windows) {
            ASSERT_TRUE(row.controller && row.controller->window()) << row.name;
            const QPalette palette = row.controller->window()->palette();
            EXPECT_EQ(palette.color(QPalette::Window), colors.sidebarBackgroundColor())
                << theme << ", " << row.name;
            EXPECT_EQ(palette.color(QPalette::Base), colors.backgroundColor()) << theme << ", " << row.name;
            EXPECT_GE(
                ColorContrast::ratio(palette.color(QPalette::WindowText), palette.color(QPalette::Window)),
                ColorContrast::readableRatio)
                << theme << ", " << row.name;
            EXPECT_GE(ColorContrast::ratio(palette.color(QPalette::Text), palette.color(QPalette::Base)),
                ColorContrast::readableRatio)
                << theme << ", " << row.name;
        }
    };
    check("Midnight");
    ASSERT_TRUE(picker.select(OutlineItem(OutlineItemType::Theme, u"Parchment"_qs, 0), document, window));
    // No wait comes before this, so the open windows must have their new palettes once select
    // returns.
    check("Parchment");

    split->closeGenderAnalysisWindow();
    EXPECT_TRUE(window->performClose());
    // Destruction may come after the close returns, so this allows it up to 3000 ms.
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

} // namespace ThemedWindowsRoadTests
