/*
 * Drives the characters panel through a laid-out screenplay: rows, counts, highlight colours,
 * sorting, text size, the colour popover and the Markdown export. Cues go into the document first,
 * and the panel picks them up when it is shown, when it is told to extract, or after a pagination
 * notice followed by a wait. Time passes only when a test advances the manual scheduler, so the
 * waiting can be checked exactly. Sort order and text size live in the shared standard defaults,
 * which the fixture clears on both sides of each test.
 */
#include "panels/CharactersViewController.h"

#include "Parsers/ParsedDocument.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TemplateType.h"
#include "documents/TextStorage.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "panels/CharacterCellView.h"
#include "panels/CharacterHighlightView.h"
#include "panels/ColorPickerViewController.h"
#include "platform/DocumentController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "sideboard/PlaceholderView.h"
#include "support/LaidOutScreenplay.h"
#include "support/ManualTimerScheduler.h"
#include "ui/ActivatableButton.h"
#include "ui/TWPopover.h"

#include <gtest/gtest.h>

#include <QApplication>

using namespace tw;
using namespace Qt::StringLiterals;

namespace CharactersViewControllerTests {

// ANNA speaks on pages 1, 2 and 3 (once with a parenthetical below the cue), BEN in dual
// dialogue on page 1.
const QString threePages = u"INT. HALL - DAY\n\n"
                           "ANNA\nWhere were you?\n\n"
                           "BEN ^\nOut.\n\n"
                           "===\n\n"
                           "ANNA (V.O.)\n(softly)\nStill here.\n\n"
                           "===\n\n"
                           "ANNA (CONT'D)\nGone now.\n"_s;

// Holds one document with ANNA and BEN, BEN already highlighted yellow, and a controller that is
// loaded but not yet shown. Tests that need the panel on screen call show() themselves, which lets
// them replace the cues first.
class CharactersViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These keys are in the process-wide store, so a value left by another test would change
        // the order or the row heights seen here.
        UserDefaults& defaults = UserDefaults::standard();
        defaults.removeObject(CharactersModel::sortByKeyDefault());
        defaults.removeObject(CharactersModel::sortByDirectionDefault());
        defaults.removeObject(Global::UserDefaults::sidebarTextSize());
        CharactersViewController::registerScenes(SceneRegistry::shared());
        m_document = Document::make();
        m_document->setCharactersToHighlight({ { u"BEN"_s, QColor(Qt::yellow) } });
        m_document->takeCuesFrom(TestSupport::laidOutScreenplay(threePages));
        // Setting up the document must not count as an edit, because a later test takes
        // isDocumentEdited() as proof that choosing a colour changed it.
        m_document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        m_controller = std::make_unique<CharactersViewController>(&m_timers, nullptr);
        m_controller->setRepresentedObject(m_document.get());
        m_controller->view()->resize(360, 400);
    }
    void TearDown() override
    {
        // The controller goes before the defaults are removed, so it is no longer there to react
        // to them or write to them. The document and the scheduler it was given are still alive at
        // this point.
        m_controller.reset();
        UserDefaults& defaults = UserDefaults::standard();
        defaults.removeObject(CharactersModel::sortByKeyDefault());
        defaults.removeObject(CharactersModel::sortByDirectionDefault());
        defaults.removeObject(Global::UserDefaults::sidebarTextSize());
    }

    QStringList shownNames() const
    {
        QStringList names;
        const int nameColumn = m_controller->columnIndex(u"Name"_s);
        for (int row = 0; row < m_controller->tableView()->rowCount(); ++row) {
            CharacterCellView* cell = m_controller->cellView(row, nameColumn);
            // A row without a cell view becomes "<blank>", which keeps it apart from a row whose
            // name is empty and keeps the list as long as the table.
            names.append(cell ? cell->textField()->text() : u"<blank>"_s);
        }
        return names;
    }
    QString cellText(int row, const QString& column) const
    {
        CharacterCellView* cell = m_controller->cellView(row, m_controller->columnIndex(column));
        // A missing cell, or a cell without a text field such as one that only holds a circle,
        // gives an empty string instead of a crash.
        return cell && cell->textField() ? cell->textField()->text() : QString();
    }
    CharacterHighlightView* circle(int row) const
    {
        CharacterCellView* cell = m_controller->cellView(
            row, m_controller->columnIndex(CharactersViewController::highlightColumn()));
        return cell ? cell->highlightView() : nullptr;
    }
    void postPagination()
    {
        // The notice is posted with this document as its object, standing in for a real pagination
        // run. The cues must be replaced beforehand, since the post itself carries no new content.
        NotificationCenter::defaultCenter().post(NotificationName::documentDidPaginate(), m_document.get());
    }

    ManualTimerScheduler m_timers;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<CharactersViewController> m_controller;
};

