/*
 * Assembles source documents through DocumentAssembly and checks what comes out: a newly opened
 * document or a named failure. The fixture supplies a controller with the document types
 * registered, a temporary folder for included files and a record of the documents a window was
 * asked for. A test fills a source document in memory, passes it to assemble with a controller,
 * then reads the outcome and the new document. The tests also hold that the source stays unchanged
 * and that a failed assembly leaves no document in the controller.
 */
#include "window/model/DocumentAssembly.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TemplateType.h"
#include "documents/TextStorage.h"
#include "platform/Bookmark.h"
#include "platform/DocumentController.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tw;

namespace DocumentAssemblyTests {

class DocumentAssemblyTest : public ::testing::Test {
protected:
    // The factory makes no window: it notes the document's address and returns null. That lets a
    // test tell which documents the controller wanted to show. The types are registered here
    // because a controller with none cannot make the untitled document that assembly needs, as the
    // NoUntitledDocument case shows.
    DocumentAssemblyTest()
    {
        DocumentTypes::registerAllTypes(m_controller);
        m_controller.setWindowControllerFactory([this](DocumentBase& document) -> QObject* {
            m_windowsMadeFor.append(&document);
            return nullptr;
        });
    }

    // Turns a path into the bookmark bytes that setIncludes takes. A helper that returns a value
    // cannot use ASSERT, so a failed bookmark is recorded with EXPECT and empty bytes are
    // returned.
    QByteArray bookmarkFor(const QString& path)
    {
        const std::optional<QByteArray> data = Bookmark::create(QUrl::fromLocalFile(path));
        EXPECT_TRUE(data) << path.toStdString();
        return data.value_or(QByteArray());
    }

    // The file is closed when the local QFile goes out of scope, so its bytes are on disk by the
    // time the caller makes a bookmark for the returned path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // A package document with its own text, one include bookmark and one asset.
    QString writeBundle()
    {
        auto bundle = Document::make<TarnwickBundleDocument>();
        bundle->textStorage()->setString(QStringLiteral("Second part."));
        // shared.fountain is also a key in the source's includes, with other bytes, so the test
        // can see which side wins; bundle only.fountain has no rival and must be carried over.
        bundle->setIncludes({ { QStringLiteral("shared.fountain"), QByteArrayLiteral("from the bundle") },
            { QStringLiteral("bundle only.fountain"), QByteArrayLiteral("bundle bookmark") } });
        FileWrapper assets = FileWrapper::directory({}, QStringLiteral("assets"));
        assets.addRegularFile("bundle picture", QStringLiteral("picture.png"));
        bundle->setAssets(assets);
        const QString path = m_folder.filePath(QStringLiteral("Part.textbundle"));
        Error error;
        EXPECT_TRUE(bundle->writeToPath(path, QStringLiteral("TextBundle"), &error))
            << error.localizedDescription.toStdString();
        return path;
    }

