/*
 * Drives the links panel over one fixed Markdown text and checks the rows, filter, export, clicks
 * and drags. The fixture joins a document, a hand-driven timer scheduler and the controller, while
 * hooks on the shared workspace, sound player and notification center collect opened addresses,
 * sounds and flashes in lists. Showing the view starts the first scan, so a test sets its text,
 * then calls showAndWait(), then reads rows. Click effects wait until the scheduler is advanced.
 * The last test leaves the fixture aside and builds a sideboard from registered scenes.
 */
#include "panels/LinksViewController.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "panels/AssetsViewController.h"
#include "panels/LinkCellView.h"
#include "panels/LinksTableView.h"
#include "panels/model/LinksListModel.h"
#include "platform/NotificationCenter.h"
#include "platform/Range.h"
#include "platform/widgets/Pasteboard.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/Workspace.h"
#include "sideboard/SideboardScenes.h"
#include "sideboard/SideboardTabViewController.h"
#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"
#include "ui/ActivatableButton.h"
#include "ui/CustomSearchField.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace LinksViewControllerTests {

// Gives five rows, counted from 0: the inline link, [Notes][n], [lost][none], the definition [n]
// and [local]. The row numbers in the tests rest on this order, so a link added in the middle
// would shift them.
const QString text = u"Read [the site](https://example.com/a).\n"
                     "[Notes][n] and [lost][none]\n"
                     "[n]: images/Plan.png\n"
                     "[local](javascript:alert)\n"_s;

class LinksViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_document = Document::make();
        m_document->setMode(DocumentMode::markdown);
        m_document->textStorage()->setString(text);
        m_controller = std::make_unique<LinksViewController>(&m_timers, nullptr);
        m_controller->setRepresentedObject(m_document.get());
        m_controller->view()->resize(280, 500);
        // Recording the address instead of opening it keeps the tests from starting a browser;
        // true reports success to the caller.
        Workspace::shared().setOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
        SoundPlayer::shared().setMonitor([this](const QString& name) { m_sounds.append(name); });
        m_flashObserver = NotificationCenter::defaultCenter().addObserver(
            NotificationName::flashTextRangeInEditor(), nullptr, &m_receiver,
            [this](const Notification& notification) { m_flashes.append(notification.userInfo); });
    }
    // The hooks capture this fixture but sit in shared objects that outlive it, so they must be
    // replaced before the fixture's lists are destroyed. The opener gets a harmless function that
    // still reports success.
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(m_flashObserver);
        Workspace::shared().setOpener([](const QUrl&) { return true; });
        SoundPlayer::shared().setMonitor({});
    }

    // The spy is connected before show() so that it is in place when the scan starts. wait()
    // counts only signals that arrive while it runs, so the scan has to finish later, from the
    // event loop, and not inside show().
    void showAndWait()
    {
        QSignalSpy changed(m_controller->model(), &LinksListModel::linksChanged);
        m_controller->view()->show();
        ASSERT_TRUE(m_controller->isViewAppeared());
        ASSERT_TRUE(changed.wait(5000));
    }
    QString mainText(int row) const { return m_controller->cellAt(row)->textField()->text(); }

    ManualTimerScheduler m_timers;
    // Members are destroyed in reverse order of declaration, so the controller goes first, while
    // the document and the scheduler it was given still exist. Keep it declared after both.
    std::unique_ptr<Document> m_document;
    std::unique_ptr<LinksViewController> m_controller;
    QList<QUrl> m_opened;
    QStringList m_sounds;
    QList<QVariantMap> m_flashes;
    QObject m_receiver;
    NotificationCenter::Token m_flashObserver = 0;
};

