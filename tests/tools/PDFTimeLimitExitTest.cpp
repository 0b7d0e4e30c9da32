#include "interchange/FVScreenplayPDFParser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace tw;

namespace {

// A zlib stream, as FlateDecode reads it (qCompress writes the length before it).
QByteArray deflated(const QByteArray& data)
{
    return qCompress(data, 9).mid(4);
}

QByteArray streamObject(const QByteArray& entries, const QByteArray& data)
{
    const QByteArray packed = deflated(data);
    return "<< " + entries + " /Length " + QByteArray::number(packed.size())
        + " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream";
}

// A PDF of some twenty kilobytes that keeps poppler busy for seconds: every page draws the same
// content stream of a thousand text objects of one letter each, and the page objects are packed
// into a compressed object stream, so that the file's size adds little to the time limit.
QByteArray slowPDF(int pageCount, int textObjects)
{
    QByteArray pdf = "%PDF-1.5\n";
    QMap<int, qsizetype> offsets;
    const auto object = [&pdf, &offsets](int number, const QByteArray& body) {
        offsets[number] = pdf.size();
        pdf += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    object(
        4, streamObject(QByteArray(), QByteArray("BT /F1 1 Tf 10 10 Td (a) Tj ET\n").repeated(textObjects)));

    // The page tree (2) and the pages (5 on) in one object stream.
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(5 + i) + " 0 R ";
    QList<std::pair<int, QByteArray>> packed { { 2,
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount)
            + " /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> >>" } };
    for (int i = 0; i < pageCount; ++i)
        packed.append({ 5 + i, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>" });
    QByteArray head;
    QByteArray bodies;
    for (const auto& [number, body] : packed) {
        head += QByteArray::number(number) + ' ' + QByteArray::number(bodies.size()) + ' ';
        bodies += body + '\n';
    }
    const int objectStream = 5 + pageCount;
    object(objectStream,
        streamObject("/Type /ObjStm /N " + QByteArray::number(packed.size()) + " /First "
                + QByteArray::number(head.size()),
            head + bodies));

    // A cross-reference stream: type, offset or object stream, generation or index.
    const int table = objectStream + 1;
    offsets[table] = pdf.size();
    QByteArray rows;
    const auto row = [&rows](int type, quint32 field, quint16 last) {
        rows += char(type);
        for (int shift = 24; shift >= 0; shift -= 8)
            rows += char((field >> shift) & 0xff);
        rows += char(last >> 8);
        rows += char(last & 0xff);
    };
    for (int number = 0; number <= table; ++number) {
        if (number == 0)
            row(0, 0, 65535);
        else if (offsets.contains(number))
            row(1, quint32(offsets.value(number)), 0);
        else
            row(2, quint32(objectStream), quint16(number == 2 ? 0 : number - 4));
    }
    pdf += QByteArray::number(table) + " 0 obj\n"
        + streamObject("/Type /XRef /Size " + QByteArray::number(table + 1) + " /W [1 4 2] /Root 1 0 R", rows)
        + "\nendobj\nstartxref\n" + QByteArray::number(offsets.value(table)) + "\n%%EOF\n";
    return pdf;
}

// Keeps every processor busy while it lives, so that the program under test is often off the
// processor at the worst moment.
class MachineLoad {
public:
    MachineLoad()
    {
        const unsigned count = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i) {
            m_threads.emplace_back([this] {
                volatile unsigned long work = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    work = work + 1;
            });
        }
    }
    ~MachineLoad() { m_stop = true; }
    MachineLoad(const MachineLoad&) = delete;
    MachineLoad& operator=(const MachineLoad&) = delete;

private:
    std::atomic<bool> m_stop = false;
    std::vector<std::jthread> m_threads; // joined before m_stop goes
};

struct ProgramRun {
    int exitCode = -1; // -1: crashed, -2: did not finish
    QString errors;
};

// Runs `program` `count` times, a few at once, while every processor is kept busy; each run's
// environment comes from `environmentOf` (given the run's number).
std::vector<ProgramRun> runUnderLoad(const QString& program, const QStringList& arguments, int count,
    const std::function<QProcessEnvironment(int)>& environmentOf)
{
    constexpr int AtOnce = 4;
    std::vector<ProgramRun> runs(static_cast<std::size_t>(count));
    const MachineLoad load;
    for (int first = 0; first < count; first += AtOnce) {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = first; i < std::min(count, first + AtOnce); ++i) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->setProcessEnvironment(environmentOf(i));
            processes.back()->start(program, arguments);
        }
        for (std::size_t i = 0; i < processes.size(); ++i) {
            QProcess& process = *processes[i];
            ProgramRun& run = runs[std::size_t(first) + i];
            if (!process.waitForFinished(60000)) {
                process.kill();
                process.waitForFinished();
                run.exitCode = -2;
                continue;
            }
            run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
            run.errors = QString::fromUtf8(process.readAllStandardError());
        }
    }
    return runs;
}

