#include "TestSupport.h"

#include "imports/DocumentImports.h"
#include "pagination/LayoutThreads.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cstdlib>
#include <memory>

using namespace tw;

#ifdef TW_TEST_WIDGETS
#include "platform/widgets/ScreenGlyphs.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/Workspace.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

namespace {
QTemporaryDir* g_home = nullptr;
QtMessageHandler g_nextHandler = nullptr;

// The offscreen platform says at every window shown that it cannot raise it or pass its size
// hints on; hundreds of such lines bury a failing test's own output in the log.
void quietOffscreenHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}
} // namespace

namespace TestSupport {

QString dataPath(const QString& relative)
{
    return QDir(QStringLiteral(TW_TEST_DATA_DIR)).filePath(relative);
}

QString toolPath(const QString& name)
{
    return QDir(QStringLiteral(TW_TOOLS_DIR)).filePath(name);
}

QString temporaryHome()
{
    return g_home ? g_home->path() : QString();
}

} // namespace TestSupport

int main(int argc, char** argv)
{
    // Tests never touch the user's real folders: every standard location points into a
    // temporary home that is removed when the run ends.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/tarnwick-test-XXXXXX"));
    g_home = &home;
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // New documents start on the system's default paper; tests run on Letter whatever the
    // machine prints on, unless a test names another paper for a child run (TW_TEST_PAPERSIZE).
    const QByteArray paper = qEnvironmentVariableIsEmpty("TW_TEST_PAPERSIZE") ? QByteArray("letter")
                                                                              : qgetenv("TW_TEST_PAPERSIZE");
    setenv("PAPERSIZE", paper.constData(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);

    g_nextHandler = qInstallMessageHandler(quietOffscreenHandler);
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    TestApplication::setApplicationName(QStringLiteral("Tarnwick"));
    // As the application starts: include directives are read and the import types are known.
    DocumentImports::install();
#ifdef TW_TEST_WIDGETS
    // Views draw their glyphs as in the application.
    ScreenGlyphs::drawAllFacesAlike();
    // Nothing a test does may sound or open a browser, mail program or file on the machine. A
    // child run that checks the sounds' own road (with no audio output to reach) keeps them on.
    SoundPlayer::shared().setMuted(qEnvironmentVariableIsEmpty("TW_TEST_SOUNDS_ON"));
    Workspace::shared().setOpener([](const QUrl&) { return true; });
#endif

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Worker threads end before the process does, as they do when the application quits: a
    // kept thread that expires while the leak checker stops every thread at exit can bring the
    // checker down. The bound is generous: on a loaded machine the last work handed to them can
    // take seconds, and a thread left running when the wait gives up ends during the check.
    LayoutThreads::finish(60000);
    QThreadPool::globalInstance()->waitForDone(60000);
    g_home = nullptr;
    return result;
}
