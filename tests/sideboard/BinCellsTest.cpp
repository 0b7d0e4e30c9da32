#include "sideboard/BinCellView.h"
#include "sideboard/BinQuickLookViewController.h"
#include "sideboard/TWBinTableView.h"
#include "sideboard/model/BinModel.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "ui/GoalCancel.h"
#include "ui/TWPopover.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace tw;
using namespace Qt::StringLiterals;

namespace BinCellsTests {

TEST(BinCellViewTest, OnlyTheSelectedCardIsOpaqueWithItsCloseButton)
{
    BinCellView cell;
    // Text that still reads when faded (the default grey would not, see BinCardLook).
    cell.setActiveTextColor(Qt::black);
    cell.resize(200, 60);
    cell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cell));
    EXPECT_EQ(cell.alphaValue(), 0.6);
    EXPECT_FALSE(cell.closeButton()->isVisible());
    EXPECT_FALSE(cell.closeButton()->isEnabled());

    cell.setSelected(true);
    EXPECT_EQ(cell.alphaValue(), 1.0);
    EXPECT_TRUE(cell.closeButton()->isVisible());
    EXPECT_TRUE(cell.closeButton()->isEnabled());
    EXPECT_EQ(cell.closeButton()->activeColor(), cell.activeTextColor());

    cell.setSelected(false);
    EXPECT_FALSE(cell.closeButton()->isVisible());
}

// A fault went: a long first line of the selected card ran under its close glyph.
TEST(BinCellViewTest, TheTextKeepsClearOfTheCloseGlyph)
{
    // Two things have to agree at narrow and wide sizes: the text must not overlap the button, and
    // its width must equal what BinModel computes. If the widths differed, lines would wrap
    // differently from what the row height allows for.
    for (const int width : { 120, 240, 400 }) {
        BinCellView cell;
        cell.resize(width, 80);
        cell.setSelected(true);
        cell.show();
        EXPECT_FALSE(cell.textField()->geometry().intersects(cell.closeButton()->geometry())) << width;
        EXPECT_EQ(cell.textField()->width(), int(BinModel::cardTextWidth(width)))
            << "as the row height assumes";
    }
}

TEST(BinCellViewTest, CardIsInsetFromTheCellAndFilledWithTheActiveColour)
{
    // The inset is 10 at each side and 5 above and below: 200 - 20 = 180 wide and 60 - 10 = 50
    // high.
    EXPECT_EQ(BinCellView::cardRect(QRectF(0, 0, 200, 60)), QRectF(10, 5, 180, 50));

    BinCellView cell;
    cell.resize(200, 60);
    cell.setActiveBackgroundColor(QColor(0, 0, 255));
    cell.setSelected(true);
    QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps Qt from filling the widget's background, so
    // pixels outside the card stay transparent and the margins can be told from the card.
    cell.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(100, 30), QColor(0, 0, 255)) << "inside the card";
    EXPECT_EQ(image.pixelColor(5, 30).alpha(), 0) << "left margin";
    EXPECT_EQ(image.pixelColor(100, 2).alpha(), 0) << "top margin";
    // This point lies inside the card's rectangle, which starts at (10, 5), so only the rounding
    // leaves it unpainted.
    EXPECT_EQ(image.pixelColor(11, 6).alpha(), 0) << "the rounded corner";
}

TEST(TWBinTableViewTest, DropsLandInTheGapNearestThePointer)
{
    TWBinTableView table;
    table.resize(200, 400);
    table.setRowCount(3);
    for (int row = 0; row < 3; ++row)
        table.verticalHeader()->resizeSection(row, 50);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // Rows are 50 high, so their middles lie at 25, 75 and 125. 30 is past the first middle and
    // gives gap 1, 70 is short of the second and stays at 1, 80 gives 2. Below the last row the
    // result stays at 3, the end of the table.
    const struct {
        int y;
        int gap;
    } cases[] = { { 5, 0 }, { 30, 1 }, { 70, 1 }, { 80, 2 }, { 149, 3 }, { 300, 3 } };
    for (const auto& c : cases)
        EXPECT_EQ(table.gapAt(QPoint(50, c.y)), c.gap) << c.y;

    using A = Qt::DropAction;
    // When the source offers both copy and move, the proposed action decides.
    EXPECT_EQ(TWBinTableView::dropActionFor(Qt::CopyAction, A::CopyAction), A::CopyAction);
    EXPECT_EQ(TWBinTableView::dropActionFor(Qt::CopyAction | Qt::MoveAction, A::CopyAction), A::CopyAction);
    EXPECT_EQ(TWBinTableView::dropActionFor(Qt::CopyAction | Qt::MoveAction, A::MoveAction), A::MoveAction);
}