// The runs that did not end with `status` and with `message` on standard error.
QString failedRuns(const std::vector<ProgramRun>& runs, int status, const QString& message)
{
    QStringList failures;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].exitCode != status || !runs[i].errors.contains(message))
            failures.append(
                QStringLiteral("run %1: status %2\n%3").arg(i + 1).arg(runs[i].exitCode).arg(runs[i].errors));
    }
    return failures.join(u'\n');
}

// A PDF import that runs out of time leaves its reader inside poppler, which cannot be
// interrupted. The programs said so and then crashed in most runs on a loaded machine: their
// exit handlers took poppler's global state down under the reader.
class PDFTimeLimitExitTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_pdf = m_folder.filePath(QStringLiteral("Slow.pdf"));
        QFile file(m_pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Poppler takes seconds of processor time for the whole; the limit comes to a fifth of one.
        ASSERT_GT(file.write(slowPDF(2000, 1000)), 0);
    }

    static QProcessEnvironment environment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QString::fromLatin1(FVScreenplayPDFParser::TimeLimitVariable), QStringLiteral("100"));
        return environment;
    }

    QTemporaryDir m_folder;
    QString m_pdf;
};

} // namespace

TEST_F(PDFTimeLimitExitTest, TwConvertEndsWithItsMessageAndStatusOneEveryTime)
{
    const QString tool = TestSupport::toolPath(QStringLiteral("tw-convert"));
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "tw-convert is not built";
    const QString output = m_folder.filePath(QStringLiteral("Slow.fountain"));
    const std::vector<ProgramRun> runs
        = runUnderLoad(tool, { m_pdf, output }, 20, [](int) { return environment(); });
    EXPECT_EQ(failedRuns(runs, 1, QStringLiteral("took too long to import.")).toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(output));
}

// The application started on the file shows the failed import, then quits (once its first window
// is painted) with status 0.
TEST_F(PDFTimeLimitExitTest, TheApplicationQuitsWithStatusZeroEveryTime)
{
    // The application is built beside the tools, in src/.
    const QString application = QFileInfo(TestSupport::toolPath(QStringLiteral("tw-convert")))
                                    .dir()
                                    .filePath(QStringLiteral("../src/Tarnwick"));
    if (!QFileInfo::exists(application))
        GTEST_SKIP() << "the application is not built";
    // Each run has a home of its own: the application keeps settings and caches.
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    for (int i = 0; i < 8; ++i)
        homes.push_back(std::make_unique<QTemporaryDir>());
    const std::vector<ProgramRun> runs = runUnderLoad(application, { m_pdf }, 8, [&homes](int run) {
        QProcessEnvironment environment = PDFTimeLimitExitTest::environment();
        const QString home = homes[std::size_t(run)]->path();
        environment.insert(QStringLiteral("HOME"), home);
        for (const char* variable :
            { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" })
            environment.insert(QString::fromLatin1(variable), home + u'/' + QString::fromLatin1(variable));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TARNWICK_SINGLE_INSTANCE"), QStringLiteral("0"));
        environment.insert(QStringLiteral("TARNWICK_STARTUP_LOG"), QStringLiteral("paint"));
        environment.remove(QStringLiteral("TARNWICK_SCREENSHOT"));
        return environment;
    });
    // The alert that names the file that could not be opened.
    EXPECT_EQ(failedRuns(runs, 0, QStringLiteral("window painted QMessageBox")).toStdString(), "");
}
