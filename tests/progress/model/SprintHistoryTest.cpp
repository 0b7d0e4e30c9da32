/*
 * Checks how finished sprints become records, and how those records travel between memory, a
 * tab-delimited text file, an older file and the open documents. A test usually writes files into
 * a temporary folder, builds a manager on that folder, and compares the manager's list and the
 * rewritten file with what it expects. Sprints added later are completed through the event loop,
 * so those tests wait for the added signal before they look. Dates in the lines depend on locale
 * and time zone, which are pinned before anything is formatted.
 */
#include "ProgressTestSupport.h"

#include "documents/Document.h"
#include "progress/model/SprintHistoryManager.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tw;
using ProgressTestSupport::newYork;

namespace SprintHistoryTests {

// What the manager passed to the event logger. The defaulted comparison lets a whole list of
// events be checked with one EXPECT_EQ.
struct Event {
    QString name;
    QString detail1;
    QString detail2;
    bool onlyOnce;
    friend bool operator==(const Event&, const Event&) = default;
};

class SprintHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgressTestSupport::pinLocaleAndTimeZone();
        ASSERT_TRUE(m_root.isValid());
        // Tests write their files before a manager exists, and QFile doesn't create missing
        // directories.
        QDir().mkpath(folder());
    }

    QString folder() const { return m_root.path() + QStringLiteral("/DodarIzoriz"); }
    QString currentFile() const { return folder() + QStringLiteral("/dodarizorizs.txt"); }
    // The manager is given the folder alone and finds the file by its name, so the takeover tests
    // depend on this exact spelling.
    QString legacyFile() const { return folder() + QStringLiteral("/DodarIzoriz Histroy.txt"); }

    // Call this after the test's files are written. The documents are fetched through the
    // callback, so m_documents may still be filled later; it holds plain pointers, and the test
    // keeps the documents alive.
    std::unique_ptr<SprintHistoryManager> makeManager()
    {
        auto manager = std::make_unique<SprintHistoryManager>(folder());
        manager->setEventLogger(
            [this](const QString& name, const QString& detail1, const QString& detail2, bool onlyOnce) {
                m_events.append({ name, detail1, detail2, onlyOnce });
            });
        manager->setOpenDocuments([this] { return m_documents; });
        return manager;
    }

    // Expected file contents come from the same formatter that the records use, so the file checks
    // don't prove the format itself; RecordLines does that with literal text.
    static QByteArray lines(const QList<SprintRecord>& records)
    {
        QString text;
        for (const SprintRecord& record : records)
            text += record.toTabDelimitedString() + u'\n';
        return text.toUtf8();
    }

    QTemporaryDir m_root;
    QList<Event> m_events;
    QList<Document*> m_documents;
};

