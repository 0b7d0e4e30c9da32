#include "DocumentTestSupport.h"
#include "support/TestSupport.h"

#include "documents/BinaryPropertyList.h"
#include "documents/DocumentTypes.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"
#include "platform/Paths.h"
#include "platform/ZipArchiveReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <zip.h>

using namespace tw;

using namespace DocumentTest;

namespace {

const QString ZipType = QStringLiteral("com.fernvaleworks.tarnwick");

struct ZipEntry {
    QByteArray name;
    QByteArray contents;
    quint32 unixMode = 0; // 0: no Unix attributes
};

// An archive of exactly these entries, names taken as given (so hostile names can be built).
QByteArray makeZip(const QList<ZipEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const ZipEntry& entry : entries) {
        zip_int64_t index = -1;
        if (entry.name.endsWith('/')) {
            index = zip_dir_add(archive, entry.name.chopped(1).constData(), 0);
        } else {
            zip_source_t* source = zip_source_buffer(
                archive, entry.contents.constData(), zip_uint64_t(entry.contents.size()), 0);
            index = zip_file_add(archive, entry.name.constData(), source, 0);
        }
        if (index >= 0 && entry.unixMode)
            zip_file_set_external_attributes(
                archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, entry.unixMode << 16);
    }
    zip_close(archive);
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_source_stat(buffer, &stat);
    zip_source_open(buffer);
    QByteArray data(qsizetype(stat.size), '\0');
    zip_source_read(buffer, data.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return data;
}

// Every file below `root` by relative path, with its bytes.
QMap<QString, QByteArray> filesBelow(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readBytes(path));
    }
    return files;
}

// The files of the archive at `path`, unpacked by our own reader into `folder`.
QMap<QString, QByteArray> unpacked(const QString& path, const QString& folder)
{
    QDir().mkpath(folder);
    Error error;
    const std::optional<QString> top = ZipArchiveReader::extract(readBytes(path), folder, &error);
    EXPECT_TRUE(top) << error.localizedDescription.toStdString();
    return filesBelow(folder);
}

