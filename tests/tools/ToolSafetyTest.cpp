/*
 * Runs the command-line tools as separate processes and checks their exit status, their messages
 * and the files they leave behind. Each test starts in a temporary folder of its own holding one
 * small screenplay, and goes through runTool, which puts a shell in front of the tool so that
 * limits or redirections touch that one process. The tests expect status 2 for a refused argument,
 * 1 for input or output that fails, and 0 for success.
 */
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Both texts stay empty when the run did not finish, because runTool returns before it reads them.
struct ToolRun {
    int exitCode = -1; // -1: crashed or killed, -2: did not finish
    QString errors;
    QString output;
};

// Runs a tool through /bin/sh so that `limits` ("ulimit -f 8" ...) apply to it alone.
ToolRun runTool(const QString& name, const QStringList& arguments, const QString& limits = QString(),
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // "sh" becomes $0 and the tool's path $1, so "$@" expands to the tool and its arguments, each
    // kept as one word even with spaces in it. With the limit "ulimit -f 2" the script reads:
    // ulimit -f 2 && exec "$@". The exec replaces the shell, so the status, a signal or a kill
    // belongs to the tool itself.
    QStringList shellArguments { QStringLiteral("-c"),
        (limits.isEmpty() ? QString() : limits + QStringLiteral(" && ")) + QStringLiteral("exec \"$@\""),
        QStringLiteral("sh"), TestSupport::toolPath(name) };
    process.start(QStringLiteral("/bin/sh"), shellArguments + arguments);
    ToolRun run;
    // A tool that blocks, on a FIFO for example, ends as -2 after two minutes and cannot hang the
    // whole suite. The same value comes back when the shell could not be started.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.exitCode = -2;
        return run;
    }
    // exitCode() means something only after a normal exit. Death by a signal becomes -1, which
    // matches none of the statuses the tests expect.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromUtf8(process.readAllStandardError());
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

// One missing tool is enough to skip every test of the fixture.
bool toolsBuilt()
{
    for (const char* tool : { "tw-render", "tw-parse", "tw-paginate", "tw-export", "tw-convert" }) {
        if (!QFileInfo::exists(TestSupport::toolPath(QString::fromLatin1(tool))))
            return false;
    }
    return true;
}

void writeFile(const QString& path, const QByteArray& contents)
{
    TestSupport::writeFile(path, contents);
}

// 32 characters long, which the selection test relies on; other tests compare the file with it
// byte for byte or look for its heading in the output.
const QByteArray Screenplay = "INT. HOUSE - DAY\n\nA door opens.\n";

// GoogleTest builds a new fixture object for each test, so files made by one test are not seen by
// the next, and the folder goes with the object.
class ToolSafetyTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (!toolsBuilt())
            GTEST_SKIP() << "the tools are not built";
        ASSERT_TRUE(m_folder.isValid());
        m_script = m_folder.filePath(QStringLiteral("a.fountain"));
        writeFile(m_script, Screenplay);
    }
    // Only builds a name inside the folder; nothing is created, so tests can use it for outputs
    // that must not exist yet.
    QString path(const char* name) const { return m_folder.filePath(QString::fromUtf8(name)); }

    QTemporaryDir m_folder;
    QString m_script;
};

} // namespace

