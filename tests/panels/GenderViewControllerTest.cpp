/*
 * Checks the sheet that sorts characters into male, female and unspecified and turns them into
 * counts, percentages and bars. The sheet reaches the document through a split view controller,
 * counts speeches and words from the text when it is shown, and writes the flags back to the
 * document's character list. Ticks are made on the table's check boxes, so the figures, the bars,
 * the stored list and the edited state are all seen to follow from them. The last test paints the
 * bar view alone and probes its segment edges.
 */
#include "panels/GenderViewController.h"

#include "documents/CharacterListItem.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "panels/DataBarView.h"
#include "ui/model/ColorContrast.h"
#include "window/MainSplitViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <QScrollBar>

#include <QHeaderView>

using namespace tw;
using namespace Qt::StringLiterals;

namespace GenderViewControllerTests {

// BOB: 3 speeches, 6 words; ALICE: 2 speeches, 5 words; CAROL: 1 speech, 1 word.
const QString kitchen = u"INT. KITCHEN - DAY\n\n"
                        "BOB\nOne two.\n\n"
                        "ALICE\nThree four five.\n\n"
                        "BOB\nSix.\n\n"
                        "CAROL\nSeven.\n\n"
                        "BOB\nEight nine ten.\n\n"
                        "ALICE\nEleven twelve.\n"_s;

// Without either flag the item counts as unspecified. The word count is simply ten times the
// lines, so stored figures cannot be mistaken for those of the kitchen text.
CharacterListItem stored(const QString& name, bool male, bool female, int lines)
{
    CharacterListItem item;
    item.name = name;
    item.male = male;
    item.female = female;
    item.unspecified = !male && !female;
    item.numberOfLines = lines;
    item.wordCount = lines * 10;
    return item;
}

// The members are destroyed in reverse order: the sheet first, then the split controller it refers
// to, then the document behind both.
class GenderViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_document = Document::make();
        m_document->setMode(DocumentMode::fountain);
        m_document->textStorage()->setString(kitchen);
        m_split.setRepresentedObject(m_document.get());
        // The sheet gets the split controller, not the document, so the document has to be set on
        // the split controller first.
        m_controller.setRepresentedObject(&m_split);
    }

    void show()
    {
        m_controller.view()->resize(480, 600);
        m_controller.view()->show();
        ASSERT_TRUE(m_controller.isViewAppeared());
    }
    // Looks the row up by name, so a test does not depend on the sorting of the table. The result
    // is -1 when the character is not listed.
    int rowOf(const QString& name) const
    {
        QTableWidget* table = m_controller.tableView();
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, GenderViewController::NameColumn)->text() == name)
                return row;
        return -1;
    }
    void tick(const QString& name, GenderViewController::Column column)
    {
        const int row = rowOf(name);
        // Without a row there is no item to toggle, so the helper stops here instead of using a
        // null pointer.
        ASSERT_GE(row, 0);
        QTableWidgetItem* box = m_controller.tableView()->item(row, column);
        // The state is flipped on the item itself, and the sheet reacts to the change. A second
        // tick on the same box therefore takes the flag away.
        box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    // The counts and share fields of one block, male, female, unspecified.
    QStringList characterFigures() const
    {
        const GenderViewController& c = m_controller;
        return { c.maleCharacterCount()->text(), c.femaleCharacterCount()->text(),
            c.unspecifiedCharacterCount()->text(), c.malePercentage()->text(), c.femalePercentage()->text(),
            c.unspecifiedPercentage()->text() };
    }
    QStringList dialogueFigures() const
    {
        const GenderViewController& c = m_controller;
        return { c.dialogueMaleCount()->text(), c.dialogueFemaleCount()->text(),
            c.dialogueUnspecifiedCount()->text(), c.dialogueMalePercentage()->text(),
            c.dialogueFemalePercentage()->text(), c.dialogueUnspecifiedPercentage()->text() };
    }

    std::unique_ptr<Document> m_document;
    MainSplitViewController m_split;
    GenderViewController m_controller;
};

