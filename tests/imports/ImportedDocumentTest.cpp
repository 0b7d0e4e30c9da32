// Importing Final Draft files, screenplay PDFs and UTF-8 text: each import opens one new,
// edited, untitled document of the application's format named after the file, the import
// document closes itself, the imported file is never written, and a failed import leaves no
// document behind and returns none as read.

#include "documents/DocumentTestSupport.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "imports/ImportedDocument.h"
#include "imports/ImportedFDXDocument.h"
#include "imports/ImportedPDFDocument.h"
#include "interchange/FVScreenplayPDFParser.h"
#include "interchange/TWFDXParser.h"
#include "platform/DocumentController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tw;

using namespace DocumentTest;
using namespace Qt::StringLiterals;

namespace {

class ImportedDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = TestSupport::temporaryHome() + u"/imports/"_s
            + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        ImportedDocument::registerImportTypes(m_controller);
        registerUntitledType();
        m_controller.setWindowControllerFactory([this](DocumentBase& document) -> QObject* {
            ++m_windowsMade;
            return new QObject(&document);
        });
    }

    void registerUntitledType()
    {
        m_controller.registerDocumentType({ ImportedDocument::newDocumentFileType(), { u"tarnwick"_s },
            [] { return std::unique_ptr<DocumentBase>(Document::make<Document>()); } });
        m_controller.setDefaultType(ImportedDocument::newDocumentFileType());
    }

    QString copyFixture(const QString& fixture, const QString& name) const
    {
        const QString path = m_folder + u'/' + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TestSupport::dataPath(fixture), path));
        return path;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_folder + u'/' + name;
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    // The one document left open after an import.
    Document* onlyDocument() const
    {
        QCoreApplication::processEvents();
        const QList<DocumentBase*> documents = m_controller.documents();
        EXPECT_EQ(documents.size(), 1);
        return documents.size() == 1 ? qobject_cast<Document*>(documents.first()) : nullptr;
    }

    PreferencesScope m_preferences;
    DocumentController m_controller;
    QString m_folder;
    int m_windowsMade = 0;
};

} // namespace

TEST_F(ImportedDocumentTest, FinalDraftImportOpensANewUntitledDocumentWithTheConvertedText)
{
    const QString path = copyFixture(u"interchange/other-program.fdx"_s, u"My Script.fdx"_s);
    const QByteArray original = readBytes(path);
    const QString expected = TWFDXParser().parse(path);
    ASSERT_FALSE(expected.isEmpty());

    Error error;
    DocumentBase* opened = m_controller.openDocument(path, true, &error);
    ASSERT_NE(opened, nullptr) << error.localizedDescription.toStdString();
    EXPECT_TRUE(qobject_cast<ImportedFDXDocument*>(opened));
    EXPECT_TRUE(opened->isClosed());

    Document* document = onlyDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_FALSE(qobject_cast<ImportedDocument*>(document));
    EXPECT_TRUE(document->filePath().isEmpty());
    EXPECT_EQ(document->displayName(), u"My Script (converted)"_s);
    EXPECT_EQ(document->fileType(), u"com.fernvaleworks.tarnwick"_s);
    EXPECT_EQ(document->mode(), DocumentMode::fountain);
    EXPECT_TRUE(document->suppressFileTypeReadingFromUserDefaults());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(document->textStorage()->string(), expected);
    EXPECT_EQ(document->windowControllers().size(), 1);
    EXPECT_EQ(m_windowsMade, 1);
    EXPECT_EQ(readBytes(path), original);
}

