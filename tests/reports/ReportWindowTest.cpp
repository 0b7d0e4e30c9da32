/*
 * Drives the report window from opening to saving and closing with fixed sample data, and checks
 * the layout shown, the PDF files written and what hiding the window releases. The fixture gives
 * the view a temporary caches folder, so its files can be counted; the scene tests open the window
 * through a WindowManager and write below the application's caches path. A report can be examined
 * only after its view has appeared, which is why the tests wait for that before they read pages or
 * paths. The stored layout, the data source and the scene registry are shared by the whole
 * process, so the tests that change them restore or remove their entries at the end.
 */
#include "app/ApplicationScenes.h"
#include "app/WindowManager.h"
#include "common/Global.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "reports/ReportViewController.h"
#include "reports/ReportWindowController.h"
#include "reports/model/ReportFiles.h"
#include "reports/model/ReportPDFPage.h"
#include "reports/model/ReportRow.h"

#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ReportWindowTests {

// Holds seven milestones on consecutive days and one sprint, so a report has records of both
// kinds. The counts run from 1000 to 7000 against a goal of 1000, so each milestone has met its
// goal.
ReportData sampleData()
{
    ReportData data;
    for (int i = 0; i < 7; ++i) {
        data.milestones.append(Milestone { QDateTime(QDate(2026, 2, 1 + i), QTime(12, 0)),
            u"Draft %1.fountain"_s.arg(i), 1000, 1000 * (i + 1), Milestone::Units::words });
    }
    data.sprints.append(SprintRecord { QDateTime(QDate(2026, 3, 1), QTime(9, 0)), 1500.0, 420 });
    return data;
}

// The layout a rendered document holds: the grid opens with its title, the table with an icon.
std::optional<ReportTemplateType> layoutOf(const ReportPDFDocument& document)
{
    if (document.pageCount() == 0)
        return std::nullopt;
    // The first page must hold at least one object, since first() needs an element. A first object
    // that is not a row, or a row without cells, yields nullopt, so a comparison with an expected
    // layout fails instead of crashing.
    const auto* first = dynamic_cast<const ReportRow*>(document.pages().first()->objects().first().get());
    if (!first || first->cells().isEmpty())
        return std::nullopt;
    return first->cells().first()->type() == ReportObjectType::image ? ReportTemplateType::table
                                                                     : ReportTemplateType::grid;
}

// A report window over `caches`, its controller's view inside a Window.
class ReportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_caches.isValid());
        // An earlier run or test may have stored a layout; without a stored value the window opens
        // on the table.
        UserDefaults::standard().removeObject(Global::UserDefaults::reportTemplateType());
    }
    void TearDown() override
    {
        m_controller.reset();
        UserDefaults::standard().removeObject(Global::UserDefaults::reportTemplateType());
    }

    // Shows a new window over sampleData() and the temporary folder and returns once its view has
    // appeared. A second call replaces the controller and destroys the earlier one, so a reference
    // from a previous call must not be used afterwards.
    ReportViewController& open()
    {
        m_controller = std::make_unique<ReportWindowController>();
        m_view = new ReportViewController([] { return sampleData(); }, m_caches.path());
        m_controller->setContentViewController(m_view);
        m_controller->showWindow();
        // EXPECT, because a failing ASSERT returns without a value and so does not compile in a
        // function that returns one.
        EXPECT_TRUE(TestSupport::waitFor([this] { return m_view->isViewAppeared(); }));
        return *m_view;
    }

    QString reportsFolder() const { return m_caches.path() + u"/Tarnwick-2/reports"_s; }
    QStringList reportFiles() const
    {
        return QDir(reportsFolder()).entryList({ u"*.pdf"_s }, QDir::Files, QDir::Name);
    }
    int checkedSegment(ReportViewController& view) const { return view.segmentedControl()->checkedId(); }

    // Members are destroyed in reverse order, so the folder, declared before the controller,
    // outlives it.
    QTemporaryDir m_caches;
    std::unique_ptr<ReportWindowController> m_controller;
    // Refers to the view of the latest open(), which hands it to the controller.
    ReportViewController* m_view = nullptr;
};

TEST_F(ReportWindowTest, OpensOnTheStoredLayout)
{
    struct Case {
        std::optional<int> stored;
        ReportTemplateType expected;
        int segment; // -1: none selected
    };
    const QList<Case> cases = {
        { std::nullopt, ReportTemplateType::table, 0 },
        { 0, ReportTemplateType::table, 0 },
        { 1, ReportTemplateType::grid, 1 },
        // Any other value renders the table and selects no segment.
        { 7, ReportTemplateType::table, -1 },
    };
    for (const Case& c : cases) {
        const std::string name = c.stored ? std::to_string(*c.stored) : "unset";
        if (c.stored)
            UserDefaults::standard().set(Global::UserDefaults::reportTemplateType(), *c.stored);
        else
            UserDefaults::standard().removeObject(Global::UserDefaults::reportTemplateType());
        ReportViewController& view = open();
        EXPECT_EQ(layoutOf(view.pdf()), c.expected) << name;
        EXPECT_EQ(checkedSegment(view), c.segment) << name;
        ASSERT_NE(view.pdfView()->document(), nullptr) << name;
        EXPECT_EQ(view.pdfView()->document()->pageCount(), view.pdf().pageCount()) << name;
        EXPECT_EQ(QFileInfo(view.shownFile()).absolutePath(), reportsFolder()) << name;
        // Closes this window before the next round changes the stored value, so each value meets a
        // newly opened window.
        m_controller.reset();
    }
}