struct Delegate : QObject, TableActionSource {
    void removeDraggedRow() override { ++calls; }
    int calls = 0;
};

TEST(TWBinTableViewTest, ActionDelegateIsHeldWeakly)
{
    TWBinTableView table;
    auto delegate = std::make_unique<Delegate>();
    table.setActionDelegate(delegate.get());
    EXPECT_EQ(table.actionDelegate(), delegate.get());
    // The table does not own its delegate. Once that is destroyed the getter returns null, so
    // nobody is handed a dangling pointer.
    delegate.reset();
    EXPECT_EQ(table.actionDelegate(), nullptr);
}

TEST(BinCardDropTest, MovingACardIntoTheEditorTakesItOutOfTheBinInOneStep)
{
    InsertionPoint::setFadeDuration(0);
    const auto document = Document::make();
    document->textStorage()->setString(u"Before. After."_s);
    TextEngine engine(document->textStorage(), document->undoManager());
    TWTextView view;
    view.setEngine(&engine);

    // Stands for the bin: its removal is an undo step of the same document.
    struct UndoableBin : QObject, TableActionSource {
        void removeDraggedRow() override
        {
            ++calls;
            // Both callbacks are empty because only the existence of the step matters: it must be
            // grouped with the text insertion.
            undoManager->registerUndo([] {}, [] {});
        }
        UndoManager* undoManager = nullptr;
        int calls = 0;
    } bin;
    bin.undoManager = document->undoManager();

    // "Before. " is 8 characters long, so offset 8 puts the card right in front of "After.". The
    // flag true means a move, which makes the view ask the bin to remove its row.
    view.dropBinCard(u"CARD "_s, 8, true, &bin);
    EXPECT_EQ(engine.string(), u"Before. CARD After."_s);
    EXPECT_EQ(bin.calls, 1);
    // A single undo has to take back both parts. Were they separate steps, one would remain and
    // canUndo() would still be true.
    document->undoManager()->undo();
    EXPECT_EQ(engine.string(), u"Before. After."_s);
    EXPECT_FALSE(document->undoManager()->canUndo()) << "insertion and removal are one step";

    view.dropBinCard(u"copy "_s, 0, false, &bin);
    EXPECT_EQ(engine.string(), u"copy Before. After."_s);
    EXPECT_EQ(bin.calls, 1) << "a copy leaves the card in the bin";
}

TEST(BinQuickLookTest, OpensAtTheStartInTheLargeFontAndSpaceClosesItOnlyOutsideTheText)
{
    auto* content = new BinQuickLookViewController();
    content->setContents(u"A card\nwith two lines"_s);
    content->setRow(2);
    TWPopover popover;
    popover.setBehavior(Popover::Behavior::ApplicationDefined);
    popover.setContentViewController(content);
    popover.setContentSize(QSize(500, 500));
    content->setPopover(&popover);
    QWidget anchor;
    anchor.resize(100, 100);
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    popover.show(anchor.rect(), &anchor, Popover::Edge::MaxX);
    QApplication::processEvents();

    QPlainTextEdit* text = content->textView();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), u"A card\nwith two lines"_s);
    // The caret position also decides the next check: a space typed at 0 lands in front of "A
    // card".
    EXPECT_EQ(text->textCursor().position(), 0);
    EXPECT_EQ(text->font().pixelSize(), 18);
    EXPECT_EQ(text->document()->documentMargin(), 20);

    QSignalSpy closed(&popover, &Popover::didClose);
    QTest::keyClick(text, Qt::Key_Space);
    EXPECT_EQ(text->toPlainText(), u" A card\nwith two lines"_s) << "typing is never intercepted";
    EXPECT_EQ(closed.count(), 0);

    // Here the key goes to the view around the text, where a space cannot be meant as typing, so
    // it closes the popover.
    QTest::keyClick(content->view(), Qt::Key_Space);
    EXPECT_EQ(closed.count(), 1);
}

} // namespace BinCellsTests
