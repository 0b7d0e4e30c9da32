/*
 * Checks how TarnwickBundleDocument stores its state in a package and reads it back. Most settings
 * sit in an application block inside info.json, while cards, notes, includes, sprints, milestones
 * and highlighting have files of their own. Some tests write a document and load the result into a
 * new one; others build packages in memory with FileWrapper to feed in malformed, older or foreign
 * content. Together they fix which faults stop a read, which are skipped, and which lines must be
 * carried over to the next save.
 */
#include "DocumentTestSupport.h"

#include "documents/BinaryPropertyList.h"
#include "documents/RecordDateFormat.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TextStorage.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace tw;

using namespace DocumentTest;

namespace {

// GoogleTest makes a new fixture object for each test, so the preferences scope is set up before a
// test body and torn down after it.
class TarnwickBundleDocumentTest : public ::testing::Test {
protected:
    PreferencesScope m_preferences;
};

// QJsonValue::toObject() gives an empty object when the block is missing or is not an object, so a
// contains() check on the result is then simply false.
QJsonObject appBlock(const FileWrapper& package)
{
    return QJsonDocument::fromJson(package.fileWrapper(QStringLiteral("info.json")).regularFileContents())
        .object()
        .value(QStringLiteral("com.fernvaleworks.tarnwick2"))
        .toObject();
}

} // namespace

TEST_F(TarnwickBundleDocumentTest, EmptyDocumentWritesOnlyTheRequiredEntries)
{
    auto document = Document::make<TarnwickBundleDocument>();
    Error error;
    const FileWrapper package = document->fileWrapperOfType(QString(), &error);
    ASSERT_FALSE(package.isNull()) << error.localizedDescription.toStdString();
    QStringList names = package.fileWrappers().keys();
    // The extension of the text entry depends on the document, so the entry is left out of the
    // comparison and the list holds just the names that are fixed.
    names.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("text.")); });
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("characters.json"), QStringLiteral("info.json"),
            QStringLiteral("navigatorFilters.json") }));
    // An empty character list is still written, as an empty JSON array, and not left out like the
    // other empty side files.
    EXPECT_EQ(package.fileWrapper(QStringLiteral("characters.json")).regularFileContents(), QByteArray("[]"));
    const QJsonObject block = appBlock(package);
    EXPECT_FALSE(block.contains(QStringLiteral("wordCountGoal")));
    EXPECT_FALSE(block.contains(QStringLiteral("cursorPosition")));
    // Here just the presence of the keys matters: these settings are written even in a document
    // where nothing was set, unlike the goal and the cursor above.
    for (const char* key :
        { "sidebarWidth", "templateName", "currentTabIndex", "showSynopses", "printParagraphNumbers" })
        EXPECT_TRUE(block.contains(QString::fromUtf8(key))) << key;
}