TEST_F(LinksViewControllerTest, ListsTheLinksNarrowsThemAndFollowsEdits)
{
    showAndWait();
    LinksTableView* table = m_controller->tableView();
    ASSERT_EQ(table->rowCount(), 5);
    EXPECT_EQ(m_controller->cellAt(0)->objectName(), u"LinkCell"_s);
    EXPECT_EQ(m_controller->cellAt(1)->objectName(), u"ImageCell"_s); // resolved to an image
    EXPECT_EQ(m_controller->cellAt(3)->objectName(), u"RefLinkCell"_s);
    EXPECT_EQ(mainText(3), u"[n]"_s);
    EXPECT_TRUE(m_controller->placeholderView()->isHidden());
    EXPECT_TRUE(m_controller->exportButton()->isEnabled());

    QTest::keyClicks(m_controller->searchField(), u"Notes"_s);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(m_controller->exportString(), u"[Notes][n]"_s);
    m_controller->searchField()->setText(u"notes"_s); // case-sensitive
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(m_controller->placeholderView()->isHidden());
    EXPECT_FALSE(m_controller->exportButton()->isEnabled());
    // Clearing the filter brings all five rows back, which the click on row 2 below relies on.
    m_controller->searchField()->clear();

    // A typed link shows once its scan is in; the selected row stays selected.
    table->clickRow(2);
    // The scheduler is not advanced in this test, so the delayed deselection after the click never
    // runs and the selection can be compared after the rescan.
    QSignalSpy changed(m_controller->model(), &LinksListModel::linksChanged);
    m_document->textStorage()->setString(u"[new](https://new.example) "_s + text);
    m_document->setDocumentDidUpdate(m_document->documentDidUpdate() + 1);
    ASSERT_TRUE(changed.wait(5000));
    ASSERT_EQ(table->rowCount(), 6);
    EXPECT_EQ(mainText(0), u"new"_s);
    // The selection holds by index, not by link: row 2 was [lost][none] before the edit and is
    // [Notes][n] after it, since the new link took row 0.
    EXPECT_EQ(table->selectedRowIndexes(), QList<int> { 2 });
}

TEST_F(LinksViewControllerTest, EmptyDocumentShowsThePlaceholder)
{
    // The text is emptied before the view is shown, so the first scan already finds no links.
    m_document->textStorage()->setString(QString());
    showAndWait();
    EXPECT_EQ(m_controller->tableView()->rowCount(), 0);
    EXPECT_FALSE(m_controller->placeholderView()->isHidden());
    EXPECT_EQ(m_controller->placeholderView()->text(),
        u"The Links list shows you all the links in your document."_s);
    EXPECT_FALSE(m_controller->exportButton()->isEnabled());
    // With no rows there is no export string at all, rather than an empty one.
    EXPECT_EQ(m_controller->exportString(), std::nullopt);
}

// A click flashes exactly the link's range; a Ctrl-click opens web addresses only, and beeps for a
// link without an address. Each row ends deselected.
TEST_F(LinksViewControllerTest, ClicksFlashAndCtrlClicksOpen)
{
    showAndWait();
    LinksTableView* table = m_controller->tableView();
    table->clickRow(1);
    EXPECT_EQ(table->selectedRowIndexes(), QList<int> { 1 });
    // The clicked row shows the selection colour until the click has been acted on.
    ASSERT_TRUE(m_controller->cellAt(1));
    EXPECT_NE(m_controller->cellAt(1)->backgroundColor(), QColor(Qt::transparent));
    // A click acts in two steps: the first delay brings the flash, and a second one clears the
    // selection and the row's colour.
    m_timers.advance(LinksViewController::clickDelay);
    ASSERT_EQ(m_flashes.size(), 1);
    const QVariantMap object = m_flashes[0].value(u"object"_s).toMap();
    // The first line of the text takes 40 characters with its line break, and "[Notes][n]" is 10
    // long, so the range is (40, 10). It covers the whole reference, not just the label.
    EXPECT_EQ(object.value(u"range"_s).value<Range>(), Range(text.indexOf(u"[Notes]"), 10));
    EXPECT_TRUE(object.value(u"exact"_s).toBool());
    m_timers.advance(LinksViewController::clickDelay);
    EXPECT_TRUE(table->selectedRowIndexes().isEmpty());
    EXPECT_EQ(m_controller->cellAt(1)->backgroundColor(), QColor(Qt::transparent));

    // One Ctrl-click with what it must open and which sounds it must play. Row 4 has an address,
    // so it stays silent, unlike row 2.
    struct Case {
        int row;
        QList<QUrl> opened;
        QStringList sounds;
    };
    const Case cases[] = {
        { 0, { QUrl(u"https://example.com/a"_s) }, {} },
        { 2, {}, { u"beep"_s } }, // "[lost][none]" has no definition
        { 4, {}, {} }, // a javascript: address is refused
    };
    for (const Case& c : cases) {
        m_opened.clear();
        m_sounds.clear();
        table->clickRow(c.row, true);
        // Two delays in one go cover both the action and the deselection, so nothing is left
        // pending when the next row is clicked.
        m_timers.advance(2 * LinksViewController::clickDelay);
        EXPECT_EQ(m_opened, c.opened) << c.row;
        EXPECT_EQ(m_sounds, c.sounds) << c.row;
    }
    // Still the one flash from the plain click: Ctrl-clicks add none.
    EXPECT_EQ(m_flashes.size(), 1);
}

