#include "DrawnText.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "common/Global.h"
#include "editor/EditorViewController.h"
#include "editor/FloatingView.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "sideboard/SideboardViewController.h"
#include "text/InsertionPoint.h"
#include "text/LineNumberRulerView.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/TWDLayoutManager.h"
#include "ui/ActivatableButton.h"
#include "window/HideableToolbarView.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

using namespace tw;

namespace ReachableSettingsRoadTests {

namespace {

namespace Keys = Global::UserDefaults;

const QStringList& windowStateKeys()
{
    static const QStringList keys { Keys::typewriterScrolling(), Keys::showInvisibles(),
        Keys::showPageNumbersInEditor(), Keys::showLineNumbers(), Keys::autoHideToolbar(),
        Keys::liveMargins(), Keys::useLargeInvisibles() };
    return keys;
}

using TestSupport::writeFile;

// The visible top-level window titled `title`, or nullptr.
Window* shownWindowTitled(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && window->isVisible() && window->title() == title)
            return window;
    }
    return nullptr;
}

class ReachableSettingsRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HideableToolbarView::setAnimationDurationScale(0);
        InsertionPoint::setFadeDuration(0);
        FloatingView::setAnimationDurationScale(0);
        for (const QString& key : windowStateKeys())
            UserDefaults::standard().removeObject(key);
    }

    void TearDown() override
    {
        for (const QString& key : windowStateKeys())
            UserDefaults::standard().removeObject(key);
    }

    QTemporaryDir m_folder;
};

} // namespace

