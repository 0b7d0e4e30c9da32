/*
 * Runs the whole bin panel against a real document: cards are shown, removed, previewed, added and
 * dropped, and the document's card list is compared after each action. Data flows both ways. The
 * panel writes its changes into the document, and it rebuilds its rows after undo, redo or a
 * sidebar notification. The Panel helper shows the controller's view and waits until it has
 * appeared, so keys, drops and popovers reach live widgets. Deleting and dropping can be undone,
 * while adding an empty card leaves no undo step.
 */
#include "sideboard/BinViewController.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "sideboard/BinCellView.h"
#include "sideboard/BinNewItemButton.h"
#include "sideboard/BinQuickLookViewController.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/TWBinTableView.h"
#include "ui/ActivatableButton.h"
#include "ui/GoalCancel.h"
#include "ui/TWPopover.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace BinViewControllerTests {

struct Panel {
    // Cards are put in before the panel gets the document, so the first load already shows them.
    // The zero delay keeps tests from waiting for the preview, and the wait at the end makes sure
    // the view is up before input is sent.
    explicit Panel(const QStringList& cards)
    {
        document->setBinnedObjects(cards);
        panel->setQuickLookDelay(0);
        panel->setRepresentedObject(document.get());
        panel->view()->resize(260, 500);
        panel->view()->show();
        EXPECT_TRUE(TestSupport::waitFor([&] { return panel->isViewAppeared(); }));
    }
    // An open preview is closed while the panel and document still exist, since closing it may
    // still involve both.
    ~Panel()
    {
        if (TWPopover* shown = panel->popover())
            shown->performClose();
    }

    TWBinTableView& table() { return *panel->tableView(); }
    int rows() { return table().model()->rowCount(); }
    void key(Qt::Key key) { QTest::keyClick(&table(), key); }

    // Declared before the panel, so it is destroyed after it and the panel never outlives the
    // document it represents.
    std::unique_ptr<Document> document = Document::make();
    std::unique_ptr<BinViewController> panel = std::make_unique<BinViewController>();
};

TEST(BinViewControllerTest, TableFollowsTheDocumentsCardsAndThePlaceholderTheEmptyBin)
{
    Panel bin({});
    EXPECT_TRUE(bin.panel->placeholderView()->isVisible());
    EXPECT_EQ(bin.panel->placeholderView()->text(), BinViewController::placeholderText());
    EXPECT_FALSE(bin.panel->exportButton()->isEnabled());
    // An empty bin exports nothing at all, which is distinct from a bin holding one empty card.
    EXPECT_EQ(bin.panel->exportString(), std::nullopt);

    // Cards put into the document from outside (the editor's "Copy to Bin") show on updateSidebar.
    bin.document->setBinnedObjects({ u"one"_s, u"two\nlines"_s });
    NotificationCenter::defaultCenter().post(NotificationName::updateSidebar());
    EXPECT_EQ(bin.rows(), 2);
    EXPECT_FALSE(bin.panel->placeholderView()->isVisible());
    EXPECT_TRUE(bin.panel->exportButton()->isEnabled());
    EXPECT_EQ(bin.panel->cellForRow(1)->objectValue(), u"two\nlines"_s);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(bin.table().rowHeight(row), qRound(bin.panel->heightOfRow(row)));
    // Cards are separated by a line of three dashes with a blank line on each side; line breaks
    // inside a card are kept.
    EXPECT_EQ(bin.panel->exportString(), u"one\n\n---\n\ntwo\nlines"_s);
}

TEST(BinViewControllerTest, DeleteKeyRemovesTheSelectedCardUndoably)
{
    Panel bin({ u"a"_s, u"b"_s, u"c"_s });
    bin.key(Qt::Key_Backspace);
    EXPECT_EQ(bin.rows(), 3) << "nothing selected";

    bin.panel->selectRow(1);
    EXPECT_TRUE(bin.panel->selectedView()->selected());
    EXPECT_TRUE(bin.panel->cellForRow(1)->closeButton()->isVisible());
    bin.key(Qt::Key_Backspace);
    EXPECT_EQ(bin.document->binnedObjects(), (QStringList { u"a"_s, u"c"_s }));
    EXPECT_EQ(bin.rows(), 2);
    EXPECT_EQ(bin.document->undoManager()->undoActionName(), u"Binning"_s);

    // Undo returns the card to its old place between "a" and "c". No notification is posted here,
    // so the panel has to follow the undo manager's changes by itself.
    bin.document->undoManager()->undo();
    EXPECT_EQ(bin.rows(), 3);
    EXPECT_EQ(bin.panel->cellForRow(1)->objectValue(), u"b"_s);
    bin.document->undoManager()->redo();
    EXPECT_EQ(bin.rows(), 2);
}

