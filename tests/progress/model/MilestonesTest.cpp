/*
 * Follows a milestone from the rule that creates it to the text file that keeps it.
 * Document::saveMilestone decides whether a count is new, adds it to the document and passes it to
 * the installed recorder; the manager turns milestones into tab-separated lines and back. The
 * first tests cover the rule, the middle ones a single line, the last ones the whole file. The
 * recorder is one setting for the whole process, so it is removed after each test.
 */
#include "ProgressTestSupport.h"

#include "documents/Document.h"
#include "documents/DocumentServices.h"
#include "progress/model/MilestonesManager.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace tw;

namespace MilestonesTests {

class MilestonesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected lines contain dates and times as text, which would otherwise follow the
        // settings of the machine.
        ProgressTestSupport::pinLocaleAndTimeZone();
        ASSERT_TRUE(m_folder.isValid());
    }
    // A test may install a recorder that refers to its own local variables, so it must not stay
    // behind for the next test.
    void TearDown() override { DocumentServices::setMilestoneRecorder(nullptr); }

    // Tests write this file themselves before they create a manager on folder(), so both paths
    // have to agree.
    QString filePath() const { return m_folder.path() + QStringLiteral("/Milestones/milestones.txt"); }
    QString folder() const { return m_folder.path() + QStringLiteral("/Milestones"); }

    QTemporaryDir m_folder;
};

// This constant is built before SetUp runs, so it names its time zone itself and does not depend
// on the pinned one. The evening hour makes the day period visible in the written line.
const QDateTime someDate(
    QDate(2026, 3, 14), QTime(21, 5, 7), QTimeZone(QByteArrayLiteral("America/New_York")));

QList<int> counts(const QList<Milestone>& milestones)
{
    QList<int> result;
    for (const Milestone& milestone : milestones)
        result.append(milestone.count);
    return result;
}

TEST_F(MilestonesTest, RuleRecordsEachReachedMultipleOnce)
{
    struct Step {
        int goal;
        int count;
        QList<int> recorded; // the document's milestone counts after the step
    };
    // Each inner list is one document's history, so a step depends on those before it. In the run
    // with the lower goal, 2400 at a goal of 500 reaches 2000, which is already recorded, and adds
    // nothing; 2500 reaches the next level. A goal of zero or less never records, nor does a count
    // of 0.
    const QList<QList<Step>> runs = {
        { { 1000, 999, {} }, { 1000, 1000, { 1000 } }, { 1000, 1999, { 1000 } },
            { 1000, 2000, { 1000, 2000 } }, { 1000, 2500, { 1000, 2000 } } },
        // Several levels at once record only the highest.
        { { 1000, 3400, { 3000 } } },
        // A lower goal later: only levels above the largest recorded count are new.
        { { 1000, 2000, { 2000 } }, { 500, 2400, { 2000 } }, { 500, 2500, { 2000, 2500 } } },
        { { 0, 5000, {} } },
        { { -10, 5000, {} } },
        { { 1000, 0, {} } },
    };
    for (const QList<Step>& run : runs) {
        // A new document for each run keeps milestones of the run before from hiding new ones.
        const auto document = Document::make();
        for (const Step& step : run) {
            SCOPED_TRACE(step.goal);
            document->setWordCountGoal(step.goal);
            document->setWordCountUnits(WordCountUnits::Words);
            document->saveMilestone(step.count, Milestone::Units::words, WordCountUnits::Words);
            EXPECT_EQ(counts(document->milestones()), step.recorded) << step.count;
        }
    }
}

TEST_F(MilestonesTest, UnitsOfGoalAndCountMustAgree)
{
    QList<Milestone> recorded;
    DocumentServices::setMilestoneRecorder([&](const Milestone& milestone) { recorded.append(milestone); });
    const auto document = Document::make();
    document->setWordCountGoal(10);
    document->setWordCountUnits(WordCountUnits::Pages);
    document->saveMilestone(5000, Milestone::Units::words, WordCountUnits::Words);
    // 5000 is far above the goal of 10, but it counts words and the goal is in pages.
    EXPECT_TRUE(document->milestones().isEmpty());
    // A build of 10 pages counts 9 completed pages, one of 11 counts 10.
    document->saveMilestone(10 - 1, Milestone::Units::pages, WordCountUnits::Pages);
    EXPECT_TRUE(document->milestones().isEmpty());
    document->saveMilestone(11 - 1, Milestone::Units::pages, WordCountUnits::Pages);
    ASSERT_EQ(document->milestones().size(), 1);
    EXPECT_EQ(document->milestones().first().units, Milestone::Units::pages);
    EXPECT_EQ(document->milestones().first().filename, QStringLiteral("Untitled"));
    // Each milestone the document keeps has also gone to the recorder, once and in the same order.
    EXPECT_EQ(recorded, document->milestones());
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(MilestonesTest, LineRoundTrip)
{
    const Milestone milestone { someDate, QStringLiteral("Draft.tarnwick"), 2000, 1000,
        Milestone::Units::words };
    const QString line = milestone.toTabDelimitedString();
    const QStringList fields = line.split(u'\t');
    ASSERT_EQ(fields.size(), 5);
    // The character before PM is a narrow no-break space, not a plain one.
    EXPECT_EQ(fields.at(0), QStringLiteral("3/14/26, 9:05:07\u202fPM"));
    // The line puts the goal before the count, the reverse of the order in the initialiser above.
    EXPECT_EQ(fields.mid(1),
        QStringList({ QStringLiteral("Draft.tarnwick"), QStringLiteral("1000"), QStringLiteral("2000"),
            QStringLiteral("words") }));
    EXPECT_EQ(Milestone::fromTabDelimitedLine(line), milestone);
    // A CR LF line end reads the same.
    EXPECT_EQ(Milestone::fromTabDelimitedLine(line + u'\r'), milestone);

    // A tab or line break in a file name would split the line: it is written as a blank.
    const Milestone odd { someDate, QStringLiteral("a\tb\nc.fountain"), 10, 10, Milestone::Units::pages };
    // Compared by file name only, since the name read back differs from the one written: tab and
    // line break each became one blank.
    const std::optional<Milestone> reread = Milestone::fromTabDelimitedLine(odd.toTabDelimitedString());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->filename, QStringLiteral("a b c.fountain"));
}

