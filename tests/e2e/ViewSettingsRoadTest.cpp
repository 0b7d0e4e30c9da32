#include "DrawnText.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "common/Global.h"
#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "editor/FloatingView.h"
#include "pdf/PDFOutput.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/TabViewController.h"
#include "platform/widgets/Window.h"
#include "text/CleanTextView.h"
#include "text/InsertionPoint.h"
#include "text/LineNumberRulerView.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "ui/NavButton.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/model/MainWindowGeometry.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <functional>

using namespace tw;

namespace ViewSettingsRoadTests {

namespace {

namespace Keys = Global::UserDefaults;

// One document window of the real application, shown, with its editor appeared.
struct ShownWindow : ShownDocument {
    bool open(AppDelegate& delegate, const QString& path)
    {
        static_cast<ShownDocument&>(*this) = ShownDocument::open(delegate, path);
        if (!view)
            return false;
        window->activateWindow();
        return TestSupport::waitFor([&] { return QApplication::activeWindow() == window; });
    }

    bool close()
    {
        if (!window || !window->performClose())
            return false;
        return TestSupport::waitFor([&] { return !document; }, 3000);
    }
};

using TestSupport::writeFile;

qreal storedEditorFontSize()
{
    const std::optional<QFont> font
        = UserDefaultsHandler::fontFromData(UserDefaults::standard().dataForKey(Keys::editorFont()));
    return font ? font->pointSizeF() : -1;
}

class ViewSettingsRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HideableToolbarView::setAnimationDurationScale(0);
        InsertionPoint::setFadeDuration(0);
        FloatingView::setAnimationDurationScale(0);
        UserDefaults& defaults = UserDefaults::standard();
        for (const QString& key : { Keys::typewriterScrolling(), Keys::showLineNumbers(),
                 Keys::showInvisibles(), Keys::showPageNumbersInEditor(),
                 CleanTextView::smartQuoteSubstitutionKey(), MainWindowGeometry::windowWidthKey(),
                 MainWindowGeometry::windowHeightKey(), Keys::editorFont() })
            defaults.removeObject(key);
    }

    QTemporaryDir m_folder;
};

} // namespace

// Each setting is changed after the window is shown, as the View menu or the preferences
// change it, and the editor shows the change without being opened again.
TEST_F(ViewSettingsRoadTest, TheEditorFollowsEachSettingWhileItIsShown)
{
    const QString path = writeFile(m_folder, QStringLiteral("lighthouse.fountain"), lighthouseScreenplay(12));
    PDFOutput::install();
    LaunchedApplication application(m_folder.filePath(QStringLiteral("caches")));
    ShownWindow shown;
    ASSERT_TRUE(shown.open(application.delegate, path));
    TWTextView* view = shown.editor->textView();
    TextEngine* engine = shown.editor->engine();
    ASSERT_TRUE(view && engine);
    // The preview's pagination tells the editor where the pages begin.
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return view->layoutManager().pageBreakLocations().size() > 1; }, 20000));
    const qsizetype secondPage = view->layoutManager().pageBreakLocations().at(1).location;
    MainMenuController* menus = shown.controller->menuController();
    ASSERT_TRUE(menus);

    const qreal plainInset = view->textContainerInset().height();
    // Types a quote after a space at the end and answers what it became; the text is put back.
    auto typedQuote = [&]() -> QChar {
        view->setFocus();
        engine->setSelectedRange(Range(engine->length(), 0));
        QTest::keyClicks(view, QStringLiteral(" '"));
        const QChar quote = engine->string().back();
        engine->replaceCharacters(Range(engine->length() - 2, 2), QString());
        view->clearFocus();
        return quote;
    };
    // Whether switching the setting on changed the drawn text, at the top or at a page start.
    auto drawsMore = [&](const QString& key, qsizetype at) {
        view->scrollRangeToTop(Range(at, 0));
        UserDefaults::standard().set(key, false);
        const QImage without = drawnText(view);
        UserDefaults::standard().set(key, true);
        return drawnText(view) != without;
    };

    const struct {
        QString key;
        const char* menuTitle; // the View menu item that shows the setting, if any
        std::function<bool()> shows; // what the user sees of the setting being on
    } settings[] = {
        { Keys::typewriterScrolling(), "Typewriter Mode",
            [&] {
                return view->useTypewriterScrolling() && view->textContainerInset().height() > plainInset;
            } },
        { Keys::showLineNumbers(), "Show Line Numbers",
            [&] {
                auto* ruler = view->findChild<LineNumberRulerView*>();
                return ruler && ruler->isVisible();
            } },
        { Keys::showInvisibles(), "Show Invisibles",
            [&] {
                if (!view->layoutManager().showInvisibles())
                    return false;
                return drawsMore(Keys::showInvisibles(), 0);
            } },
        { Keys::showPageNumbersInEditor(), "Show Page Numbers",
            [&] {
                if (!view->layoutManager().showPageBreaks())
                    return false;
                return drawsMore(Keys::showPageNumbersInEditor(), secondPage);
            } },
        { CleanTextView::smartQuoteSubstitutionKey(), nullptr,
            [&] { return typedQuote() == QChar(u'\u2018'); } },
    };
    view->clearFocus();
    for (const auto& setting : settings) {
        for (const bool on : { true, false, true }) {
            UserDefaults::standard().set(setting.key, on);
            EXPECT_EQ(setting.shows(), on) << setting.key.toStdString() << " set to " << on;
            if (setting.menuTitle) {
                QAction* item = menus->itemTitled(QString::fromLatin1(setting.menuTitle));
                ASSERT_TRUE(item) << setting.menuTitle;
                EXPECT_TRUE(item->isCheckable());
                EXPECT_EQ(item->isChecked(), on) << setting.menuTitle << " follows the setting";
            }
        }
    }
    // The menu items flip the settings back; the editor follows them too.
    for (const auto& setting : settings) {
        if (!setting.menuTitle)
            continue;
        QAction* item = menus->itemTitled(QString::fromLatin1(setting.menuTitle));
        menus->validateMenuItems();
        ASSERT_TRUE(item->isEnabled()) << setting.menuTitle;
        item->trigger();
        EXPECT_FALSE(UserDefaults::standard().boolForKey(setting.key)) << setting.menuTitle;
        EXPECT_FALSE(setting.shows()) << setting.menuTitle << " turned off from the menu";
        EXPECT_FALSE(item->isChecked());
    }
    EXPECT_TRUE(shown.close());
}