TEST_F(CharactersViewControllerTest, ShowsTheLaidOutCuesWithCountsPagesAndColours)
{
    // Showing the view is enough to fill the table; no explicit extraction is called before the
    // rows are read.
    m_controller->view()->show();
    ASSERT_TRUE(m_controller->isViewAppeared());
    EXPECT_EQ(shownNames(), (QStringList { u"ANNA"_s, u"BEN"_s }));
    // ANNA's three cues, plain, (V.O.) and (CONT'D), fall together under one name, so her row
    // counts 3 and keeps page 1, the lowest of pages 1, 2 and 3. BEN's dual dialogue cue counts
    // like an ordinary one.
    EXPECT_EQ(cellText(0, CharactersViewController::linesColumn()), u"3");
    EXPECT_EQ(cellText(0, CharactersViewController::firstPageColumn()), u"1");
    EXPECT_EQ(cellText(1, CharactersViewController::linesColumn()), u"1");
    ASSERT_TRUE(circle(0) && circle(1));
    EXPECT_FALSE(circle(0)->filled());
    EXPECT_TRUE(circle(1)->filled());
    EXPECT_EQ(circle(1)->fillColor(), QColor(Qt::yellow));
    EXPECT_TRUE(m_controller->placeholderView()->isHidden());
    EXPECT_TRUE(m_controller->exportButton()->isEnabled());
    EXPECT_EQ(m_controller->objectValue(1).value(u"isHighlighted"_s), QVariant(true));
    // The rows are 0 and 1, so row 2 is one past the end and must give an empty map.
    EXPECT_TRUE(m_controller->objectValue(2).isEmpty());

    // Without a document the rows stay counted but show no cells.
    m_controller->unloadCharacters();
    EXPECT_EQ(m_controller->tableView()->rowCount(), 2);
    EXPECT_EQ(shownNames(), (QStringList { u"<blank>"_s, u"<blank>"_s }));
    EXPECT_TRUE(m_controller->placeholderView()->isHidden());

    // Another document is taken by notification, without extracting.
    auto silent = Document::make();
    silent->takeCuesFrom(TestSupport::laidOutScreenplay(u"INT. HALL - DAY\n\nNobody speaks.\n"_s));
    NotificationCenter::defaultCenter().post(CharactersViewController::loadCharactersNotification(), nullptr,
        { { u"document"_s, QVariant::fromValue<QObject*>(silent.get()) } });
    EXPECT_EQ(m_controller->document(), silent.get());
    // The old rows are visible again because a document is present once more, although they still
    // describe the previous one. Only the explicit extraction below reads the new document, finds
    // no cues, and swaps the table for the placeholder.
    EXPECT_EQ(shownNames(), (QStringList { u"ANNA"_s, u"BEN"_s }));
    m_controller->extractCharacters();
    EXPECT_EQ(m_controller->tableView()->rowCount(), 0);
    EXPECT_FALSE(m_controller->placeholderView()->isHidden());
    EXPECT_FALSE(m_controller->exportButton()->isEnabled());
}

