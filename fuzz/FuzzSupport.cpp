#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace tw {

namespace {

QTemporaryDir* g_home = nullptr;

// Parsers may warn about what they skip (a pattern that gave up, a malformed record); printed for
// every input that would drown the fuzzer's own output. TW_FUZZ_VERBOSE=1 keeps them.
void quietMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
        std::abort();
    }
}

void removeHome()
{
    delete g_home;
    g_home = nullptr;
}

} // namespace

namespace FuzzSupport {

void initialize()
{
    static const bool initialized = [] {
        g_home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tarnwick-fuzz-XXXXXX"));
        std::atexit(removeHome);
        const QByteArray root = g_home->path().toUtf8();
        setenv("HOME", root.constData(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
        setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
        setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
        QDir().mkpath(g_home->path() + QStringLiteral("/runtime"));
        QFile::setPermissions(g_home->path() + QStringLiteral("/runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIntValue("TW_FUZZ_VERBOSE") == 0)
            qInstallMessageHandler(quietMessageHandler);
        QStandardPaths::setTestModeEnabled(true);

        // The application lives for the whole process: libFuzzer never returns from its loop, and
        // the replay runner ends with exit(). argc and argv must outlive it.
        static int argc = 1;
        static char name[] = "tarnwick-fuzz";
        static char* argv[] = { name, nullptr };
        new QGuiApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
        QCoreApplication::setApplicationName(QStringLiteral("Tarnwick"));
        return true;
    }();
    (void)initialized;
}

QString temporaryHome()
{
    return g_home ? g_home->path() : QString();
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

} // namespace FuzzSupport

} // namespace tw