int run(const QString& program, const QStringList& arguments, const QString& workingDirectory = QString(),
    QByteArray* output = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class TarnwickZipDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // A document with every side file the package format knows.
    std::unique_ptr<TarnwickZipDocument> fullDocument()
    {
        auto document = Document::make<TarnwickZipDocument>();
        document->setMode(DocumentMode::fountain);
        document->textStorage()->setString(QStringLiteral("INT. HOUSE - DAY\n\nAnna waits.\n"));
        document->setBinnedObjects(
            { QStringLiteral("first card"), QStringLiteral("second card"), QStringLiteral("third card") });
        document->setScratchPad(AttributedString(QStringLiteral("scratch notes")));
        document->setCharactersToHighlight({ { QStringLiteral("ANNA"), QColor(0x12, 0xab, 0xef) } });
        document->setSprints({ SprintRecord { QDateTime(QDate(2026, 3, 4), QTime(9, 15, 30)), 1500, 420 } });
        document->setIncludes({ { QStringLiteral("Act One.fountain"), QByteArray("bookmark\x00\x01", 10) } });
        document->setMilestones({ Milestone { QDateTime(QDate(2026, 3, 5), QTime(20, 1, 2)),
            QStringLiteral("Draft"), 1000, 500, Milestone::Units::words } });
        document->setCharactersList(
            { CharacterListItem { QStringLiteral("ANNA"), false, true, false, 0, 3, 12 } });
        document->setWordCountGoal(500);
        document->setCurrentTabIndex(1);
        document->setAssets(FileWrapper::directory(
            { { QStringLiteral("picture.png"), FileWrapper::regularFile(QByteArray("\x89PNG\r\n", 6)) } }));
        return document;
    }

    std::unique_ptr<TarnwickZipDocument> open(const QString& file, Error* error)
    {
        auto document = Document::make<TarnwickZipDocument>();
        if (!document->readFromPath(file, ZipType, error))
            return nullptr;
        return document;
    }

    static QString unzipFolderOf(const Document& document)
    {
        return Paths::unzippedDocuments() + u'/' + document.sessionID();
    }

    PreferencesScope m_preferences;
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(TarnwickZipDocumentTest, EverySideFileSurvivesSaveOpenSave)
{
    auto document = fullDocument();
    Error error;
    const QString first = path(QStringLiteral("Draft.tarnwick"));
    ASSERT_TRUE(document->writeToPath(first, ZipType, &error)) << error.localizedDescription.toStdString();

    auto opened = open(first, &error);
    ASSERT_TRUE(opened) << error.localizedDescription.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unzipFolderOf(*opened))) << "opening removes its unzip folder";
    EXPECT_EQ(opened->textStorage()->string(), document->textStorage()->string());
    EXPECT_EQ(opened->binnedObjects(), document->binnedObjects());
    EXPECT_EQ(opened->sprints().size(), 1);
    EXPECT_EQ(opened->milestones(), document->milestones());
    EXPECT_EQ(opened->includes(), document->includes());
    EXPECT_EQ(opened->charactersList(), document->charactersList());
    EXPECT_EQ(opened->wordCountGoal(), 500);
    EXPECT_EQ(opened->mode(), DocumentMode::fountain);
    ASSERT_TRUE(opened->assets());
    EXPECT_EQ(opened->assets()->fileWrapper(QStringLiteral("picture.png")).regularFileContents(),
        QByteArray("\x89PNG\r\n", 6));

    const QString second = path(QStringLiteral("Again/Draft.tarnwick"));
    QDir().mkpath(path(QStringLiteral("Again")));
    ASSERT_TRUE(opened->writeToPath(second, ZipType, &error)) << error.localizedDescription.toStdString();

    const QMap<QString, QByteArray> before = unpacked(first, path(QStringLiteral("unpacked1")));
    const QMap<QString, QByteArray> after = unpacked(second, path(QStringLiteral("unpacked2")));
    EXPECT_EQ(before.keys(), after.keys());
    for (const QString& name : before.keys())
        EXPECT_EQ(before.value(name), after.value(name)) << name.toStdString();
    for (const char* entry : { "info.json", "text.fountain", "bin/0.txt", "bin/2.txt", "scratchpad.txt",
             "characterHighlighting.json", "dodarizorizs.txt", "includes.dat", "milestones.txt",
             "characters.json", "navigatorFilters.json", "assets/picture.png" })
        EXPECT_TRUE(before.contains(QStringLiteral("Draft.textbundle/") + QString::fromUtf8(entry))) << entry;
}

TEST_F(TarnwickZipDocumentTest, OtherToolsReadTheArchive)
{
    auto document = fullDocument();
    document->setDisplayName(QStringLiteral("Untitled"));
    Error error;
    const QString file = path(QStringLiteral("Novel.tarnwick"));
    ASSERT_TRUE(document->writeToPath(file, ZipType, &error)) << error.localizedDescription.toStdString();

    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (unzip.isEmpty() && python.isEmpty())
        GTEST_SKIP() << "neither unzip nor python3 is installed";
    if (!unzip.isEmpty()) {
        QByteArray output;
        EXPECT_EQ(run(unzip, { QStringLiteral("-t"), file }, QString(), &output), 0) << output.toStdString();
    }
    if (!python.isEmpty()) {
        // One top-level folder named after the file being written, every member intact, info.json
        // with the TextBundle keys and includes.dat a property list of strings to bytes.
        const QString script = QStringLiteral(R"(
import json, plistlib, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
tops = {n.split('/')[0] for n in z.namelist()}
assert tops == {'Novel.textbundle'}, tops
info = json.loads(z.read('Novel.textbundle/info.json'))
assert info['version'] == 2 and info['type'] == 'com.fernvaleworks.fountain' and info['transient'] is False, info
assert 'com.fernvaleworks.tarnwick2' in info
includes = plistlib.loads(z.read('Novel.textbundle/includes.dat'))
assert includes == {'Act One.fountain': b'bookmark\x00\x01'}, includes
print('ok')
)");
        QByteArray output;
        EXPECT_EQ(run(python, { QStringLiteral("-c"), script, file }, QString(), &output), 0)
            << output.toStdString();
    }
}