TEST_F(CharactersViewControllerTest, ABurstOfPaginationsReExtractsOnceAndAColourChangeSkipsOne)
{
    m_controller->view()->show();
    ASSERT_EQ(m_controller->characters().size(), 2);
    m_document->takeCuesFrom(TestSupport::laidOutScreenplay(u"INT. HALL - DAY\n\nZED\nHello.\n"_s));
    // The notices come at 0, 0.05 and 0.10, and the loop ends at 0.15. By then the last notice has
    // waited only 0.05, so nothing may have been extracted. The further 0.1 brings its wait to
    // 0.15, which must be enough.
    for (int notice = 0; notice < 3; ++notice) {
        postPagination();
        m_timers.advance(0.05);
    }
    EXPECT_EQ(m_controller->characters().size(), 2) << "each notice restarts the wait";
    m_timers.advance(0.1);
    EXPECT_EQ(shownNames(), (QStringList { u"ZED"_s }));

    // The popover's closing refreshes at once; the pagination its colour change causes is ignored.
    m_controller->popoverDidClose();
    // Closing sets a flag that swallows the next pagination. The cues are replaced after the
    // close, so an extraction that slipped through would show ANNA and BEN instead of ZED.
    EXPECT_TRUE(m_controller->suppressPagination());
    m_document->takeCuesFrom(TestSupport::laidOutScreenplay(threePages));
    postPagination();
    m_timers.advance(1);
    // The flag is used up by that single notice, and the same notice posted again below does
    // refresh the rows. If the flag stayed set, the panel would stop following the text.
    EXPECT_FALSE(m_controller->suppressPagination());
    EXPECT_EQ(shownNames(), (QStringList { u"ZED"_s }));
    postPagination();
    m_timers.advance(1);
    EXPECT_EQ(shownNames(), (QStringList { u"ANNA"_s, u"BEN"_s }));

    // Off screen nothing is observed.
    m_controller->view()->hide();
    m_document->takeCuesFrom(TestSupport::laidOutScreenplay(u"INT. HALL - DAY\n\nZED\nHello.\n"_s));
    postPagination();
    m_timers.advance(1);
    EXPECT_EQ(m_controller->characters().size(), 2);
}

// A fault went: the colour popover opened at the table's top whatever row was clicked.
TEST_F(CharactersViewControllerTest, TheColourPopoverOpensByItsRow)
{
    m_controller->view()->show();
    // The pending layout has to be finished, or the row rectangles and the popover's position
    // would be measured before they are final.
    QApplication::processEvents();
    for (const int row : { 0, 1 }) {
        // The answer is always false in these calls, because a click on a row is used to open or
        // dismiss the popover and never to select the row.
        EXPECT_FALSE(m_controller->shouldSelectRow(row));
        TWPopover* popover = m_controller->colorPickerPopover();
        ASSERT_TRUE(popover);
        QTableWidget* table = m_controller->tableView();
        const QRect rowRect = table->visualRect(table->model()->index(row, 0));
        // The row's rectangle is in viewport coordinates while frameGeometry() of a top-level
        // window is in screen coordinates, so the row is mapped before the two are compared.
        const QRect anchor(table->viewport()->mapToGlobal(rowRect.topLeft()), rowRect.size());
        const QRect shown = popover->frameGeometry();
        // The popover may hang below the row or stand above it, so the smaller of the two edge
        // distances counts.
        const int gap
            = std::min(std::abs(shown.bottom() - anchor.top()), std::abs(shown.top() - anchor.bottom()));
        EXPECT_LE(gap, 12) << "row " << row << ": the popover hangs from its row";
        // This second call dismisses the open popover, so the next row of the loop starts with
        // none open. Without it the next click would only close this one.
        EXPECT_TRUE(m_controller->shouldSelectRow(row) == false);
        EXPECT_FALSE(m_controller->colorPickerPopover());
    }
}

