/*
 * Exercises reading and writing of text bundles, folders that hold info.json, one text.* file and
 * optional assets, mostly as FileWrapper trees in memory and in some tests on disk. A read takes
 * info.json first, then the text file, and fills the document's fields on the way. The tests pin
 * down which error each step reports, how mode and template are chosen, and which keys return on
 * writing. The fixture hands out documents in markdown mode and holds a preferences scope, because
 * the last used mode is kept in shared user defaults. One test also carries a bundle through the
 * application's zip format and back.
 */
#include "DocumentTestSupport.h"
#include "support/TestSupport.h"

#include "documents/DocumentTypes.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextBundleDocument.h"
#include "documents/TextStorage.h"
#include "platform/ZipArchiveReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace tw;

using namespace DocumentTest;

namespace {

FileWrapper file(const QByteArray& bytes)
{
    return FileWrapper::regularFile(bytes);
}

FileWrapper package(const QMap<QString, FileWrapper>& children)
{
    return FileWrapper::directory(children);
}

// Reads the keys from the written bytes, so the checks see the file's content and not the
// document's fields. Bytes that do not parse give an empty object, not a failure.
QJsonObject infoOf(const FileWrapper& written)
{
    return QJsonDocument::fromJson(written.fileWrapper(QStringLiteral("info.json")).regularFileContents())
        .object();
}

class TextBundleDocumentTest : public ::testing::Test {
protected:
    // Sets markdown so that the results do not depend on the mode a new document starts with.
    // Tests about the choice of mode change it afterwards or do not use this helper.
    std::unique_ptr<TextBundleDocument> makeDocument()
    {
        auto document = Document::make<TextBundleDocument>();
        document->setMode(DocumentMode::markdown);
        return document;
    }

    // The test framework builds a new fixture for each test, so this scope spans exactly one test.
    PreferencesScope m_preferences;
};

} // namespace

TEST_F(TextBundleDocumentTest, EveryErrorCodeHasAPackageThatTriggersIt)
{
    // The smallest info.json that gets past the version check, used by the cases that must fail
    // later, at the text file.
    const FileWrapper info = file(R"({"version": 2})");
    const FileWrapper text = file("Hello");
    // The rows follow the order of the checks: kind of wrapper (0), info.json present and an
    // object (1), numeric version (2), text file present (3), text readable (4). The earliest
    // failure is the one reported: the version rows have no text file either and still give 2.
    // Code 1 also covers an info.json that exists but is a folder or holds an array. "Text.md"
    // counts as missing because case matters, while the lone byte E9 is not valid UTF-8, so that
    // file is found but cannot be read.
    const struct {
        const char* name;
        FileWrapper wrapper;
        int code;
        const char* message;
    } cases[] = {
        { "a regular file, not a folder", file("plain"), 0, "Cannot read the text bundle." },
        { "an empty folder", package({}), 1, "The required file info.json is missing." },
        { "no info.json", package({ { QStringLiteral("text.md"), text } }), 1,
            "The required file info.json is missing." },
        { "info.json is a folder", package({ { QStringLiteral("info.json"), package({}) } }), 1,
            "The required file info.json is missing." },
        { "top level is an array", package({ { QStringLiteral("info.json"), file("[2]") } }), 1,
            "The required file info.json is missing." },
        { "version is a string", package({ { QStringLiteral("info.json"), file(R"({"version": "2"})") } }), 2,
            "info.json is missing the required version value." },
        { "version is absent", package({ { QStringLiteral("info.json"), file(R"({"type": "x"})") } }), 2,
            "info.json is missing the required version value." },
        { "text file differs in case",
            package({ { QStringLiteral("info.json"), info }, { QStringLiteral("Text.md"), text } }), 3,
            "The required file text.* is missing." },
        { "text file is Latin-1",
            package(
                { { QStringLiteral("info.json"), info }, { QStringLiteral("text.md"), file("caf\xe9") } }),
            4, "Cannot read the contents of the required text.* file." },
        { "text file is a folder",
            package({ { QStringLiteral("info.json"), info }, { QStringLiteral("text.md"), package({}) } }), 4,
            "Cannot read the contents of the required text.* file." },
    };
    // Each case gets its own document and its own error, so nothing left from the case before can
    // satisfy the checks.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto document = makeDocument();
        Error error;
        EXPECT_FALSE(document->readFromFileWrapper(c.wrapper, QStringLiteral("TextBundle"), &error));
        EXPECT_EQ(error.domain, QStringLiteral("org.textbundle.package"));
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.localizedDescription, QString::fromUtf8(c.message));
    }

    // Writing: no text storage (6) and a value JSON cannot hold (5).
    auto document = makeDocument();
    Error error;
    document->setTextStorage(nullptr);
    EXPECT_TRUE(document->fileWrapperOfType(QStringLiteral("TextBundle"), &error).isNull());
    EXPECT_EQ(error.code, 6);
    EXPECT_EQ(error.localizedDescription, QStringLiteral("Cannot write text document."));

    // A new document is needed, because the first one has lost its text storage and would stop at
    // code 6 again.
    document = makeDocument();
    // The value enters through the dictionary of foreign keys, so the writer has to check those as
    // well as its own fields.
    document->setInfoDictionary({ { QStringLiteral("bytes"), QByteArray("\x01") } });
    // Clears the 6 from the first write, so that the 5 must come from this one.
    error = Error();
    EXPECT_TRUE(document->fileWrapperOfType(QStringLiteral("TextBundle"), &error).isNull());
    EXPECT_EQ(error.code, 5);
    EXPECT_EQ(error.localizedDescription, QStringLiteral("Cannot write JSON."));
}