TEST_F(ReportWindowTest, SwitchingTheSegmentStoresTheChoiceAndShowsANewFile)
{
    ReportViewController& view = open();
    // Kept as a copy, because shownFile() names another file after the switch.
    const QString first = view.shownFile();
    ASSERT_EQ(layoutOf(view.pdf()), ReportTemplateType::table);

    // The id of a button is also the number stored for its layout: 1 for the grid, 0 for the
    // table. click() runs the same signals as a click by the user.
    view.segmentedControl()->button(1)->click();
    EXPECT_EQ(UserDefaults::standard().integerForKey(Global::UserDefaults::reportTemplateType()), 1);
    EXPECT_EQ(layoutOf(view.pdf()), ReportTemplateType::grid);
    EXPECT_EQ(checkedSegment(view), 1);
    const QString second = view.shownFile();
    EXPECT_NE(second, first);

    view.segmentedControl()->button(0)->click();
    EXPECT_EQ(UserDefaults::standard().integerForKey(Global::UserDefaults::reportTemplateType()), 0);
    EXPECT_EQ(layoutOf(view.pdf()), ReportTemplateType::table);
    // The opening and the two switches make three files; going back to the table does not reuse
    // the first one.
    EXPECT_EQ(reportFiles().size(), 3) << "every rendering writes a file of its own";
    for (const QString& path : { first, second, view.shownFile() })
        EXPECT_TRUE(QFileInfo::exists(path)) << qPrintable(path);
}

TEST_F(ReportWindowTest, EachOpeningWritesANewFileAndHidingReleasesTheReport)
{
    open();
    m_controller->window()->hide();
    EXPECT_TRUE(TestSupport::waitFor([this] { return !m_view->isViewAppeared(); }));
    // Hiding lets go of the viewer's document, the rendered pages and the path, but the file stays
    // on disk. That is why the second opening below brings the number of files to 2.
    EXPECT_EQ(m_view->pdfView()->document(), nullptr);
    EXPECT_EQ(m_view->pdf().pageCount(), 0);
    EXPECT_TRUE(m_view->shownFile().isEmpty());

    open();
    EXPECT_EQ(reportFiles().size(), 2);
}

TEST_F(ReportWindowTest, AnUnusableReportsFolderKeepsTheViewAsItWas)
{
    // A plain file now has the name of the parent folder, so the reports folder cannot be created
    // inside it. It has to be there before open(), which already tries to write the report.
    QFile blocker(m_caches.path() + u"/Tarnwick-2"_s);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReportViewController& view = open();
    EXPECT_EQ(view.pdfView()->document(), nullptr);
    EXPECT_TRUE(view.shownFile().isEmpty());
    EXPECT_GT(view.pdf().pageCount(), 0) << "the report is still rendered";
}

TEST_F(ReportWindowTest, SavingProposesTheReportNameAndWritesTheLayoutShown)
{
    ReportViewController& view = open();
    // The grid is not the default, so a save that ignored the layout shown would write a table and
    // fail the text checks below.
    view.segmentedControl()->button(1)->click();
    view.saveButton()->click();
    // The click returns while the dialog is still open, which lets the test inspect it and then
    // accept it.
    QFileDialog* dialog = view.saveDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), u"pdf"_s);
    EXPECT_EQ(dialog->nameFilters(), QStringList { u"PDF (*.pdf)"_s });
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_EQ(QFileInfo(dialog->selectedFiles().first()).fileName(), u"Tarnwick Writing Report.pdf"_s);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);

    QTemporaryDir target;
    const QString path = target.filePath(u"Saved.pdf"_s);
    // The selection has to be in place before the dialog is accepted. QFileDialog::accept() is
    // protected, but QDialog::accept() is public and virtual, so the call through the base class
    // still runs the file dialog's own version.
    dialog->selectFile(path);
    // As the dialog's Save button does.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(QFileInfo::exists(path));
    // Loading the file again makes the checks below apply to what was written, not to the pages in
    // memory.
    QPdfDocument saved;
    ASSERT_EQ(saved.load(path), QPdfDocument::Error::None);
    EXPECT_EQ(saved.pageCount(), view.pdf().pageCount());
    EXPECT_EQ(saved.metaData(QPdfDocument::MetaDataField::Creator).toString(), u"Tarnwick PDF Writer v2.0"_s);
    EXPECT_TRUE(saved.getAllText(0).text().contains(u"Milestone History"_s));
    // The grid has no column headings; the table would show "Document".
    EXPECT_FALSE(saved.getAllText(0).text().contains(u"Document"_s));
}

