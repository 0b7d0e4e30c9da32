// Converting a Markdown document into a package takes the pictures it shows from beside its
// file into the package, since a package shows pictures only from its own assets.

#include "DocumentTestSupport.h"
#include "support/TestFiles.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/PackagePictures.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace DocumentTest;

namespace {

// The width tells the pictures apart: a different width gives different bytes, so comparing bytes
// shows which file was copied.
QByteArray png(int width)
{
    return TestSupport::pngBytes(width, 10, Qt::darkMagenta);
}

// The parent folder is made first because opening a file for writing does not create it;
// "img/below (1).png" depends on this.
bool put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeBytes(path, bytes);
}

} // namespace

TEST(PackagePictures, TakesThePicturesTheMarkdownRuleShowsAndNoOthers)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(QStringLiteral("draft"));
    ASSERT_TRUE(put(folder + QStringLiteral("/beside.png"), png(11)));
    ASSERT_TRUE(put(folder + QStringLiteral("/img/below (1).png"), png(12)));
    ASSERT_TRUE(put(root.filePath(QStringLiteral("outside.png")), png(13)));
    ASSERT_TRUE(put(folder + QStringLiteral("/notes.txt"), "not a picture"));
    // Draft.md itself is not written here: takeInto() gets the text as an argument and the URL
    // tells it which folder the relative paths start from.
    const QUrl documentURL = QUrl::fromLocalFile(folder + QStringLiteral("/Draft.md"));

    // Escapes are decoded to find the file, and the asset then gets a plainer name.
    // "below%20%281%29.png" leads to "below (1).png"; its space and its two parentheses each
    // become "-", which gives "below--1-.png".
    const struct {
        QString path;
        QString becomes; // empty: stays as written
    } cases[] = {
        { QStringLiteral("beside.png"), QStringLiteral("assets/beside.png") },
        { QStringLiteral("img/below%20(1).png"), QString() }, // the ")" ends the mark-up first
        { QStringLiteral("img/below%20%281%29.png"), QStringLiteral("assets/below--1-.png") },
        { folder + QStringLiteral("/beside.png"), QStringLiteral("assets/beside.png") }, // the same file
        { QUrl::fromLocalFile(folder + QStringLiteral("/beside.png")).toString(),
            QStringLiteral("assets/beside.png") },
        { QStringLiteral("../outside.png"), QString() },
        { root.filePath(QStringLiteral("outside.png")), QString() },
        { QStringLiteral("notes.txt"), QString() },
        { QStringLiteral("missing.png"), QString() },
        { QStringLiteral("https://pictures.example/p.png"), QString() },
        { QStringLiteral("assets/kept.png"), QString() },
    };
    QString text;
    QString expected;
    // The expected text grows in step with the input, so everything around the paths, blank lines
    // included, must come back unchanged.
    for (const auto& c : cases) {
        text += QStringLiteral("![a](%1)\n\n").arg(c.path);
        expected += QStringLiteral("![a](%1)\n\n").arg(c.becomes.isEmpty() ? c.path : c.becomes);
    }
    FileWrapper assets;
    const PackagePictures::Taken taken = PackagePictures::takeInto(text, documentURL, assets);
    EXPECT_EQ(taken.text, expected);
    // Four paths are rewritten but two files are stored: three rows spell beside.png differently
    // and share one asset, and the fourth row is the picture in img.
    EXPECT_EQ(taken.replacements.size(), 4);
    ASSERT_TRUE(assets.isDirectory());
    EXPECT_EQ(assets.fileWrappers().keys(),
        (QList<QString> { QStringLiteral("below--1-.png"), QStringLiteral("beside.png") }));
    EXPECT_EQ(assets.fileWrapper(QStringLiteral("beside.png")).regularFileContents(), png(11));

    // A document never saved has no folder: nothing is taken.
    FileWrapper none;
    EXPECT_EQ(PackagePictures::takeInto(text, QUrl(), none).text, text);
    // The wrapper for the first call started out the same way and ended as a directory, so this
    // one staying as it was shows that no asset was added.
    EXPECT_FALSE(none.isDirectory());
}

TEST(PackagePictures, ConversionCarriesThePicturesAndLeavesTheOriginalFileAlone)
{
    PreferencesScope preferences;
    ServicesScope services;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DocumentController controller;
    DocumentTypes::registerPlainTextTypes(controller);
    controller.registerDocumentType(
        { QStringLiteral("Package"), { QStringLiteral("pkg") }, [] { return Document::make<Document>(); } });
    controller.setDefaultType(QStringLiteral("Package"));
    QObject windows;
    // A bare QObject stands in for a window. Its parent is the local object windows, which deletes
    // it when the test ends.
    controller.setWindowControllerFactory([&](DocumentBase&) { return new QObject(&windows); });

    ASSERT_TRUE(put(folder.filePath(QStringLiteral("map.png")), png(20)));
    const QByteArray original = "# Trip\n\n![The map](map.png)\n\n![Far](../far.png)\n";
    const QString path = folder.filePath(QStringLiteral("Trip.md"));
    ASSERT_TRUE(put(path, original));
    auto* document = qobject_cast<Document*>(controller.openDocument(path, false, nullptr));
    ASSERT_TRUE(document);
    ASSERT_EQ(document->mode(), DocumentMode::markdown);
    // This shared pointer keeps the original storage alive after the conversion has closed its
    // document, so its text can still be compared below.
    const std::shared_ptr<TextStorage> text = document->textStorage();

    document->convertToTarnwickDocument();
    ASSERT_TRUE(document->isClosed());
    Document* converted = nullptr;
    // The new document is looked up among the controller's documents by display name, which is the
    // old base name "Trip" with " (converted)" added.
    for (DocumentBase* candidate : controller.documents()) {
        if (candidate->displayName() == QStringLiteral("Trip (converted)"))
            converted = qobject_cast<Document*>(candidate);
    }
    ASSERT_TRUE(converted && converted->textStorage());
    EXPECT_NE(converted->textStorage(), text);
    // map.png lies beside Trip.md and now points into assets; "../far.png" leads out of the folder
    // and stays as written.
    EXPECT_EQ(converted->textStorage()->string(),
        QStringLiteral("# Trip\n\n![The map](assets/map.png)\n\n![Far](../far.png)\n"));
    // Only the package's text points at its assets.
    EXPECT_EQ(text->string(), QString::fromUtf8(original));
    ASSERT_TRUE(converted->assets());
    EXPECT_EQ(converted->assets()->fileWrapper(QStringLiteral("map.png")).regularFileContents(), png(20));
    // The file is read again from disk, since an unchanged text storage alone would not show that
    // the file was left as it was.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
}
