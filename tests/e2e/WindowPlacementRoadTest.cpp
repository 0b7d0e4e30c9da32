#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "pdf/PDFOutput.h"
#include "window/HideableToolbarView.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tw;
using namespace Qt::StringLiterals;

namespace WindowPlacementRoadTests {

// Each sheet and panel chosen from its menu opens over the middle of its document window, not
// where a new window would go (the screen's corner under a bare window manager).
TEST(WindowPlacementRoadTest, SheetsOpenCentredOverTheirWindow)
{
    HideableToolbarView::setAnimationDurationScale(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"hall.fountain"_s);
    ASSERT_NO_FATAL_FAILURE(
        TestSupport::writeFile(path, "INT. HALL - DAY\n\nANNA\nWhere were you?\n\nBEN\nOut.\n"));
    LaunchedApplication application(folder.filePath(u"caches"_s));
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    ASSERT_TRUE(shown.window && shown.view);
    ASSERT_TRUE(TestSupport::waitFor(
        [&] { return shown.document->cuesOnPages() && !shown.document->isBuildPending(); }, 30000));
    // Off the screen's corner, so that a sheet left where it was made would show.
    shown.window->setGeometry(60, 40, 740, 540);
    QCoreApplication::processEvents();

    MainMenuController* menus = shown.controller->menuController();
    for (const QString& title :
        { u"Title Page…"_s, u"Show Sessions"_s, u"Gender Analysis"_s, u"Compare…"_s }) {
        SCOPED_TRACE(qPrintable(title));
        menus->validateMenuItems();
        QAction* item = menus->itemTitled(title);
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
        ASSERT_TRUE(TestSupport::waitFor([&] { return shown.window->attachedSheet(); }));
        const QPointer<Window> sheet = shown.window->attachedSheet();
        ASSERT_TRUE(TestSupport::waitFor([&] { return sheet->isVisible(); }));
        QCoreApplication::processEvents();
        const QPoint offset = sheet->frameGeometry().center() - shown.window->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
        shown.window->endSheet(sheet);
        ASSERT_TRUE(TestSupport::waitFor([&] { return !shown.window->attachedSheet(); }));
    }
    shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(shown.window->performClose());
}

// With the sideboard open the window keeps room for its 264-point minimum and a usable editor
// column beside it: opening it in a narrow window widens the window; closing it lets the window
// narrow again.
TEST(WindowPlacementRoadTest, AnOpenSideboardLeavesTheEditorAUsableColumn)
{
    HideableToolbarView::setAnimationDurationScale(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"note.md"_s);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, "A few words.\n"));
    LaunchedApplication application(folder.filePath(u"caches"_s));
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    ASSERT_TRUE(shown.window && shown.split);
    shown.split->collapseSidebar();
    shown.window->resize(400, 300);
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.window->width(), 400);

    shown.split->openSidebar();
    QCoreApplication::processEvents();
    EXPECT_GE(shown.window->width(), 264 + 400);
    QWidget* editorColumn = shown.split->mainContainer()->view();
    EXPECT_GE(editorColumn->width(), 400);
    shown.window->resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_GE(shown.window->width(), 264 + 400) << "the window keeps room for both";

    shown.split->collapseSidebar();
    shown.window->resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.window->width(), 400);
    // New windows open with the sideboard as it was left: open, as it was before.
    shown.split->openSidebar();
    shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(shown.window->performClose());
}

} // namespace WindowPlacementRoadTests