TEST_F(ImportedDocumentTest, PDFImportReadsTheScreenplayWithoutPageBreaks)
{
    const QString path
        = copyFixture(u"interchange/pdfimport/screenplay-libreoffice.pdf"_s, u"Draft.v2.pdf"_s);
    Error error;
    ASSERT_NE(m_controller.openDocument(path, true, &error), nullptr)
        << error.localizedDescription.toStdString();

    Document* document = onlyDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->displayName(), u"Draft.v2 (converted)"_s);
    EXPECT_EQ(document->fileType(), u"com.fernvaleworks.tarnwick"_s);
    EXPECT_TRUE(document->isDocumentEdited());
    FVScreenplayPDFParser parser(path);
    parser.setIgnorePageBreaks(true);
    EXPECT_EQ(document->textStorage()->string(), parser.text());
    EXPECT_TRUE(document->textStorage()->string().contains(u"INT. KEEPER'S COTTAGE - NIGHT"_s));
    EXPECT_FALSE(document->textStorage()->string().contains(u"==="_s));
}

TEST_F(ImportedDocumentTest, FailedImportsReportAnErrorAndLeaveNoDocument)
{
    const struct {
        QString path;
        QString domain;
        int code;
    } cases[] = {
        { writeFile(u"garbage.pdf"_s, QByteArray("not a pdf at all")), FVScreenplayPDFParser::errorDomain(),
            FVScreenplayPDFParser::NotAPDF },
        { writeFile(u"empty.pdf"_s, QByteArray()), FVScreenplayPDFParser::errorDomain(),
            FVScreenplayPDFParser::NotAPDF },
        { copyFixture(u"interchange/pdfimport/encrypted.pdf"_s, u"locked.pdf"_s),
            FVScreenplayPDFParser::errorDomain(), FVScreenplayPDFParser::Encrypted },
        { writeFile(u"binary.fdx"_s, QByteArray("\x00\x01\x02 not xml", 11)), ImportedDocument::errorDomain(),
            ImportedDocument::NotFinalDraft },
        // Its only text lies in external entities, which are never loaded: it imported as an empty
        // document, with success.
        { writeFile(u"external.fdx"_s,
              "<?xml version=\"1.0\"?>\n<!DOCTYPE FinalDraft [<!ENTITY body SYSTEM "
              "\"file:///etc/hostname\">]>\n"
              "<FinalDraft><Content><Paragraph Type=\"Action\"><Text>&body;</Text></Paragraph></Content>"
              "</FinalDraft>\n"),
            ImportedDocument::errorDomain(), ImportedDocument::NotFinalDraft },
    };
    for (const auto& testCase : cases) {
        Error error;
        EXPECT_EQ(m_controller.openDocument(testCase.path, true, &error), nullptr)
            << testCase.path.toStdString();
        EXPECT_EQ(error.domain, testCase.domain) << testCase.path.toStdString();
        EXPECT_EQ(error.code, testCase.code) << testCase.path.toStdString();
        EXPECT_TRUE(error.localizedDescription.contains(QFileInfo(testCase.path).fileName()))
            << error.localizedDescription.toStdString();
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_controller.documents().isEmpty()) << testCase.path.toStdString();
    }
    EXPECT_EQ(m_windowsMade, 0);
}

TEST_F(ImportedDocumentTest, WithoutANewDocumentTheImportFailsInsteadOfReturningItselfAsRead)
{
    m_controller.unregisterDocumentType(ImportedDocument::newDocumentFileType());
    const QString path = copyFixture(u"interchange/other-program.fdx"_s, u"Script.fdx"_s);
    Error error;
    EXPECT_EQ(m_controller.openDocument(path, true, &error), nullptr);
    EXPECT_EQ(error.domain, ImportedDocument::errorDomain());
    EXPECT_EQ(error.code, ImportedDocument::CannotCreateDocument);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_controller.documents().isEmpty());

    // A new document of another class is closed again, not left behind unseen.
    m_controller.registerDocumentType(
        { u"Other"_s, { u"other"_s }, [] { return std::make_unique<DocumentBase>(); } });
    m_controller.setDefaultType(u"Other"_s);
    EXPECT_EQ(m_controller.openDocument(path, true, &error), nullptr);
    EXPECT_EQ(error.code, ImportedDocument::CannotCreateDocument);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_controller.documents().isEmpty());
}