// Every setting the editor and the window follow has a control in the real window: a View menu
// item or a check box of the Editor preferences. Each control writes its setting, the window
// shows the change at once, and Restore Defaults leaves these window settings as they are.
TEST_F(ReachableSettingsRoadTest, EachWindowSettingHasAControlAndSurvivesRestoreDefaults)
{
    const QString path = writeFile(m_folder, QStringLiteral("margins.fountain"),
        "INT. ROOF - NIGHT\n\nWind.\n\n> THE END <\n\nCUT TO:\n\nEXT. STREET - DAY\n\nRain falls.\n");
    LaunchedApplication application(m_folder.filePath(QStringLiteral("caches")));
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    ASSERT_TRUE(shown.view);
    TWTextView* view = shown.view;
    auto* editor = shown.split->mainContainer()->findChild<EditorViewController*>();
    HideableToolbarView* toolbar = shown.split->mainContainer()->toolbar();
    ASSERT_TRUE(editor && toolbar);
    const qreal plainInset = view->textContainerInset().height();

    QAction* preferencesItem = shown.menuItem(QStringLiteral("Preferences…"));
    ASSERT_TRUE(preferencesItem && preferencesItem->isEnabled());
    preferencesItem->trigger();
    WindowController* preferences = application.delegate.preferencesWindowController();
    ASSERT_TRUE(preferences && preferences->window());
    ASSERT_TRUE(TestSupport::waitFor([&] { return preferences->window()->isVisible(); }));
    auto paneBox = [&](const QString& key) { return preferences->window()->findChild<QCheckBox*>(key); };

    // Large invisibles differ from the small ones only where invisibles are drawn: the text as
    // drawn with invisibles shown is compared with both pictures.
    UserDefaults& defaults = UserDefaults::standard();
    auto drawnWithInvisibles = [&](std::optional<bool> large = std::nullopt) {
        const QVariant invisibles = defaults.objectForKey(Keys::showInvisibles());
        const QVariant wanted = defaults.objectForKey(Keys::useLargeInvisibles());
        defaults.set(Keys::showInvisibles(), true);
        if (large)
            defaults.set(Keys::useLargeInvisibles(), *large);
        view->scrollRangeToTop(Range(0, 0));
        const QImage drawn = drawnText(view);
        defaults.set(Keys::showInvisibles(), invisibles);
        defaults.set(Keys::useLargeInvisibles(), wanted);
        return drawn;
    };
    auto largeInvisiblesDrawn = [&] {
        const QImage large = drawnWithInvisibles(true);
        EXPECT_NE(large, drawnWithInvisibles(false));
        return drawnWithInvisibles() == large;
    };

    const struct {
        QString key;
        const char* menuTitle; // the View menu item, or none for a check box of the Editor pane
        std::function<bool()> shows; // what the window shows of the setting being on
    } settings[] = {
        { Keys::typewriterScrolling(), "Typewriter Mode",
            [&] {
                return view->useTypewriterScrolling() && view->textContainerInset().height() > plainInset;
            } },
        { Keys::showInvisibles(), "Show Invisibles", [&] { return view->layoutManager().showInvisibles(); } },
        { Keys::showPageNumbersInEditor(), "Show Page Numbers",
            [&] { return view->layoutManager().showPageBreaks(); } },
        { Keys::showLineNumbers(), "Show Line Numbers",
            [&] {
                auto* ruler = view->findChild<LineNumberRulerView*>();
                return ruler && ruler->isVisible();
            } },
        { Keys::autoHideToolbar(), nullptr, [&] { return toolbar->allowHiding(); } },
        { Keys::liveMargins(), nullptr, [&] { return editor->fountainFormatter().liveMargins(); } },
        { Keys::useLargeInvisibles(), nullptr, largeInvisiblesDrawn },
    };

    auto operate = [&](const QString& key, const char* menuTitle) {
        if (menuTitle) {
            QAction* item = shown.menuItem(QString::fromLatin1(menuTitle));
            ASSERT_TRUE(item && item->isEnabled() && item->isCheckable()) << menuTitle;
            item->trigger();
            return;
        }
        QCheckBox* box = paneBox(key);
        ASSERT_TRUE(box && box->isEnabled()) << key.toStdString();
        box->click();
    };
    for (const auto& setting : settings) {
        const bool registered = UserDefaults::standard().boolForKey(setting.key);
        EXPECT_EQ(setting.shows(), registered) << setting.key.toStdString();
        // The editors restyle on their next turn of the event loop.
        for (const bool expected : { !registered, registered }) {
            operate(setting.key, setting.menuTitle);
            EXPECT_EQ(UserDefaults::standard().boolForKey(setting.key), expected)
                << setting.key.toStdString();
            EXPECT_TRUE(TestSupport::waitFor([&] { return setting.shows() == expected; }))
                << setting.key.toStdString() << " set to " << expected;
            if (!setting.menuTitle) {
                EXPECT_EQ(paneBox(setting.key)->isChecked(), expected) << setting.key.toStdString();
            }
        }
    }

    // Every setting away from its registered value; restoring the defaults keeps them there.
    for (const auto& setting : settings)
        operate(setting.key, setting.menuTitle);
    auto* restore = preferences->window()->findChild<QPushButton*>(QStringLiteral("restoreDefaults"));
    ASSERT_TRUE(restore);
    restore->click();
    QApplication::processEvents();
    for (const auto& setting : settings) {
        const bool registered = UserDefaults::standard().registeredValue(setting.key).toBool();
        EXPECT_EQ(UserDefaults::standard().boolForKey(setting.key), !registered) << setting.key.toStdString();
        EXPECT_TRUE(TestSupport::waitFor([&] { return setting.shows() == !registered; }))
            << setting.key.toStdString() << " after Restore Defaults";
    }

    // With hiding allowed, typing hides the toolbar; the text moves up to the smaller inset and
    // keeps its caret where it was.
    ASSERT_TRUE(toolbar->allowHiding());
    UserDefaults::standard().set(Keys::typewriterScrolling(), false);
    EXPECT_TRUE(preferences->window()->performClose());
    // Allowing hiding also hides the toolbar a second later by itself; on a slow run that has
    // happened already, at the inset of the typewriter mode then on. It shows again first.
    toolbar->showView();
    ASSERT_TRUE(TestSupport::waitFor([&] { return toolbar->alphaValue() >= 1; }));
    shown.typeAtEnd(QStringLiteral("x"));
    EXPECT_TRUE(TestSupport::waitFor([&] { return toolbar->alphaValue() < 1; }));
    EXPECT_TRUE(TestSupport::waitFor([&] { return view->topPadding() == 140.0; })) << view->topPadding();
    const Range caret = view->engine()->selectedRange();
    QApplication::processEvents();
    EXPECT_EQ(view->engine()->selectedRange(), caret);
    EXPECT_TRUE(shown.window->performClose());
}