TEST_F(TextBundleDocumentTest, UnparsableJSONReportsTheReadersError)
{
    auto document = makeDocument();
    Error error;
    // The text breaks off after the colon, so the parser itself fails and its error is passed on
    // under the JSON domain. Well-formed JSON of the wrong shape, such as "[2]", gives the
    // bundle's code 1 instead.
    EXPECT_FALSE(document->readFromFileWrapper(
        package({ { QStringLiteral("info.json"), file("{\"version\": ") } }), QString(), &error));
    EXPECT_EQ(error.domain, TextBundleDocument::jsonErrorDomain());
}

TEST_F(TextBundleDocumentTest, FieldsSetBeforeAFailureStaySet)
{
    auto document = makeDocument();
    Error error;
    // The read takes over info.json and then stops at the missing text file. A failed read is
    // therefore not undone, and a caller that gets false holds a partly changed document.
    EXPECT_FALSE(
        document->readFromFileWrapper(package({ { QStringLiteral("info.json"),
                                          file(R"({"version": 7, "creatorURL": "https://x.example"})") } }),
            QString(), &error));
    EXPECT_EQ(error.code, 3);
    EXPECT_EQ(document->version(), 7);
    EXPECT_EQ(document->creatorURL(), QStringLiteral("https://x.example"));
}

TEST_F(TextBundleDocumentTest, MinimalPackageKeepsTypeAndClearsCreatorFields)
{
    auto document = makeDocument();
    // These three values are set beforehand to show which of them a package without the matching
    // entries replaces: the type stays, the creator identifier and the assets go.
    document->setType(QStringLiteral("com.fernvaleworks.fountain"));
    document->setCreatorIdentifier(QStringLiteral("old"));
    document->setAssets(FileWrapper::directory());
    Error error;
    ASSERT_TRUE(
        document->readFromFileWrapper(package({ { QStringLiteral("info.json"), file(R"({"version": 2})") },
                                          { QStringLiteral("text.md"), file("Line\r\nTwo\x01") } }),
            QString(), &error))
        << error.localizedDescription.toStdString();
    EXPECT_EQ(document->type(), QStringLiteral("com.fernvaleworks.fountain"));
    // The file type follows the kept type, although the text file is text.md. The mode checked
    // further down goes by the package alone, so the two disagree here.
    EXPECT_EQ(document->fileType(), QStringLiteral("Fountain"));
    EXPECT_FALSE(document->creatorIdentifier());
    EXPECT_FALSE(document->creatorURL());
    EXPECT_FALSE(document->sourceURL());
    EXPECT_FALSE(document->assets()) << "a package without assets drops the held folder";
    // string() gives the text exactly as read, with the carriage return, unlike the text storage
    // below.
    EXPECT_EQ(document->string(), QStringLiteral("Line\r\nTwo\x01"));
    ASSERT_TRUE(document->textStorage());
    // The text storage keeps its own line-break form; the control character stays.
    EXPECT_TRUE(document->textStorage()->string().endsWith(QStringLiteral("Two\x01")));
    EXPECT_EQ(document->mode(), DocumentMode::markdown) << "the text file's name decides without a type";

    const FileWrapper written = document->fileWrapperOfType(QString(), &error);
    ASSERT_FALSE(written.isNull());
    // Comparing the whole list shows that no empty assets folder is written once the document
    // holds none.
    EXPECT_EQ(written.fileWrappers().keys(),
        QStringList({ QStringLiteral("info.json"), QStringLiteral("text.md") }));
    const QJsonObject info = infoOf(written);
    // A field without a value leaves its key out altogether; it is not written as null or as an
    // empty string.
    EXPECT_FALSE(info.contains(QStringLiteral("creatorIdentifier")));
    EXPECT_FALSE(info.contains(QStringLiteral("creatorURL")));
    EXPECT_FALSE(info.contains(QStringLiteral("sourceURL")));
}

TEST_F(TextBundleDocumentTest, TypeIdentifiersMapToFileTypes)
{
    const struct {
        const char* type;
        const char* fileType;
    } cases[] = {
        { "net.daringfireball.markdown", "Markdown" },
        { "com.fernvaleworks.fountain", "Fountain" },
        { "public.plain.text", "Plain Text" },
        { "public.plain.TEXT", "Markdown" },
        { "org.example.other", "Markdown" },
    };
    // type() keeps the identifier as it was read, even an unknown one, and only fileType() falls
    // back to Markdown. The row with "TEXT" in capitals shows that identifiers are matched with
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto document = makeDocument();
        // The raw string ends just after the opening quote of the value, so the type and the
        // closing quote and brace are appended. With "org.example.other" this gives {"version": 2,
        // "type": "org.example.other"}.
        const QByteArray json = QByteArray(R"({"version": 2, "type": ")") + c.type + "\"}";
        Error error;
        ASSERT_TRUE(document->readFromFileWrapper(package({ { QStringLiteral("info.json"), file(json) },
                                                      { QStringLiteral("text.md"), file("x") } }),
            QString(), &error));
        EXPECT_EQ(document->type(), QString::fromUtf8(c.type));
        EXPECT_EQ(document->fileType(), QString::fromUtf8(c.fileType));
    }
}

TEST_F(TextBundleDocumentTest, ForeignKeysSurviveUnlessTransient)
{
    // The two inputs differ only in the transient flag, so that flag alone explains any difference
    // in the results.
    const QByteArray json = R"({"version": 2, "transient": false, "org.other": {"deep": [1, "two"]}})";
    const QByteArray transientJson
        = R"({"version": 2, "transient": true, "org.other": {"deep": [1, "two"]}})";

    auto document = makeDocument();
    Error error;
    ASSERT_TRUE(document->readFromFileWrapper(
        package({ { QStringLiteral("info.json"), file(json) }, { QStringLiteral("text.md"), file("x") } }),
        QString(), &error));
    // The keys the document knows are moved out into its own fields; what stays in the dictionary
    // is foreign.
    EXPECT_EQ(document->infoDictionary().keys(), QStringList { QStringLiteral("org.other") });
    QJsonObject info = infoOf(document->fileWrapperOfType(QString(), &error));
    // A JSON object lists its keys in sorted order, so the comparison is stable. The type is
    // written although the input had none.
    EXPECT_EQ(info.keys(),
        QStringList({ QStringLiteral("org.other"), QStringLiteral("transient"), QStringLiteral("type"),
            QStringLiteral("version") }));
    // Nested content has to come back too: both elements of the inner array are still there.
    EXPECT_EQ(
        info.value(QStringLiteral("org.other")).toObject().value(QStringLiteral("deep")).toArray().size(), 2);

    auto transientDocument = makeDocument();
    ASSERT_TRUE(
        transientDocument->readFromFileWrapper(package({ { QStringLiteral("info.json"), file(transientJson) },
                                                   { QStringLiteral("text.md"), file("x") } }),
            QString(), &error));
    // Foreign keys are dropped as early as the read, so a later write has nothing to bring back.
    // The flag itself is still written.
    EXPECT_TRUE(transientDocument->infoDictionary().isEmpty());
    info = infoOf(transientDocument->fileWrapperOfType(QString(), &error));
    EXPECT_FALSE(info.contains(QStringLiteral("org.other")));
    EXPECT_TRUE(info.value(QStringLiteral("transient")).toBool());
}

TEST_F(TextBundleDocumentTest, WritingFollowsTheModeAndKeepsHeldCreatorKeys)
{
    auto document = makeDocument();
    // Mode and type disagree here, and the mode has to win: the file is named text.txt and the
    // written type is public.plain.text, whatever setType() was given.
    document->setMode(DocumentMode::plainText);
    document->setType(QStringLiteral("net.daringfireball.markdown"));
    document->textStorage()->setString(QStringLiteral("Plain"));
    // The source address is held only in the dictionary while the field of that name stays unset.
    // The writer must leave such a held key alone and not clear it because the field is empty. The
    // creator identifier comes through its field and ends up in the same object.
    document->setInfoDictionary({ { QStringLiteral("sourceURL"), QStringLiteral("held") } });
    document->setCreatorIdentifier(QStringLiteral("com.fernvaleworks.tarnwick"));
    QMap<QString, FileWrapper> assetChildren { { QStringLiteral("a.png"), file("PNG") } };
    document->setAssets(FileWrapper::directory(assetChildren));

    Error error;
    const FileWrapper written = document->fileWrapperOfType(QString(), &error);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.fileWrapper(QStringLiteral("text.txt")).regularFileContents(), QByteArray("Plain"));
    EXPECT_EQ(written.fileWrapper(QStringLiteral("assets"))
                  .fileWrapper(QStringLiteral("a.png"))
                  .regularFileContents(),
        QByteArray("PNG"));
    const QJsonObject info = infoOf(written);
    EXPECT_EQ(info.value(QStringLiteral("type")).toString(), QStringLiteral("public.plain.text"));
    // Nothing in this test sets a version, so the number comes from the document's own default.
    EXPECT_EQ(info.value(QStringLiteral("version")).toInt(), 2);
    EXPECT_EQ(info.value(QStringLiteral("sourceURL")).toString(), QStringLiteral("held"));
    EXPECT_EQ(info.value(QStringLiteral("creatorIdentifier")).toString(),
        QStringLiteral("com.fernvaleworks.tarnwick"));
}

TEST_F(TextBundleDocumentTest, PackageOnDiskSurvivesWriteAndRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto document = makeDocument();
    // The "ü" takes two bytes in UTF-8, so writing in one encoding and reading in another would
    // change the text.
    document->textStorage()->setString(QStringLiteral("# Title\n\nBody ü\n"));
    document->setAssets(FileWrapper::directory({ { QStringLiteral("img.png"), file("data") } }));
    const QString path = folder.filePath(QStringLiteral("Doc.textbundle"));
    Error error;
    ASSERT_TRUE(document->writeToPath(path, QStringLiteral("TextBundle"), &error))
        << error.localizedDescription.toStdString();

    auto reread = makeDocument();
    ASSERT_TRUE(reread->readFromPath(path, QStringLiteral("TextBundle"), &error))
        << error.localizedDescription.toStdString();
    EXPECT_EQ(reread->string(), QStringLiteral("# Title\n\nBody ü\n"));
    // Checked first because the next line reaches into the value, and a package without assets
    // leaves it empty.
    ASSERT_TRUE(reread->assets());
    EXPECT_EQ(
        reread->assets()->fileWrapper(QStringLiteral("img.png")).regularFileContents(), QByteArray("data"));
    EXPECT_EQ(reread->fileType(), QStringLiteral("Markdown"));
}

TEST_F(TextBundleDocumentTest, ExtractValueTakesOnlyTheRequestedType)
{
    QVariantMap map { { QStringLiteral("n"), 3 }, { QStringLiteral("s"), QStringLiteral("x") },
        { QStringLiteral("m"), QVariantMap { { QStringLiteral("k"), 1 } } } };
    // An entry is removed only when the stored type is the one asked for, so a failed try can be
    // followed by another: "n" refuses QString and stays, then gives 3 as int and is gone.
    // QVariant could convert 3 to a string and "x" to a bool, so being convertible must not be
    // enough.
    EXPECT_FALSE(TextBundleDocument::extractValue<QString>(QStringLiteral("n"), map));
    EXPECT_TRUE(map.contains(QStringLiteral("n"))) << "a value of another type stays";
    EXPECT_EQ(TextBundleDocument::extractValue<int>(QStringLiteral("n"), map), 3);
    EXPECT_FALSE(TextBundleDocument::extractValue<bool>(QStringLiteral("s"), map));
    EXPECT_EQ(TextBundleDocument::extractValue<QString>(QStringLiteral("s"), map), QStringLiteral("x"));
    EXPECT_TRUE(TextBundleDocument::extractValue<QVariantMap>(QStringLiteral("m"), map));
    // Empty only if each of the three successful calls removed its entry.
    EXPECT_TRUE(map.isEmpty());
}

TEST_F(TextBundleDocumentTest, PackagesOnDiskFailWithTheCodeTheirNameStartsWith)
{
    // Reading codes only: 5 and 6 come from writing, above.
    const QDir fixtures(TestSupport::dataPath(QStringLiteral("documents/packages/textbundle-errors")));
    // Files are listed along with folders, because code 0 needs a bundle that is a regular file.
    const QStringList names = fixtures.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    // Without this check a missing data folder would give an empty list, and the loop would pass
    // without testing anything. A new package on disk needs this number raised.
    ASSERT_EQ(names.size(), 5);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto document = makeDocument();
        Error error;
        EXPECT_FALSE(document->readFromPath(fixtures.filePath(name), QStringLiteral("TextBundle"), &error));
        EXPECT_EQ(error.domain, TextBundleDocument::Errors::domain());
        // Only the first character is used. toInt() gives 0 for anything but a digit, so a name
        // without a leading digit would be expected to fail with code 0.
        EXPECT_EQ(error.code, name.left(1).toInt());
    }
}

// Other writing tools mark a bundle by its "type" or only by its text file's name; a Markdown
// bundle without the application's block opened as a screenplay.
TEST_F(TextBundleDocumentTest, ModeComesFromThePackagesTypeOrTextFileName)
{
    // A known type decides first, even against the file name: markdown with text.txt stays
    // markdown. Without a known type the extension decides, in upper or lower case. When the
    // extension is unknown too, a type that is present but not recognised leads to markdown, as in
    // the last row.
    const struct {
        const char* json;
        const char* textFile;
        DocumentMode mode;
    } cases[] = {
        { R"({"version": 2, "type": "net.daringfireball.markdown"})", "text.md", DocumentMode::markdown },
        { R"({"version": 2, "type": "net.daringfireball.markdown"})", "text.txt", DocumentMode::markdown },
        { R"({"version": 2, "type": "com.fernvaleworks.fountain"})", "text.md", DocumentMode::fountain },
        { R"({"version": 2, "type": "public.plain.text"})", "text.txt", DocumentMode::plainText },
        { R"({"version": 2})", "text.markdown", DocumentMode::markdown },
        { R"({"version": 2})", "text.TXT", DocumentMode::plainText },
        { R"({"version": 2})", "text.fountain", DocumentMode::fountain },
        { R"({"version": 2, "type": "org.example.other"})", "text.fountain", DocumentMode::fountain },
        { R"({"version": 2, "type": "org.example.other"})", "text.xyz", DocumentMode::markdown },
    };
    // The template each mode opens with; a template of the right kind already chosen (Novel is a
    // Markdown one) is kept.
    const auto defaultTemplate = [](DocumentMode mode) {
        return mode == DocumentMode::fountain ? TemplateType::Screenplay
            : mode == DocumentMode::markdown  ? TemplateType::Modern
                                              : TemplateType::PlainText;
    };
    // Starts from one template of each mode, because the outcome depends on what the document held
    // before the read.
    for (const TemplateType before :
        { TemplateType::Screenplay, TemplateType::Novel, TemplateType::PlainText }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.json) + " " + c.textFile);
            auto document = makeDocument();
            // Choosing a template also moves the mode: Screenplay turns the markdown document into
            // a fountain one, which the last check of this test relies on.
            document->setTemplateType(before);
            // Has to be taken before the read, which may change the mode.
            const DocumentMode modeBefore = document->mode();
            Error error;
            ASSERT_TRUE(document->readFromFileWrapper(
                package({ { QStringLiteral("info.json"), file(c.json) },
                    { QString::fromUtf8(c.textFile), file("# Chapter One\n") } }),
                QString(), &error))
                << error.localizedDescription.toStdString();
            EXPECT_EQ(document->mode(), c.mode);
            // Starting from Novel, a markdown package keeps Novel because the mode is unchanged. A
            // fountain package gives Screenplay and a plain text one gives PlainText.
            EXPECT_EQ(document->templateType(), modeBefore == c.mode ? before : defaultTemplate(c.mode));
        }
    }
    // A package that names no mode keeps the one the document has.
    auto document = makeDocument();
    document->setTemplateType(TemplateType::Screenplay);
    Error error;
    // The text file has the same unknown extension as the last row above, but here there is no
    // type at all. That row ends in markdown, while this package leaves the fountain mode in
    // place.
    ASSERT_TRUE(
        document->readFromFileWrapper(package({ { QStringLiteral("info.json"), file(R"({"version": 2})") },
                                          { QStringLiteral("text.xyz"), file("x") } }),
            QString(), &error));
    EXPECT_EQ(document->mode(), DocumentMode::fountain);
}