TEST_F(TarnwickBundleDocumentTest, SideFilesSurviveWriteAndRead)
{
    // Without this preference a stored cursor is not applied when reading, and the reread document
    // below would stay at position 0.
    m_preferences.set(Global::UserDefaults::saveCursorPosition(), true);
    auto document = Document::make<TarnwickBundleDocument>();
    document->textStorage()->setString(QStringLiteral("Text"));
    QStringList cards;
    // Twelve cards are needed to reach file names with two digits. Sorted as text, 10.txt and
    // 11.txt would come before 2.txt, and the cards would return in the wrong order.
    for (int i = 0; i < 12; ++i)
        cards.append(QStringLiteral("card %1 ü").arg(i));
    document->setBinnedObjects(cards);
    document->setScratchPad(AttributedString(QStringLiteral("notes")));
    document->setCharactersToHighlight({ { QStringLiteral("ANNA"), QColor(0x12, 0xab, 0xef) } });
    document->setIncludes({ { QStringLiteral("Act One.fountain"), QByteArray("/home/w/Act One.fountain") } });
    document->setWordCountGoal(5);
    document->setWordCountUnits(WordCountUnits::Pages);
    // The text has four characters, so position 3 lies inside it.
    document->setCursorPosition(Range(3, 0));
    document->setCurrentTabIndex(2);
    document->setIncludeSynopsesInPDF(true);
    // 900 seconds are exactly 15 minutes. The file holds whole minutes, so a duration such as 930
    // would not compare equal after the reread.
    document->setSprints({ SprintRecord { QDateTime(QDate(2026, 1, 2), QTime(8, 30, 15)), 900, 300 } });
    document->setMilestones({ Milestone { QDateTime(QDate(2026, 1, 3), QTime(22, 0, 1)),
        QStringLiteral("Draft"), 2000, 1000, Milestone::Units::words } });

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Doc.textbundle"));
    Error error;
    ASSERT_TRUE(document->writeToPath(path, QStringLiteral("TextBundle"), &error))
        << error.localizedDescription.toStdString();
    EXPECT_EQ(readBytes(path + QStringLiteral("/bin/11.txt")), QByteArray("card 11 ü"));
    // simplified() folds line breaks and indentation into single spaces, so the check does not
    // depend on the layout of the JSON. The colour parts 0x12, 0xab and 0xef become "#12abef".
    EXPECT_EQ(readBytes(path + QStringLiteral("/characterHighlighting.json")).simplified(),
        QByteArray("{ \"ANNA\": \"#12abef\" }"));
    const QJsonObject block = appBlock(document->fileWrapperOfType(QString(), &error));
    EXPECT_EQ(block.value(QStringLiteral("wordCountGoal")).toInt(), 5);
    // The block spells the unit "page", in the singular, while the lines in milestones.txt use
    // "pages".
    EXPECT_EQ(block.value(QStringLiteral("wordCountUnits")).toString(), QStringLiteral("page"));
    EXPECT_EQ(block.value(QStringLiteral("cursorPosition")).toInt(), 3);

    // A new document reads the package, so any value found below must have come from the files and
    // not from the setters above.
    auto reread = Document::make<TarnwickBundleDocument>();
    ASSERT_TRUE(reread->readFromPath(path, QStringLiteral("TextBundle"), &error))
        << error.localizedDescription.toStdString();
    EXPECT_EQ(reread->binnedObjects(), cards) << "cards 10 and 11 come after card 9";
    EXPECT_EQ(reread->scratchPad().string(), QStringLiteral("notes"));
    EXPECT_EQ(reread->charactersToHighlight().value(QStringLiteral("ANNA")), QColor(0x12, 0xab, 0xef));
    // The expected includes, sprints and milestones are taken from the first document, which
    // therefore has to stay unchanged up to this point.
    EXPECT_EQ(reread->includes(), document->includes());
    EXPECT_EQ(reread->wordCountGoal(), 5);
    EXPECT_EQ(reread->wordCountUnits(), WordCountUnits::Pages);
    EXPECT_EQ(reread->cursorPosition().location, 3);
    EXPECT_EQ(reread->currentTabIndex(), 2);
    EXPECT_TRUE(reread->includeSynopsesInPDF());
    EXPECT_EQ(reread->sprints(), document->sprints());
    EXPECT_EQ(reread->milestones(), document->milestones());
    EXPECT_EQ(reread->templateType(), document->templateType());
    EXPECT_FALSE(reread->infoDictionary().contains(QStringLiteral("com.fernvaleworks.tarnwick2")))
        << "the block is taken out of the info map when read";

    // Written again, the package is the same.
    const QString again = folder.filePath(QStringLiteral("Again.textbundle"));
    ASSERT_TRUE(reread->writeToPath(again, QStringLiteral("TextBundle"), &error));
    // Bytes are compared entry by entry, so a value that is lost, reordered or formatted
    // differently on the second save shows up under the name of its file.
    for (const char* entry :
        { "info.json", "text.fountain", "bin/3.txt", "scratchpad.txt", "includes.dat", "dodarizorizs.txt",
            "milestones.txt", "characterHighlighting.json", "characters.json", "navigatorFilters.json" }) {
        const QString name = QString::fromUtf8(entry);
        EXPECT_EQ(readBytes(again + u'/' + name), readBytes(path + u'/' + name)) << entry;
    }
}

