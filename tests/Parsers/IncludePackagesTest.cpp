/*
 * Checks that including a text bundle brings in both its text and its assets, whether the parse
 * runs on the main thread or on a worker. The fixture writes a real bundle to a temporary folder
 * and bookmarks it before each test; the tests then share one parse helper and one set of
 * expectations.
 */
#include "Parsers/ParsedDocument.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TextStorage.h"
#include "platform/Bookmark.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>

using namespace tw;

namespace {

class IncludePackagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        auto bundle = Document::make<TarnwickBundleDocument>();
        bundle->textStorage()->setString(QStringLiteral("EXT. BUNDLED STREET - DAY\n\nCars pass."));
        FileWrapper assets = FileWrapper::directory({}, QStringLiteral("assets"));
        assets.addRegularFile("png bytes", QStringLiteral("photo.png"));
        bundle->setAssets(assets);
        const QString path = m_folder.filePath(QStringLiteral("Part.textbundle"));
        Error error;
        // A fatal failure in SetUp keeps the test body from running, so no test parses without a
        // bundle on disk.
        ASSERT_TRUE(bundle->writeToPath(path, QStringLiteral("TextBundle"), &error))
            << error.localizedDescription.toStdString();
        m_includes.insert(
            QStringLiteral("Part.textbundle"), Bookmark::create(QUrl::fromLocalFile(path)).value());
    }

    void parse(ParsedDocument& document)
    {
        document.type = ParsedDocumentType::fountain;
        document.includes = m_includes;
        document.parse(AttributedString(QStringLiteral("INT. HOUSE\n\n{{include: Part.textbundle}}\n")));
    }

    static void expectBundleIncluded(const ParsedDocument& document)
    {
        EXPECT_FALSE(document.errorMessage);
        ASSERT_EQ(document.includedAssets.size(), 1);
        EXPECT_EQ(
            document.includedAssets.first().fileWrapper(QStringLiteral("photo.png")).regularFileContents(),
            QByteArray("png bytes"));
        bool found = false;
        for (const ElementPtr& element : document.elements)
            found = found || element->text == u"EXT. BUNDLED STREET - DAY";
        EXPECT_TRUE(found);
    }

    // Deletes the folder along with the fixture, so the bundle lasts for one test.
    QTemporaryDir m_folder;
    QMap<QString, QByteArray> m_includes;
};

} // namespace

TEST_F(IncludePackagesTest, BundleTextAndAssetsAreIncluded)
{
    ParsedDocument document;
    parse(document);
    expectBundleIncluded(document);
}

// Document objects live on the main thread: a parse on a worker has the bundle opened there and
// waits for it while the main thread keeps running its event loop.
TEST_F(IncludePackagesTest, WorkerThreadParsesHaveTheBundleOpenedOnTheMainThread)
{
    ParsedDocument document;
    // Written by the worker and polled by the main thread, hence atomic.
    std::atomic<bool> finished = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        parse(document);
        finished = true;
    }));
    worker->start();
    // Keeps handling events while it polls, for up to 20 seconds. Blocking here instead would
    // leave the worker waiting for a bundle that the main thread never gets to open.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 20000));
    // Joins the worker before the document is read on this thread.
    worker->wait();
    expectBundleIncluded(document);
}
