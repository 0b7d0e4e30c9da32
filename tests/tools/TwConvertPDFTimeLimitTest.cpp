#include "interchange/FVScreenplayPDFParser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace tw;

namespace {

// A PDF that is small but keeps poppler busy for minutes: every page draws the same content
// stream, thousands of text objects of one letter each.
QByteArray slowPDF(int pageCount, int textObjects)
{
    QByteArray content;
    for (int i = 0; i < textObjects; ++i)
        content += "BT /F1 1 Tf 10 10 Td (a) Tj ET\n";
    // qCompress writes the length before the zlib stream that FlateDecode reads.
    const QByteArray stream = qCompress(content, 9).mid(4);

    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    const auto object = [&](const QByteArray& body) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(5 + i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    object("<< /Length " + QByteArray::number(stream.size()) + " /Filter /FlateDecode >>\nstream\n" + stream
        + "\nendstream");
    for (int i = 0; i < pageCount; ++i) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
               " /Resources << /Font << /F1 3 0 R >> >> >>");
    }
    const qsizetype table = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(table) + "\n%%EOF\n";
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

struct ConvertRun {
    int exitCode = -1; // -1: crashed, -2: did not finish
    QString errors;
};

} // namespace

// A PDF import that runs out of time leaves its reader inside poppler, which cannot be
// interrupted. The tool said so and then crashed most times on a loaded machine: its exit
// handlers took poppler's global state down under the reader.
TEST(TwConvertPDFTimeLimitTest, AnImportThatRunsOutOfTimeEndsTheToolWithItsMessageEveryTime)
{
    const QString tool = TestSupport::toolPath(QStringLiteral("tw-convert"));
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "tw-convert is not built";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("Slow.pdf"));
    const QString output = folder.filePath(QStringLiteral("Slow.fountain"));
    {
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Poppler takes about half a second of processor time for each page.
        ASSERT_GT(file.write(slowPDF(200, 20000)), 0);
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FVScreenplayPDFParser::TimeLimitVariable), QStringLiteral("100"));
    constexpr int Runs = 20;
    constexpr int AtOnce = 4;
    std::vector<ConvertRun> runs(Runs);
    {
        const MachineLoad load;
        for (int first = 0; first < Runs; first += AtOnce) {
            std::vector<std::unique_ptr<QProcess>> processes;
            for (int i = first; i < std::min(Runs, first + AtOnce); ++i) {
                processes.push_back(std::make_unique<QProcess>());
                processes.back()->setProcessEnvironment(environment);
                processes.back()->start(tool, { input, output });
            }
            for (std::size_t i = 0; i < processes.size(); ++i) {
                QProcess& process = *processes[i];
                ConvertRun& run = runs[std::size_t(first) + i];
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
    }

    int good = 0;
    for (const ConvertRun& run : runs) {
        const bool said = run.errors.contains(QStringLiteral("took too long to import."));
        EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
        EXPECT_TRUE(said) << run.errors.toStdString();
        good += run.exitCode == 1 && said ? 1 : 0;
    }
    EXPECT_EQ(good, Runs) << "runs that ended with status 1 and the message";
    EXPECT_FALSE(QFileInfo::exists(output));
}
