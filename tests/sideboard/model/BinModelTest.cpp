/*
 * Checks the bin's card list, its undo steps, its export text and its row heights by driving
 * BinModel against a real Document. Most tests seed a BinFixture, make a drop or an edit, compare
 * binnedObjects, then walk the document's undo manager back and forth to see how many steps were
 * registered. A drag takes two calls in order: beginDraggingRow remembers the row and hands out
 * its text, and applyDrop or removeDraggedRow then acts on that row. The font test writes to the
 * process-wide user defaults.
 */
#include "sideboard/model/BinModel.h"

#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/AttributedString.h"
#include "platform/ParagraphStyle.h"
#include "platform/TextMeasurer.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tw;
using namespace Qt::StringLiterals;

namespace BinModelTests {

// A document seeded with cards and a model attached to it. Seeding leaves no undo step and no
// change count, which the tests rely on when they expect a single undo to bring both back to
// nothing. The document is declared before the model, so the model is destroyed first.
struct BinFixture {
    explicit BinFixture(const QStringList& cards)
    {
        document->setBinnedObjects(cards);
        model.setDocument(document.get());
    }
    // The document's own manager, so steps registered by the model and by a text engine on the
    // same document end up on one stack.
    UndoManager& undo() { return *document->undoManager(); }

    std::unique_ptr<Document> document = Document::make();
    BinModel model;
};

const QStringList fiveCards = { u"zero"_s, u"one"_s, u"two"_s, u"three"_s, u"four"_s };

// Builds a drop that comes from the bin itself. The target is a gap between cards, from 0 before
// the first to the card count after the last; the drop carries no source row, so the tests call
// beginDraggingRow before applying it.
BinModel::Drop dropFromBin(int target, bool copyOnly = false)
{
    return { u"ignored: the bin moves its own card"_s, target, BinModel::DropSource::Bin, copyOnly, {} };
}

TEST(BinModelTest, ReorderingByDragIsOneUndoStep)
{
    const struct {
        int from;
        int gap;
        QStringList order;
    } cases[] = {
        // Taken from before the gap, the card lands one row earlier than the gap's index.
        { 1, 4, { u"zero"_s, u"two"_s, u"three"_s, u"one"_s, u"four"_s } },
        { 4, 1, { u"zero"_s, u"four"_s, u"one"_s, u"two"_s, u"three"_s } },
        { 0, 5, { u"one"_s, u"two"_s, u"three"_s, u"four"_s, u"zero"_s } },
        // Dropped into the gap on either side of itself, the card stays where it was.
        { 2, 2, fiveCards },
        { 2, 3, fiveCards },
    };
    // A fresh fixture for each case keeps the undo stack down to the one drop under test. For 1 to
    // 4, taking out "one" shifts the gap from 4 to 3, so the card ends at row 3; for 4 to 1 the
    // card comes from after the gap and lands at row 1 unshifted.
    for (const auto& c : cases) {
        BinFixture bin(fiveCards);
        BinModel::Drop drop = dropFromBin(c.gap);
        drop.string = bin.model.beginDraggingRow(c.from);
        bin.model.applyDrop(drop);
        EXPECT_EQ(bin.model.binnedObjects(), c.order) << c.from << " -> " << c.gap;
        // Holds for the drops that leave the order alone too: they also register a named step.
        EXPECT_EQ(bin.undo().undoActionName(), u"Binning"_s);

        bin.undo().undo();
        EXPECT_EQ(bin.model.binnedObjects(), fiveCards) << "one undo restores the order";
        EXPECT_EQ(bin.document->changeCount(), 0);
        bin.undo().redo();
        EXPECT_EQ(bin.model.binnedObjects(), c.order);
    }
}

TEST(BinModelTest, CopyDragsDuplicateAndLeaveTheSourceAlone)
{
    BinFixture bin(fiveCards);
    // The source stays in place, so the gap needs no shift: the copy of "one" lands at row 4, just
    // before "four".
    BinModel::Drop drop = dropFromBin(4, true);
    drop.string = bin.model.beginDraggingRow(1);
    bin.model.applyDrop(drop);
    EXPECT_EQ(bin.model.binnedObjects(),
        (QStringList { u"zero"_s, u"one"_s, u"two"_s, u"three"_s, u"one"_s, u"four"_s }));

    // A copy from the editor inserts the card and does not cut.
    bool cut = false;
    // The last field is the callback that removes the text from its source. With copyOnly set it
    // must not run, or the editor would lose the words.
    bin.model.applyDrop({ u"words"_s, 0, BinModel::DropSource::TextView, true, [&cut] { cut = true; } });
    EXPECT_FALSE(cut);
    EXPECT_EQ(bin.model.objectValue(0), u"words"_s);

    // Two undos, because each of the two drops is a step of its own.
    bin.undo().undo();
    bin.undo().undo();
    EXPECT_EQ(bin.model.binnedObjects(), fiveCards);
}

TEST(BinModelTest, MoveFromTheEditorIsUndoneInOneStep)
{
    BinFixture bin({ u"card"_s });
    bin.document->textStorage()->setString(u"INT. HOUSE - DAY\n\nBob waits."_s);
    // The engine gets the document's undo manager; with a separate one, the cut and the card's
    // insertion could not be undone together.
    TextEngine engine(bin.document->textStorage(), bin.document->undoManager());
    const QString original = engine.string();
    // The heading has 16 characters and two line breaks follow, so "Bob waits." starts at 18 and
    // is 10 long. cutSelection works on the engine's selection, so this must be set before the
    // drop.
    engine.setSelectedRange(Range(18, 10));
    // Taken from the saved copy of the text, which the cut does not touch.
    const QString dragged = original.mid(18, 10);

    bin.model.applyDrop(
        { dragged, 1, BinModel::DropSource::TextView, false, BinModel::cutSelection(&engine) });
    EXPECT_EQ(engine.string(), u"INT. HOUSE - DAY\n\n"_s);
    EXPECT_EQ(bin.model.binnedObjects(), (QStringList { u"card"_s, u"Bob waits."_s }));
    EXPECT_TRUE(bin.document->isDocumentEdited());

    bin.undo().undo();
    EXPECT_EQ(engine.string(), original);
    EXPECT_EQ(bin.model.binnedObjects(), QStringList { u"card"_s });
    EXPECT_FALSE(bin.undo().canUndo()) << "the cut and the insertion form one step";
    EXPECT_EQ(bin.document->changeCount(), 0);
}

TEST(BinModelTest, RemovalAndInsertionUndoEachOther)
{
    BinFixture bin(fiveCards);
    // Created after the fixture is seeded, so the three signals counted below are the removal, its
    // undo and its redo.
    QSignalSpy changes(&bin.model, &BinModel::cardsChanged);
    bin.model.removeItemAtRow(2);
    const QStringList removed = { u"zero"_s, u"one"_s, u"three"_s, u"four"_s };
    EXPECT_EQ(bin.model.binnedObjects(), removed);
    EXPECT_EQ(bin.undo().undoActionName(), u"Binning"_s);

    bin.undo().undo();
    EXPECT_EQ(bin.model.binnedObjects(), fiveCards);
    EXPECT_EQ(bin.undo().redoActionName(), u"Binning"_s);
    bin.undo().redo();
    EXPECT_EQ(bin.model.binnedObjects(), removed);
    EXPECT_EQ(changes.count(), 3) << "every write and undo step reloads the table";

    // Rows that do not exist change nothing and leave no step.
    for (const int row : { -1, 4, 100 })
        bin.model.removeItemAtRow(row);
    // With four cards left, an insertion accepts rows 0 to 4 and a removal 0 to 3, so 5 here and 4
    // above are the first rows out of range.
    bin.model.insertStringAtRow(u"x"_s, 5);
    bin.model.insertStringAtRow(u"x"_s, -1);
    EXPECT_EQ(bin.model.binnedObjects(), removed);
    // Brings back "two" in one undo, which shows that the rejected calls put no step on top of the
    // removal.
    bin.undo().undo();
    EXPECT_EQ(bin.model.binnedObjects(), fiveCards);
}

TEST(BinModelTest, DraggedCardLeavesTheBinOnceWhenMovedOut)
{
    BinFixture bin(fiveCards);
    EXPECT_EQ(bin.model.beginDraggingRow(3), u"three"_s);
    bin.model.removeDraggedRow();
    // The first call uses up the remembered row. Without that, this one would take out "four",
    // which has moved up into row 3.
    bin.model.removeDraggedRow();
    EXPECT_EQ(bin.model.binnedObjects(), (QStringList { u"zero"_s, u"one"_s, u"two"_s, u"four"_s }));
    bin.undo().undo();
    EXPECT_EQ(bin.model.binnedObjects(), fiveCards);

    // One past the last row: nothing is handed out and no drag is recorded.
    EXPECT_EQ(bin.model.beginDraggingRow(5), std::nullopt);
    EXPECT_EQ(bin.model.rowBeingDragged(), -1);
}

TEST(BinModelTest, DropWithoutTextChangesNothing)
{
    BinFixture bin(fiveCards);
    bin.model.beginDraggingRow(1);
    bin.model.applyDrop({ std::nullopt, 3, BinModel::DropSource::Bin, false, {} });
    EXPECT_EQ(bin.model.binnedObjects(), fiveCards);
    EXPECT_FALSE(bin.undo().canUndo());
    // An undo group left open here would swallow the edits that come after it.
    EXPECT_EQ(bin.undo().groupingLevel(), 0);
}

TEST(BinModelTest, WithoutADocumentTheBinIsEmptyAndWritesGoNowhere)
{
    // No document is set, so there is nowhere to store a card: writes are dropped, and the calls
    // that return a value give -1, zero, no text or the empty row's height.
    BinModel model;
    model.insertStringAtRow(u"x"_s, 0);
    EXPECT_EQ(model.addNewBinItem(), -1);
    model.applyDrop({ u"x"_s, 0, BinModel::DropSource::Other, false, {} });
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.exportString(), std::nullopt);
    EXPECT_EQ(model.heightOfRow(0, 300, BinModel::baseFont()), BinModel::emptyRowHeight);
}