// Ctrl+plus, Ctrl+minus, Ctrl with the wheel and a pinch size the editor font one point at a
// time and show the new size over the text.
TEST_F(ViewSettingsRoadTest, ZoomingStepsTheEditorFontAndShowsItsSize)
{
    const QString path
        = writeFile(m_folder, QStringLiteral("short.fountain"), "INT. HOUSE - DAY\n\nA door opens.\n");
    LaunchedApplication application(m_folder.filePath(QStringLiteral("caches")));
    ShownWindow shown;
    ASSERT_TRUE(shown.open(application.delegate, path));
    TWTextView* view = shown.editor->textView();
    view->setFocus();
    const qreal start = view->editorFont().pointSize();
    ASSERT_EQ(storedEditorFontSize(), start);
    const QString text = shown.editor->engine()->string();

    const QPointF centre = QRectF(view->viewport()->rect()).center();
    auto wheel = [&](int angle) {
        QWheelEvent event(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, angle),
            Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    auto pinch = [&](Qt::NativeGestureType type, qreal value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, centre, centre,
            view->viewport()->mapToGlobal(centre), value, QPointF());
        QApplication::sendEvent(view->viewport(), &event);
    };
    const struct {
        const char* name;
        std::function<void()> act;
        qreal change;
    } gestures[] = {
        { "Ctrl+plus", [&] { QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier); }, 1 },
        { "Ctrl+=", [&] { QTest::keyClick(view, Qt::Key_Equal, Qt::ControlModifier); }, 1 },
        { "Ctrl+minus", [&] { QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier); }, -1 },
        { "Ctrl and a wheel notch away", [&] { wheel(120); }, 1 },
        { "Ctrl and a wheel notch back", [&] { wheel(-120); }, -1 },
        { "a pinch spreading",
            [&] {
                pinch(Qt::BeginNativeGesture, 0);
                pinch(Qt::ZoomNativeGesture, 0.15);
                pinch(Qt::ZoomNativeGesture, 0.15);
                pinch(Qt::EndNativeGesture, 0);
            },
            1 },
    };
    qreal expected = start;
    for (const auto& gesture : gestures) {
        shown.editor->fontLabel()->clear();
        gesture.act();
        expected += gesture.change;
        const QString label = QString::number(expected, 'f', 1) + u" pt"_qs;
        EXPECT_TRUE(TestSupport::waitFor([&] { return shown.editor->fontLabel()->text() == label; }))
            << gesture.name << ": " << shown.editor->fontLabel()->text().toStdString();
        EXPECT_TRUE(shown.editor->floatingView()->isVisible()) << gesture.name;
        EXPECT_TRUE(TestSupport::waitFor([&] { return view->editorFont().pointSize() == expected; }))
            << gesture.name << ": " << view->editorFont().pointSize();
        EXPECT_EQ(storedEditorFontSize(), expected) << gesture.name;
    }
    // Zooming typed nothing.
    EXPECT_EQ(shown.editor->engine()->string(), text);

    if (const QString shots = qEnvironmentVariable("TW_SHOTS_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
        TestSupport::waitFor(
            [&] { return shown.editor->fontLabel()->text() == u"%1.0 pt"_qs.arg(expected + 1); });
        shown.window->grab().save(QDir(shots).filePath(QStringLiteral("zoom-overlay.png")));
    }
    EXPECT_TRUE(shown.close());
}

