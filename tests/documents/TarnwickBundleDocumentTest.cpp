#include "DocumentTestSupport.h"

#include "documents/BinaryPropertyList.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TextStorage.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace DocumentTest;

namespace {

class TarnwickBundleDocumentTest : public ::testing::Test {
protected:
    PreferencesScope m_preferences;
};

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
    names.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("text.")); });
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("characters.json"), QStringLiteral("info.json"),
            QStringLiteral("navigatorFilters.json") }));
    EXPECT_EQ(package.fileWrapper(QStringLiteral("characters.json")).regularFileContents(), QByteArray("[]"));
    const QJsonObject block = appBlock(package);
    EXPECT_FALSE(block.contains(QStringLiteral("wordCountGoal")));
    EXPECT_FALSE(block.contains(QStringLiteral("cursorPosition")));
    for (const char* key :
        { "sidebarWidth", "templateName", "currentTabIndex", "showSynopses", "printParagraphNumbers" })
        EXPECT_TRUE(block.contains(QString::fromUtf8(key))) << key;
}

TEST_F(TarnwickBundleDocumentTest, SideFilesSurviveWriteAndRead)
{
    m_preferences.set(Global::UserDefaults::saveCursorPosition(), true);
    auto document = Document::make<TarnwickBundleDocument>();
    document->textStorage()->setString(QStringLiteral("Text"));
    QStringList cards;
    for (int i = 0; i < 12; ++i)
        cards.append(QStringLiteral("card %1 ü").arg(i));
    document->setBinnedObjects(cards);
    document->setScratchPad(AttributedString(QStringLiteral("notes")));
    document->setCharactersToHighlight({ { QStringLiteral("ANNA"), QColor(0x12, 0xab, 0xef) } });
    document->setIncludes({ { QStringLiteral("Act One.fountain"), QByteArray("/home/w/Act One.fountain") } });
    document->setWordCountGoal(5);
    document->setWordCountUnits(WordCountUnits::Pages);
    document->setCursorPosition(Range(3, 0));
    document->setCurrentTabIndex(2);
    document->setIncludeSynopsesInPDF(true);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Doc.textbundle"));
    Error error;
    ASSERT_TRUE(document->writeToPath(path, QStringLiteral("TextBundle"), &error))
        << error.localizedDescription.toStdString();
    EXPECT_EQ(readBytes(path + QStringLiteral("/bin/11.txt")), QByteArray("card 11 ü"));
    EXPECT_EQ(readBytes(path + QStringLiteral("/characterHighlighting.json")).simplified(),
        QByteArray("{ \"ANNA\": \"#12abef\" }"));
    const QJsonObject block = appBlock(document->fileWrapperOfType(QString(), &error));
    EXPECT_EQ(block.value(QStringLiteral("wordCountGoal")).toInt(), 5);
    EXPECT_EQ(block.value(QStringLiteral("wordCountUnits")).toString(), QStringLiteral("page"));
    EXPECT_EQ(block.value(QStringLiteral("cursorPosition")).toInt(), 3);

    auto reread = Document::make<TarnwickBundleDocument>();
    ASSERT_TRUE(reread->readFromPath(path, QStringLiteral("TextBundle"), &error))
        << error.localizedDescription.toStdString();
    EXPECT_EQ(reread->binnedObjects(), cards) << "cards 10 and 11 come after card 9";
    EXPECT_EQ(reread->scratchPad().string(), QStringLiteral("notes"));
    EXPECT_EQ(reread->charactersToHighlight().value(QStringLiteral("ANNA")), QColor(0x12, 0xab, 0xef));
    EXPECT_EQ(reread->includes(), document->includes());
    EXPECT_EQ(reread->wordCountGoal(), 5);
    EXPECT_EQ(reread->wordCountUnits(), WordCountUnits::Pages);
    EXPECT_EQ(reread->cursorPosition().location, 3);
    EXPECT_EQ(reread->currentTabIndex(), 2);
    EXPECT_TRUE(reread->includeSynopsesInPDF());
    EXPECT_EQ(reread->templateType(), document->templateType());
    EXPECT_FALSE(reread->infoDictionary().contains(QStringLiteral("com.fernvaleworks.tarnwick2")))
        << "the block is taken out of the info map when read";

    // Written again, the package is the same.
    const QString again = folder.filePath(QStringLiteral("Again.textbundle"));
    ASSERT_TRUE(reread->writeToPath(again, QStringLiteral("TextBundle"), &error));
    for (const char* entry : { "info.json", "text.fountain", "bin/3.txt", "scratchpad.txt", "includes.dat",
             "characterHighlighting.json", "characters.json", "navigatorFilters.json" }) {
        const QString name = QString::fromUtf8(entry);
        EXPECT_EQ(readBytes(again + u'/' + name), readBytes(path + u'/' + name)) << entry;
    }
}

TEST_F(TarnwickBundleDocumentTest, MalformedSideFiles)
{
    const FileWrapper info = FileWrapper::regularFile(R"({"version": 2})");
    const FileWrapper text = FileWrapper::regularFile("x");
    auto packageWith = [&](const QString& name, const QByteArray& bytes) {
        return FileWrapper::directory({ { QStringLiteral("info.json"), info },
            { QStringLiteral("text.md"), text }, { name, FileWrapper::regularFile(bytes) } });
    };
    Error error;
    auto document = Document::make<TarnwickBundleDocument>();
    EXPECT_FALSE(document->readFromFileWrapper(
        packageWith(QStringLiteral("characterHighlighting.json"), "{"), QString(), &error))
        << "highlighting that is not JSON fails the read";

    // includes.dat that is not a dictionary of strings to data leaves the includes alone.
    document = Document::make<TarnwickBundleDocument>();
    document->setIncludes({ { QStringLiteral("keep"), QByteArray("k") } });
    const QByteArray notAList = QByteArray("bplist00") + QByteArray(40, '\xff');
    ASSERT_TRUE(document->readFromFileWrapper(
        packageWith(QStringLiteral("includes.dat"), notAList), QString(), &error));
    EXPECT_EQ(document->includes().keys(), QStringList { QStringLiteral("keep") });

    document = Document::make<TarnwickBundleDocument>();
    ASSERT_TRUE(document->readFromFileWrapper(
        packageWith(QStringLiteral("characters.json"), "[{\"bogus\": 1}]"), QString(), &error));
    EXPECT_TRUE(document->charactersList().isEmpty());
}