TEST_F(GenderViewControllerTest, CountsAndSharesFollowTheFlagsAndTheMeasure)
{
    show();
    ASSERT_EQ(m_controller.tableView()->rowCount(), 3);
    EXPECT_EQ(m_controller.tableView()->item(0, GenderViewController::NameColumn)->text(), u"BOB");
    EXPECT_EQ(m_controller.tableView()->rowHeight(0), GenderViewController::rowHeight);
    // Before any tick all three characters are unspecified, so that group holds the full 100%.
    EXPECT_EQ(characterFigures(), (QStringList { u"0"_s, u"0"_s, u"3"_s, u"0%"_s, u"0%"_s, u"100%"_s }));
    EXPECT_TRUE(m_controller.linesButton()->isChecked());

    tick(u"BOB"_s, GenderViewController::MaleColumn);
    tick(u"ALICE"_s, GenderViewController::FemaleColumn);
    // Each group has one of three characters. Every share is rounded on its own, so the three add
    // up to 99% and are not adjusted.
    EXPECT_EQ(characterFigures(), (QStringList { u"1"_s, u"1"_s, u"1"_s, u"33%"_s, u"33%"_s, u"33%"_s }));
    // The speeches are 3, 2 and 1 of 6, which gives 50%, 33.3% and 16.7%, the last rounded up to
    // 17%.
    EXPECT_EQ(dialogueFigures(), (QStringList { u"3"_s, u"2"_s, u"1"_s, u"50%"_s, u"33%"_s, u"17%"_s }));
    const QList<BarData> bar = m_controller.dataBarView()->data();
    // Only the male and female shares are segments. The unspecified share is what remains of the
    // bar in its base colour. The fractions are exact thirds, not the rounded percentages.
    ASSERT_EQ(bar.size(), 2);
    EXPECT_DOUBLE_EQ(bar.at(0).fraction, 1.0 / 3);
    EXPECT_EQ(bar.at(0).color, m_controller.maleColor());
    EXPECT_DOUBLE_EQ(bar.at(1).fraction, 1.0 / 3);
    EXPECT_EQ(bar.at(1).color, m_controller.femaleColor());

    // Words change only the dialogue block.
    m_controller.wordsButton()->click();
    EXPECT_TRUE(m_controller.wordsButton()->isChecked());
    EXPECT_FALSE(m_controller.linesButton()->isChecked());
    // The words are 6, 5 and 1 of 12: 50%, 41.7% rounded to 42%, and 8.3% rounded to 8%.
    EXPECT_EQ(dialogueFigures(), (QStringList { u"6"_s, u"5"_s, u"1"_s, u"50%"_s, u"42%"_s, u"8%"_s }));
    EXPECT_EQ(characterFigures(), (QStringList { u"1"_s, u"1"_s, u"1"_s, u"33%"_s, u"33%"_s, u"33%"_s }));
    EXPECT_DOUBLE_EQ(m_controller.dialogueBarView()->data().at(0).fraction, 0.5);

    // Ticking female on BOB clears male; unticking ALICE's only flag takes her out of every count.
    tick(u"BOB"_s, GenderViewController::FemaleColumn);
    EXPECT_EQ(m_controller.tableView()->item(rowOf(u"BOB"_s), GenderViewController::MaleColumn)->checkState(),
        Qt::Unchecked);
    tick(u"ALICE"_s, GenderViewController::FemaleColumn);
    // ALICE now has no flag at all and does not fall back to unspecified, so only BOB (female) and
    // CAROL (unspecified) are counted. The total shrinks to 2 and each of them is 50%.
    EXPECT_EQ(characterFigures(), (QStringList { u"0"_s, u"1"_s, u"1"_s, u"0%"_s, u"50%"_s, u"50%"_s }));
}

TEST_F(GenderViewControllerTest, StoredFlagsComeBackWithCountsOfTheCurrentTextAndEditsMarkTheDocument)
{
    // Stale counts and a character that no longer speaks.
    m_document->setCharactersList({ stored(u"ALICE"_s, false, true, 40), stored(u"BOB"_s, true, false, 40),
        stored(u"GONE"_s, true, false, 9) });
    m_document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    show();
    // ALICE and BOB get their flags from the stored list by name, while CAROL, who was not in it,
    // starts as unspecified.
    EXPECT_EQ(characterFigures(), (QStringList { u"1"_s, u"1"_s, u"1"_s, u"33%"_s, u"33%"_s, u"33%"_s }));
    EXPECT_EQ(dialogueFigures(), (QStringList { u"3"_s, u"2"_s, u"1"_s, u"50%"_s, u"33%"_s, u"17%"_s }))
        << "the speeches are counted afresh, not taken from the stored list";
    QStringList names;
    for (const CharacterListItem& item : m_document->charactersList())
        names.append(item.name);
    // Showing the sheet has already written the merged list back: GONE has dropped out because no
    // cue names him, and CAROL has been added.
    EXPECT_EQ(names, (QStringList { u"BOB"_s, u"ALICE"_s, u"CAROL"_s }));

    // A flag edit after a save marks the document changed again.
    m_document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    tick(u"CAROL"_s, GenderViewController::FemaleColumn);
    EXPECT_TRUE(m_document->isDocumentEdited());
    EXPECT_TRUE(m_document->charactersList().at(2).female);
    // BOB speaks first in the scene: it counts once he is female too.
    EXPECT_EQ(m_controller.interactionLabel()->text(),
        u"Zero scenes with two or more female characters interacting");
    tick(u"BOB"_s, GenderViewController::FemaleColumn);
    // The exclusive flags hold in the stored list as well as in the table: ticking female has
    // cleared male there.
    EXPECT_FALSE(m_document->charactersList().at(0).male);
    EXPECT_EQ(
        m_controller.interactionLabel()->text(), u"One scene with two or more female characters interacting");
}