// The size the user gives a window is the size of the next one; full screen is entered with F11
// and left with Escape, and its size is not remembered.
TEST_F(ViewSettingsRoadTest, WindowSizeIsRememberedAndFullScreenComesAndGoes)
{
    const QString first
        = writeFile(m_folder, QStringLiteral("first.fountain"), "INT. HOUSE - DAY\n\nA door opens.\n");
    const QString second = writeFile(m_folder, QStringLiteral("second.md"), "# Notes\n\nSome words.\n");
    LaunchedApplication application(m_folder.filePath(QStringLiteral("caches")));
    UserDefaults& defaults = UserDefaults::standard();
    const QSize chosen(640, 420);
    {
        ShownWindow shown;
        ASSERT_TRUE(shown.open(application.delegate, first));
        // Opening placed the window; that is not a size the user chose.
        EXPECT_FALSE(defaults.hasStoredValue(MainWindowGeometry::windowWidthKey()));
        // Nor is a change while the first show settles (a window manager fitting the window to
        // the screen, the layout's minimum sizes): the user has not touched the window yet. On a
        // slow run the show may have settled before this point; the recorder's own tests hold
        // that rule on a clock of their own.
        if (!shown.controller->isSizeSettled()) {
            shown.window->resize(shown.window->size() + QSize(30, -20));
            ASSERT_TRUE(TestSupport::waitFor([&] { return shown.controller->isSizeSettled(); }));
            EXPECT_FALSE(defaults.hasStoredValue(MainWindowGeometry::windowWidthKey()));
        }

        shown.window->resize(chosen);
        ASSERT_TRUE(TestSupport::waitFor(
            [&] { return defaults.hasStoredValue(MainWindowGeometry::windowWidthKey()); }));
        const QSizeF frame = shown.window->frame().size();
        EXPECT_EQ(defaults.doubleForKey(MainWindowGeometry::windowWidthKey()), frame.width());
        EXPECT_EQ(defaults.doubleForKey(MainWindowGeometry::windowHeightKey()), frame.height());

        TWTextView* view = shown.editor->textView();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F11);
        ASSERT_TRUE(TestSupport::waitFor([&] { return shown.window->isFullScreen(); }));
        if (const QString shots = qEnvironmentVariable("TW_SHOTS_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            for (int i = 0; i < 10; ++i)
                QApplication::processEvents();
            // The whole screen: the window covers it, title bar and panels gone.
            if (QScreen* screen = QGuiApplication::primaryScreen())
                screen->grabWindow(0).save(QDir(shots).filePath(QStringLiteral("full-screen.png")));
        }
        // The menu item tells what it will do now.
        shown.controller->menuController()->validateMenuItems();
        EXPECT_TRUE(
            shown.controller->menuController()->itemTitled(MainMenuController::fullScreenTitle(true)));
        // The full-screen size is never stored, however long the window stays so: once the
        // window has taken the screen's size, no store waits.
        ASSERT_TRUE(TestSupport::waitFor([&] { return shown.window->frame().size() != frame; }));
        EXPECT_FALSE(shown.controller->isSizeStorePending());
        EXPECT_EQ(defaults.doubleForKey(MainWindowGeometry::windowWidthKey()), frame.width());
        // Escape in the editor, with nothing else to close, leaves full screen; a second one
        // changes nothing.
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.window->isFullScreen(); }));
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(shown.window->isFullScreen());
        EXPECT_TRUE(shown.close());
    }
    const QSizeF stored(defaults.doubleForKey(MainWindowGeometry::windowWidthKey()),
        defaults.doubleForKey(MainWindowGeometry::windowHeightKey()));
    ShownWindow next;
    ASSERT_TRUE(next.open(application.delegate, second));
    EXPECT_EQ(next.window->frame().size(), stored);
    // Opening placed the window at the remembered size; once the first show has settled, no
    // store waits and nothing new was stored.
    ASSERT_TRUE(TestSupport::waitFor([&] { return next.controller->isSizeSettled(); }));
    EXPECT_FALSE(next.controller->isSizeStorePending());
    EXPECT_EQ(defaults.doubleForKey(MainWindowGeometry::windowHeightKey()), stored.height());
    EXPECT_TRUE(next.close());
}