TEST_F(CharactersViewControllerTest, ARowClickOpensTheColourPopoverWhoseChoiceIsStoredAndShown)
{
    m_controller->view()->show();
    EXPECT_FALSE(m_controller->shouldSelectRow(0));
    TWPopover* popover = m_controller->colorPickerPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isShown());
    auto* picker = qobject_cast<ColorPickerViewController*>(popover->contentViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->characterName(), u"ANNA");
    EXPECT_EQ(picker->parentDocument(), m_document.get());
    // The picker is handed the popover that holds it, since choosing a colour has to close that
    // popover from inside.
    EXPECT_EQ(picker->popover(), popover);

    // Choosing a colour stores it, edits the document, closes the popover and shows the colour.
    picker->view();
    // The picker's view is loaded first, and the circles are read afterwards. The last one is the
    // slashed circle that removes a colour, and the others in front of it start with the one
    // chosen here.
    const QList<CharacterHighlightView*> circles = picker->circles();
    ASSERT_GE(circles.size(), 2);
    EXPECT_TRUE(circles.last()->shouldClear());
    // The colour is copied before the choice is made, because the choice closes the popover that
    // shows the circle.
    const QColor chosen = circles.first()->fillColor();
    picker->selectColor(circles.first());
    EXPECT_EQ(m_document->charactersToHighlight().value(u"ANNA"_s), chosen);
    EXPECT_TRUE(m_document->isDocumentEdited());
    EXPECT_FALSE(m_controller->colorPickerPopover());
    // The choice ends in the same state as popoverDidClose(): the rows are refreshed at once and
    // the next pagination will be skipped.
    EXPECT_TRUE(m_controller->suppressPagination());
    ASSERT_TRUE(circle(0));
    EXPECT_TRUE(circle(0)->filled());
    EXPECT_EQ(circle(0)->fillColor(), chosen);

    // A click while a popover is open only dismisses it; the next click opens one again.
    m_controller->shouldSelectRow(1);
    ASSERT_TRUE(m_controller->colorPickerPopover());
    m_controller->shouldSelectRow(1);
    EXPECT_FALSE(m_controller->colorPickerPopover());
    m_controller->shouldSelectRow(1);
    // The picker has to be fetched again, as the earlier pointer belongs to a popover that has
    // since closed.
    picker = qobject_cast<ColorPickerViewController*>(
        m_controller->colorPickerPopover()->contentViewController());
    ASSERT_TRUE(picker);
    picker->view();
    picker->selectColor(picker->circles().last());
    // Clearing removes BEN's entry from the map instead of storing an invalid colour, and his
    // circle goes back to empty.
    EXPECT_FALSE(m_document->charactersToHighlight().contains(u"BEN"_s));
    ASSERT_TRUE(circle(1));
    EXPECT_FALSE(circle(1)->filled());

    // Not a circle, or the document gone: the popover still closes, nothing is stored.
    ColorPickerViewController lone;
    lone.setCharacterName(u"ANNA"_s);
    TWPopover shown;
    lone.setPopover(&shown);
    // The sender is a popover, not a highlight circle, and this picker has no document either. It
    // must store nothing but still let go of its popover.
    lone.selectColor(&shown);
    EXPECT_FALSE(lone.popover());
    // A row of -1 stands for a click that hits no row, and it must be refused like the others.
    EXPECT_FALSE(m_controller->shouldSelectRow(-1));
}