TEST(BinViewControllerTest, SpaceOpensOnePreviewWhoseEditsReachTheCard)
{
    Panel bin({ u"first"_s, u"second"_s });
    bin.panel->selectRow(1);
    bin.key(Qt::Key_Space);
    BinQuickLookViewController* preview = bin.panel->quicklookViewController();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->row(), 1);
    EXPECT_EQ(preview->textView()->toPlainText(), u"second"_s);
    EXPECT_GE(bin.panel->popover()->contentSize().height(), 500);

    // Both ways of opening are tried, the second on another row: while a preview is open neither
    // replaces it.
    bin.key(Qt::Key_Space);
    bin.panel->doubleClickEvent(0);
    EXPECT_EQ(bin.panel->quicklookViewController(), preview) << "a second preview does not open";

    // A reload replaces the cells; the open preview and its edits stay.
    NotificationCenter::defaultCenter().post(NotificationName::updateSidebar());
    ASSERT_EQ(bin.panel->quicklookViewController(), preview);
    // The preview must still know its row after the reload. Its text goes to card 1, and an
    // emptied card stays in the list as an empty string instead of being removed.
    preview->textView()->setPlainText(QString());
    bin.panel->popover()->performClose();
    EXPECT_EQ(bin.panel->quicklookViewController(), nullptr);
    EXPECT_EQ(bin.document->binnedObjects(), (QStringList { u"first"_s, QString() })) << "even when emptied";
    EXPECT_TRUE(bin.document->isDocumentEdited());
}

TEST(BinViewControllerTest, AddButtonAppendsASelectedCardAndOpensItsPreview)
{
    Panel bin({ u"a"_s });
    bin.panel->addNewBinItem();
    EXPECT_EQ(bin.document->binnedObjects(), (QStringList { u"a"_s, QString() }));
    EXPECT_EQ(bin.panel->selectedRow(), 1);
    // Adding is not an undo step, unlike deleting or dropping.
    EXPECT_FALSE(bin.document->undoManager()->canUndo());
    // The preview does not have to be there when addNewBinItem() returns, even with a delay of 0,
    // so it is waited for.
    ASSERT_TRUE(TestSupport::waitFor([&] { return bin.panel->quicklookViewController() != nullptr; }));
    EXPECT_EQ(bin.panel->quicklookViewController()->row(), 1);
}

TEST(BinViewControllerTest, TextDroppedBetweenCardsBecomesACard)
{
    Panel bin({ u"a"_s, u"b"_s });
    auto* data = new QMimeData();
    data->setText(u"dropped"_s);
    // Two pixels below the top of row 1 is still in its upper half, so the nearest gap is the one
    // before it, and the text lands between "a" and "b".
    const QPoint between(100, bin.table().rowViewportPosition(1) + 2);
    // Qt passes a drop to the widget that accepted the drag on entering, so the enter event has to
    // be sent first.
    QDragEnterEvent enter(between, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bin.table().viewport(), &enter);
    QDropEvent drop(QPointF(between), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bin.table().viewport(), &drop);
    EXPECT_EQ(bin.document->binnedObjects(), (QStringList { u"a"_s, u"dropped"_s, u"b"_s }));
    // Both actions are on offer. Had the drop answered with a move, the source would take its own
    // text out.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "the source is never asked to remove it again";
    bin.document->undoManager()->undo();
    EXPECT_EQ(bin.rows(), 2);
    // The events only point to the data and do not own it, so it is freed here, after the last use
    // of both.
    delete data;
}

} // namespace BinViewControllerTests