// Each window that has no menu bar of its own (reached from the document window's menus) closes
// with the platform's Close key.
TEST_F(ReachableSettingsRoadTest, EveryAuxiliaryWindowClosesWithTheCloseKey)
{
    const QString path
        = writeFile(m_folder, QStringLiteral("short.fountain"), "INT. HOUSE - DAY\n\nA door opens.\n");
    LaunchedApplication application(m_folder.filePath(QStringLiteral("caches")));
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    ASSERT_TRUE(shown.view);

    const struct {
        const char* menuTitle;
        const char* windowTitle;
    } windows[] = {
        { "Getting Started", "Getting Started" },
        { "Characters", "Characters" },
        { "Fountain Cheat Sheet", "Fountain Cheat Sheet" },
        { "Markdown Cheat Sheet", "Markdown Cheat Sheet" },
        { "Sprint History", "Sprint History" },
        { "Release Notes", "Release Notes" },
        { "Preferences…", "Preferences" },
    };
    for (const auto& entry : windows) {
        const QString title = QString::fromUtf8(entry.windowTitle);
        QAction* item = shown.menuItem(QString::fromUtf8(entry.menuTitle));
        ASSERT_TRUE(item && item->isEnabled()) << entry.menuTitle;
        item->trigger();
        QPointer<Window> window;
        ASSERT_TRUE(TestSupport::waitFor([&] { return (window = shownWindowTitled(title)) != nullptr; }))
            << entry.menuTitle;
        window->activateWindow();
        ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == window; }))
            << entry.windowTitle;
        QWidget* target = window->focusWidget() ? window->focusWidget() : window.data();
        QTest::keySequence(target, QKeySequence(QKeySequence::Close));
        EXPECT_TRUE(TestSupport::waitFor([&] { return !window || !window->isVisible(); }))
            << entry.windowTitle;
        // The document window is left open.
        EXPECT_TRUE(shown.window->isVisible()) << entry.windowTitle;
    }
    EXPECT_TRUE(shown.window->performClose());
}

// Ctrl+1 to Ctrl+5 show the sideboard's panels in the order of its buttons, as their tooltips
// say, also from the editor and with the sideboard collapsed.
TEST_F(ReachableSettingsRoadTest, CtrlWithADigitShowsThePanelOfThatButton)
{
    const QString path
        = writeFile(m_folder, QStringLiteral("short.fountain"), "INT. HOUSE - DAY\n\nA door opens.\n");
    LaunchedApplication application(m_folder.filePath(QStringLiteral("caches")));
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    ASSERT_TRUE(shown.view);
    auto* sideboard = qobject_cast<SideboardViewController*>(shown.split->sidebarItem()->viewController());
    ASSERT_TRUE(sideboard);
    shown.window->activateWindow();
    ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == shown.window; }));
    shown.view->setFocus();

    const ActivatableButton* buttons[] = { sideboard->navigatorButton(), sideboard->binButton(),
        sideboard->statisticsButton(), sideboard->locationsButton(), sideboard->scratchpadButton() };
    // From the last to the first, so each key moves the sideboard away from where it was.
    for (int number = 5; number >= 1; --number) {
        const QKeySequence key(Qt::CTRL | Qt::Key(Qt::Key_0 + number));
        if (number == 3)
            shown.split->collapseSidebar();
        QTest::keySequence(shown.view, key);
        EXPECT_TRUE(TestSupport::waitFor([&] { return sideboard->activeButton() == buttons[number - 1]; }))
            << key.toString().toStdString();
        EXPECT_FALSE(shown.split->isSidebarCollapsed()) << key.toString().toStdString();
        const QString tip = buttons[number - 1]->toolTip();
        if (tip.contains(u"Ctrl+")) {
            EXPECT_TRUE(tip.endsWith(key.toString())) << tip.toStdString();
        }
    }
    EXPECT_TRUE(shown.window->performClose());
}

} // namespace ReachableSettingsRoadTests