TEST_F(TarnwickZipDocumentTest, OpensAnArchiveMadeByInfoZip)
{
    // Made with "zip -rX" from a package folder: folder entries, no Unix file types for links.
    Error error;
    auto fixture
        = open(TestSupport::dataPath(QStringLiteral("documents/packages/infozip-made.tarnwick")), &error);
    ASSERT_TRUE(fixture) << error.localizedDescription.toStdString();
    EXPECT_EQ(fixture->textStorage()->string(), QStringLiteral("# Field Notes\n\nThe river was high.\n"));
    EXPECT_EQ(
        fixture->binnedObjects(), QStringList({ QStringLiteral("card zero"), QStringLiteral("card one") }));
    EXPECT_EQ(fixture->scratchPad().string(), QStringLiteral("remember the bridge"));
    EXPECT_EQ(fixture->mode(), DocumentMode::markdown);
    EXPECT_EQ(fixture->currentTabIndex(), 1);

    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty())
        GTEST_SKIP() << "Info-ZIP zip is not installed";
    auto bundle = Document::make<TarnwickBundleDocument>();
    bundle->setTemplateType(TemplateType::Modern);
    bundle->textStorage()->setString(QStringLiteral("# Heading\n\nBody."));
    bundle->setBinnedObjects({ QStringLiteral("a card") });
    ASSERT_TRUE(bundle->writeToPath(
        path(QStringLiteral("My Book.textbundle")), QStringLiteral("TextBundle"), &error));
    QByteArray output;
    ASSERT_EQ(
        run(zip,
            { QStringLiteral("-qr"), QStringLiteral("book.tarnwick"), QStringLiteral("My Book.textbundle") },
            m_folder.path(), &output),
        0)
        << output.toStdString();

    auto opened = open(path(QStringLiteral("book.tarnwick")), &error);
    ASSERT_TRUE(opened) << error.localizedDescription.toStdString();
    EXPECT_EQ(opened->textStorage()->string(), QStringLiteral("# Heading\n\nBody."));
    EXPECT_EQ(opened->binnedObjects(), QStringList { QStringLiteral("a card") });
    EXPECT_EQ(opened->mode(), DocumentMode::markdown);
}

TEST_F(TarnwickZipDocumentTest, SavingRewritesTheArchiveSoDeletedCardsStayDeleted)
{
    auto document = fullDocument();
    Error error;
    const QString file = path(QStringLiteral("Cards.tarnwick"));
    ASSERT_TRUE(document->writeToPath(file, ZipType, &error));
    auto opened = open(file, &error);
    ASSERT_TRUE(opened);
    opened->setBinnedObjects({ QStringLiteral("second card") });
    opened->setScratchPad(AttributedString());
    ASSERT_TRUE(opened->saveToPath(file, ZipType, DocumentBase::SaveOperation::Save, &error))
        << error.localizedDescription.toStdString();

    const QMap<QString, QByteArray> files = unpacked(file, path(QStringLiteral("unpacked")));
    EXPECT_TRUE(files.contains(QStringLiteral("Cards.textbundle/bin/0.txt")));
    EXPECT_FALSE(files.contains(QStringLiteral("Cards.textbundle/bin/1.txt")));
    EXPECT_FALSE(files.contains(QStringLiteral("Cards.textbundle/bin/2.txt")));
    EXPECT_FALSE(files.contains(QStringLiteral("Cards.textbundle/scratchpad.txt")));
    auto reopened = open(file, &error);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->binnedObjects(), QStringList { QStringLiteral("second card") });
}

