/*
 * Exercises the replacing of include directives by the text of the files they name. A test builds
 * a document whose includes map leads from a directive's path to bookmark bytes, runs an Assembler
 * on it and compares the text, then looks at the bookmarks and assets the assembler gathered from
 * included bundles. The files come from the fixture folder or are written to a temporary folder
 * first, because a bookmark is made from a file's path. The last test checks the path lookup of
 * Document on its own.
 */
#include "DocumentTestSupport.h"
#include "support/TestFiles.h"

#include "documents/Assembler.h"
#include "documents/Document.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "platform/Bookmark.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace tw;

using namespace DocumentTest;

namespace {

QString fixture(const QString& name)
{
    return TestSupport::dataPath(QStringLiteral("documents/assembler/") + name);
}

// Uses EXPECT because ASSERT needs a function that returns void. A failed bookmark gives empty
// bytes and the test goes on, already marked as failed.
QByteArray bookmarkFor(const QString& path)
{
    const std::optional<QByteArray> data = Bookmark::create(QUrl::fromLocalFile(path));
    EXPECT_TRUE(data) << path.toStdString();
    return data.value_or(QByteArray());
}

class AssemblerTest : public ::testing::Test {
protected:
    // The map's keys are the decoded directive paths and need not match the names of the files
    // behind the bookmarks.
    std::unique_ptr<Document> documentWith(const QString& text, const QMap<QString, QByteArray>& includes)
    {
        auto document = Document::make<Document>();
        document->textStorage()->setString(text);
        document->setIncludes(includes);
        return document;
    }

    // Writes a bundle document with `text`, bookmarks and one asset per name in `assetNames`
    // (each holding `assetBytes`) and returns its path.
    QString writeBundle(const QString& name, const QString& text, const QMap<QString, QByteArray>& includes,
        const QStringList& assetNames, const QByteArray& assetBytes)
    {
        // The bundle lives only in this function; callers get the path, so what they include is
        // read back from disk.
        auto bundle = Document::make<TarnwickBundleDocument>();
        bundle->textStorage()->setString(text);
        bundle->setIncludes(includes);
        // Without asset names the bundle is written with no assets set at all, rather than with an
        // empty folder.
        if (!assetNames.isEmpty()) {
            FileWrapper assets = FileWrapper::directory({}, QStringLiteral("assets"));
            for (const QString& asset : assetNames)
                assets.addRegularFile(assetBytes, asset);
            bundle->setAssets(assets);
        }
        const QString path = m_folder.filePath(name);
        Error error;
        EXPECT_TRUE(bundle->writeToPath(path, QStringLiteral("TextBundle"), &error))
            << error.localizedDescription.toStdString();
        return path;
    }

    PreferencesScope m_preferences;
    // Each test gets its own folder, which stays until the test has ended, so bookmarks to files
    // in it can be resolved throughout.
    QTemporaryDir m_folder;
};

} // namespace

TEST_F(AssemblerTest, TextWithoutDirectivesIsReturnedUnchanged)
{
    // Three near misses: another directive word, an include without a colon, and an include closed
    // by a single brace.
    const QString text = QStringLiteral("INT. HOUSE\n\n{{pagebreak}} and {{include }} and {{include: x}");
    auto document = documentWith(text, {});
    Assembler assembler;
    Error error;
    EXPECT_EQ(assembler.assembledString(*document, &error), text);
    EXPECT_TRUE(error.isNull());
    EXPECT_FALSE(assembler.assets());
    EXPECT_TRUE(assembler.includes().isEmpty());
}