    QTemporaryDir m_folder;
    DocumentController m_controller;
    QList<DocumentBase*> m_windowsMadeFor;
};

TEST_F(DocumentAssemblyTest, TheNewDocumentHoldsTheResolvedTextWithTheSourcesTypeModeIncludesAndAssets)
{
    const QString scene = writeFile(QStringLiteral("scene.fountain"), "INT. HALL - DAY\n\nFirst part.");
    const QString bundle = writeBundle();
    auto source = Document::make<Document>();
    source->setFileType(DocumentTypes::markdown());
    source->setMode(DocumentMode::markdown);
    // Each include line gives way to the text of its file while the line breaks around it stay:
    // Start, the scene's three lines, Second part. and End. The name part is a key in the includes
    // map, whose bookmark leads to Part.textbundle.
    const QString text = QStringLiteral("Start\n{{include: scene.fountain}}\n{{include: part}}\nEnd");
    source->textStorage()->setString(text);
    const QMap<QString, QByteArray> ownIncludes { { QStringLiteral("scene.fountain"), bookmarkFor(scene) },
        { QStringLiteral("part"), bookmarkFor(bundle) },
        { QStringLiteral("shared.fountain"), QByteArrayLiteral("from the source") } };
    source->setIncludes(ownIncludes);
    FileWrapper ownAssets = FileWrapper::directory({}, QStringLiteral("assets"));
    ownAssets.addRegularFile("own picture", QStringLiteral("own.png"));
    ownAssets.addRegularFile("clashing picture", QStringLiteral("picture.png"));
    source->setAssets(ownAssets);

    const DocumentAssembly::Result result = DocumentAssembly::assemble(source.get(), m_controller);
    ASSERT_EQ(result.outcome, DocumentAssembly::Outcome::Opened);
    // The result is a zip document although the source is a plain Document; its file type still
    // has to be the source's Markdown, as checked below.
    auto* made = qobject_cast<TarnwickZipDocument*>(result.document);
    ASSERT_TRUE(made);
    EXPECT_TRUE(m_controller.documents().contains(made));
    EXPECT_EQ(m_windowsMadeFor, QList<DocumentBase*>({ made }));
    // The assembled text was never saved, so closing it asks first.
    EXPECT_TRUE(made->isDocumentEdited());

    EXPECT_EQ(made->textStorage()->string(),
        QStringLiteral("Start\nINT. HALL - DAY\n\nFirst part.\nSecond part.\nEnd"));
    EXPECT_EQ(made->fileType(), DocumentTypes::markdown());
    EXPECT_EQ(made->mode(), DocumentMode::markdown);
    EXPECT_TRUE(made->suppressFileTypeReadingFromUserDefaults());
    EXPECT_FALSE(made->suppressSidebar());
    // Gathered bookmarks first, the source's own on top.
    QMap<QString, QByteArray> expectedIncludes = ownIncludes;
    // The source's three entries plus the one the bundle alone holds: shared.fountain keeps the
    // bytes from the source.
    expectedIncludes.insert(QStringLiteral("bundle only.fountain"), QByteArrayLiteral("bundle bookmark"));
    EXPECT_EQ(made->includes(), expectedIncludes);
    // The gathered assets keep their names; the source's are added, a taken name made unique.
    ASSERT_TRUE(made->assets());
    const QMap<QString, FileWrapper> assets = made->assets()->fileWrappers();
    // QMap keys come sorted, and a space sorts before a full stop, so picture 2.png stands ahead
    // of picture.png.
    EXPECT_EQ(assets.keys(),
        QStringList(
            { QStringLiteral("own.png"), QStringLiteral("picture 2.png"), QStringLiteral("picture.png") }));
    EXPECT_EQ(assets.value(QStringLiteral("picture.png")).regularFileContents(), "bundle picture");
    EXPECT_EQ(assets.value(QStringLiteral("picture 2.png")).regularFileContents(), "clashing picture");

    EXPECT_EQ(source->textStorage()->string(), text) << "the source is not changed";
    EXPECT_EQ(source->includes(), ownIncludes);
    EXPECT_EQ(source->assets()->fileWrappers().size(), 2);
}

// A Markdown text was assembled under the new document's own stylesheet (Screenplay): its
// preview dropped the headings and printed the link mark-up.
TEST_F(DocumentAssemblyTest, TheNewDocumentTakesTheSourcesStylesheetWithItsMode)
{
    const struct {
        TemplateType stylesheet;
        std::optional<DocumentMode> modeAfter; // set after the stylesheet, when it does not fit
        TemplateType expected;
        DocumentMode expectedMode;
    } cases[] = {
        { TemplateType::Novel, {}, TemplateType::Novel, DocumentMode::markdown },
        { TemplateType::Modern, {}, TemplateType::Modern, DocumentMode::markdown },
        { TemplateType::Stageplay, {}, TemplateType::Stageplay, DocumentMode::fountain },
        { TemplateType::PlainText, {}, TemplateType::PlainText, DocumentMode::plainText },
        // A Markdown text opened with no stylesheet stored keeps the Screenplay type: the
        // assembly stays Markdown, under the mode's default stylesheet.
        { TemplateType::Screenplay, DocumentMode::markdown, TemplateType::Modern, DocumentMode::markdown },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(templateTypeRawValue(c.stylesheet).toStdString());
        auto source = Document::make<Document>();
        source->setTemplateType(c.stylesheet);
        // The mode is set after the stylesheet, so that the mode given here is the one in force
        // when assembly starts.
        if (c.modeAfter)
            source->setMode(*c.modeAfter);
        source->textStorage()->setString(QStringLiteral("# Heading\n\nA [link](https://example.org)."));

        const DocumentAssembly::Result result = DocumentAssembly::assemble(source.get(), m_controller);
        ASSERT_EQ(result.outcome, DocumentAssembly::Outcome::Opened);
        ASSERT_TRUE(result.document);
        EXPECT_EQ(result.document->templateType(), c.expected);
        // The type and the stylesheet name must stay in step: a document of type Novel has to
        // carry the raw value of Novel as its name.
        EXPECT_EQ(result.document->stylesheetName(), templateTypeRawValue(c.expected));
        EXPECT_EQ(result.document->mode(), c.expectedMode);
    }
}

TEST_F(DocumentAssemblyTest, OwnAssetsGoIntoANewFolderWhenNothingWasGathered)
{
    // With no include in the text nothing is gathered, so there is no asset folder to add to; the
    // new document must get one named assets that holds only own.png.
    auto source = Document::make<Document>();
    source->textStorage()->setString(QStringLiteral("Only text."));
    FileWrapper ownAssets = FileWrapper::directory({}, QStringLiteral("assets"));
    ownAssets.addRegularFile("own picture", QStringLiteral("own.png"));
    source->setAssets(ownAssets);

    const DocumentAssembly::Result result = DocumentAssembly::assemble(source.get(), m_controller);
    ASSERT_EQ(result.outcome, DocumentAssembly::Outcome::Opened);
    auto* made = qobject_cast<Document*>(result.document);
    ASSERT_TRUE(made && made->assets());
    EXPECT_EQ(made->assets()->preferredFilename(), QStringLiteral("assets"));
    EXPECT_EQ(made->assets()->fileWrappers().keys(), QStringList({ QStringLiteral("own.png") }));
    EXPECT_EQ(made->textStorage()->string(), QStringLiteral("Only text."));
}

TEST_F(DocumentAssemblyTest, FailuresOpenNothingAndOnlyTheFirstTwoBeep)
{
    auto withoutText = Document::make<Document>();
    // A missing storage, not an empty text, is what makes assembly fail here.
    withoutText->setTextStorage(nullptr);
    auto withText = Document::make<Document>();
    withText->textStorage()->setString(QStringLiteral("Text"));

    // Each of these controllers breaks a later step: the first has no types and so cannot make an
    // untitled document, the second makes one of the Fountain type, which is not the class
    // assembly needs.
    DocumentController noTypes;
    DocumentController plainDefault;
    DocumentTypes::registerAllTypes(plainDefault);
    plainDefault.setDefaultType(DocumentTypes::fountain());

    const struct {
        const Document* source;
        DocumentController* controller;
        DocumentAssembly::Outcome outcome;
        bool beeps;
    } cases[] = {
        { nullptr, &m_controller, DocumentAssembly::Outcome::NoDocument, true },
        { withoutText.get(), &m_controller, DocumentAssembly::Outcome::AssemblyFailed, true },
        { withText.get(), &noTypes, DocumentAssembly::Outcome::NoUntitledDocument, false },
        // An untitled document of another format is closed again, not left open unseen.
        { withText.get(), &plainDefault, DocumentAssembly::Outcome::WrongDocumentClass, false },
    };
    for (const auto& example : cases) {
        const DocumentAssembly::Result result
            = DocumentAssembly::assemble(example.source, *example.controller);
        EXPECT_EQ(result.outcome, example.outcome);
        EXPECT_EQ(result.document, nullptr);
        // This check matters most in the last row: there an untitled document was made and has to
        // be gone from the controller again.
        EXPECT_TRUE(example.controller->documents().isEmpty());
        EXPECT_EQ(DocumentAssembly::beeps(example.outcome), example.beeps);
    }
    // Only m_controller carries the recording factory, so this speaks for the first two rows; the
    // other controllers were given none.
    EXPECT_TRUE(m_windowsMadeFor.isEmpty());
    EXPECT_TRUE(DocumentAssembly::beeps(DocumentAssembly::Outcome::NoDocument));
    EXPECT_FALSE(DocumentAssembly::beeps(DocumentAssembly::Outcome::Opened));
}

} // namespace DocumentAssemblyTests