TEST_F(TarnwickZipDocumentTest, BrokenDocumentsFailWithTheirErrorAndLeaveNoFolder)
{
    const QByteArray info = R"({"version": 2})";
    const struct {
        const char* name;
        QByteArray bytes;
        QString domain;
        int code;
    } cases[] = {
        { "package without info.json",
            makeZip({ { "Doc.textbundle/", {} }, { "Doc.textbundle/text.md", "x" } }),
            QStringLiteral("org.textbundle.package"), 1 },
        { "top-level entry is a file", makeZip({ { "text.md", "x" }, { "info.json", info } }),
            QStringLiteral("org.textbundle.package"), 0 },
        { "empty file", QByteArray(), TarnwickZipDocument::errorDomain(), TarnwickZipDocument::EmptyFile },
        { "not an archive", QByteArray("PK\x03\x04 but nothing more"), ZipArchiveReader::errorDomain(),
            ZipArchiveReader::NotAnArchive },
        { "archive without entries", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'),
            ZipArchiveReader::errorDomain(), ZipArchiveReader::EmptyArchive },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("broken.tarnwick"));
        ASSERT_TRUE(writeBytes(file, c.bytes));
        auto document = Document::make<TarnwickZipDocument>();
        Error error;
        EXPECT_FALSE(document->readFromPath(file, ZipType, &error));
        EXPECT_EQ(error.domain, c.domain);
        EXPECT_EQ(error.code, c.code);
        EXPECT_FALSE(error.localizedDescription.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(unzipFolderOf(*document)));
    }
}