TEST_F(LinksViewControllerTest, DragCarriesTheRowsMarkdownAndDeleteRemovesNothing)
{
    showAndWait();
    QMimeData data;
    Pasteboard pasteboard(&data);
    ASSERT_TRUE(m_controller->writeRowToPasteboard(1, pasteboard));
    EXPECT_EQ(data.text(), u"[Notes][n]"_s);
    // The same pasteboard is written again, and the text of row 0 must replace that of row 1
    // rather than follow it.
    ASSERT_TRUE(m_controller->writeRowToPasteboard(0, pasteboard));
    EXPECT_EQ(data.text(), u"[the site](https://example.com/a)"_s);
    // Row 9 is beyond the five rows, so the call reports failure instead of reading past the end.
    EXPECT_FALSE(m_controller->writeRowToPasteboard(9, pasteboard));

    LinksTableView* table = m_controller->tableView();
    // The row is selected first so that the Backspace key has something it could delete.
    table->clickRow(0);
    QTest::keyClick(table, Qt::Key_Backspace);
    EXPECT_EQ(table->rowCount(), 5);
    EXPECT_EQ(m_document->textStorage()->string(), text);
}

// The sideboard's fourth tab shows the assets page for Fountain documents and the links for the
// others.
TEST(SideboardTabViewControllerTest, AssetsTabShowsLinksOutsideFountain)
{
    SceneRegistry registry;
    // The scenes have to be registered before the sideboard is instantiated, because the registry
    // builds the controllers from them.
    SideboardScenes::registerAll(registry);
    AssetsViewController::registerScene(registry);
    LinksViewController::registerScene(registry);
    std::unique_ptr<SideboardTabViewController> tabs
        = registry.instantiateController<SideboardTabViewController>(u"Sideboard"_s, u"Assets"_s);
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->tabViewItems().size(), 2);
    EXPECT_TRUE(qobject_cast<LinksViewController*>(tabs->tabViewItems()[1].viewController));

    std::unique_ptr<Document> document = Document::make();
    document->setMode(DocumentMode::markdown);
    tabs->setRepresentedObject(document.get());
    EXPECT_EQ(tabs->tabViewItems()[1].viewController->representedObject(), document.get());
    tabs->view()->show();
    EXPECT_EQ(tabs->selectedTabViewItemIndex(), 1);
    EXPECT_TRUE(tabs->tabViewItems()[1].viewController->isViewAppeared());
    tabs->view()->hide();
    // The mode changes while the view is hidden; showing it again is what must move the selection
    // from tab 1 to tab 0.
    document->setMode(DocumentMode::fountain);
    tabs->view()->show();
    EXPECT_EQ(tabs->selectedTabViewItemIndex(), 0);
}

} // namespace LinksViewControllerTests