TEST_F(TextBundleDocumentTest, MarkdownBundleStaysMarkdownThroughTheApplicationsFormat)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString bundle = folder.filePath(QStringLiteral("Novel.textbundle"));
    ASSERT_TRUE(QDir().mkpath(bundle));
    // The bundle is put together by hand with only a version and a type, so the mode can come from
    // nothing else in info.json.
    writeBytes(
        bundle + QStringLiteral("/info.json"), R"({"version": 2, "type": "net.daringfireball.markdown"})");
    writeBytes(bundle + QStringLiteral("/text.md"), "# Chapter One\n\nIt began.\n");

    // The last document the user wrote was a screenplay.
    m_preferences.set(
        Global::UserDefaults::lastUsedDocumentMode(), documentModeRawValue(DocumentMode::fountain));
    // Made without makeDocument(), which would set markdown itself and hide the effect of the
    // stored preference.
    auto document = Document::make<TextBundleDocument>();
    document->loadLastUsedDocumentMode();
    // Makes sure the document really starts as fountain; otherwise finding markdown after the read
    // would prove nothing.
    ASSERT_EQ(document->mode(), DocumentMode::fountain);
    Error error;
    ASSERT_TRUE(document->readFromPath(bundle, QStringLiteral("TextBundle"), &error))
        << error.localizedDescription.toStdString();
    EXPECT_EQ(document->mode(), DocumentMode::markdown);
    EXPECT_EQ(document->templateType(), TemplateType::Modern);

    // What converting to the application's format carries over.
    auto converted = Document::make<TarnwickZipDocument>();
    converted->setFileType(DocumentTypes::tarnwick());
    // The template is set after the mode, so the one taken from the bundle has the last word.
    converted->setMode(document->mode());
    converted->setTemplateType(document->templateType());
    converted->textStorage()->setString(document->textStorage()->string());
    const QString saved = folder.filePath(QStringLiteral("Novel.tarnwick"));
    ASSERT_TRUE(converted->writeToPath(saved, DocumentTypes::tarnwick(), &error))
        << error.localizedDescription.toStdString();

    QTemporaryDir unpacked;
    // The saved file is unpacked to look at the bundle inside it. The extension of the text file
    // there shows which mode it was written in, independently of the reader used further down.
    ASSERT_TRUE(ZipArchiveReader::extract(readBytes(saved), unpacked.path(), &error))
        << error.localizedDescription.toStdString();
    EXPECT_TRUE(QFileInfo::exists(unpacked.filePath(QStringLiteral("Novel.textbundle/text.md"))));
    EXPECT_FALSE(QFileInfo::exists(unpacked.filePath(QStringLiteral("Novel.textbundle/text.fountain"))));

    // Set again so that the next document starts as fountain, whatever the steps above left in the
    // preference.
    m_preferences.set(
        Global::UserDefaults::lastUsedDocumentMode(), documentModeRawValue(DocumentMode::fountain));
    auto reopened = Document::make<TarnwickZipDocument>();
    reopened->setFileType(DocumentTypes::tarnwick());
    reopened->loadLastUsedDocumentMode();
    // The document was in fountain mode up to this call, so markdown and Modern afterwards must
    // come from the saved file.
    ASSERT_TRUE(reopened->readFromPath(saved, DocumentTypes::tarnwick(), &error))
        << error.localizedDescription.toStdString();
    EXPECT_EQ(reopened->mode(), DocumentMode::markdown);
    EXPECT_EQ(reopened->templateType(), TemplateType::Modern);
    // Compares only the first line, because the text storage may hold line breaks in its own form.
    EXPECT_TRUE(reopened->textStorage()->string().startsWith(QStringLiteral("# Chapter One")));
}