TEST_F(TarnwickZipDocumentTest, HostileArchivesAreRefusedAndWriteNothingOutside)
{
    // Each case aims at a file beside the unzipped-documents folder or in the test's folder.
    const QString outside = path(QStringLiteral("escaped.txt"));
    const QByteArray absolute = outside.toUtf8();
    const QByteArray good = R"({"version": 2})";
    const struct {
        const char* name;
        QList<ZipEntry> entries;
        int code;
    } cases[] = {
        { "absolute path", { { "Doc.textbundle/info.json", good }, { absolute, "x" } },
            ZipArchiveReader::UnsafeEntryName },
        { "parent folder", { { "Doc.textbundle/info.json", good }, { "../escaped.txt", "x" } },
            ZipArchiveReader::UnsafeEntryName },
        { "parent inside the path", { { "Doc.textbundle/../../escaped.txt", "x" } },
            ZipArchiveReader::UnsafeEntryName },
        { "backslash", { { "Doc.textbundle\\..\\escaped.txt", "x" } }, ZipArchiveReader::UnsafeEntryName },
        { "symbolic link",
            { { "Doc.textbundle/info.json", good }, { "Doc.textbundle/text.md", "/etc/passwd", 0120777 } },
            ZipArchiveReader::UnsupportedEntryType },
        { "device", { { "Doc.textbundle/text.md", "", 0020644 } }, ZipArchiveReader::UnsupportedEntryType },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("hostile.tarnwick"));
        ASSERT_TRUE(writeBytes(file, makeZip(c.entries)));
        auto document = Document::make<TarnwickZipDocument>();
        Error error;
        EXPECT_FALSE(document->readFromPath(file, ZipType, &error));
        EXPECT_EQ(error.domain, ZipArchiveReader::errorDomain());
        EXPECT_EQ(error.code, c.code) << error.localizedDescription.toStdString();
        EXPECT_FALSE(QFileInfo::exists(outside));
        EXPECT_FALSE(QFileInfo::exists(Paths::unzippedDocuments() + QStringLiteral("/escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(unzipFolderOf(*document)));
    }
}

TEST_F(TarnwickZipDocumentTest, SizeLimitsHoldAgainstLargeAndLyingEntries)
{
    const QByteArray big(4000, 'a');
    ZipArchiveReader::Limits limits;
    limits.maximumEntrySize = 1000;
    limits.maximumTotalSize = 4000;
    limits.maximumEntryCount = 5;
    const struct {
        const char* name;
        QList<ZipEntry> entries;
        int code;
    } cases[] = {
        { "one entry over the limit", { { "p/a.txt", big + big } }, ZipArchiveReader::EntryTooLarge },
        { "entries together over the limit",
            { { "p/a.txt", QByteArray(900, 'a') }, { "p/b.txt", QByteArray(900, 'b') },
                { "p/c.txt", QByteArray(900, 'c') }, { "p/d.txt", QByteArray(900, 'd') },
                { "p/e.txt", QByteArray(900, 'e') } },
            ZipArchiveReader::ArchiveTooLarge },
        { "too many entries",
            { { "p/1", "" }, { "p/2", "" }, { "p/3", "" }, { "p/4", "" }, { "p/5", "" }, { "p/6", "" } },
            ZipArchiveReader::ArchiveTooLarge },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir destination;
        Error error;
        EXPECT_FALSE(ZipArchiveReader::extract(makeZip(c.entries), destination.path(), &error, limits));
        EXPECT_EQ(error.code, c.code) << error.localizedDescription.toStdString();
        EXPECT_TRUE(QDir(destination.path()).isEmpty()) << "limits are checked before anything is written";
    }

    // An entry whose headers claim 10 bytes but whose data inflates to 4000.
    QByteArray lying = makeZip({ { "p/a.txt", big } });
    for (const QByteArray& signature : { QByteArray("PK\x03\x04"), QByteArray("PK\x01\x02") }) {
        const qsizetype header = lying.indexOf(signature);
        ASSERT_GE(header, 0);
        const qsizetype sizeOffset = header + (signature == QByteArray("PK\x03\x04") ? 22 : 24);
        const char ten[4] = { 10, 0, 0, 0 };
        lying.replace(sizeOffset, 4, ten, 4);
    }
    QTemporaryDir destination;
    Error error;
    EXPECT_FALSE(ZipArchiveReader::extract(lying, destination.path(), &error));
    EXPECT_EQ(error.domain, ZipArchiveReader::errorDomain());
    EXPECT_LE(QFileInfo(destination.filePath(QStringLiteral("p/a.txt"))).size(), 10);
}

// An entry nested deeper than the file system's path length was reported as "its folder is taken
// by another item"; the message says what is wrong, for an entry and for a folder alike.
TEST_F(TarnwickZipDocumentTest, EntriesTooDeepForTheFileSystemSaySo)
{
    QByteArray deep("Doc.textbundle/");
    while (deep.size() < 5000)
        deep += QByteArray(200, 'd') + '/';
    for (const QByteArray& name : { deep + "text.md", deep }) {
        SCOPED_TRACE(name.size());
        QTemporaryDir destination;
        Error error;
        EXPECT_FALSE(ZipArchiveReader::extract(makeZip({ { name, "x" } }), destination.path(), &error));
        EXPECT_EQ(error.code, ZipArchiveReader::ExtractionFailed);
        EXPECT_TRUE(error.localizedDescription.contains(QStringLiteral("is too long for the file system")))
            << error.localizedDescription.toStdString();
    }
    // A folder that is a file in the way still says so.
    QTemporaryDir destination;
    Error error;
    EXPECT_FALSE(ZipArchiveReader::extract(
        makeZip({ { "Doc.textbundle/a", "file" }, { "Doc.textbundle/a/b.txt", "x" } }), destination.path(),
        &error));
    EXPECT_TRUE(error.localizedDescription.contains(QStringLiteral("its folder is taken by another item")))
        << error.localizedDescription.toStdString();
}

TEST_F(TarnwickZipDocumentTest, TemporaryFoldersAreRemovedOnlyInsideTheUnzipFolder)
{
    auto document = Document::make<TarnwickZipDocument>();
    const std::optional<QString> item = document->tempURL(QStringLiteral("zip"), true);
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, unzipFolderOf(*document) + QStringLiteral("/Untitled.zip"));
    EXPECT_TRUE(QFileInfo(unzipFolderOf(*document)).isDir());
    TarnwickZipDocument::deleteUsedFile(*item);
    EXPECT_FALSE(QFileInfo::exists(unzipFolderOf(*document)));

    // A folder elsewhere, and a link inside the unzip folder pointing elsewhere, are left alone.
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(writeBytes(elsewhere + QStringLiteral("/keep.txt"), "keep"));
    TarnwickZipDocument::deleteUsedFile(elsewhere + QStringLiteral("/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/keep.txt")));
    const QString link = Paths::unzippedDocuments() + QStringLiteral("/link");
    QDir().mkpath(Paths::unzippedDocuments());
    ASSERT_TRUE(QFile::link(elsewhere, link));
    TarnwickZipDocument::deleteUsedFile(link + QStringLiteral("/keep.txt"));
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/keep.txt")));
    QFile::remove(link);
    TarnwickZipDocument::deleteUsedFile(Paths::unzippedDocuments() + QStringLiteral("/x"));
    EXPECT_TRUE(QFileInfo(Paths::unzippedDocuments()).isDir()) << "the unzip folder itself stays";
}