TEST(BinModelTest, NewCardAndPreviewEditsRegisterNoUndo)
{
    BinFixture bin({ u"a"_s });
    // Returns the row of the new card, which is appended with empty text. The empty card alone
    // does not mark the document edited; the text typed into it later does.
    EXPECT_EQ(bin.model.addNewBinItem(), 1);
    EXPECT_EQ(bin.model.binnedObjects(), (QStringList { u"a"_s, QString() }));
    EXPECT_FALSE(bin.document->isDocumentEdited());

    bin.model.replaceItemAtRow(1, u"typed"_s);
    bin.model.replaceItemAtRow(0, QString());
    EXPECT_EQ(bin.model.binnedObjects(), (QStringList { QString(), u"typed"_s }));
    EXPECT_FALSE(bin.undo().canUndo());
    // The edit must survive closing the window, which saves only an edited document.
    EXPECT_TRUE(bin.document->isDocumentEdited());
}

TEST(BinModelTest, ExportJoinsTheCardsWithARule)
{
    const struct {
        QStringList cards;
        std::optional<QString> text;
    } cases[] = {
        { {}, std::nullopt },
        { { u"only\ncard"_s }, u"only\ncard"_s },
        { { u"a"_s, u"b"_s }, u"a\n\n---\n\nb"_s },
        { { u"a"_s, QString(), u"c"_s }, u"a\n\n---\n\n\n\n---\n\nc"_s },
    };
    // An empty bin gives no text at all rather than an empty string. An empty card still counts,
    // so three cards get two rules even when the middle one is blank.
    for (const auto& c : cases)
        EXPECT_EQ(BinFixture(c.cards).model.exportString(), c.text) << c.cards.join(u'|').toStdString();
}