TEST_F(SprintHistoryTest, RecordLines)
{
    // The character before PM is a narrow no-break space (U+202F), not a plain space, and the
    // written line has to match it exactly.
    const QString date = QStringLiteral("3/14/26, 9:05:07\u202fPM");
    const QDateTime when = newYork(2026, 3, 14, 21, 5, 7);
    struct Case {
        QString line;
        std::optional<SprintRecord> record;
    };
    // A line needs exactly three fields, with a readable date and number of minutes, or it gives
    // no record. The word count is more lenient: text that isn't a number counts as 0. Minutes
    // become seconds, so 30 gives 1800.
    const Case cases[] = {
        { date + QStringLiteral("\t30\t512"), SprintRecord { when, 1800, 512 } },
        { date + QStringLiteral("\t30\tabc"), SprintRecord { when, 1800, 0 } },
        { date + QStringLiteral("\t30\t-40"), SprintRecord { when, 1800, -40 } },
        // The line end of a CR LF file is not part of the word count.
        { date + QStringLiteral("\t30\t512\r"), SprintRecord { when, 1800, 512 } },
        // Written without seconds (the older form), with a plain space before the day period.
        { QStringLiteral("3/14/26, 9:05 PM\t15\t7"), SprintRecord { newYork(2026, 3, 14, 21, 5), 900, 7 } },
        { date + QStringLiteral("\tabc\t512"), std::nullopt },
        { date + QStringLiteral("\t30"), std::nullopt },
        { date + QStringLiteral("\t30\t512\t1"), std::nullopt },
        { QStringLiteral("yesterday\t30\t512"), std::nullopt },
        { QString(), std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SprintRecord::fromTabDelimitedLine(c.line), c.record) << c.line.toStdString();

    // Whole minutes, truncated, and a signed count.
    EXPECT_EQ(SprintRecord({ when, 90, -3 }).toTabDelimitedString(), date + QStringLiteral("\t1\t-3"));
}

TEST_F(SprintHistoryTest, RecentSprintsAreTheNewestFive)
{
    QList<SprintRecord> records;
    // The day doubles as the word count, so the order of the result can be read from the counts
    // alone. The days are shuffled to tell file order, which sprints() keeps, from date order.
    for (int day : { 3, 7, 1, 5, 2, 6, 4 })
        records.append({ newYork(2026, 1, day, 10, 0), 600, day });
    ASSERT_TRUE(ProgressTestSupport::writeText(currentFile(), lines(records)));
    const auto manager = makeManager();
    EXPECT_EQ(manager->sprints(), records);
    QList<int> days;
    for (const SprintRecord& record : manager->recentSprints())
        days.append(record.wordCount);
    EXPECT_EQ(days, QList<int>({ 7, 6, 5, 4, 3 }));
    EXPECT_EQ(manager->sortedSprints().size(), 7);
}

TEST_F(SprintHistoryTest, LegacyFileIsTakenOverAndMergedWithTheCurrentOne)
{
    // The times are on the full minute because the short style has no seconds: a record at 9:00:30
    // would come back as 9:00:00 and no longer equal the original.
    const SprintRecord old1 { newYork(2025, 5, 1, 9, 0), 1800, 400 };
    const SprintRecord old2 { newYork(2025, 5, 2, 9, 0), 900, -20 };
    const SprintRecord newer { newYork(2026, 1, 1, 9, 0), 600, 150 };
    // The older file was written with the short time style.
    auto shortLine = [](const SprintRecord& record, const char* time) {
        return record.date.toTimeZone(QTimeZone(QByteArrayLiteral("America/New_York")))
                   .toString(QStringLiteral("M/d/yy, "))
                   .toUtf8()
            + time + "\t" + QByteArray::number(qint64(record.duration / 60)) + "\t"
            + QByteArray::number(record.wordCount) + "\n";
    };
    ASSERT_TRUE(ProgressTestSupport::writeText(
        legacyFile(), shortLine(old1, "9:00\u202fAM") + shortLine(old2, "9:00 AM") + "not a record\n"));
    // The current file already holds one of the old records and a newer one.
    ASSERT_TRUE(ProgressTestSupport::writeText(currentFile(), lines({ old1, newer })));

    const auto manager = makeManager();
    // old1 stands in both files but comes out once.
    EXPECT_EQ(manager->sprints(), QList<SprintRecord>({ old1, old2, newer }));
    EXPECT_FALSE(QFileInfo::exists(legacyFile()));
    // The line that couldn't be read is carried over too and goes ahead of the records. The old
    // records are now in the form with seconds.
    EXPECT_EQ(ProgressTestSupport::readText(currentFile()), "not a record\n" + lines({ old1, old2, newer }));
}

TEST_F(SprintHistoryTest, OnlyTheLegacyFile)
{
    const SprintRecord old { newYork(2025, 5, 1, 9, 0), 1800, 400 };
    ASSERT_TRUE(ProgressTestSupport::writeText(legacyFile(), "5/1/25, 9:00\u202fAM\t30\t400\n"));
    const auto manager = makeManager();
    EXPECT_EQ(manager->sprints(), QList<SprintRecord>({ old }));
    EXPECT_EQ(ProgressTestSupport::readText(currentFile()), lines({ old }));
}

TEST_F(SprintHistoryTest, UnreadableLinesSurviveTheNextWrite)
{
    const SprintRecord kept { newYork(2026, 2, 1, 8, 0), 1200, 90 };
    // A day-first date with dots doesn't parse under the pinned US locale, so this line gives no
    // record but must not be lost.
    const QByteArray foreign = "01.02.26, 08:00:00\t20\t90";
    ASSERT_TRUE(ProgressTestSupport::writeText(
        currentFile(), foreign + "\r\n" + lines({ kept }).replace("\n", "\r\n")));
    const auto manager = makeManager();
    EXPECT_EQ(manager->sprints(), QList<SprintRecord>({ kept }));
    manager->saveToDisk();
    // Saving replaces the CR LF line ends with plain LF, for the foreign line as well.
    EXPECT_EQ(ProgressTestSupport::readText(currentFile()), foreign + "\n" + lines({ kept }));
}

TEST_F(SprintHistoryTest, AddedSprintCountsWordsAndReachesFileEventAndDocuments)
{
    // Declared before the manager, so the documents are destroyed after it.
    const auto first = Document::make();
    const auto second = Document::make();
    m_documents = { first.get(), second.get() };
    const auto manager = makeManager();
    QSignalSpy added(manager.get(), &SprintHistoryManager::sprintAdded);

    const QDateTime start = newYork(2026, 4, 1, 7, 30, 12);
    // The count is the words at the end minus those at the start, over all texts together: 6 - 3 =
    // 3.
    manager->addSprint(start, 1800, { QStringLiteral("One two"), QStringLiteral("three") },
        { QStringLiteral("One two four"), QStringLiteral("three five six") });
    ASSERT_TRUE(added.wait(5000));
    const SprintRecord expected { start, 1800, 3 };
    EXPECT_EQ(manager->sprints(), QList<SprintRecord>({ expected }));
    EXPECT_EQ(m_events,
        QList<Event>({ { QStringLiteral("Dodarizoriz Complete"), QStringLiteral("30 min"),
            QStringLiteral("3 words"), false } }));
    EXPECT_EQ(ProgressTestSupport::readText(currentFile()), lines({ expected }));
    EXPECT_EQ(first->sprints(), QList<SprintRecord>({ expected }));
    EXPECT_EQ(second->sprints(), QList<SprintRecord>({ expected }));
    // Receiving a sprint must not mark the document as edited.
    EXPECT_FALSE(first->isDocumentEdited());

    // Fewer words at the end: a negative count. No texts at all: 0.
    manager->addSprint(start.addDays(1), 900, { QStringLiteral("a b c d") }, { QStringLiteral("a") });
    ASSERT_TRUE(added.wait(5000));
    manager->addSprint(start.addDays(2), 600, {}, {});
    ASSERT_TRUE(TestSupport::waitFor([&] { return added.size() == 3; }));
    EXPECT_EQ(manager->sprints().at(1).wordCount, -3);
    EXPECT_EQ(m_events.at(1).detail2, QStringLiteral("-3 words"));
    EXPECT_EQ(manager->sprints().at(2).wordCount, 0);
    // A second manager on the same folder reads all three records back from the file.
    EXPECT_EQ(SprintHistoryManager(folder()).sprints(), manager->sprints());
}

// At the quit the sprints handed over are added at once, in the order handed over, and written;
// the added steps the event loop runs afterwards add nothing a second time.
TEST_F(SprintHistoryTest, PendingSprintsAreAddedAtOnceAndOnlyOnce)
{
    const auto manager = makeManager();
    QSignalSpy added(manager.get(), &SprintHistoryManager::sprintAdded);
    const QDateTime start = newYork(2026, 4, 1, 7, 30, 12);
    manager->addSprint(start, 1800, { QStringLiteral("one") }, { QStringLiteral("one two three") });
    manager->addSprint(start.addSecs(3600), 600, {}, { QStringLiteral("four") });

    manager->addPendingSprintsNow();
    // The counts are 3 - 1 = 2 and, with no starting text, 1 - 0 = 1.
    const QList<SprintRecord> expected { { start, 1800, 2 }, { start.addSecs(3600), 600, 1 } };
    EXPECT_EQ(manager->sprints(), expected);
    EXPECT_EQ(ProgressTestSupport::readText(currentFile()), lines(expected));
    // Gives steps still queued from the two addSprint calls the chance to run; neither the list
    // nor the signal count may grow.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->sprints(), expected);
    EXPECT_EQ(added.size(), 2);
}

TEST_F(SprintHistoryTest, MergedStrings)
{
    // Each text is followed by a space, so the last word of one doesn't run into the first word of
    // the next.
    EXPECT_EQ(SprintHistoryManager::mergedStrings({}), QString());
    EXPECT_EQ(SprintHistoryManager::mergedStrings({ QStringLiteral("a"), QStringLiteral("b") }),
        QStringLiteral("a b "));
}

} // namespace SprintHistoryTests