TEST_F(TarnwickZipDocumentTest, PackageFolderIsReadDirectly)
{
    auto bundle = Document::make<TarnwickBundleDocument>();
    bundle->textStorage()->setString(QStringLiteral("Direct"));
    Error error;
    const FileWrapper package = bundle->fileWrapperOfType(QStringLiteral("TextBundle"), &error);
    auto document = Document::make<TarnwickZipDocument>();
    ASSERT_TRUE(document->readFromFileWrapper(package, ZipType, &error));
    EXPECT_EQ(document->textStorage()->string(), QStringLiteral("Direct"));
    EXPECT_FALSE(QFileInfo::exists(unzipFolderOf(*document)));
    EXPECT_TRUE(document->suppressFileTypeReadingFromUserDefaults());
}

TEST_F(TarnwickZipDocumentTest, DocumentTypesKnowThePackageFormats)
{
    DocumentController controller;
    DocumentTypes::registerAllTypes(controller);
    EXPECT_EQ(controller.typeForPath(QStringLiteral("/a/Draft.tarnwick")), ZipType);
    EXPECT_EQ(controller.typeForPath(QStringLiteral("/a/Draft.TextBundle")),
        QStringLiteral("com.fernvaleworks.tarnwick.package"));
    EXPECT_EQ(controller.typeForPath(QStringLiteral("/a/Draft.fountain")), QStringLiteral("Fountain"));
    EXPECT_EQ(controller.defaultType(), ZipType);
    Error error;
    std::unique_ptr<DocumentBase> untitled
        = controller.makeUntitledDocumentOfType(controller.defaultType(), &error);
    EXPECT_TRUE(qobject_cast<TarnwickZipDocument*>(untitled.get()));
    std::unique_ptr<DocumentBase> package
        = controller.makeUntitledDocumentOfType(QStringLiteral("com.fernvaleworks.tarnwick.package"), &error);
    EXPECT_TRUE(qobject_cast<TarnwickBundleDocument*>(package.get()));
}