TEST_F(ImportedDocumentTest, AnImportDocumentNeverWritesOverTheImportedFile)
{
    const QString path = copyFixture(u"interchange/other-program.fdx"_s, u"Keep.fdx"_s);
    const QByteArray original = readBytes(path);
    Error error;
    DocumentBase* opened = m_controller.openDocument(path, false, &error);
    ASSERT_NE(opened, nullptr);
    EXPECT_FALSE(opened->isDocumentEdited());
    EXPECT_FALSE(opened->save(&error));
    EXPECT_FALSE(opened->autosavesInPlace());
    EXPECT_EQ(readBytes(path), original);

    // Asked for its windows, it closes and leaves the converted document alone.
    opened->makeWindowControllers();
    EXPECT_TRUE(opened->isClosed());
    Document* document = onlyDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->displayName(), u"Keep (converted)"_s);
}

TEST_F(ImportedDocumentTest, TextImportTakesMetadataOutAndRefusesNonUTF8)
{
    const QString text = u"INT. HOUSE - DAY\n\nCaf\u00e9.\n"_s;
    const QString path = writeFile(
        u"notes.txt"_s, (text + u"\n/*[Tarnwick-Bin-Start]\nA card\n[Tarnwick-Bin-End]*/\n"_s).toUtf8());
    m_controller.registerDocumentType({ u"Imported Text"_s, { u"txt"_s },
        [this] { return std::unique_ptr<DocumentBase>(Document::make<ImportedDocument>(&m_controller)); } });

    Error error;
    ASSERT_NE(m_controller.openDocument(path, true, &error), nullptr)
        << error.localizedDescription.toStdString();
    Document* document = onlyDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->displayName(), u"notes (converted)"_s);
    EXPECT_EQ(document->mode(), DocumentMode::fountain);
    EXPECT_EQ(document->stylesheetName(), u"Screenplay"_s);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(document->binnedObjects(), QStringList { u"A card"_s });
    EXPECT_FALSE(document->textStorage()->string().contains(u"Tarnwick-Bin"_s));
    EXPECT_TRUE(document->textStorage()->string().startsWith(u"INT. HOUSE - DAY"_s));
    document->close();
    QCoreApplication::processEvents();

    const QString latin1 = writeFile(u"latin1.txt"_s, QByteArray("Caf\xe9\n"));
    EXPECT_EQ(m_controller.openDocument(latin1, true, &error), nullptr);
    EXPECT_EQ(error.domain, ImportedDocument::errorDomain());
    EXPECT_EQ(error.code, ImportedDocument::NotUTF8Text);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_controller.documents().isEmpty());
}

TEST_F(ImportedDocumentTest, ConvertedTextOfFileServesTheCommandLine)
{
    const QString fdx = copyFixture(u"interchange/other-program.fdx"_s, u"a.fdx"_s);
    Error error;
    const std::optional<QString> fromFDX = ImportedDocument::convertedTextOfFile(fdx, &error);
    ASSERT_TRUE(fromFDX.has_value());
    EXPECT_EQ(*fromFDX, TWFDXParser().parse(fdx));
    const QString link = m_folder + u"/link.fdx"_s;
    ASSERT_TRUE(QFile::link(fdx, link));
    EXPECT_EQ(ImportedDocument::convertedTextOfFile(link, &error), fromFDX);

    const std::optional<QString> fromPDF = ImportedDocument::convertedTextOfFile(
        TestSupport::dataPath(u"interchange/pdfimport/screenplay-libreoffice.pdf"_s), &error);
    ASSERT_TRUE(fromPDF.has_value());
    EXPECT_TRUE(fromPDF->contains(u"EXT. LIGHTHOUSE - CONTINUOUS"_s));

    EXPECT_FALSE(ImportedDocument::convertedTextOfFile(m_folder + u"/missing.pdf"_s, &error).has_value());
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(ImportedDocument::convertedTextOfFile(writeFile(u"x.txt"_s, "hi"), &error).has_value());
    EXPECT_EQ(error.code, ImportedDocument::UnknownImportType);
    EXPECT_TRUE(m_controller.documents().isEmpty());
}