TEST_F(CharactersViewControllerTest, HeaderClicksSortAndTheSortIsSavedAndRestored)
{
    m_document->takeCuesFrom(
        TestSupport::laidOutScreenplay(u"INT. HALL - DAY\n\nBEN\nA.\n\nANNA\nB.\n\nBEN\nC.\n\nCY\nD.\n"_s));
    m_controller->view()->show();
    // With no saved sort the rows are in ascending name order, although BEN speaks first.
    EXPECT_EQ(shownNames(), (QStringList { u"ANNA"_s, u"BEN"_s, u"CY"_s }));
    const int lines = m_controller->columnIndex(CharactersViewController::linesColumn());
    // BEN has 2 cues, ANNA and CY 1 each. The first click on the column sorts upwards and the
    // second reverses it. ANNA stays ahead of CY both times, so equal counts keep the name order
    // and are not reversed with the rest.
    m_controller->sortByColumn(lines);
    EXPECT_EQ(shownNames(), (QStringList { u"ANNA"_s, u"CY"_s, u"BEN"_s }));
    m_controller->sortByColumn(lines);
    EXPECT_EQ(shownNames(), (QStringList { u"BEN"_s, u"ANNA"_s, u"CY"_s }));
    EXPECT_EQ(UserDefaults::standard().stringForKey(CharactersModel::sortByKeyDefault()), u"lineCount");
    EXPECT_EQ(UserDefaults::standard().stringForKey(CharactersModel::sortByDirectionDefault()), u"desc");

    // A second controller shares nothing with the first but the document, the scheduler and the
    // standard defaults, so the order it shows can only come from the saved keys. The header's
    // arrow has to agree with it.
    CharactersViewController restored(&m_timers, nullptr);
    restored.setRepresentedObject(m_document.get());
    restored.view()->show();
    EXPECT_EQ(restored.characters().first().name, u"BEN");
    EXPECT_TRUE(restored.headerView()->isSortIndicatorShown());
    EXPECT_EQ(restored.headerView()->sortIndicatorSection(), lines);
    EXPECT_EQ(restored.headerView()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(CharactersViewControllerTest, FontSizeAndRowHeightsFollowTheSidebarTextSize)
{
    struct Case {
        int setting;
        qreal points;
    };
    // The view is never shown in this test, so the rows are extracted by hand; otherwise there
    // would be no row 0 to measure.
    m_controller->extractCharacters();
    for (const Case c : { Case { 0, 11 }, Case { 1, 13 }, Case { 2, 16 }, Case { 3, 5 } }) {
        SCOPED_TRACE(c.setting);
        UserDefaults::standard().set(Global::UserDefaults::sidebarTextSize(), c.setting);
        // The setting is stored first and takes effect on reload, which recomputes both the font
        // and the row heights.
        m_controller->reloadData();
        EXPECT_EQ(m_controller->currentPointSize(), c.points);
        EXPECT_EQ(m_controller->currentFont().pixelSize(), qRound(c.points));
        // A one-line name is at least 1.2 times the point size plus 4.
        EXPECT_GE(m_controller->heightOfRow(0), qRound(c.points * 1.2) + 4);
    }
}

TEST_F(CharactersViewControllerTest, ExportOpensAMarkdownTableInANewMarkdownDocument)
{
    DocumentController documents;
    documents.registerDocumentType({ u"Markdown"_s, { u"md"_s }, [] { return Document::make<Document>(); } });
    documents.setDefaultType(u"Markdown"_s);
    QObject windows;
    // A plain QObject stands in for the window controller, so the new document opens no real
    // window. Its parent, windows, deletes it at the end of the test.
    documents.setWindowControllerFactory([&windows](DocumentBase&) { return new QObject(&windows); });
    // The export target is a static pointer to a local object. It is reset right after the export,
    // before the local goes out of scope, so that no later test exports into a destroyed
    // controller.
    SideboardChildViewController::setDocumentControllerForExport(&documents);

    // The view is shown first because the table is made from the extracted rows.
    m_controller->view()->show();
    m_controller->exportContents();
    SideboardChildViewController::setDocumentControllerForExport(nullptr);
    ASSERT_EQ(documents.documents().size(), 1);
    auto* created = qobject_cast<Document*>(documents.documents().first());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->mode(), DocumentMode::markdown);
    EXPECT_EQ(created->stylesheetName(), templateTypeRawValue(TemplateType::Modern));
    EXPECT_TRUE(created->suppressSidebar());
    // The rows keep the order shown in the panel, and BEN's highlight leaves no trace in the text.
    EXPECT_EQ(created->textStorage()->string(),
        u"| **Name** | **Lines** | **First Page** |\n"
        "| --- | --- | --- |\n"
        "| ANNA | 3 | 1 |\n"
        "| BEN | 1 | 1 |\n"_s);
}

} // namespace CharactersViewControllerTests