TEST(BinModelTest, CardsAreFourToSevenLinesHigh)
{
    const FontSpec font = BinModel::baseFont().withPointSize(13);
    const qreal tableWidth = 240;
    AttributedString::Attributes attributes;
    attributes.setFont(font);
    attributes.setParagraphStyle(ParagraphStyle());
    // The expected heights are multiples of this measured line, so the test does not depend on the
    // font's exact metrics. The wrapping width is the table's less 40.
    const qreal line = TextMeasurer::boundingHeight(AttributedString(u"."_s, attributes), tableWidth - 40);
    ASSERT_GT(line, 10);

    const auto lines = [](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << u"line %1"_s.arg(i);
        return list.join(u'\n');
    };
    const QString longLine = u"word "_s.repeated(200);
    const struct {
        QString card;
        qreal lines;
    } cases[] = {
        { QString(), 4 }, { u"one line"_s, 4 }, { lines(5), 5 }, { lines(6), 6 }, { lines(20), 7 },
        { longLine, 7 }, // wrapped at the table's width less its margins
    };
    BinFixture bin({});
    for (const auto& c : cases) {
        bin.model.setBinnedObjects({ u"first"_s, c.card });
        // The text's height is held between 4 and 7 lines and 20 is added for the margins: five
        // lines give 5 * line + 20, and twenty lines give 7 * line + 20. The card sits at row 1,
        // behind a short one, so that measuring the wrong row would show.
        EXPECT_NEAR(bin.model.heightOfRow(1, tableWidth, font), c.lines * line + 20, 0.5)
            << c.card.left(20).toStdString();
    }
    // With two cards, row 2 is the first one past the end.
    for (const int row : { -1, 2 })
        EXPECT_EQ(bin.model.heightOfRow(row, tableWidth, font), BinModel::emptyRowHeight);
    bin.model.setBinnedObjects({});
    EXPECT_EQ(bin.model.heightOfRow(0, tableWidth, font), BinModel::emptyRowHeight);
}

TEST(BinModelTest, SidebarTextSizeChoosesTheCardFont)
{
    EXPECT_EQ(BinModel::baseFont().pointSize(), 11);
    EXPECT_EQ(BinModel::baseFont().family(), u"Tarnwick Sans"_s) << "the first family that exists";
    const struct {
        qint64 preference;
        qreal points;
    } cases[] = { { 0, 11 }, { 1, 13 }, { 2, 16 }, { 3, 5 }, { -1, 5 } };
    // Preferences 0, 1 and 2 choose a size; a value outside them, on either side, falls to 5
    // points.
    for (const auto& c : cases) {
        UserDefaults::standard().set(Global::UserDefaults::sidebarTextSize(), c.preference);
        EXPECT_EQ(BinModel::currentFont().pointSize(), c.points) << c.preference;
    }
    // The defaults are shared by the whole process, so without this, later tests would read the -1
    // the loop ends on.
    UserDefaults::standard().set(Global::UserDefaults::sidebarTextSize(), 0);
}

} // namespace BinModelTests
