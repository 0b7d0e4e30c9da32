/*
 * Checks what sideboard panels share through their base class: export into a new document, the
 * placeholder laid over the panel, scrolling that follows visibility, and the text size setting. A
 * minimal panel stands in for the real ones and exports a string the test chooses. The export goes
 * through a document controller that the fixture installs in a static slot, and the tests read the
 * created document back from that controller.
 */
#include "sideboard/SideboardChildViewController.h"

#include "common/Global.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "sideboard/BottomBarView.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/TWScrollView.h"
#include "ui/ActivatableButton.h"
#include "ui/PlaceholderActionButton.h"

#include "support/TestSupport.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tw;

namespace SideboardChildViewControllerTests {

// A panel with a scroll view and a bottom bar, exporting what the test gives it.
class ExportingPanel : public SideboardChildViewController {
public:
    std::optional<QString> exportString() const override { return m_export; }
    // Starts as an empty string, which still exports an empty document; only nullopt stops the
    // export.
    std::optional<QString> m_export = QString();

protected:
    void loadView() override
    {
        auto* view = new QWidget;
        auto* layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new TWScrollView(view);
        layout->addWidget(scroll, 1);
        layout->addWidget(makeBottomBar(view));
        // The base class needs to know the scroll view, because it switches scrolling on and off
        // as the panel comes and goes.
        setScrollView(scroll);
        setView(view);
    }
};

class SideboardChildViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_controller.registerDocumentType({ QStringLiteral("Fountain"), { QStringLiteral("fountain") },
            [] { return Document::make<Document>(); } });
        m_controller.setDefaultType(QStringLiteral("Fountain"));
        // A plain QObject takes the place of a window controller, so no window opens. m_windows is
        // the parent and deletes them.
        m_controller.setWindowControllerFactory([this](DocumentBase&) { return new QObject(&m_windows); });
        SideboardChildViewController::setDocumentControllerForExport(&m_controller);
    }
    // The slot is static and outlives the fixture, so it must not keep pointing at m_controller.
    void TearDown() override { SideboardChildViewController::setDocumentControllerForExport(nullptr); }

    Document* exported() const
    {
        const QList<DocumentBase*> documents = m_controller.documents();
        // The newest document comes last in the list; null means that nothing has been exported.
        return documents.isEmpty() ? nullptr : qobject_cast<Document*>(documents.last());
    }

    DocumentController m_controller;
    QObject m_windows;
};

TEST_F(SideboardChildViewControllerTest, ExportOpensTheTextAsANewDocumentOfTheSourceKind)
{
    const std::unique_ptr<Document> source = Document::make();
    source->setFileType(QStringLiteral("Fountain"));
    source->setMode(DocumentMode::fountain);
    ExportingPanel panel;
    panel.setRepresentedObject(source.get());
    panel.m_export = QStringLiteral("INT. HOUSE\n\nText *kept* as written");
    panel.exportContents();

    Document* created = exported();
    ASSERT_TRUE(created);
    EXPECT_NE(created, source.get());
    EXPECT_EQ(created->fileType(), u"Fountain");
    EXPECT_EQ(created->mode(), DocumentMode::fountain);
    // The text is taken over unchanged, with its emphasis marks.
    EXPECT_EQ(created->textStorage()->string(), *panel.m_export);
    EXPECT_TRUE(created->suppressSidebar());
    EXPECT_TRUE(created->suppressFileTypeReadingFromUserDefaults());
    EXPECT_TRUE(created->filePath().isEmpty());
    EXPECT_EQ(created->windowControllers().size(), 1);
    // Its text was never saved, so closing it asks first.
    EXPECT_TRUE(created->isDocumentEdited());
}

TEST_F(SideboardChildViewControllerTest, WithoutADocumentExportIsMarkdownAndNoStringExportsNothing)
{
    ExportingPanel panel;
    panel.m_export = QString();
    panel.exportContents();
    Document* created = exported();
    ASSERT_TRUE(created);
    // Markdown is the fallback even though the controller has only Fountain registered, and as its
    // default type.
    EXPECT_EQ(created->fileType(), u"Markdown");
    EXPECT_EQ(created->mode(), DocumentMode::markdown);
    EXPECT_TRUE(created->textStorage()->string().isEmpty());
    EXPECT_FALSE(created->isDocumentEdited()) << "nothing to lose";

    panel.m_export.reset();
    panel.exportContents();
    // The one document is from the first export; the second call added none.
    EXPECT_EQ(m_controller.documents().size(), 1);
}

