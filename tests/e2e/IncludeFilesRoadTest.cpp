/*
 * Takes one menu command through a started application, from the menu item to the text in the
 * editor engine. The package is a temporary copy, and one window serves two rounds: a cancelled
 * dialog, then an accepted one. Each round waits for the dialog to appear, answers it with key
 * presses, waits for it to go and only then reads the text.
 */
#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/DocumentController.h"
#include "platform/widgets/Window.h"
#include "text/InsertionPoint.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace Qt::StringLiterals;

namespace IncludeFilesRoadTests {

namespace {

// Scans the top-level widgets, since triggering the menu item hands back no dialog. Hidden dialogs
// are skipped, so one that is closed but not yet deleted already counts as gone.
QFileDialog* shownFileDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// Format > Include Files… in a package asks with the platform's own file dialog; the file the
// writer picks there goes into the text as an include, and a cancelled dialog adds nothing.
TEST(IncludeFilesRoadTest, TheFileChosenInTheDialogIsIncluded)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"night-walk.tarnwick"_s);
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(u"e2e/night-walk.tarnwick"_s), path));
    const QString scene = folder.filePath(u"Scene.fountain"_s);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(scene, "INT. CELLAR - NIGHT\n"));

    LaunchedApplication application(folder.filePath(u"caches"_s));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    // A QPointer turns null when its object is destroyed, which the last wait relies on.
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    EditorViewController* editor = shown.editor;
    MainMenuController* menus = shown.menus();
    QAction* include = menus->itemTitled(u"Include Files…"_s);
    ASSERT_TRUE(include);

    // Cancelling comes first, while the text still has no include that could hide a wrong
    // insertion.
    for (const bool accept : { false, true }) {
        SCOPED_TRACE(accept ? "chosen" : "cancelled");
        const QString before = editor->engine()->string();
        // Triggering a disabled QAction does nothing, so the item's state is refreshed and checked
        // first.
        menus->validateMenuItems();
        ASSERT_TRUE(include->isEnabled());
        include->trigger();
        ASSERT_TRUE(TestSupport::waitFor([] { return shownFileDialog() != nullptr; }));
        QFileDialog* dialog = shownFileDialog();
        EXPECT_TRUE(dialog->isModal());
        if (accept) {
            // As a writer picks it: the name typed into the dialog's name field, then Return.
            dialog->setDirectory(folder.path());
            // Found by the object name Qt's own widget dialog gives its name field.
            auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
            ASSERT_TRUE(name);
            name->setFocus();
            QTest::keyClicks(name, u"Scene.fountain"_s);
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        ASSERT_TRUE(TestSupport::waitFor([] { return shownFileDialog() == nullptr; }));
        // Lets work queued by the closing dialog run before the text is read.
        QApplication::processEvents();
        if (accept) {
            EXPECT_TRUE(editor->engine()->string().contains(u"{{INCLUDE: Scene.fountain}}"_s))
                << editor->engine()->string().toStdString();
        } else {
            EXPECT_EQ(editor->engine()->string(), before);
        }
    }

    // The accepted round edited the document; clearing its change count lets the window close
    // without a question about saving.
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

} // namespace IncludeFilesRoadTests