TEST_F(AssemblerTest, ReplacesEachOpenableIncludeInItsPlaceAndLeavesTheRestAsWritten)
{
    const QString pdf = m_folder.filePath(QStringLiteral("chapter.pdf"));
    // A fatal failure inside the helper would only leave the helper; the macro makes it stop this
    // test too.
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(pdf, "%PDF-1.4\n"));
    // The key "act two.fountain" leads to a file called act-two.fountain, so the lookup goes by
    // key. The PDF and the latin entry have bookmarks as well, yet their directives are expected
    // to stay.
    const QMap<QString, QByteArray> includes {
        { QStringLiteral("scene.fountain"), bookmarkFor(fixture(QStringLiteral("scene.fountain"))) },
        { QStringLiteral("act two.fountain"), bookmarkFor(fixture(QStringLiteral("act-two.fountain"))) },
        { QStringLiteral("chapter.pdf"), bookmarkFor(pdf) },
        { QStringLiteral("latin.fountain"), bookmarkFor(fixture(QStringLiteral("latin1.fountain"))) },
        { QStringLiteral("broken.fountain"), QByteArrayLiteral("not bookmark data") },
    };
    // The second directive shows that the word include may be in capitals, that the space after
    // the colon may be missing, and that %20 is decoded before the lookup. The web address stays
    // as written although secureURLWithIncludePath gives a URL for such addresses. The missing
    // entry has no bookmark, and %zz is no valid escape.
    const QString text = QStringLiteral("Opening.\n"
                                        "{{include: scene.fountain}}\n"
                                        "Between.\n"
                                        "{{INCLUDE:act%20two.fountain}}\n"
                                        "{{include: chapter.pdf}}\n"
                                        "{{include: missing.fountain}}\n"
                                        "{{include: latin.fountain}}\n"
                                        "{{include: broken.fountain}}\n"
                                        "{{include: https://example.org/remote.fountain}}\n"
                                        "{{include: bad%zz.fountain}}\n"
                                        "End.");
    const QString expected = QStringLiteral("Opening.\n"
                                            "EXT. GARDEN - NIGHT\n\nRain falls.\n"
                                            "Between.\n"
                                            "INT. KITCHEN - DAY\n\nThe kettle sings.\n"
                                            "{{include: chapter.pdf}}\n"
                                            "{{include: missing.fountain}}\n"
                                            "{{include: latin.fountain}}\n"
                                            "{{include: broken.fountain}}\n"
                                            "{{include: https://example.org/remote.fountain}}\n"
                                            "{{include: bad%zz.fountain}}\n"
                                            "End.");
    auto document = documentWith(text, includes);
    Assembler assembler;
    // The error argument may be left out. Directives that could not be replaced do not make the
    // call fail; the whole text still comes back.
    EXPECT_EQ(assembler.assembledString(*document), expected);
    EXPECT_FALSE(assembler.assets()) << "plain documents contribute their text only";
    EXPECT_TRUE(assembler.includes().isEmpty());
}

TEST_F(AssemblerTest, IncludedTextsAreNotAssembledAgainSoSelfIncludesEnd)
{
    // The included text holds the same directive, and its key is in this map, so a second pass
    // over the result would match it again, and so on without end.
    const QMap<QString, QByteArray> includes {
        { QStringLiteral("self.fountain"), bookmarkFor(fixture(QStringLiteral("self.fountain"))) },
    };
    auto document = documentWith(QStringLiteral("A\n{{include: self.fountain}}\nB"), includes);
    Assembler assembler;
    EXPECT_EQ(assembler.assembledString(*document),
        QStringLiteral("A\nSelf before.\n{{include: self.fountain}}\nSelf after.\nB"));
}

TEST_F(AssemblerTest, BundlesBringTheirBookmarksAndAssets)
{
    // This is a working bookmark, so the inner directive stays in the result because included text
    // is not searched, not because its file cannot be found.
    const QByteArray innerBookmark = bookmarkFor(fixture(QStringLiteral("scene.fountain")));
    // Both assets of the first bundle hold the bytes "first" and the second bundle's image holds
    // "second", so the contents tell where an asset came from. Both bundles have an image.png,
    // which forces a name clash.
    const QString first = writeBundle(QStringLiteral("First.textbundle"),
        QStringLiteral("First text.\n{{include: inner.fountain}}"),
        { { QStringLiteral("inner.fountain"), innerBookmark } },
        { QStringLiteral("image.png"), QStringLiteral("only-first.png") }, "first");
    const QString second = writeBundle(QStringLiteral("Second.textbundle"), QStringLiteral("Second text."),
        { { QStringLiteral("other.fountain"), QByteArrayLiteral("opaque") } },
        { QStringLiteral("image.png") }, "second");

    auto document = documentWith(QStringLiteral("{{include: first}}\n{{include: second}}"),
        { { QStringLiteral("first"), bookmarkFor(first) },
            { QStringLiteral("second"), bookmarkFor(second) } });
    Assembler assembler;
    EXPECT_EQ(assembler.assembledString(*document),
        QStringLiteral("First text.\n{{include: inner.fountain}}\nSecond text."))
        << "the inner directive stays unresolved";
    EXPECT_EQ(assembler.includes().value(QStringLiteral("inner.fountain")), innerBookmark);
    // The bytes "opaque" are no bookmark, yet they arrive unchanged: an included document's
    // entries are passed on without being resolved.
    EXPECT_EQ(assembler.includes().value(QStringLiteral("other.fountain")), QByteArrayLiteral("opaque"));

    // Must hold before the assets are dereferenced below.
    ASSERT_TRUE(assembler.assets());
    EXPECT_EQ(assembler.assets()->preferredFilename(), QStringLiteral("assets"));
    const QMap<QString, FileWrapper> assets = assembler.assets()->fileWrappers();
    // Two assets from the first bundle and one from the second; the clashing image is kept under
    // another name instead of being dropped or replaced.
    ASSERT_EQ(assets.size(), 3);
    // Directives are handled from the last to the first, so the second bundle's image came
    // first and kept its name.
    QList<QByteArray> images;
    // Leaves out only-first.png because it also holds "first" and would satisfy the last check
    // even if the first bundle's image were lost. The new name of that image is left open.
    for (auto it = assets.cbegin(); it != assets.cend(); ++it) {
        if (it.key() != u"only-first.png")
            images.append(it.value().regularFileContents());
    }
    EXPECT_EQ(assets.value(QStringLiteral("image.png")).regularFileContents(), QByteArray("second"));
    EXPECT_TRUE(images.contains(QByteArray("first")));
}