TEST_F(TarnwickBundleDocumentTest, MalformedSideFiles)
{
    // info.json and one text file are enough for a package that can be read; the tests below add
    // the side files they are about.
    const FileWrapper info = FileWrapper::regularFile(R"({"version": 2})");
    const FileWrapper text = FileWrapper::regularFile("x");
    // Adds one side file to the smallest readable package, so the outcome of a read depends on
    // that file.
    auto packageWith = [&](const QString& name, const QByteArray& bytes) {
        return FileWrapper::directory({ { QStringLiteral("info.json"), info },
            { QStringLiteral("text.md"), text }, { name, FileWrapper::regularFile(bytes) } });
    };
    Error error;
    // Each case starts with a new document, so nothing left by an earlier read, failed or not, can
    // influence the next one.
    auto document = Document::make<TarnwickBundleDocument>();
    EXPECT_FALSE(document->readFromFileWrapper(
        packageWith(QStringLiteral("characterHighlighting.json"), "{"), QString(), &error))
        << "highlighting that is not JSON fails the read";

    // includes.dat that is not a dictionary of strings to data leaves the includes alone.
    document = Document::make<TarnwickBundleDocument>();
    // The entry is set before the read: if the bad file replaced the includes with an empty map,
    // "keep" would be gone.
    document->setIncludes({ { QStringLiteral("keep"), QByteArray("k") } });
    // The magic is right and the rest is not, so the refusal has to come from the checks behind
    // the magic.
    const QByteArray notAList = QByteArray("bplist00") + QByteArray(40, '\xff');
    ASSERT_TRUE(document->readFromFileWrapper(
        packageWith(QStringLiteral("includes.dat"), notAList), QString(), &error));
    EXPECT_EQ(document->includes().keys(), QStringList { QStringLiteral("keep") });

    document = Document::make<TarnwickBundleDocument>();
    ASSERT_TRUE(document->readFromFileWrapper(
        packageWith(QStringLiteral("characters.json"), "[{\"bogus\": 1}]"), QString(), &error));
    // Unlike broken highlighting, an entry with unknown keys does not fail the read; it just adds
    // no character.
    EXPECT_TRUE(document->charactersList().isEmpty());
}

