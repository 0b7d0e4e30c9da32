#include "sideboard/model/NavigatorOutlineModel.h"
#include "Parsers/TWDScriptOutliner.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/TimerScheduler.h"
#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace tw;

namespace NavigatorOutlineModelTests {

const QString screenplay = QStringLiteral("# Act One\n"
                                          "= The setup\n"
                                          "INT. HOUSE - DAY\n"
                                          "A note [[check this]] in action.\n"
                                          "EXT. STREET - NIGHT\n"
                                          "Walking.\n");

QStringList texts(const QList<TWDOutlineObject>& items)
{
    QStringList result;
    for (const TWDOutlineObject& item : items)
        result.append(item.text);
    return result;
}

TWDOutlineObject itemAt(qsizetype location, const QString& text = QString())
{
    return TWDOutlineObject(text, text, TWDOutlineObjectType::sceneHeader, Range(location, 4));
}

class NavigatorOutlineModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_document = Document::make();
        m_document->setMode(DocumentMode::fountain);
        m_document->textStorage()->setString(screenplay);
        m_model = std::make_unique<NavigatorOutlineModel>(&m_timers);
        m_model->bind(m_document.get());
    }

    // Requests a cancelling build and waits until its outline is on screen.
    void buildAndWait()
    {
        QSignalSpy shown(m_model.get(), &NavigatorOutlineModel::outlineShown);
        m_model->updateOutline();
        ASSERT_TRUE(shown.wait(5000));
    }

    ManualTimerScheduler m_timers;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<NavigatorOutlineModel> m_model;
};

TEST_F(NavigatorOutlineModelTest, ShowsTheOutlineBehindABlankRow)
{
    QSignalSpy changed(m_model.get(), &NavigatorOutlineModel::itemsChanged);
    buildAndWait();
    EXPECT_EQ(texts(m_model->allItems()),
        QStringList({ u"Act One"_qs, u"The setup"_qs, u"INT. HOUSE - DAY"_qs, u"check this"_qs,
            u"EXT. STREET - NIGHT"_qs }));
    ASSERT_EQ(m_model->items().size(), m_model->allItems().size() + 1);
    EXPECT_EQ(m_model->items().first(), TWDOutlineObject());
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_TRUE(changed.last().at(0).toBool());

    // Export: the raw text of every listed item, the blank row left out.
    EXPECT_EQ(m_model->exportString(),
        u"# Act One\n\n= The setup\n\nINT. HOUSE - DAY\n\n[[check this]]\n\nEXT. STREET - NIGHT\n\n"_qs);

    // A text without outline items: no rows, so the placeholder shows and nothing exports.
    m_document->textStorage()->setString(u"Just some action."_qs);
    buildAndWait();
    EXPECT_TRUE(m_model->items().isEmpty());
    EXPECT_FALSE(changed.last().at(0).toBool());
    EXPECT_EQ(m_model->exportString(), std::nullopt);
}

TEST_F(NavigatorOutlineModelTest, SceneHeadingsAreListedInFountainDocumentsOnly)
{
    struct Case {
        DocumentMode mode;
        bool filter;
        bool listed;
    };
    const Case cases[] = {
        { DocumentMode::fountain, true, true },
        { DocumentMode::fountain, false, false },
        { DocumentMode::markdown, true, false },
        { DocumentMode::plainText, true, false },
    };
    for (const Case& c : cases) {
        m_document->setMode(c.mode);
        NavigationOptions filters;
        filters.sceneHeaders = c.filter;
        m_document->setNavigatorFilters(filters);
        buildAndWait();
        EXPECT_EQ(texts(m_model->allItems()).contains(u"INT. HOUSE - DAY"_qs), c.listed)
            << int(c.mode) << " filter " << c.filter;
        EXPECT_TRUE(texts(m_model->allItems()).contains(u"Act One"_qs));
    }
}

TEST_F(NavigatorOutlineModelTest, FilterChangesRebuildWithoutAnEdit)
{
    buildAndWait();
    NavigationOptions filters;
    filters.notes = false;
    filters.synopses = false;
    m_document->setNavigatorFilters(filters);
    QSignalSpy shown(m_model.get(), &NavigatorOutlineModel::outlineShown);
    m_document->setNavigatorItemsDidChange(!m_document->navigatorItemsDidChange());
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(texts(m_model->allItems()),
        QStringList({ u"Act One"_qs, u"INT. HOUSE - DAY"_qs, u"EXT. STREET - NIGHT"_qs }));
}

