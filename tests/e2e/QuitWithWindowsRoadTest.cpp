#include "CharactersWindowSteps.h"
#include "ChildSession.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "documents/Document.h"
#include "panels/CharacterHighlightView.h"
#include "panels/CharactersViewController.h"
#include "panels/ColorPickerViewController.h"
#include "pdf/PDFOutput.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/WindowController.h"
#include "ui/TWPopover.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <utility>

using namespace tw;
using namespace Qt::StringLiterals;

namespace QuitWithWindowsRoadTests {

// Opens one auxiliary window or popover of `shown`'s window as its menu item or toolbar control
// does; returns false when it could not.
using Opening = std::function<bool(LaunchedApplication&, const ShownDocument&)>;

struct WindowCase {
    const char* name;
    Opening open;
};

Opening menuItem(const char* title)
{
    return [title](LaunchedApplication&, const ShownDocument& shown) {
        return shown.choose(QString::fromUtf8(title));
    };
}

MainContainerViewController* container(const ShownDocument& shown)
{
    return shown.split ? shown.split->mainContainer() : nullptr;
}

const WindowCase windowCases[] = {
    { "getting-started", menuItem("Getting Started") },
    { "characters",
        [](LaunchedApplication& application, const ShownDocument& shown) {
            return CharactersWindowSteps::open(application.delegate, shown) != nullptr;
        } },
    { "characters-colour",
        [](LaunchedApplication& application, const ShownDocument& shown) {
            CharactersViewController* list = CharactersWindowSteps::open(application.delegate, shown);
            if (!list)
                return false;
            CharactersWindowSteps::clickFirstRow(*list);
            return TestSupport::waitFor(
                [&] { return list->colorPickerPopover() && list->colorPickerPopover()->isShown(); });
        } },
    { "characters-colour-dismissed",
        [](LaunchedApplication& application, const ShownDocument& shown) {
            CharactersViewController* list = CharactersWindowSteps::open(application.delegate, shown);
            if (!list)
                return false;
            // The second click on the row dismisses the popover the first one opened.
            CharactersWindowSteps::clickFirstRow(*list);
            if (!TestSupport::waitFor([&] { return list->colorPickerPopover(); }))
                return false;
            CharactersWindowSteps::clickFirstRow(*list);
            return TestSupport::waitFor([&] { return !list->colorPickerPopover(); });
        } },
    { "characters-colour-chosen",
        [](LaunchedApplication& application, const ShownDocument& shown) {
            CharactersViewController* list = CharactersWindowSteps::open(application.delegate, shown);
            if (!list)
                return false;
            // Choosing a highlight colour closes the popover and edits the document.
            return CharactersWindowSteps::highlightFirstCharacter(
                *list, shown, CharactersWindowSteps::Circle::first);
        } },
    { "fountain-cheat-sheet", menuItem("Fountain Cheat Sheet") },
    { "markdown-cheat-sheet", menuItem("Markdown Cheat Sheet") },
    { "sprint-history", menuItem("Sprint History") },
    { "release-notes", menuItem("Release Notes") },
    { "preferences", menuItem("Preferences…") },
    { "writing-report", menuItem("Writing Report") },
    { "writing-sessions", menuItem("Show Sessions") },
    { "gender-analysis", menuItem("Gender Analysis") },
    { "stylesheet-popover",
        [](LaunchedApplication&, const ShownDocument& shown) {
            MainContainerViewController* main = container(shown);
            if (!main)
                return false;
            main->openTemplatePopover();
            return TestSupport::waitFor(
                [&] { return main->templatePopover() && main->templatePopover()->isShown(); });
        } },
    { "sprint-popover",
        [](LaunchedApplication&, const ShownDocument& shown) {
            MainContainerViewController* main = container(shown);
            if (!main)
                return false;
            main->openSprintPopover();
            return TestSupport::waitFor(
                [&] { return main->sprintPopover() && main->sprintPopover()->isShown(); });
        } },
};

int visibleWindowCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

// The widget a key press goes to: the open popup, else the focus, else the active window.
QWidget* keyboardReceiver(const ShownDocument& shown)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return shown.view;
}

