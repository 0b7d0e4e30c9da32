#include "AnsweredApplicationTest.h"
#include "ChildSession.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "documents/DocumentServices.h"
#include "documents/DocumentTypes.h"
#include "documents/SprintRecord.h"
#include "documents/TarnwickZipDocument.h"
#include "platform/FileWrapper.h"
#include "progress/model/MilestonesManager.h"
#include "window/HideableToolbarView.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace tw;
using namespace Qt::StringLiterals;

namespace UntitledCopyRoadTests {

// Seven words: a goal of six is reached.
const QString sentence = u"One two three four five six seven."_s;
const QByteArray pictureBytes = QByteArray("\x89PNG\r\n\x1a\n", 8);

// The child's part: the application started as main() starts it (the milestone record of the
// application installed), with its untitled autosave copies in TW_UNTITLED_COPY_AUTOSAVE and the
// end-of-session signals taken over. "first": File > New, Novel chosen in the toolbar's
// stylesheet popover, a sentence typed, a picture and a finished sprint added, a goal of six
// words set (the milestone is reached). "again": the next start, which reopens the copy and
// types on. Either way the process then sends itself SIGTERM, as a logout does.
TEST(UntitledCopyRoadChild, EndsBySIGTERMWithAnUntitledNovel)
{
    const QString phase = qEnvironmentVariable("TW_UNTITLED_COPY_CHILD");
    if (phase.isEmpty())
        GTEST_SKIP() << "runs only as the child of UntitledCopyRoadTest";
    HideableToolbarView::setAnimationDurationScale(0);
    QTemporaryDir caches;
    DocumentController::shared().setAutosaveFolder(qEnvironmentVariable("TW_UNTITLED_COPY_AUTOSAVE"));
    MilestonesManager::install();
    LaunchedApplication application(caches.path());
    // Questions stay open: nobody is there to answer them.
    AlertPresenter::shared().setAnswerer([](const Alert&) -> std::optional<int> { return std::nullopt; });
    application.delegate.endSessionOnSignals();

    ShownDocument shown;
    if (phase == u"first") {
        application.delegate.newDocument();
        shown = ShownDocument::of(DocumentController::shared().documents().value(0));
        ASSERT_TRUE(shown.view);
        ASSERT_NO_FATAL_FAILURE(shown.chooseStylesheet(u"Novel"_s));
        ASSERT_EQ(shown.document->fileType(), DocumentTypes::markdown());
        shown.typeAtEnd(sentence);
        shown.document->setAssets(
            FileWrapper::directory({ { u"loft.png"_s, FileWrapper::regularFile(pictureBytes) } }));
        shown.document->setSprints({ SprintRecord { QDateTime::currentDateTime(), 60, 7 } });
        shown.document->setWordCountGoal(6);
        ASSERT_TRUE(TestSupport::waitFor([&] { return shown.document->milestones().size() == 1; }));
        ASSERT_EQ(MilestonesManager::shared().milestones().size(), 1);
    } else {
        const QList<DocumentBase*> reopened = application.delegate.reopenUntitledDocuments();
        ASSERT_EQ(reopened.size(), 1);
        shown = ShownDocument::of(reopened.first());
        ASSERT_TRUE(shown.view);
        // The statistics run again over the text that reached the goal: the milestone is known.
        ASSERT_TRUE(TestSupport::waitFor([&] { return shown.document->wordCount() == 7; }));
        EXPECT_EQ(shown.document->milestones().size(), 1);
        EXPECT_TRUE(MilestonesManager::shared().milestones().isEmpty()) << "recorded again";
        shown.typeAtEnd(u" Again."_s);
    }

    QTimer::singleShot(0, [&] { shown.endApplicationBy(QString::number(SIGTERM)); });
    // Bounds an end that never comes; the parent sees the exit code.
    QTimer::singleShot(120000, [] { QCoreApplication::exit(3); });
    ASSERT_EQ(QApplication::exec(), 0);
    AlertPresenter::shared().setAnswerer({});
    DocumentServices::setMilestoneRecorder({});
    std::fputs("quit\n", stdout);
    std::fflush(stdout);
}

using UntitledCopyRoadTest = AnsweredApplicationTest;

// A new document switched to Novel (so of the Markdown type) holds a picture, a sprint and a
// milestone when SIGTERM ends the application, twice over: each start brings it back whole, in
// its stylesheet and type, with one record of each, and its first Save offers a Markdown name
// and asks before the picture, the sprint and the milestone are left out of a text file. Its
// copy was the Markdown text alone, so the picture and the sprint were gone and the milestone
// was recorded again at every start.
TEST_F(UntitledCopyRoadTest, AnUntitledNovelComesBackWholeAfterSIGTERMAtEveryStart)
{
    for (const QString& phase : { u"first"_s, u"again"_s }) {
        SCOPED_TRACE(phase.toStdString());
        expectChildSessionEndsWithQuit(u"UntitledCopyRoadChild.*"_s,
            { { u"TW_UNTITLED_COPY_CHILD"_s, phase }, { u"TW_UNTITLED_COPY_AUTOSAVE"_s, autosaveFolder() } },
            300000);
        const QStringList copies = QDir(autosaveFolder()).entryList(QDir::Files);
        ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
        EXPECT_TRUE(copies.first().endsWith(u".md.tarnwick"_s)) << copies.first().toStdString();
        EXPECT_TRUE(
            TestSupport::readFile(QDir(autosaveFolder()).filePath(copies.first())).startsWith("PK\x03\x04"));
    }

    const QList<DocumentBase*> reopened = application->delegate.reopenUntitledDocuments();
    ASSERT_EQ(reopened.size(), 1);
    const ShownDocument shown = ShownDocument::of(reopened.first());
    ASSERT_TRUE(shown.view);
    ASSERT_TRUE(qobject_cast<TarnwickZipDocument*>(shown.document.data()));
    EXPECT_EQ(shown.window->title(), u"Untitled — Edited");
    EXPECT_EQ(shown.text(), sentence + u" Again."_s);
    EXPECT_EQ(shown.document->fileType(), DocumentTypes::markdown());
    EXPECT_EQ(shown.document->stylesheetName(), u"Novel");
    ASSERT_TRUE(shown.document->assets());
    EXPECT_EQ(shown.document->assets()->fileWrapper(u"loft.png"_s).regularFileContents(), pictureBytes);
    EXPECT_EQ(shown.document->sprints().size(), 1);
    ASSERT_TRUE(TestSupport::waitFor([&] { return shown.document->wordCount() == 8; }));
    ASSERT_EQ(shown.document->milestones().size(), 1);
    EXPECT_EQ(shown.document->milestones().first().count, 6);

    // Its first Save offers the type's name and asks before a text file leaves things out.
    const QString saved = folder.filePath(u"tower.md"_s);
    panelAnswers = { folder.filePath(u"tower"_s) };
    answers = { u"Save as Text"_s };
    QTest::keyClick(shown.view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(panelRequests.size(), 1);
    EXPECT_EQ(panelRequests.first().allowedExtension, u"md");
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, u"Save “tower.md” as a Markdown file?");
    EXPECT_TRUE(alerts.first().informativeText.contains(u"the pictures and files in its assets, its writing "
                                                        u"sprints and its milestones"_s))
        << alerts.first().informativeText.toStdString();
    EXPECT_TRUE(TestSupport::waitFor([&] { return shown.document->filePath() == saved; }))
        << shown.document->filePath().toStdString() << " " << alerts.last().messageText.toStdString();
    EXPECT_TRUE(TestSupport::readFile(saved).startsWith(shown.text().toUtf8()))
        << TestSupport::readFile(saved).constData();
    EXPECT_TRUE(QDir(autosaveFolder()).entryList(QDir::Files).isEmpty()) << "the copy went with the save";
}

} // namespace UntitledCopyRoadTests