// tw-render replaced the screenplay with a PDF, and wrote PDFs under .rtf and .txt names.
TEST_F(ToolSafetyTest, OutputsNeverOverwriteTheInputOrTakeAnotherExtension)
{
    // The link has the extension tw-render wants, so this case cannot be refused for its name: the
    // tool has to notice that the output leads back to the input.
    QFile::link(m_script, path("link.pdf"));
    const struct {
        const char* tool;
        QStringList arguments;
    } cases[] = {
        { "tw-render", { m_script, m_script } },
        { "tw-render", { m_script, path("link.pdf") } },
        { "tw-render", { m_script, path("out.rtf") } },
        { "tw-render", { m_script, path("out.txt") } },
        { "tw-export", { m_script, m_script } },
        { "tw-convert", { m_script, m_script } },
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool(QString::fromUtf8(c.tool), c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.tool << ' ' << c.arguments.join(u' ').toStdString();
        // Read back after each run, so that a damaged screenplay is reported with the tool that
        // did it.
        QFile script(m_script);
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        EXPECT_EQ(script.readAll(), Screenplay) << c.tool;
    }
    // A refused output must not appear even as an empty file.
    EXPECT_FALSE(QFileInfo::exists(path("out.rtf")));
    EXPECT_FALSE(QFileInfo::exists(path("out.txt")));
}

// tw-parse, tw-paginate and tw-export read the zero device until memory ran out and blocked
// forever on a FIFO.
TEST_F(ToolSafetyTest, InputsAreRegularFilesOfBoundedSize)
{
    const QString fifo = path("pipe.fountain");
    // Nothing opens the other end for writing, so a plain open for reading would wait without end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // One megabyte over the 64 MB that the messages below name as the limit.
    writeFile(path("large.fountain"), QByteArray(65 * 1024 * 1024, 'x'));
    for (const char* tool : { "tw-parse", "tw-paginate", "tw-export" }) {
        for (const QString& input : { QStringLiteral("/dev/zero"), fifo, path("large.fountain") }) {
            // tw-export takes an output name as well; the other two get the input alone.
            QStringList arguments { input };
            if (QByteArray(tool) == "tw-export")
                arguments.append(path("out.html"));
            // The shell counts this limit in kilobytes: 4194304 KB is 4 GB of address space. A
            // tool that reads /dev/zero without a bound then fails by itself before it drains the
            // machine.
            const ToolRun run
                = runTool(QString::fromUtf8(tool), arguments, QStringLiteral("ulimit -v 4194304"));
            EXPECT_EQ(run.exitCode, 1) << tool << ' ' << input.toStdString() << run.errors.toStdString();
        }
    }
    // The message says what is wrong ("cannot read standard input is larger than 64 MB" did not).
    const ToolRun large = runTool(QStringLiteral("tw-parse"), { path("large.fountain") });
    EXPECT_EQ(large.errors.trimmed(),
        QStringLiteral("tw-parse: cannot read %1: it is larger than 64 MB").arg(path("large.fountain")));
    // The limits argument carries a redirection here. An exec without a command changes the
    // shell's own standard input, and the tool started by the second exec inherits it. The quotes
    // keep a path with spaces in one piece.
    const ToolRun piped = runTool(QStringLiteral("tw-parse"), { QStringLiteral("-") },
        QStringLiteral("exec < '%1'").arg(path("large.fountain")));
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.errors.trimmed(), u"tw-parse: cannot read standard input: it is larger than 64 MB");
    // A symbolic link to a regular file is an ordinary input.
    QFile::link(m_script, path("link.fountain"));
    // The check for a regular file has to look at the link's target, not at the link.
    const ToolRun linked = runTool(QStringLiteral("tw-parse"), { path("link.fountain") });
    EXPECT_EQ(linked.exitCode, 0) << linked.errors.toStdString();
    EXPECT_TRUE(linked.output.contains(QStringLiteral("INT. HOUSE - DAY")));
    EXPECT_EQ(
        runTool(QStringLiteral("tw-render"), { path("link.fountain"), path("linked.pdf") }).exitCode, 0);
}

TEST_F(ToolSafetyTest, SelectionOutsideTheTextIsAnError)
{
    // Position 100 lies past the 32 characters of the screenplay, while both numbers of the
    // accepted pair 3,2 lie within them.
    const ToolRun run = runTool(QStringLiteral("tw-parse"),
        { m_script, QStringLiteral("--outline"), QStringLiteral("--selection"), QStringLiteral("100,5") });
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("outside the text"))) << run.errors.toStdString();
    EXPECT_EQ(
        runTool(QStringLiteral("tw-parse"),
            { m_script, QStringLiteral("--outline"), QStringLiteral("--selection"), QStringLiteral("3,2") })
            .exitCode,
        0);
}

// "--stylesheet Modern" failed with exit 2 and no list of the valid names.
TEST_F(ToolSafetyTest, StylesheetsByDisplayOrTemplateNameInAnyCase)
{
    // The list mixes full names, a short form and different cases; each has to be accepted.
    for (const char* name : { "Modern", "modern standard", "MLA", "Raw", "Plain Text", "stage play" }) {
        const ToolRun run = runTool(QStringLiteral("tw-paginate"),
            { m_script, QStringLiteral("--stylesheet"), QString::fromUtf8(name) });
        EXPECT_EQ(run.exitCode, 0) << name << run.errors.toStdString();
    }
    // An unknown name is refused with a message that lists valid ones; two of them stand for the
    // list.
    const ToolRun unknown = runTool(QStringLiteral("tw-render"),
        { m_script, path("out.pdf"), QStringLiteral("--stylesheet"), QStringLiteral("Nonesuch") });
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.errors.contains(QStringLiteral("Modern Standard"))) << unknown.errors.toStdString();
    EXPECT_TRUE(unknown.errors.contains(QStringLiteral("MLA"))) << unknown.errors.toStdString();
}