TEST(ReportWindowPlacement, TheWindowIsCentredAtTheTopOfTheMainScreen)
{
    struct Case {
        QRectF screen;
        QRectF visible;
        QRectF expected;
    };
    // Here y grows upwards, so a top edge is y + height. The first window is centred at (1440 -
    // 900) / 2 = 270 and ends at the top of the visible area: 875 - 800 = 75. An empty visible
    // area falls back to the whole screen, 1080 - 800 = 280. On the screen left of the origin x is
    // -1280 + 190 = -1090, and y is 40 + 984 - 800 = 224.
    const QList<Case> cases = {
        { QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875), QRectF(270, 75, 900, 800) },
        { QRectF(0, 0, 1920, 1080), QRectF(), QRectF(510, 280, 900, 800) },
        { QRectF(-1280, 0, 1280, 1024), QRectF(-1280, 40, 1280, 984), QRectF(-1090, 224, 900, 800) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportWindowController::placedFrame(c.screen, c.visible), c.expected);

    ReportWindowController controller;
    Window* window = controller.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->frame().size(), QSizeF(900, 800));
    const QRectF screen = Window::mainScreenFrame();
    // Without a main screen the frame is empty and there is no centre to compare with.
    if (!screen.isEmpty()) {
        EXPECT_EQ(window->frame().center().x(), screen.center().x());
    }
}

TEST(ReportWindowScene, TheReportCommandOpensAReportWindowTitledReport)
{
    SceneRegistry& registry = SceneRegistry::shared();
    // Remembers whether the scene was there before, so that the end removes it only if this test
    // added it.
    const bool registered = registry.contains(u"ProgressReport"_s);
    ApplicationScenes::registerAll(registry);
    ASSERT_TRUE(registry.contains(u"ProgressReport"_s));

    int reads = 0;
    // The lambda refers to the local `reads`, so the data source has to be replaced before this
    // function returns.
    ReportWindowController::setDataSource([&reads] {
        ++reads;
        return sampleData();
    });
    {
        WindowManager manager(u"ProgressReport"_s, u"Report"_s);
        manager.open();
        auto* controller = qobject_cast<ReportWindowController*>(manager.windowController());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->window()->title(), u"Report"_s);
        auto* view = qobject_cast<ReportViewController*>(controller->contentViewController());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(TestSupport::waitFor([view] { return view->isViewAppeared(); }));
        // One opening reads the data once.
        EXPECT_EQ(reads, 1);
        EXPECT_GT(view->pdf().pageCount(), 0);
        EXPECT_TRUE(view->shownFile().startsWith(Paths::caches() + u"/Tarnwick-2/reports/"_s));
        // These files lie in the application's caches path, which no temporary folder removes.
        ReportFiles::clear(Paths::caches());
    }
    ReportWindowController::setDataSource({});
    if (!registered)
        registry.removeScene(u"ProgressReport"_s, QString());
}

// The report window has no menu bar: Ctrl+W and Escape close it.
TEST(ReportWindowScene, CloseKeysCloseTheReportWindow)
{
    SceneRegistry& registry = SceneRegistry::shared();
    const bool registered = registry.contains(u"ProgressReport"_s);
    ApplicationScenes::registerAll(registry);
    ReportWindowController::setDataSource([] { return sampleData(); });
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = { { "Ctrl+W", Qt::Key_W, Qt::ControlModifier }, { "Escape", Qt::Key_Escape, Qt::NoModifier } };
    for (const auto& key : keys) {
        WindowManager manager(u"ProgressReport"_s, u"Report"_s);
        manager.open();
        auto* controller = qobject_cast<ReportWindowController*>(manager.windowController());
        ASSERT_NE(controller, nullptr) << key.name;
        // Closing may delete the window. A QPointer then becomes null, so the waits can accept
        // both a deleted and a hidden window without touching freed memory.
        const QPointer<Window> window = controller->window();
        ASSERT_TRUE(TestSupport::waitFor([&] { return window && window->isVisible(); })) << key.name;
        window->activateWindow();
        // activateWindow() is only a request. The key is sent once the window is really active,
        // because a shortcut tied to the active window would not fire earlier.
        ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == window; })) << key.name;
        QTest::keyClick(window, key.key, key.modifiers);
        EXPECT_TRUE(TestSupport::waitFor([&] { return !window || !window->isVisible(); })) << key.name;
    }
    ReportFiles::clear(Paths::caches());
    ReportWindowController::setDataSource({});
    if (!registered)
        registry.removeScene(u"ProgressReport"_s, QString());
}

} // namespace ReportWindowTests
