/*
 * Starts the whole application on a copy of a sample script and moves a card from the bin into the
 * editor by calling the drag and drop methods directly, without mouse events. The text, the
 * document's binned objects and the bin table's rows are compared after the drop and again after
 * one undo, since all three have to change together.
 */
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "platform/DocumentController.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Window.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "sideboard/BinViewController.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tw;
using namespace Qt::StringLiterals;

namespace BinDragRoadTests {

// A card of an opened document's bin, dragged into the editor as a move, lands in the text and
// leaves the bin; one undo in the window puts both back.
TEST(BinDragRoadTest, ABinCardMovedIntoTheEditorLeavesTheBin)
{
    HideableToolbarView::setAnimationDurationScale(0);
    // Declared before the application so that it is destroyed after it; the caches and the opened
    // script lie in this folder.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"blocks.fountain"_s);
    // The test edits the document, so it opens a copy and leaves the shared sample as it is.
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(u"documents/blocks.fountain"_s), path));

    LaunchedApplication application(folder.filePath(u"caches"_s));
    AppDelegate& delegate = application.delegate;

    const ShownDocument shown = ShownDocument::open(delegate, path);
    ASSERT_TRUE(shown.view && shown.view->engine());
    const QPointer<Document> document = shown.document;
    const QStringList cards = { u"First card"_s, u"Second card\nwith two lines"_s };
    // The expected cards are those stored in the sample file. The later checks build on this
    // order, with the first card dragged and the last one left.
    ASSERT_EQ(document->binnedObjects(), cards);
    const QPointer<Window> window = shown.window;

    auto* bin = shown.controller->findChild<BinViewController*>();
    ASSERT_TRUE(bin);
    ASSERT_TRUE(bin->view());
    ASSERT_EQ(bin->tableView()->model()->rowCount(), 2);
    TWTextView* editor = shown.view;
    const QString text = editor->engine()->string();

    // The drag as the table starts it, and the drop as the editor receives it.
    const std::optional<QString> dragged = bin->model().beginDraggingRow(0);
    // An empty optional is unequal to the card, so the test stops here before the value is
    // dereferenced below.
    ASSERT_EQ(dragged, cards.first());
    // Position 0 puts the card ahead of the script, where startsWith() finds it.
    editor->dropBinCard(*dragged, 0, true, bin->tableView()->actionDelegate());
    EXPECT_TRUE(editor->engine()->string().startsWith(u"First card"_s));
    EXPECT_EQ(document->binnedObjects(), QStringList { cards.last() });
    EXPECT_EQ(bin->tableView()->model()->rowCount(), 1);

    // A single call has to restore both sides; if the insertion and the removal were separate
    // steps, one of the checks below would fail.
    document->undoManager()->undo();
    EXPECT_EQ(editor->engine()->string(), text);
    EXPECT_EQ(document->binnedObjects(), cards);
    EXPECT_EQ(bin->tableView()->model()->rowCount(), 2);

    EXPECT_TRUE(window->performClose());
}

} // namespace BinDragRoadTests
