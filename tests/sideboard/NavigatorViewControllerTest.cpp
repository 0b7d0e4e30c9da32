/*
 * Drives a navigator panel over a small Fountain document and checks the outline table, the
 * search, the export text and the filter popover. Outlines arrive through the event loop, so a
 * test first shows the panel and waits for the model's outlineShown signal before it reads the
 * table. An edit is made in two steps, setString on the text storage and then textDidChange on the
 * document. The model's buildsRequested counter tells whether an edit asked for a new outline.
 */
#include "sideboard/NavigatorViewController.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "sideboard/NavigatorTableController.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/model/NavigatorOutlineModel.h"
#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"
#include "ui/ActivatableButton.h"
#include "ui/CustomSearchField.h"
#include "ui/TWPopover.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace tw;

namespace NavigatorViewControllerTests {

class NavigatorViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_document = Document::make();
        m_document->setMode(DocumentMode::fountain);
        // One section and two scene headings, with an action line after each heading. The row
        // counts and search results in the tests rest on this text.
        m_document->textStorage()->setString(
            u"# Act One\nINT. HOUSE - DAY\nInside.\nEXT. STREET - NIGHT\nOutside.\n"_qs);
        m_controller = std::make_unique<NavigatorViewController>(&m_timers, nullptr);
        m_controller->setRepresentedObject(m_document.get());
        m_controller->view()->resize(280, 500);
    }

    // Shows the panel and waits for the outline its appearance builds.
    void showAndWait()
    {
        QSignalSpy shown(m_controller->outline(), &NavigatorOutlineModel::outlineShown);
        m_controller->view()->show();
        ASSERT_TRUE(m_controller->isViewAppeared());
        // wait() counts only a signal that comes while it runs, so the outline has to arrive from
        // the event loop and not inside show(). A failing ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(shown.wait(5000));
    }

    // Members are destroyed in reverse order: the controller first, then the document and the
    // timers it holds by raw pointer.
    ManualTimerScheduler m_timers;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<NavigatorViewController> m_controller;
};

TEST_F(NavigatorViewControllerTest, ListsTheOutlineAndNarrowsItBySearch)
{
    showAndWait();
    NavigatorTableView* table = m_controller->tableView();
    EXPECT_EQ(table->rowCount(), 4); // blank, section, two headings
    EXPECT_TRUE(m_controller->placeholderView()->isHidden());
    EXPECT_TRUE(m_controller->exportButton()->isEnabled());

    QTest::keyClicks(m_controller->searchField(), u"street"_qs);
    // The lower-case search text matches the upper-case heading. One heading is left beside the
    // blank row, and the blank row adds nothing to the export.
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(m_controller->exportString(), u"EXT. STREET - NIGHT\n\n"_qs);
    m_controller->searchField()->clear();
    EXPECT_EQ(table->rowCount(), 4);

    // An edit without outline items: the placeholder, and nothing to export.
    QSignalSpy shown(m_controller->outline(), &NavigatorOutlineModel::outlineShown);
    m_document->textStorage()->setString(u"Nothing to list."_qs);
    m_document->textDidChange(Range(0, 0));
    ASSERT_TRUE(shown.wait(5000));
    // Without outline items the blank row goes too, so the count is 0 and not 1.
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(m_controller->placeholderView()->isHidden());
    EXPECT_EQ(m_controller->placeholderView()->text(),
        u"The Navigator panel shows an outline of your document."_qs);
    EXPECT_FALSE(m_controller->exportButton()->isEnabled());
    EXPECT_EQ(m_controller->exportString(), std::nullopt);
}

// While the table is off screen edits build no outline; showing it again builds once and lists
// the text as it is then.
TEST_F(NavigatorViewControllerTest, EditsWhileTheTableIsOffScreenBuildOnceItShows)
{
    showAndWait();
    NavigatorOutlineModel* outline = m_controller->outline();
    NavigatorTableView* table = m_controller->tableView();
    struct Case {
        const char* how;
        std::function<void(bool)> setShown;
    };
    const Case cases[] = {
        { "table hidden", [&](bool shown) { table->setVisible(shown); } },
        { "no width (a collapsed sidebar)",
            [&](bool shown) { table->resize(shown ? 280 : 0, table->height()); } },
    };
    // Starts with the two headings from SetUp and runs on through both cases, because the text
    // keeps growing. Three edits per case give 5 and then 8 headings, so the table must list 7 and
    // then 10 rows.
    int scenes = 2;
    for (const Case& c : cases) {
        c.setShown(false);
        const quint64 builds = outline->buildsRequested();
        QString text = m_document->textStorage()->string();
        for (int edit = 0; edit < 3; ++edit) {
            text += u"INT. ROOM %1 - DAY\n"_qs.arg(++scenes);
            m_document->textStorage()->setString(text);
            m_document->textDidChange(Range(0, 0));
        }
        // Lets work queued by the edits run, so that a delayed build request would show in the
        // counter too.
        QCoreApplication::processEvents();
        EXPECT_EQ(outline->buildsRequested(), builds) << c.how;

        QSignalSpy shown(outline, &NavigatorOutlineModel::outlineShown);
        c.setShown(true);
        ASSERT_TRUE(shown.wait(5000)) << c.how;
        EXPECT_EQ(outline->buildsRequested(), builds + 1) << c.how;
        EXPECT_EQ(table->rowCount(), scenes + 2) << c.how; // blank, section, the headings
    }
}

TEST_F(NavigatorViewControllerTest, TheVisibilityButtonOpensAndClosesTheFilterPopover)
{
    showAndWait();
    m_controller->openVisibilityPopover();
    ASSERT_NE(m_controller->visibilityPopover(), nullptr);
    EXPECT_TRUE(m_controller->visibilityButton()->active());
    // The same call closes a popover that is open. It goes away through the event loop, hence the
    // wait for the null pointer.
    m_controller->openVisibilityPopover();
    EXPECT_TRUE(TestSupport::waitFor([&] { return m_controller->visibilityPopover() == nullptr; }));
    EXPECT_FALSE(m_controller->visibilityButton()->active());
}

TEST_F(NavigatorViewControllerTest, AHiddenPanelStopsFollowingTheDocument)
{
    showAndWait();
    m_controller->view()->hide();
    ASSERT_FALSE(m_controller->isViewAppeared());
    const quint64 before = m_controller->outline()->buildsRequested();
    // The text stays as it was; the notification alone would raise the counter if the panel still
    // listened.
    m_document->textDidChange(Range(0, 0));
    EXPECT_EQ(m_controller->outline()->buildsRequested(), before);
}

} // namespace NavigatorViewControllerTests
