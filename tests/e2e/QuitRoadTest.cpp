#include "ChildSession.h"
#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "documents/Document.h"
#include "pdf/PDFOutput.h"
#include "platform/Progress.h"
#include "window/HideableToolbarView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace tw;

namespace QuitRoadTests {

// A screenplay of some 1,500 pages, long enough that its PDF build is still laying pages out
// when the application is told to quit.
QByteArray longScreenplay()
{
    static const char* const places[]
        = { "INT. SIGNAL BOX - NIGHT", "EXT. PLATFORM - DAWN", "INT. WAITING ROOM - DAY" };
    static const char* const names[] = { "HESTER", "OWEN", "THE STATIONMASTER" };
    QByteArray text = "Title: The Last Train\nAuthor: Nobody\n\n";
    for (int scene = 0; scene < 6000; ++scene) {
        text += places[scene % 3];
        text += "\n\nThe lamps swing in the draught and the clock above the door has stopped at a "
                "quarter past four; nobody has wound it for years.\n\n";
        for (int line = 0; line < 3; ++line) {
            text += names[(scene + line) % 3];
            text += "\nThe last train left an hour ago, and the next one will not stop here.\n\n";
        }
    }
    return text;
}

// The child's part: opens the script in its document window, waits until the window's build is
// laying the pages out, then ends the application the way `road` says while it still does.
// A build left running used the application's fonts on its threads while the application
// object was torn down, and the process crashed on its way out.
TEST(QuitRoadChild, QuitsWhileTheBuildRuns)
{
    const QString road = qEnvironmentVariable("TW_QUIT_CHILD");
    if (road.isEmpty())
        GTEST_SKIP() << "runs only as the child of QuitRoadTest";
    HideableToolbarView::setAnimationDurationScale(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("last-train.fountain"));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, longScreenplay()));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    ASSERT_TRUE(shown.view);

    // The build's parse is the first third of its progress; past it, pages are being laid out.
    const auto laying = [&] {
        const double fraction = shown.document->progress()->fractionCompleted();
        return shown.document->paginationQueue().operationCount() > 0 && fraction > 0.34 && fraction < 0.6;
    };
    ASSERT_TRUE(TestSupport::waitFor(laying, 120000)) << "the build never came to its pages";

    QTimer::singleShot(0, [&] {
        if (road == u"quit")
            shown.menuItem(QStringLiteral("Quit"))->trigger();
        else
            shown.window->performClose();
    });
    // Bounds a quit that never comes; the parent sees the exit code.
    QTimer::singleShot(120000, [] { QCoreApplication::exit(3); });
    ASSERT_EQ(QApplication::exec(), 0);

    // By the time the event loop has returned, no build of the document runs any more.
    if (shown.document) {
        EXPECT_EQ(shown.document->paginationQueue().operationCount(), 0);
    }
    std::fputs("quit\n", stdout);
    std::fflush(stdout);
}

// Quitting from the menu, and closing the last window, while a long script's PDF build runs:
// the application ends normally and promptly, without a crash on the way out.
TEST(QuitRoadTest, QuittingWhileAPDFBuildRunsEndsNormally)
{
    QTemporaryDir folder;
    for (const QString& road : { QStringLiteral("quit"), QStringLiteral("close") }) {
        SCOPED_TRACE(road.toStdString());
        expectChildSessionEndsWithQuit(
            QStringLiteral("QuitRoadChild.*"), { { QStringLiteral("TW_QUIT_CHILD"), road } }, 300000);
    }
}

} // namespace QuitRoadTests