TEST_F(AssemblerTest, ZipDocumentsAreOpenedLikeBundles)
{
    auto zipped = Document::make<TarnwickZipDocument>();
    zipped->textStorage()->setString(QStringLiteral("Zipped text."));
    zipped->setIncludes({ { QStringLiteral("deep.fountain"), QByteArrayLiteral("opaque") } });
    const QString path = m_folder.filePath(QStringLiteral("Zipped.tarnwick"));
    Error error;
    // Stops here on failure, since there would be no file to bookmark and include.
    ASSERT_TRUE(zipped->writeToPath(path, QStringLiteral("com.fernvaleworks.tarnwick"), &error))
        << error.localizedDescription.toStdString();

    // The brackets show that just the directive is replaced and that no line break is added around
    // the included text.
    auto document = documentWith(QStringLiteral("[{{include: Zipped.tarnwick}}]"),
        { { QStringLiteral("Zipped.tarnwick"), bookmarkFor(path) } });
    Assembler assembler;
    EXPECT_EQ(assembler.assembledString(*document), QStringLiteral("[Zipped text.]"));
    EXPECT_EQ(assembler.includes().value(QStringLiteral("deep.fountain")), QByteArrayLiteral("opaque"));
}

TEST_F(AssemblerTest, ErrorsCarryTheAssemblerDomainAndNoDescription)
{
    auto document = documentWith(QStringLiteral("{{include: a}}"), {});
    // The storage is removed only now because documentWith writes its text through it.
    document->setTextStorage(nullptr);
    Assembler assembler;
    Error error;
    // The result is an absent value, not an empty text, which a document could rightly assemble
    // to.
    EXPECT_FALSE(assembler.assembledString(*document, &error));
    // Domain and code are what callers can rely on to tell these errors apart; the capital T in
    // the domain counts.
    EXPECT_EQ(error, Error(QStringLiteral("com.fernvaleworks.Tarnwick.assembler"), 0));
    EXPECT_EQ(Assembler::Errors::invalidRegexPattern(),
        Error(QStringLiteral("com.fernvaleworks.Tarnwick.assembler"), 1));
    EXPECT_TRUE(Assembler::Errors::cannotLoadDocument().localizedDescription.isEmpty());
}

TEST_F(AssemblerTest, DocumentResolvesIncludePaths)
{
    const QString scene = fixture(QStringLiteral("scene.fountain"));
    // The document text plays no part here; only the includes map is read. In the garbage entry
    // the escape \x02 ends at the g, which is no hex digit; a letter from a to f there would
    // become part of the escape.
    auto document = documentWith(QString(),
        {
            { QStringLiteral("my file.fountain"), bookmarkFor(scene) },
            { QStringLiteral("file:///elsewhere/a.fountain"), bookmarkFor(scene) },
            { QStringLiteral("/abs/b.fountain"), bookmarkFor(scene) },
            { QStringLiteral("100%.fountain"), bookmarkFor(scene) },
            { QStringLiteral("garbage.fountain"), QByteArrayLiteral("\x01\x02garbage") },
        });
    const struct {
        const char* path;
        std::optional<QUrl> url;
    } cases[] = {
        { "my%20file.fountain", QUrl::fromLocalFile(scene) },
        { "my file.fountain", QUrl::fromLocalFile(scene) },
        { "My%20File.fountain", std::nullopt }, // keys are case-sensitive
        { "file:///elsewhere/a.fountain", QUrl::fromLocalFile(scene) }, // looked up whole
        { "/abs/b.fountain", QUrl::fromLocalFile(scene) },
        { "100%25.fountain", QUrl::fromLocalFile(scene) },
        { "100%.fountain", std::nullopt }, // not validly percent-encoded
        { "%C3%28.fountain", std::nullopt }, // escapes that are not UTF-8
        { "garbage.fountain", std::nullopt },
        { "missing.fountain", std::nullopt },
        { "https://example.org/a%20b.fountain", QUrl(QStringLiteral("https://example.org/a b.fountain")) },
        { "http://example.org/c.fountain", QUrl(QStringLiteral("http://example.org/c.fountain")) },
        { "https://", std::nullopt },
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(document->secureURLWithIncludePath(path), c.url) << c.path;
    }
    // This lookup takes the key as it stands, so the escaped form that works above finds nothing
    // here.
    EXPECT_EQ(document->matchSecureURLForIdentifier(QStringLiteral("my file.fountain")),
        QUrl::fromLocalFile(scene));
    EXPECT_EQ(document->matchSecureURLForIdentifier(QStringLiteral("my%20file.fountain")), std::nullopt)
        << "the identifier is not decoded";
}