TEST_F(GenderViewControllerTest, WithoutCharactersTheSheetShowsZerosAndTheBarsOnlyTheBaseColour)
{
    m_document->textStorage()->setString(u"INT. KITCHEN - DAY\n\nEmpty.\n"_s);
    show();
    EXPECT_EQ(m_controller.tableView()->rowCount(), 0);
    // With no characters the total is 0, and the shares must read 0% instead of coming from a
    // division by zero. Unspecified is 0% too, not the 100% of an unticked list.
    EXPECT_EQ(characterFigures(), (QStringList { u"0"_s, u"0"_s, u"0"_s, u"0%"_s, u"0%"_s, u"0%"_s }));
    EXPECT_EQ(dialogueFigures(), (QStringList { u"0"_s, u"0"_s, u"0"_s, u"0%"_s, u"0%"_s, u"0%"_s }));
    EXPECT_EQ(m_controller.interactionLabel()->text(),
        u"Zero scenes with two or more female characters interacting");
    // The male caption uses the bar's colour unchanged, while the female one is adjusted for
    // contrast.
    EXPECT_EQ(m_controller.maleLabel()->palette().color(QPalette::WindowText), m_controller.maleColor());
    // The female blue is 2.5:1 on the sheet's light grey: its caption is the same blue darkened
    // until it reads.
    const QColor surface = m_controller.view()->palette().color(QPalette::Window);
    const QColor female = m_controller.dialogueFemaleLabel()->palette().color(QPalette::WindowText);
    EXPECT_LT(ColorContrast::ratio(m_controller.femaleColor(), surface), 4.5);
    EXPECT_GE(ColorContrast::ratio(female, surface), 4.5);
    // The hue may move by no more than 0.02 while the lightness has to drop, so the caption still
    // matches its bar segment.
    EXPECT_NEAR(female.hslHueF(), m_controller.femaleColor().hslHueF(), 0.02);
    EXPECT_LT(female.lightnessF(), m_controller.femaleColor().lightnessF());

    DataBarView* bar = m_controller.dataBarView();
    EXPECT_EQ(bar->baseColor(), m_controller.unspecifiedColor());
    QImage image(bar->size(), QImage::Format_ARGB32);
    bar->render(&image);
    // One probe near each end shows that the base colour fills the whole width when there are no
    // segments. Both keep one pixel away from the outermost column.
    EXPECT_EQ(image.pixelColor(1, bar->height() / 2), m_controller.unspecifiedColor());
    EXPECT_EQ(image.pixelColor(bar->width() - 2, bar->height() / 2), m_controller.unspecifiedColor());

    m_controller.close();
    // Closing must also drop the reference to the split controller.
    EXPECT_FALSE(m_controller.representedObject());
}

// A fault went: the sheet's table cut its "Character" title to a few letters.
TEST_F(GenderViewControllerTest, EveryColumnTitleIsWholeAndTheTableNeedsNoSidewaysScrolling)
{
    // At the size the sheet asks for.
    QWidget* view = m_controller.view();
    view->resize(view->sizeHint());
    view->show();
    // The column widths are final only after the pending layout has run, so they are measured
    // after it.
    QApplication::processEvents();
    QTableWidget* table = m_controller.tableView();
    QHeaderView* header = table->horizontalHeader();
    for (int column = 0; column < table->columnCount(); ++column) {
        const QString title = table->horizontalHeaderItem(column)->text();
        // Each title is measured in the header's own font, and its column must be at least that
        // wide.
        EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(title))
            << title.toStdString();
    }
    // A maximum of 0 means that the columns together fit into the viewport, so wide titles were
    // not bought with sideways scrolling.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
}

TEST(DataBarView, SegmentsFromTheLeftOverTheBaseColour)
{
    DataBarView bar;
    bar.resize(100, 10);
    bar.setBaseColor(Qt::gray);
    bar.setData({ { u"M"_s, 0.25, Qt::blue }, { u"F"_s, 0.5, Qt::red } });
    QImage image(bar.size(), QImage::Format_ARGB32);
    bar.render(&image);
    struct Probe {
        int x;
        QColor color;
    };
    // The probes lie two pixels to either side of the edges at 25 and 75 and two from the ends, so
    // rounding or smoothing at an edge cannot decide the result.
    for (const Probe& probe : { Probe { 2, Qt::blue }, Probe { 23, Qt::blue }, Probe { 27, Qt::red },
             Probe { 73, Qt::red }, Probe { 77, Qt::gray }, Probe { 98, Qt::gray } }) {
        SCOPED_TRACE(probe.x);
        EXPECT_EQ(image.pixelColor(probe.x, 5), probe.color);
    }
}

} // namespace GenderViewControllerTests