TEST_F(NavigatorOutlineModelTest, OnlyTheNewestBuildIsShown)
{
    // Two edits in a row: the first edit's outline never reaches the list once the second has
    // asked for its own, even when its scan finished first.
    QSignalSpy shown(m_model.get(), &NavigatorOutlineModel::outlineShown);
    QList<QStringList> seen;
    QObject::connect(m_model.get(), &NavigatorOutlineModel::itemsChanged, m_model.get(),
        [&] { seen.append(texts(m_model->allItems())); });
    m_document->textStorage()->setString(u"INT. FIRST - DAY\n"_qs);
    m_model->updateOutline();
    QCoreApplication::processEvents(); // the first build is under way
    m_document->textStorage()->setString(u"INT. SECOND - DAY\n"_qs);
    m_model->updateOutline();
    ASSERT_TRUE(shown.wait(5000));
    ASSERT_TRUE(TestSupport::waitFor([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen.first(), QStringList({ u"INT. SECOND - DAY"_qs }));
    EXPECT_EQ(shown.size(), 1);

    // A build started by a filter change cancels nothing, but an older result never replaces a
    // newer one either.
    m_document->textStorage()->setString(u"INT. THIRD - DAY\n"_qs);
    m_model->outlineDocument();
    m_model->outlineDocument();
    ASSERT_TRUE(TestSupport::waitFor([&] { return shown.size() >= 2; }));
    EXPECT_EQ(texts(m_model->allItems()), QStringList({ u"INT. THIRD - DAY"_qs }));
}

// Edits made in the text storage, some while a build is queued and some between builds, only
// re-read what they touched; every outline shown equals a full scan of the text at that time.
TEST_F(NavigatorOutlineModelTest, OutlinesAfterEditsEqualAFullScan)
{
    buildAndWait();
    const auto edit = [&](int position, int removed, const QString& inserted) {
        QTextCursor cursor(m_document->textStorage().get());
        cursor.setPosition(position);
        cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
        cursor.insertText(inserted);
    };
    const auto fullScan = [&] {
        TWDScriptOutliner outliner;
        NavigatorOutlineModel::configureOutliner(
            outliner, NavigatorOutlineModel::inputFromDocument(*m_document));
        outliner.setAttributedString(AttributedString(m_document->textStorage()->string()));
        return outliner.items();
    };
    struct Step {
        int position;
        int removed;
        QString inserted;
        bool buildBetween;
    };
    const Step steps[] = {
        { 5, 0, u"x"_qs, false }, // a key in the section
        { 0, 0, u"INT. TOP - DAY\n"_qs, true }, // a scene on the first line
        { 30, 12, QString(), false }, // across the synopsis and the scene
        { 40, 0, u"/* "_qs, true }, // an unclosed boneyard
        { 60, 0, u" */"_qs, false }, // closed later
        { 20, 0, u"\n## Two\n"_qs, true },
    };
    for (const Step& step : steps) {
        const int size = int(m_document->textStorage()->string().size());
        edit(std::min(step.position, size), std::min(step.removed, size - std::min(step.position, size)),
            step.inserted);
        if (step.buildBetween) {
            buildAndWait();
            EXPECT_EQ(m_model->allItems(), fullScan()) << step.position;
        }
    }
    buildAndWait();
    EXPECT_EQ(m_model->allItems(), fullScan());
    EXPECT_LT(m_model->charactersRescanned(), m_document->textStorage()->string().size());
}

TEST_F(NavigatorOutlineModelTest, AnEditSuppressesHighlightsUntilItsOutlineShows)
{
    buildAndWait();
    m_document->textDidChange(Range(3, 0));
    EXPECT_TRUE(m_model->suppressHighlighting());
    QSignalSpy shown(m_model.get(), &NavigatorOutlineModel::outlineShown);
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_FALSE(m_model->suppressHighlighting());
}

TEST_F(NavigatorOutlineModelTest, SearchIsBlankOrCaseInsensitive)
{
    const QList<TWDOutlineObject> items
        = { itemAt(0, u"Act One"_qs), itemAt(10, u"INT. HOUSE - DAY"_qs), itemAt(30, u"house keys"_qs) };
    struct Case {
        QString search;
        QStringList kept;
    };
    const Case cases[] = {
        { QString(), { u"Act One"_qs, u"INT. HOUSE - DAY"_qs, u"house keys"_qs } },
        { u" \t "_qs, { u"Act One"_qs, u"INT. HOUSE - DAY"_qs, u"house keys"_qs } },
        { u"HOUSE"_qs, { u"INT. HOUSE - DAY"_qs, u"house keys"_qs } },
        { u"int."_qs, { u"INT. HOUSE - DAY"_qs } },
        // Only the emptiness test trims: the search itself keeps its blanks.
        { u"house "_qs, { u"INT. HOUSE - DAY"_qs, u"house keys"_qs } },
        { u" house"_qs, { u"INT. HOUSE - DAY"_qs } },
        { u"garden"_qs, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(texts(NavigatorOutlineModel::filteredItems(items, c.search)), c.kept)
            << c.search.toStdString();
}

TEST_F(NavigatorOutlineModelTest, SearchNarrowsTheRowsAndTheExport)
{
    buildAndWait();
    m_model->setSearchString(u"street"_qs);
    EXPECT_EQ(texts(m_model->items()), QStringList({ QString(), u"EXT. STREET - NIGHT"_qs }));
    EXPECT_EQ(m_model->exportString(), u"EXT. STREET - NIGHT\n\n"_qs);

    // Nothing matches: the blank row stays alone, the list is not empty and exports nothing.
    QSignalSpy changed(m_model.get(), &NavigatorOutlineModel::itemsChanged);
    m_model->setSearchString(u"garden"_qs);
    EXPECT_EQ(m_model->items().size(), 1);
    EXPECT_TRUE(changed.last().at(0).toBool());
    EXPECT_EQ(m_model->exportString(), QString());
}

TEST_F(NavigatorOutlineModelTest, ClosestRowIsTheLastItemStartingBeforeTheSelectionEnds)
{
    struct Case {
        Range range;
        std::optional<int> row;
    };
    // Rows: the blank row at 0, then items at 10 and 25.
    const Case cases[] = {
        { Range(0, 0), std::nullopt }, // an empty selection at the very start
        { Range(0, 1), 0 },
        { Range(5, 5), 0 }, // ends at the first item's first character: not counted
        { Range(10, 0), 0 },
        { Range(11, 0), 1 },
        { Range(12, 20), 2 },
        { Range(400, 0), 2 },
    };
    for (const Case& c : cases) {
        QList<TWDOutlineObject> rows = { TWDOutlineObject(), itemAt(10), itemAt(25) };
        for (TWDOutlineObject& row : rows)
            row.active = true;
        EXPECT_EQ(NavigatorOutlineModel::indexOfItemClosestToRange(rows, c.range), c.row)
            << c.range.location << "," << c.range.length;
        for (const TWDOutlineObject& row : rows)
            EXPECT_FALSE(row.active);
        EXPECT_EQ(NavigatorOutlineModel::indexOfLocationClosestToRange({ 0, 10, 25 }, c.range), c.row);
    }
    QList<TWDOutlineObject> none;
    EXPECT_EQ(NavigatorOutlineModel::indexOfItemClosestToRange(none, Range(5, 5)), std::nullopt);
}

TEST_F(NavigatorOutlineModelTest, HighlightMarksTheRowAtTheSelectionAfterTheDelay)
{
    buildAndWait();
    QSignalSpy active(m_model.get(), &NavigatorOutlineModel::activeRowChanged);
    // Inside "INT. HOUSE - DAY" (row 3: blank, section, synopsis, heading).
    m_document->setSelectedRange(Range(30, 0));
    m_timers.advance(0.2);
    // The delay still runs, and the search starts only when it ends: nothing is marked yet.
    ASSERT_EQ(m_timers.pendingCount(), 1u);
    EXPECT_TRUE(active.isEmpty());
    m_timers.advance(0.05);
    ASSERT_TRUE(active.wait(5000));
    EXPECT_EQ(active.last().at(0).toInt(), 3);
    EXPECT_TRUE(m_model->items().at(3).active);
    EXPECT_EQ(m_model->foundItemIndex(), 3);

    // Quick moves: one search, for the last selection; a move within the same item changes
    // nothing, a move into the next item marks it alone.
    m_document->setSelectedRange(Range(31, 0));
    m_timers.advance(0.25);
    m_document->setSelectedRange(Range(2, 0));
    m_document->setSelectedRange(Range(95, 0));
    m_timers.advance(0.25);
    ASSERT_TRUE(TestSupport::waitFor([&] { return active.size() == 2; }));
    EXPECT_EQ(active.last().at(0).toInt(), 5);
    for (int row = 0; row < m_model->items().size(); ++row)
        EXPECT_EQ(m_model->items().at(row).active, row == 5) << row;

    // A rebuild brings new rows: the same position is marked again on them.
    buildAndWait();
    m_timers.advance(0.25);
    ASSERT_TRUE(TestSupport::waitFor([&] { return active.size() == 3; }));
    EXPECT_TRUE(m_model->items().at(5).active);

    // While suppressed, the delay ends without a search.
    m_model->setSuppressHighlighting(true);
    m_document->setSelectedRange(Range(30, 0));
    m_timers.advance(0.25);
    ASSERT_TRUE(TestSupport::waitFor([&] { return !m_model->isHighlightPending(); }));
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_EQ(active.size(), 3);
    EXPECT_EQ(m_model->foundItemIndex(), 5);
}

} // namespace NavigatorOutlineModelTests