TEST_F(TarnwickBundleDocumentTest, SprintAndMilestoneLines)
{
    const QDateTime morning(QDate(2026, 4, 1), QTime(7, 45, 9));
    const QDateTime evening(QDate(2026, 4, 1), QTime(19, 5, 0));
    const QString date = RecordDateFormat::format(morning);
    auto document = Document::make<TarnwickBundleDocument>();
    // 1530 seconds are 25.5 minutes and are written as 25, so the half minute is lost; 600 seconds
    // give 10.
    document->setSprints({ SprintRecord { morning, 1530, 410 }, SprintRecord { evening, 600, 0 } });
    // The initialiser holds the count before the goal, but the line in the file has the goal
    // first, so 500 and 250 are written as 250 and 500. The tab in the name separates fields in
    // the file and is written as a space; left in, it would add a field to the line.
    document->setMilestones(
        { Milestone { evening, QStringLiteral("Tab\tName"), 500, 250, Milestone::Units::pages } });
    Error error;
    const FileWrapper package = document->fileWrapperOfType(QString(), &error);
    const QString sprints
        = QString::fromUtf8(package.fileWrapper(QStringLiteral("dodarizorizs.txt")).regularFileContents());
    EXPECT_EQ(sprints,
        date + QStringLiteral("\t25\t410\n") + RecordDateFormat::format(evening)
            + QStringLiteral("\t10\t0\n"))
        << "the duration is written in whole minutes, every line ends with a line feed";
    EXPECT_EQ(QString::fromUtf8(package.fileWrapper(QStringLiteral("milestones.txt")).regularFileContents()),
        RecordDateFormat::format(evening) + QStringLiteral("\tTab Name\t250\t500\tpages\n"));

    auto reread = Document::make<TarnwickBundleDocument>();
    ASSERT_TRUE(reread->readFromFileWrapper(package, QString(), &error));
    ASSERT_EQ(reread->sprints().size(), 2);
    EXPECT_EQ(reread->sprints().at(0).date, morning);
    // The duration comes back as 1500 seconds, not as the 1530 that were set, because the file
    // holds minutes.
    EXPECT_EQ(reread->sprints().at(0).duration, 25 * 60);
    EXPECT_EQ(reread->sprints().at(0).wordCount, 410);
    ASSERT_EQ(reread->milestones().size(), 1);
    EXPECT_EQ(reread->milestones().at(0).filename, QStringLiteral("Tab Name"));
    EXPECT_EQ(reread->milestones().at(0).units, Milestone::Units::pages);

    // Lines the record parsers refuse are dropped; the old file name is read when the new one is
    // absent, and ignored when both are there.
    const FileWrapper info = FileWrapper::regularFile(R"({"version": 2})");
    const FileWrapper text = FileWrapper::regularFile("x");
    // Three minutes and a word count that is not a number: the line is accepted, with a duration
    // of 180 seconds and a count of 0.
    const QByteArray goodSprint = (date + QStringLiteral("\t3\twords?\n")).toUtf8();
    // One good line is followed by three that are refused: one without a date or tabs, one whose
    // duration is not a number, and one with a field too many.
    const QByteArray sprintLines = goodSprint + "not a sprint\n"
        + (date + QStringLiteral("\tsoon\t5\n")).toUtf8() + (date + QStringLiteral("\t1\t2\t3\n")).toUtf8();
    // The first line has an unknown unit and the second a goal that is not a number, so the third
    // is the one milestone left, with a goal of 100.
    const QByteArray milestoneLines = (date + QStringLiteral("\tDoc\t100\t200\tlines\n")).toUtf8()
        + (date + QStringLiteral("\tDoc\tmany\t200\twords\n")).toUtf8()
        + (date + QStringLiteral("\tDoc\t100\t200\twords\n")).toUtf8();
    // The file under the old name holds two sprints and the one under the new name holds one valid
    // sprint, so the count tells which file was read; reading both would give 3.
    const struct {
        const char* name;
        QMap<QString, FileWrapper> sideFiles;
        int sprintCount;
    } cases[] = {
        { "new name", { { QStringLiteral("dodarizorizs.txt"), FileWrapper::regularFile(sprintLines) } }, 1 },
        { "old name only",
            { { QStringLiteral("DodarIzoriz Histroy.txt"),
                FileWrapper::regularFile(goodSprint + goodSprint) } },
            2 },
        { "both names",
            { { QStringLiteral("dodarizorizs.txt"), FileWrapper::regularFile(goodSprint) },
                { QStringLiteral("DodarIzoriz Histroy.txt"),
                    FileWrapper::regularFile(goodSprint + goodSprint) } },
            1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is constant, so the side files are copied before the common entries are added.
        QMap<QString, FileWrapper> children = c.sideFiles;
        children.insert(QStringLiteral("info.json"), info);
        children.insert(QStringLiteral("text.md"), text);
        children.insert(QStringLiteral("milestones.txt"), FileWrapper::regularFile(milestoneLines));
        auto loaded = Document::make<TarnwickBundleDocument>();
        ASSERT_TRUE(loaded->readFromFileWrapper(FileWrapper::directory(children), QString(), &error));
        // ASSERT is used here because the checks after it call at(0), which must not be reached
        // with an empty list.
        ASSERT_EQ(loaded->sprints().size(), c.sprintCount);
        EXPECT_EQ(loaded->sprints().at(0).wordCount, 0) << "a word count that is not a number reads as 0";
        EXPECT_EQ(loaded->sprints().at(0).duration, 180);
        ASSERT_EQ(loaded->milestones().size(), 1);
        EXPECT_EQ(loaded->milestones().at(0).goal, 100);
    }
}

TEST_F(TarnwickBundleDocumentTest, ApplicationBlockKeysAreReadOneByOne)
{
    // The block is pasted into info.json as raw text, so it must be valid JSON by itself. An empty
    // highlighting argument leaves that file out of the package altogether.
    auto packageWith = [](const QByteArray& block, const QByteArray& highlighting = QByteArray()) {
        QMap<QString, FileWrapper> children {
            { QStringLiteral("info.json"),
                FileWrapper::regularFile(R"({"version": 2, "com.fernvaleworks.tarnwick2": )" + block + "}") },
            { QStringLiteral("text.md"), FileWrapper::regularFile("x") },
        };
        if (!highlighting.isEmpty())
            children.insert(
                QStringLiteral("characterHighlighting.json"), FileWrapper::regularFile(highlighting));
        return FileWrapper::directory(children);
    };
    Error error;

    // Without "SaveCursorPosition" the stored cursor is not applied; values of the wrong type
    // are skipped without stopping the others.
    auto document = Document::make<TarnwickBundleDocument>();
    ASSERT_TRUE(document->readFromFileWrapper(
        packageWith(R"({"cursorPosition": 7, "lastScrollPosition": 3, "currentTabIndex": "2",
            "sidebarWidth": 300, "templateName": "Essay", "wordCountGoal": 250, "wordCountUnits": "lines"})",
            R"({"ANNA": "#abc"})"),
        QString(), &error));
    // The package holds 7 and 3, but cursor and scroll position keep their starting values because
    // the preference is not set in this test.
    EXPECT_EQ(document->cursorPosition().location, 0);
    EXPECT_EQ(document->lastScrollPosition(), 0);
    // The index is stored as the string "2", not as a number, so it is skipped and the starting
    // value -1 remains.
    EXPECT_EQ(document->currentTabIndex(), -1);
    EXPECT_EQ(document->sidebarDividerWidth(), 300);
    EXPECT_EQ(document->templateType(), templateTypeFromRawValue(QStringLiteral("Essay")));
    EXPECT_EQ(document->wordCountGoal(), 250);
    // "lines" is not a known unit; the goal of 250 is still taken and its unit stays at words.
    EXPECT_EQ(document->wordCountUnits(), WordCountUnits::Words);
    // In the short colour form each digit is doubled, so "#abc" means aa, bb, cc.
    EXPECT_EQ(document->charactersToHighlight().value(QStringLiteral("ANNA")), QColor(0xaa, 0xbb, 0xcc));

    // A stylesheet name that names none falls back to the current mode's default.
    document = Document::make<TarnwickBundleDocument>();
    // The mode is set before the read because the fallback stylesheet is chosen by it.
    document->setMode(DocumentMode::markdown);
    ASSERT_TRUE(document->readFromFileWrapper(
        packageWith(R"({"templateName": "No Such Sheet"})"), QString(), &error));
    EXPECT_EQ(document->templateType(), templateTypeFromRawValue(QStringLiteral("Modern Standard")));

    // A goal of 0 writes neither goal key.
    document->setWordCountGoal(0);
    // The unit means nothing without a goal, so both keys have to disappear together.
    const QJsonObject block = appBlock(document->fileWrapperOfType(QString(), &error));
    EXPECT_FALSE(block.contains(QStringLiteral("wordCountGoal")));
    EXPECT_FALSE(block.contains(QStringLiteral("wordCountUnits")));
}