// The child's part: opens an unedited screenplay in its window, opens the auxiliary window the
// parent names, then quits as the parent says: Ctrl+Q where the keyboard is, or File > Quit. The event loop
// must end with 0; a window that refuses to close, or a nested event loop that keeps the quit from finishing,
// leaves it running until the bound ends it with 3.
TEST(QuitWithWindowsRoadChild, QuitsWithTheWindowOpen)
{
    const QByteArray wanted = qgetenv("TW_QUIT_WITH_WINDOW");
    if (wanted.isEmpty())
        GTEST_SKIP() << "runs only as the child of QuitWithWindowsRoadTest";
    const WindowCase* chosen = nullptr;
    for (const WindowCase& windowCase : windowCases)
        chosen = wanted == windowCase.name ? &windowCase : chosen;
    ASSERT_TRUE(chosen) << wanted.constData();

    HideableToolbarView::setAnimationDurationScale(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"hall.fountain"_s);
    ASSERT_NO_FATAL_FAILURE(
        TestSupport::writeFile(path, "INT. HALL - DAY\n\nANNA\nWhere were you?\n\nBEN\nOut.\n"));
    LaunchedApplication application(folder.filePath(u"caches"_s));
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    ASSERT_TRUE(shown.view);
    ASSERT_TRUE(TestSupport::waitFor(
        [&] { return shown.document->cuesOnPages() && !shown.document->isBuildPending(); }, 30000));
    ASSERT_FALSE(shown.document->isDocumentEdited());

    // A question, were one asked, is answered without saving, so that it cannot hold the quit.
    int asked = 0;
    AlertPresenter::shared().setAnswerer([&](const Alert& alert) -> std::optional<int> {
        ++asked;
        return alert.responseForButton(u"Don't Save"_s);
    });
    const int before = visibleWindowCount();
    ASSERT_TRUE(chosen->open(application, shown)) << chosen->name;
    ASSERT_TRUE(TestSupport::waitFor([&] { return visibleWindowCount() > before; }))
        << chosen->name << " showed no window";

    QTimer::singleShot(0, [&] {
        if (qgetenv("TW_QUIT_ROAD") == "menu")
            shown.menuItem(u"Quit"_s)->trigger();
        else
            QTest::keyClick(keyboardReceiver(shown), Qt::Key_Q, Qt::ControlModifier);
    });
    // Bounds a quit that never comes; exit() also ends nested event loops.
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });
    ASSERT_EQ(QApplication::exec(), 0) << chosen->name;
    AlertPresenter::shared().setAnswerer({});
    // A document with a file keeps its changes without a question.
    EXPECT_EQ(asked, 0);
    std::fputs("quit\n", stdout);
    std::fflush(stdout);
}

// With each auxiliary window or popover of a document window open over an unedited document (and
// with a highlight colour chosen in the Characters window, which edits it),
// Ctrl+Q where the keyboard is, and File > Quit of the document window, end the application
// normally.
TEST(QuitWithWindowsRoadTest, QuitEndsTheApplicationWithAnyAuxiliaryWindowOpen)
{
    QList<std::pair<QString, WindowCase>> roads;
    for (const QString& road : { u"key"_s, u"menu"_s })
        for (const WindowCase& windowCase : windowCases)
            roads.append({ road, windowCase });
    for (const auto& [road, windowCase] : roads) {
        SCOPED_TRACE((road + u' ' + QString::fromUtf8(windowCase.name)).toStdString());
        expectChildSessionEndsWithQuit(u"QuitWithWindowsRoadChild.*"_s,
            { { u"TW_QUIT_WITH_WINDOW"_s, QString::fromUtf8(windowCase.name) }, { u"TW_QUIT_ROAD"_s, road } },
            180000);
    }
}

} // namespace QuitWithWindowsRoadTests
