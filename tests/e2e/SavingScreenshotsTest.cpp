/*
 * Drives a launched application through the life of one untitled document: it types a line, opens
 * the first menu, asks the window to close and dismisses the alert. Three screen pictures are
 * taken along the way, each after polling until the state it shows is up. The steps depend on
 * their order, since the typed text is what marks the document edited before the close is
 * requested.
 */
#include "LaunchedApplication.h"
#include "ScreenShots.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/DocumentController.h"
#include "platform/Mnemonics.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Window.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace SavingScreenshotTests {

// Not a check: pictures of the saving roads for review. Runs only when TW_SHOTS_DIR names the
// folder to write them to (on a real X display, such as Xvfb with a window manager).
TEST(SavingScreenshots, EditedTitleFileMenuAndSaveChangesAlert)
{
    const QString shots = qEnvironmentVariable("TW_SHOTS_DIR");
    // An unset variable and an empty one both read as empty here, so either one skips.
    if (shots.isEmpty())
        GTEST_SKIP() << "set TW_SHOTS_DIR to take the pictures";
    QDir().mkpath(shots);
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    // Declared before the application so that it is destroyed after it; the autosave and cache
    // paths both lie inside.
    QTemporaryDir folder;
    DocumentController::shared().setAutosaveFolder(folder.filePath(QStringLiteral("autosave")));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    application.delegate.newFountainDocument();
    const ShownDocument shown = ShownDocument::of(DocumentController::shared().documents().value(0));
    ASSERT_TRUE(shown.view);
    MainWindowController* controller = shown.controller;
    Window* window = shown.window;
    window->resize(1100, 700);
    window->move(60, 40);
    shown.typeAtEnd(QStringLiteral("INT. LIGHTHOUSE - NIGHT"));
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->title() == u"Untitled — Edited"; }));
    shootScreen(shots, QStringLiteral("edited-title.png"));

    QMenuBar* bar = controller->menuBar();
    ASSERT_TRUE(bar);
    QAction* file = bar->actions().value(0);
    bar->setActiveAction(file);
    ASSERT_TRUE(TestSupport::waitFor([&] { return file->menu() && file->menu()->isVisible(); }));
    shootScreen(shots, QStringLiteral("file-menu.png"));
    // An open popup would otherwise still be on screen in the alert picture.
    file->menu()->close();

    window->performClose();
    // Filled in by the polling lambda, which searches again on each pass because the alert may not
    // exist yet, and used afterwards to reach the buttons.
    QMessageBox* box = nullptr;
    ASSERT_TRUE(TestSupport::waitFor([&] {
        box = window->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    shootScreen(shots, QStringLiteral("save-changes-alert.png"));
    // "Don't Save": the window goes and leaves nothing behind.
    for (QAbstractButton* button : box->buttons()) {
        // Button text may carry a shortcut marker: "&Don't Save" would not match as it stands.
        if (Mnemonics::plain(button->text()) == u"Don't Save")
            button->click();
    }
    // EXPECT rather than ASSERT, so a timeout here still reaches the reset below.
    EXPECT_TRUE(
        TestSupport::waitFor([&] { return DocumentController::shared().documents().isEmpty(); }, 3000));
    // The shared controller outlives this test, while the temporary folder is deleted on return.
    DocumentController::shared().setAutosaveFolder(QString());
}

} // namespace SavingScreenshotTests