// A bundle name longer than a file system takes said only "couldn't be saved."; names just under
// the limit failed as well, since the folder is first built under a longer hidden name.
TEST_F(TextBundleDocumentTest, SavingUnderANameTooLongSaysWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto document = makeDocument();
    document->textStorage()->setString(QStringLiteral("# Title\n"));
    const QString extension = QStringLiteral(".textbundle");
    Error error;
    // The extension has 11 characters, so 244 letters bring the name to exactly 255. The letters
    // are ASCII, so the number of characters is also the number of bytes.
    const QString longest = folder.filePath(QString(255 - extension.size(), u'n') + extension);
    EXPECT_TRUE(document->writeToPath(longest, QStringLiteral("TextBundle"), &error))
        << error.localizedDescription.toStdString();
    // A true result is not enough: the text must be in the folder under its final name, not under
    // the hidden one used while building.
    EXPECT_TRUE(QFileInfo(longest + QStringLiteral("/text.md")).isFile());

    // Two over the limit: 246 letters and the 11 of the extension make 257.
    const QString tooLong = folder.filePath(QString(257 - extension.size(), u'n') + extension);
    EXPECT_FALSE(document->writeToPath(tooLong, QStringLiteral("TextBundle"), &error));
    // The number in the message covers the last part of the path with its extension, but not the
    // folder that holds it.
    EXPECT_TRUE(error.localizedDescription.contains(QStringLiteral("its name is 257 bytes long")))
        << error.localizedDescription.toStdString();
    EXPECT_TRUE(error.localizedDescription.contains(QStringLiteral("at most 255")));
}