// The bytes follow the name written: a stylesheet of another format gives the document a
// plain-text type, and the package was written under ".fountain", ".md" and ".txt" names alike.
TEST_F(TarnwickZipDocumentTest, WritesTheFormatOfTheNameItIsSavedUnder)
{
    const struct {
        const char* name;
        const char* type;
        const char* scratchPadBlock; // the first line of the scratch pad block, or none: an archive
    } names[] = {
        { "Draft.fountain", "Fountain", "/*[Tarnwick-ScratchPad-Start]" },
        { "Draft.md", "Markdown", "<!--[Tarnwick-ScratchPad-Start]" },
        { "Draft.txt", "Raw", "[Tarnwick-ScratchPad-Start]" },
        { "Draft.FOUNTAIN", "Fountain", "/*[Tarnwick-ScratchPad-Start]" },
        { "Draft.tarnwick", "Markdown", nullptr },
        { "Draft.tarnwick", "com.fernvaleworks.tarnwick", nullptr },
    };
    for (const auto& written : names) {
        SCOPED_TRACE(std::string(written.name) + " " + written.type);
        auto document = fullDocument();
        const QString file = path(QString::fromLatin1(written.name));
        const QString type = QString::fromLatin1(written.type);
        Error error;
        ASSERT_TRUE(document->saveToPath(file, type, DocumentBase::SaveOperation::SaveAs, &error))
            << error.localizedDescription.toStdString();
        const QByteArray bytes = readBytes(file);
        if (!written.scratchPadBlock) {
            EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
            EXPECT_TRUE(document->isPackage() && document->storesViewState());
            continue;
        }
        EXPECT_TRUE(bytes.startsWith("INT. HOUSE - DAY\n\nAnna waits.\n")) << bytes.constData();
        EXPECT_TRUE(bytes.contains(written.scratchPadBlock)) << bytes.constData();
        // From now on it is that text file: no package, no view state kept.
        EXPECT_FALSE(document->isPackage());
        EXPECT_FALSE(document->storesViewState());
        EXPECT_EQ(document->maximumFileSize(), Document::MaximumTextFileSize);

        // Read back as a text file of that type, and as Revert reads it into the same document.
        auto reread = Document::make();
        ASSERT_TRUE(reread->readFromPath(file, type, &error)) << error.localizedDescription.toStdString();
        EXPECT_EQ(reread->textStorage()->string(), document->textStorage()->string());
        EXPECT_EQ(reread->binnedObjects(), document->binnedObjects());
        EXPECT_EQ(reread->scratchPad().string(), u"scratch notes");
        document->textStorage()->setString(QStringLiteral("changed"));
        ASSERT_TRUE(document->revertToContentsOf(file, type, &error))
            << error.localizedDescription.toStdString();
        EXPECT_EQ(document->textStorage()->string(), reread->textStorage()->string());
        EXPECT_EQ(document->binnedObjects(), reread->binnedObjects());
    }
}

// What a text file cannot keep is named before a package goes into one; the rest (settings, the
// character list drawn from the text) is not.
TEST_F(TarnwickZipDocumentTest, NamesWhatATextFileCannotKeep)
{
    auto document = fullDocument();
    EXPECT_EQ(document->contentsAPlainTextFileLoses(),
        QStringList({ QStringLiteral("the pictures and files in its assets"),
            QStringLiteral("its writing sprints"), QStringLiteral("its milestones") }));
    document->setAssets(FileWrapper::directory());
    document->setSprints({});
    document->setMilestones({});
    EXPECT_TRUE(document->contentsAPlainTextFileLoses().isEmpty());
    EXPECT_TRUE(Document::make<TarnwickZipDocument>()->contentsAPlainTextFileLoses().isEmpty());

    DocumentController controller;
    DocumentTypes::registerAllTypes(controller);
    // An unformatted document's panel names its file ".txt"; such a file still opens as plain text.
    EXPECT_EQ(controller.extensionsForType(DocumentTypes::raw()),
        QStringList({ QStringLiteral("txt"), QStringLiteral("text") }));
    EXPECT_EQ(controller.typeForPath(QStringLiteral("/a/notes.txt")), DocumentTypes::plainText());
}