TEST_F(MilestonesTest, LinesThatDoNotParse)
{
    const QString date = QStringLiteral("3/14/26, 9:05:07 PM");
    const QStringList bad = {
        QString(),
        date + QStringLiteral("\tf\t1000\t2000"), // four fields
        date + QStringLiteral("\tf\t1000\t2000\twords\textra"), // six
        date + QStringLiteral("\tf\t1000\t2000\tword"), // goal unit, not milestone unit
        date + QStringLiteral("\tf\t1000\tmany\twords"), date + QStringLiteral("\tf\tx\t2000\twords"),
        QStringLiteral("2026-03-14 21:05\tf\t1000\t2000\twords"), // another date form
    };
    // A line fails as a whole; one bad field is enough, and nothing is returned for the parts that
    // could be read.
    for (const QString& line : bad)
        EXPECT_FALSE(Milestone::fromTabDelimitedLine(line)) << line.toStdString();
    // The plain space before the day period (older files) and the short time both read.
    EXPECT_TRUE(Milestone::fromTabDelimitedLine(date + QStringLiteral("\tf\t1000\t2000\twords")));
    EXPECT_TRUE(Milestone::fromTabDelimitedLine(QStringLiteral("3/14/26, 9:05 PM\tf\t1000\t2000\tpages")));
}

TEST_F(MilestonesTest, ManagerKeepsLinesItCannotReadAndReadsCRLF)
{
    const Milestone first { someDate, QStringLiteral("One.fountain"), 1000, 1000, Milestone::Units::words };
    const Milestone second { someDate.addDays(1), QStringLiteral("Two.md"), 20, 10, Milestone::Units::pages };
    QDir().mkpath(folder());
    // The day comes first and the clock has 24 hours, so this date does not parse, although the
    // line has five proper fields.
    const QByteArray foreign = "14.03.26, 21:05:07\tOld.fountain\t1000\t1000\twords";
    ASSERT_TRUE(ProgressTestSupport::writeText(filePath(),
        (first.toTabDelimitedString() + QStringLiteral("\r\n")).toUtf8() + foreign + "\r\n"
            + (second.toTabDelimitedString() + QStringLiteral("\r\n")).toUtf8()));

    MilestonesManager manager(folder());
    EXPECT_EQ(manager.milestones(), QList<Milestone>({ first, second }));
    EXPECT_EQ(manager.unreadLines(), QStringList({ QString::fromUtf8(foreign) }));

    // Recording writes everything back, the unread line included.
    const Milestone third { someDate.addDays(2), QStringLiteral("Three.md"), 3000, 1000,
        Milestone::Units::words };
    manager.add(third);
    const QString written = QString::fromUtf8(ProgressTestSupport::readText(filePath()));
    // The unread line moves from the middle to the top, the milestones follow in order, and the CR
    // LF ends of the original become plain line feeds.
    EXPECT_EQ(written,
        QString::fromUtf8(foreign) + u'\n' + first.toTabDelimitedString() + u'\n'
            + second.toTabDelimitedString() + u'\n' + third.toTabDelimitedString() + u'\n');
    // A second manager on the same folder shows that the rewritten file can be read again, the new
    // milestone included.
    EXPECT_EQ(MilestonesManager(folder()).milestones(), QList<Milestone>({ first, second, third }));
}

TEST_F(MilestonesTest, SavingNothingLeavesTheFileAlone)
{
    QDir().mkpath(folder());
    ASSERT_TRUE(ProgressTestSupport::writeText(filePath(), "\n\n"));
    MilestonesManager manager(folder());
    EXPECT_TRUE(manager.milestones().isEmpty());
    // The list is empty, so this save must not replace the file; the two line feeds serve as
    // content that would visibly change.
    manager.save();
    EXPECT_EQ(ProgressTestSupport::readText(filePath()), QByteArray("\n\n"));
}

TEST_F(MilestonesTest, InstalledRecorderAppendsToTheSharedList)
{
    MilestonesManager::install();
    // The shared list belongs to the process and may already hold milestones, so the test counts
    // from its present size and does not expect exactly one.
    const qsizetype before = MilestonesManager::shared().milestones().size();
    const auto document = Document::make();
    document->setWordCountGoal(100);
    document->saveMilestone(250, Milestone::Units::words, WordCountUnits::Words);
    ASSERT_EQ(MilestonesManager::shared().milestones().size(), before + 1);
    // 250 words at a goal of 100 reach the second multiple, so 200 is recorded and not the count
    // itself.
    EXPECT_EQ(MilestonesManager::shared().milestones().constLast().count, 200);
    // The recorder also writes to disk at once; no call to save is needed here.
    EXPECT_FALSE(ProgressTestSupport::readText(MilestonesManager::shared().fileURL()).isEmpty());
}

} // namespace MilestonesTests
