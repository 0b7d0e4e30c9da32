#include "CharactersWindowSteps.h"
#include "ChildSession.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "documents/Document.h"
#include "panels/CharacterHighlightView.h"
#include "panels/CharactersViewController.h"
#include "panels/ColorPickerViewController.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/Mnemonics.h"
#include "platform/widgets/WindowController.h"
#include "text/InsertionPoint.h"
#include "ui/TWPopover.h"
#include "window/HideableToolbarView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace tw;
using namespace Qt::StringLiterals;

namespace QuitQuestionRoadTests {

QMessageBox* shownQuestion()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// The child's part: an untitled screenplay, edited only by a highlight colour chosen in the
// Characters window, which stays open and in front; Ctrl+Q there. The save question must show
// in front of every window, and its "Don't Save" must end the application with 0.
TEST(QuitQuestionRoadChild, TheSaveQuestionComesToTheFrontOverTheCharactersWindow)
{
    if (qgetenv("TW_QUIT_QUESTION").isEmpty())
        GTEST_SKIP() << "runs only as the child of QuitQuestionRoadTest";
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    DocumentController::shared().setAutosaveFolder(folder.filePath(u"autosave"_s));
    LaunchedApplication application(folder.filePath(u"caches"_s));
    application.delegate.newFountainDocument();
    ASSERT_EQ(DocumentController::shared().documents().size(), 1);
    const ShownDocument shown = ShownDocument::of(DocumentController::shared().documents().first());
    ASSERT_TRUE(shown.view);
    shown.view->engine()->replaceCharacters(Range(0, 0), u"INT. HALL - DAY\n\nANNA\nWhere were you?\n"_s);
    // The Characters window lists the cues of the document's latest build.
    ASSERT_TRUE(TestSupport::waitFor(
        [&] { return shown.document->cuesOnPages() && !shown.document->isBuildPending(); }, 30000));
    // Only the colour leaves the document edited.
    shown.document->updateChangeCount(DocumentBase::ChangeType::Cleared);

    CharactersViewController* list = CharactersWindowSteps::open(application.delegate, shown);
    ASSERT_TRUE(list);
    ASSERT_TRUE(
        CharactersWindowSteps::highlightFirstCharacter(*list, shown, CharactersWindowSteps::Circle::first));
    WindowController* window = application.delegate.charactersWindowController();
    // In front and under the pointer, where a desktop whose focus follows the pointer looks.
    QCursor::setPos(window->windowIfLoaded()->geometry().center());
    window->windowIfLoaded()->activateWindow();
    window->windowIfLoaded()->raise();
    // A window manager may keep the focus elsewhere; the key goes to the window either way.
    TestSupport::waitFor([&] { return QApplication::activeWindow() == window->windowIfLoaded(); }, 2000);

    bool questionInFront = false;
    QTimer::singleShot(0, [&] {
        QWidget* front = window->windowIfLoaded();
        QWidget* focus = front->focusWidget();
        QWidget* receiver = focus ? focus : front;
        QTest::keyClick(receiver, Qt::Key_Q, Qt::ControlModifier);
        QTimer::singleShot(0, [&] {
            QMessageBox* box = nullptr;
            if (!TestSupport::waitFor([&] { return (box = shownQuestion()) != nullptr; })) {
                ADD_FAILURE() << "no question shown";
                return;
            }
            questionInFront = TestSupport::waitFor([&] { return QApplication::activeWindow() == box; });
            // For review on a real display: what the screen shows while the question waits.
            if (const QString shots = qEnvironmentVariable("TW_SHOTS_DIR"); !shots.isEmpty()) {
                for (int round = 0; round < 10; ++round)
                    QApplication::processEvents();
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QDir(shots).filePath(u"quit-question.png"_s));
            }
            for (QAbstractButton* button : box->buttons()) {
                if (Mnemonics::plain(button->text()) == u"Don't Save"_s)
                    button->click();
            }
        });
    });
    // Bounds a quit that never comes; exit() also ends nested event loops.
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });
    ASSERT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(questionInFront) << "the question was not the active window";
    DocumentController::shared().setAutosaveFolder(QString());
    std::fputs("quit\n", stdout);
    std::fflush(stdout);
}

// Quit with the Characters window in front of an untitled document that a highlight colour
// edited: the save question comes to the front, and answering it ends the application.
TEST(QuitQuestionRoadTest, QuitAsksInFrontOfTheCharactersWindowAndEnds)
{
    expectChildSessionEndsWithQuit(
        u"QuitQuestionRoadChild.*"_s, { { u"TW_QUIT_QUESTION"_s, u"1"_s } }, 180000);
}

} // namespace QuitQuestionRoadTests