// An untitled document's autosave copy keeps everything the document holds, whatever type a
// stylesheet gave it: it is the package, named with the document's type as well, and follows a
// later change of type. The next start brings the document back of that type, with every side
// file. The copy was the plain text of a ".md" name, so pictures, sprints and milestones were
// lost with a crash or a quit by a signal, and the milestones were recorded again.
TEST_F(TarnwickZipDocumentTest, AnUntitledDocumentsAutosaveCopyKeepsEverythingAndItsType)
{
    const QString autosave = path(QStringLiteral("autosave"));
    DocumentController controller;
    DocumentTypes::registerAllTypes(controller);
    controller.setAutosaveFolder(autosave);
    auto made = fullDocument();
    made->setTemplateType(TemplateType::Novel);
    TarnwickZipDocument* document = made.get();
    controller.addDocument(std::move(made));

    const struct {
        const QString& type;
        const char* ending;
    } types[] = {
        { DocumentTypes::tarnwick(), ".tarnwick" },
        { DocumentTypes::fountain(), ".fountain.tarnwick" },
        { DocumentTypes::raw(), ".txt.tarnwick" },
        { DocumentTypes::markdown(), ".md.tarnwick" },
    };
    Error error;
    for (const auto& typed : types) {
        SCOPED_TRACE(typed.ending);
        document->setFileType(typed.type);
        document->updateChangeCount(DocumentBase::ChangeType::Done);
        ASSERT_TRUE(document->autosave(&error)) << error.localizedDescription.toStdString();
        const QString copy = document->autosavedContentsPath();
        EXPECT_TRUE(copy.endsWith(QString::fromLatin1(typed.ending))) << copy.toStdString();
        EXPECT_TRUE(readBytes(copy).startsWith("PK\x03\x04"));
        EXPECT_EQ(QDir(autosave).entryList(QDir::Files), QStringList { QFileInfo(copy).fileName() })
            << "one copy, renamed with the type";
        EXPECT_TRUE(document->isPackage());
    }

    // The next start (another controller over the same folder) reopens it, still edited.
    DocumentController next;
    DocumentTypes::registerAllTypes(next);
    next.setAutosaveFolder(autosave);
    QList<Error> failures;
    const QList<DocumentBase*> reopened = next.reopenAutosavedDocuments(false, &failures);
    ASSERT_TRUE(failures.isEmpty()) << failures.value(0).localizedDescription.toStdString();
    ASSERT_EQ(reopened.size(), 1);
    auto* back = qobject_cast<TarnwickZipDocument*>(reopened.first());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fileType(), DocumentTypes::markdown());
    EXPECT_TRUE(back->filePath().isEmpty());
    EXPECT_TRUE(back->isDocumentEdited());
    EXPECT_EQ(back->autosavedContentsPath(), document->autosavedContentsPath());
    EXPECT_EQ(back->stylesheetName(), document->stylesheetName());
    EXPECT_EQ(back->mode(), DocumentMode::markdown);
    EXPECT_EQ(back->textStorage()->string(), document->textStorage()->string());
    EXPECT_EQ(back->binnedObjects(), document->binnedObjects());
    EXPECT_EQ(back->scratchPad().string(), u"scratch notes");
    EXPECT_EQ(back->wordCountGoal(), 500);
    EXPECT_EQ(back->sprints().size(), 1);
    EXPECT_EQ(back->milestones(), document->milestones());
    ASSERT_TRUE(back->assets());
    EXPECT_TRUE(back->assets()->fileWrappers().contains(QStringLiteral("picture.png")));
    EXPECT_EQ(back->contentsAPlainTextFileLoses(), document->contentsAPlainTextFileLoses());
    // Written again, it stays in its copy.
    back->updateChangeCount(DocumentBase::ChangeType::Done);
    ASSERT_TRUE(back->autosave(&error)) << error.localizedDescription.toStdString();
    EXPECT_EQ(back->autosavedContentsPath(), document->autosavedContentsPath());
    EXPECT_EQ(QDir(autosave).entryList(QDir::Files).size(), 1);
}