TEST_F(SideboardChildViewControllerTest, PlaceholderCoversThePanelAndCentresItsMessage)
{
    ExportingPanel panel;
    QWidget* view = panel.view();
    view->resize(300, 400);
    view->show();
    PlaceholderView* placeholder = panel.placeholderView();
    ASSERT_EQ(placeholder->parentWidget(), view);
    EXPECT_EQ(placeholder->geometry(), view->rect());
    EXPECT_EQ(view->children().last(), placeholder); // above what the panel built

    placeholder->setText(
        QStringLiteral("A message long enough to wrap over more than one line of this panel"));
    // Resizing after the text is set makes the placeholder lay itself out again for the new width.
    view->resize(200, 500);
    const QRect message = placeholder->textField()->geometry();
    EXPECT_EQ(placeholder->geometry(), view->rect());
    EXPECT_EQ(message.x(), 20);
    // 200 wide less a margin of 20 on both sides leaves 160.
    EXPECT_EQ(message.width(), 160);
    EXPECT_GT(message.height(), placeholder->textField()->fontMetrics().height()); // wrapped
    // The space above must equal the space below. QRect::bottom() is the last row inside the
    // rectangle, so the space below is 500 - bottom - 1; an odd remainder may differ by one pixel.
    EXPECT_LE(std::abs(message.top() - (500 - message.bottom() - 1)), 1);
    const QRect button = placeholder->actionButton()->geometry();
    EXPECT_EQ(button.size(), QSize(150, 27));
    // A gap of 20 plus the button height of 27.
    EXPECT_EQ(button.bottom() - message.bottom(), 47);
    // The button spans x from 25 to 174, and QRect::center() rounds 99.5 down to 99.
    EXPECT_EQ(button.center().x(), 100 - 1);
    // The button has its place in the layout even while it is hidden.
    EXPECT_TRUE(placeholder->actionButton()->isHidden());
}

TEST_F(SideboardChildViewControllerTest, ColoursReachOnlyTheirOwnLine)
{
    PlaceholderView placeholder;
    placeholder.setIncludeSecondaryText(true);
    placeholder.setColor(Qt::red);
    placeholder.setSecondaryColor(Qt::blue);
    EXPECT_EQ(placeholder.textField()->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(placeholder.secondaryTextField()->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // The test sets no secondary text, so this is the default message.
    EXPECT_EQ(placeholder.secondaryTextField()->text(), u"Click here to edit");
    EXPECT_EQ(placeholder.secondaryTextField()->geometry().topLeft(), QPoint(15, 9));
}

TEST_F(SideboardChildViewControllerTest, ScrollingIsEnabledOnlyWhileThePanelShows)
{
    ExportingPanel panel;
    QWidget* view = panel.view();
    view->resize(200, 300);
    view->show();
    ASSERT_TRUE(TestSupport::waitFor([&] { return panel.isViewAppeared(); }));
    EXPECT_TRUE(panel.scrollView()->scrollingEnabled());
    EXPECT_TRUE(panel.exportButton());
    EXPECT_TRUE(panel.bottomBarView());
    view->hide();
    // Read without a wait, so scrolling has to be off by the time hide() returns.
    EXPECT_FALSE(panel.scrollView()->scrollingEnabled());
}

TEST_F(SideboardChildViewControllerTest, TextSizeFollowsTheSetting)
{
    UserDefaults& defaults = UserDefaults::standard();
    // Choices 0, 1 and 2 have sizes of their own; 5 lies outside them and falls to 5 points.
    const std::pair<int, double> cases[] = { { 0, 11 }, { 1, 13 }, { 2, 16 }, { 5, 5 } };
    for (const auto& [choice, points] : cases) {
        defaults.set(Global::UserDefaults::sidebarTextSize(), choice);
        EXPECT_EQ(SideboardChildViewController::sidebarTextPointSize(), points) << choice;
    }
    // The defaults are shared by the whole process, so the setting must not stay behind for later
    // tests.
    defaults.removeObject(Global::UserDefaults::sidebarTextSize());
}

} // namespace SideboardChildViewControllerTests