TEST_F(ToolSafetyTest, ToolsLeaveTheUsersSettingsAloneAndNeedNoRuntimeFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The folder is named but not created, so its existence after the runs would show that a tool
    // wrote settings there.
    const QString config = path("config");
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    // Qt can warn on standard error when this variable is unset; the last check makes sure that
    // the user does not see that.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const ToolRun render
        = runTool(QStringLiteral("tw-render"), { m_script, path("out.pdf") }, QString(), environment);
    EXPECT_EQ(render.exitCode, 0) << render.errors.toStdString();
    const ToolRun convert
        = runTool(QStringLiteral("tw-convert"), { m_script, path("out.tarnwick") }, QString(), environment);
    EXPECT_EQ(convert.exitCode, 0) << convert.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(config));
    EXPECT_FALSE(render.errors.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << render.errors.toStdString();
}

// The tools kept their settings in a private home, where each run still wrote a settings file
// with three synced writes. Without a private home (the temporary folder cannot hold one) the
// tools fall back on the given configuration folder, so anything written shows there.
TEST_F(ToolSafetyTest, ToolsWriteNoSettingsFile)
{
    // TMPDIR names an ordinary file, so no folder can be created beneath it and the private home
    // is out of reach.
    const QString notAFolder = path("not-a-folder");
    writeFile(notAFolder, QByteArray());
    const QString runtime = path("runtime");
    ASSERT_TRUE(QDir().mkpath(runtime));
    // Qt expects the runtime folder to be open to its owner alone (mode 0700).
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString config = path("config");
    environment.insert(QStringLiteral("TMPDIR"), notAFolder);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const QString markdown = path("b.md");
    writeFile(markdown, "# Title\n\nSome prose.\n");
    struct Case {
        const char* tool;
        QStringList arguments;
    };
    const Case cases[] = {
        { "tw-render", { m_script, path("out.pdf") } },
        { "tw-render", { markdown, path("b.pdf"), QStringLiteral("--stylesheet"), QStringLiteral("Novel") } },
        { "tw-paginate", { m_script } },
        { "tw-convert", { m_script, path("out.tarnwick") } },
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(QString::fromLatin1(c.tool), c.arguments, QString(), environment);
        EXPECT_EQ(run.exitCode, 0) << c.tool << run.errors.toStdString();
        // Checked after each run, so that the first failure names the tool that wrote the folder.
        EXPECT_FALSE(QFileInfo::exists(config)) << c.tool;
    }
}

// A size limit killed the tool with SIGXFSZ; a disk-full write said "Unknown error".
TEST_F(ToolSafetyTest, WriteLimitsAreReportedByName)
{
    // The limit counts blocks, which makes it 1 or 2 KB depending on the shell, less than the PDF
    // needs. By default the signal for crossing it ends the process, which would show as -1;
    // status 1 shows that the tool lived on to report the failed write. The limit covers files,
    // not pipes, so the message still arrives.
    const ToolRun run
        = runTool(QStringLiteral("tw-render"), { m_script, path("out.pdf") }, QStringLiteral("ulimit -f 2"));
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("File too large"))) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains(QStringLiteral("Unknown error"))) << run.errors.toStdString();
}

// A .textbundle save killed between building and swapping left a hidden staging folder.
TEST_F(ToolSafetyTest, StagingFoldersOfAKilledBundleSaveAreRemoved)
{
    // The name is a dot, the bundle's own name, ".new-" and a suffix, so the save to
    // out.textbundle below can tell that the folder is its own leftover. The assets folder inside
    // means that removal has to be recursive.
    const QString staging = path(".out.textbundle.new-k1ll3d");
    ASSERT_TRUE(QDir().mkpath(staging + QStringLiteral("/assets")));
    const ToolRun run = runTool(QStringLiteral("tw-convert"), { m_script, path("out.textbundle") });
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(staging));
    EXPECT_TRUE(QFileInfo(path("out.textbundle")).isDir());
}