// While the sidebar is collapsed a toolbar button offers it again; clicking it opens the
// sidebar and the button goes.
TEST_F(ViewSettingsRoadTest, TheToolbarButtonReopensACollapsedSidebar)
{
    const QString path
        = writeFile(m_folder, QStringLiteral("short.fountain"), "INT. HOUSE - DAY\n\nA door opens.\n");
    LaunchedApplication application(m_folder.filePath(QStringLiteral("caches")));
    ShownWindow shown;
    ASSERT_TRUE(shown.open(application.delegate, path));
    auto* split = qobject_cast<MainSplitViewController*>(shown.controller->contentViewController());
    ASSERT_TRUE(split && split->mainContainer());
    QWidget* button = split->mainContainer()->sidebarButton();
    ASSERT_TRUE(button);
    split->openSidebar();
    EXPECT_FALSE(button->isVisible());

    split->collapseSidebar();
    ASSERT_TRUE(split->isSidebarCollapsed());
    ASSERT_TRUE(TestSupport::waitFor([&] { return button->isVisible(); }));
    if (const QString shots = qEnvironmentVariable("TW_SHOTS_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        shown.window->grab().save(QDir(shots).filePath(QStringLiteral("sidebar-button.png")));
        // The View menu with two settings on.
        UserDefaults::standard().set(Keys::typewriterScrolling(), true);
        UserDefaults::standard().set(Keys::showInvisibles(), true);
        QMenuBar* bar = shown.controller->menuBar();
        QAction* viewMenu = nullptr;
        for (QAction* action : bar->actions()) {
            if (action->text() == u"&View")
                viewMenu = action;
        }
        if (viewMenu && viewMenu->menu()) {
            bar->setActiveAction(viewMenu);
            TestSupport::waitFor([&] { return viewMenu->menu()->isVisible(); });
            for (int i = 0; i < 10; ++i)
                QApplication::processEvents();
            if (QScreen* screen = QGuiApplication::primaryScreen())
                screen->grabWindow(0).save(QDir(shots).filePath(QStringLiteral("view-menu.png")));
            viewMenu->menu()->close();
        }
    }
    // A click as the pointer makes it: in over the button, press, release.
    const QPointF centre = QRectF(button->rect()).center();
    QEnterEvent enter(centre, centre, button->mapToGlobal(centre));
    QApplication::sendEvent(button, &enter);
    QTest::mouseClick(button, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !split->isSidebarCollapsed(); }));
    EXPECT_TRUE(TestSupport::waitFor([&] { return !button->isVisible(); }));
    EXPECT_TRUE(shown.close());
}

// Ctrl+Return is the editor's (the line in capitals and a new line after it); the Editor/Preview
// toggle answers Ctrl+Shift+P.
TEST_F(ViewSettingsRoadTest, CtrlReturnStaysInTheEditorAndCtrlShiftPShowsThePreview)
{
    const QString path = writeFile(m_folder, QStringLiteral("scene.fountain"), "FADE IN:\n\n");
    LaunchedApplication application(m_folder.filePath(QStringLiteral("caches")));
    ShownWindow shown;
    ASSERT_TRUE(shown.open(application.delegate, path));
    TWTextView* view = shown.editor->textView();
    TextEngine* engine = shown.editor->engine();
    auto* split = qobject_cast<MainSplitViewController*>(shown.controller->contentViewController());
    TabViewController* tabs = split->mainContainer()->tabViewController();
    ASSERT_TRUE(tabs);
    view->setFocus();
    engine->setSelectedRange(Range(engine->length(), 0));
    QTest::keyClicks(view, QStringLiteral("int. house"));
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(engine->string(), u"FADE IN:\n\nINT. HOUSE\n"_qs);
    EXPECT_EQ(tabs->selectedViewController(), shown.editor.data());

    QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(TestSupport::waitFor([&] { return tabs->selectedViewController() != shown.editor.data(); }));
    EXPECT_EQ(engine->string(), u"FADE IN:\n\nINT. HOUSE\n"_qs);
    EXPECT_TRUE(shown.close());
}

} // namespace ViewSettingsRoadTests
