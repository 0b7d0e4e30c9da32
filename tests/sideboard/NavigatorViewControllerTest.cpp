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

#include <gtest/gtest.h>

using namespace tw;

namespace NavigatorViewControllerTests {

class NavigatorViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_document = Document::make();
        m_document->setMode(DocumentMode::fountain);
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
        ASSERT_TRUE(shown.wait(5000));
    }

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
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(m_controller->exportString(), u"EXT. STREET - NIGHT\n\n"_qs);
    m_controller->searchField()->clear();
    EXPECT_EQ(table->rowCount(), 4);

    // An edit without outline items: the placeholder, and nothing to export.
    QSignalSpy shown(m_controller->outline(), &NavigatorOutlineModel::outlineShown);
    m_document->textStorage()->setString(u"Nothing to list."_qs);
    m_document->textDidChange(Range(0, 0));
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(m_controller->placeholderView()->isHidden());
    EXPECT_EQ(m_controller->placeholderView()->text(),
        u"The Navigator panel shows an outline of your document."_qs);
    EXPECT_FALSE(m_controller->exportButton()->isEnabled());
    EXPECT_EQ(m_controller->exportString(), std::nullopt);
}

TEST_F(NavigatorViewControllerTest, TheVisibilityButtonOpensAndClosesTheFilterPopover)
{
    showAndWait();
    m_controller->openVisibilityPopover();
    ASSERT_NE(m_controller->visibilityPopover(), nullptr);
    EXPECT_TRUE(m_controller->visibilityButton()->active());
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
    m_document->textDidChange(Range(0, 0));
    EXPECT_EQ(m_controller->outline()->buildsRequested(), before);
}

} // namespace NavigatorViewControllerTests