// Lines that do not read as records (a date from another region format) used to vanish at the
// next save, and CR LF files read no milestones and 0 words: both are kept now.
TEST_F(TarnwickBundleDocumentTest, UnreadRecordLinesSurviveASaveAndCRLFReads)
{
    const QDateTime when(QDate(2026, 4, 1), QTime(7, 45, 9));
    const QString date = RecordDateFormat::format(when);
    // The day comes first with dots between the parts, a form the record parser does not take as a
    // date, although the other fields are sound.
    const QByteArray foreignSprint = "01.04.26, 07:45:09\t25\t410";
    const QByteArray foreignMilestone = "01.04.26, 07:45:09\tDoc\t100\t200\twords";
    QMap<QString, FileWrapper> children;
    children.insert(QStringLiteral("info.json"), FileWrapper::regularFile(R"({"version": 2})"));
    children.insert(QStringLiteral("text.md"), FileWrapper::regularFile("x"));
    // Each file pairs a foreign line with a readable one, both ending in CR LF, so one read covers
    // both cases.
    children.insert(QStringLiteral("dodarizorizs.txt"),
        FileWrapper::regularFile(foreignSprint + "\r\n" + (date + QStringLiteral("\t25\t410\r\n")).toUtf8()));
    children.insert(QStringLiteral("milestones.txt"),
        FileWrapper::regularFile(
            foreignMilestone + "\r\n" + (date + QStringLiteral("\tDoc\t100\t200\twords\r\n")).toUtf8()));
    Error error;
    auto loaded = Document::make<TarnwickBundleDocument>();
    ASSERT_TRUE(loaded->readFromFileWrapper(FileWrapper::directory(children), QString(), &error));
    ASSERT_EQ(loaded->sprints().size(), 1);
    // The count is the last field of its line and sits right before the CR, which must not spoil
    // the number.
    EXPECT_EQ(loaded->sprints().at(0).wordCount, 410);
    ASSERT_EQ(loaded->milestones().size(), 1);
    // In the milestone line the unit comes last, so here it is the unit that touches the CR; the
    // goal is 100 and the count 200.
    EXPECT_EQ(loaded->milestones().at(0).count, 200);

    // The document is saved without any edit, so the unreadable lines can come only from what it
    // kept while reading.
    const FileWrapper written = loaded->fileWrapperOfType(QString(), &error);
    // The foreign line returns with its own text and stays ahead of the readable one, while both
    // line ends are now a plain line feed.
    EXPECT_EQ(written.fileWrapper(QStringLiteral("dodarizorizs.txt")).regularFileContents(),
        foreignSprint + "\n" + (date + QStringLiteral("\t25\t410\n")).toUtf8());
    EXPECT_EQ(written.fileWrapper(QStringLiteral("milestones.txt")).regularFileContents(),
        foreignMilestone + "\n" + (date + QStringLiteral("\tDoc\t100\t200\twords\n")).toUtf8());
}
