/*
 * Checks what a drop onto the editor turns into: links for URLs, asset references for images,
 * include directives for documents and plain paths for other files. The fixture tests write real
 * files into a temporary folder and hand their URLs to a handler bound to a document. Results show
 * in two places, the strings to paste and the document's own assets and includes, and a directive
 * is only of use if it names the entry that was stored. Names already taken in the document decide
 * the next free one, so the order of drops within a test matters.
 */
#include "text/model/EditorDropHandler.h"

#include "documents/Document.h"
#include "platform/Bookmark.h"
#include "platform/FileWrapper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tw;
using namespace Qt::StringLiterals;

namespace EditorDropHandlerTests {

TEST(EditorDropHandlerTest, DroppedStringsBecomeLinksNamedAfterTheirHost)
{
    const struct {
        QString dropped;
        QString inserted;
    } cases[] = {
        { u"https://www.example.com/page?q=1"_s, u"[example](https://www.example.com/page?q=1)"_s },
        { u"http://example.com"_s, u"[example](http://example.com)"_s },
        { u"https://example.com:8443/a/b"_s, u"[example](https://example.com:8443/a/b)"_s },
        // A single-label host names the link after the whole string.
        { u"http://localhost:8080/notes"_s, u"[http://localhost:8080/notes](http://localhost:8080/notes)"_s },
        // Under a two-label country suffix the name is the suffix's first label.
        { u"https://example.co.uk/x"_s, u"[co](https://example.co.uk/x)"_s },
        // Not "http" at the start (the comparison is case-sensitive), or not a URL: unchanged.
        { u"HTTPS://WWW.EXAMPLE.COM"_s, u"HTTPS://WWW.EXAMPLE.COM"_s },
        { u"http://exa mple.com"_s, u"http://exa mple.com"_s },
        { u"[a link](https://example.com)"_s, u"[a link](https://example.com)"_s },
        { u"![picture](assets/p.png)"_s, u"![picture](assets/p.png)"_s },
        { u"just words"_s, u"just words"_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorDropHandler::textForDroppedString(c.dropped), c.inserted) << c.dropped.toStdString();
}

class EditorDropFilesTest : public ::testing::Test {
protected:
    // Writes a file into the temporary folder and returns its URL. The QFile closes, and so
    // flushes, when it goes out of scope, so the contents are on disk before a handler reads them.
    // A name with a subfolder needs that folder to exist already, as opening a file creates none.
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
    QUrl file(const QString& name, const QByteArray& contents = "data")
    {
        const QString path = folder.filePath(name);
        QFile output(path);
        EXPECT_TRUE(output.open(QIODevice::WriteOnly));
        output.write(contents);
        return QUrl::fromLocalFile(path);
    }

    QTemporaryDir folder;
    std::unique_ptr<Document> document = Document::make();
};

TEST_F(EditorDropFilesTest, AnImageIsStoredUnderAFreeNameInTheAssets)
{
    FileWrapper assets = FileWrapper::directory({}, u"assets"_s);
    // Takes the name the dropped photo would get. Stored names lose their parentheses, so "My
    // Photo (1).PNG" becomes "My Photo 1.PNG"; that is in use, so the number 2 goes in before the
    // extension. The link text keeps the original name with its parentheses.
    assets.addRegularFile("older", u"My Photo 1.PNG"_s);
    document->setAssets(assets);
    EditorDropHandler handler(document.get(), true);
    QStringList pasted;
    handler.includeFile(file(u"My Photo (1).PNG"_s, "new picture"), pasted);
    EXPECT_EQ(pasted, QStringList { u"![My Photo (1)](assets/My Photo 1 2.PNG)"_s });
    ASSERT_TRUE(document->assets().has_value());
    EXPECT_EQ(document->assets()->fileWrapper(u"My Photo 1 2.PNG"_s).regularFileContents(), "new picture");
    EXPECT_EQ(document->assets()->fileWrapper(u"My Photo 1.PNG"_s).regularFileContents(), "older");

    // A third copy of the same name takes the next number.
    handler.includeFile(file(u"My Photo (1).PNG"_s), pasted);
    // The list is appended to, not replaced, so the new reference is its last entry.
    EXPECT_EQ(pasted.constLast(), u"![My Photo (1)](assets/My Photo 1 3.PNG)"_s);
}

TEST_F(EditorDropFilesTest, AnUnreadableImageOrNoDocumentStoresNothingButStillRefersToTheFile)
{
    EditorDropHandler handler(document.get(), true);
    QStringList pasted;
    // This file is never written, so reading it fails.
    handler.includeFile(QUrl::fromLocalFile(folder.filePath(u"gone.png"_s)), pasted);
    EXPECT_EQ(pasted, QStringList { u"![gone](assets/gone.png)"_s });
    // The empty assets folder made for the copy stays.
    ASSERT_TRUE(document->assets().has_value());
    EXPECT_TRUE(document->assets()->fileWrappers().isEmpty());

    EditorDropHandler withoutDocument(nullptr, true);
    pasted.clear();
    // With no document there are no assets to store into, and the reference keeps the file's own
    // name, parentheses included.
    withoutDocument.includeFile(file(u"pic (2).jpg"_s), pasted);
    EXPECT_EQ(pasted, QStringList { u"![pic (2)](assets/pic (2).jpg)"_s });
}

TEST_F(EditorDropFilesTest, DocumentsBecomeIncludesAndOtherFilesTheirPaths)
{
    EditorDropHandler handler(document.get(), true);
    QStringList pasted;
    const QUrl chapter = file(u"Chapter 2.fountain"_s);
    handler.includeFile(chapter, pasted);
    const QUrl notes = file(u"notes.rtf"_s);
    handler.includeFile(notes, pasted);
    // The upper-case extension shows that the kind of file is recognised whatever its case, while
    // the directive keeps the name as it was.
    handler.includeFile(file(u"Report.PDF"_s), pasted);
    EXPECT_EQ(pasted,
        (QStringList {
            u"{{INCLUDE: Chapter 2.fountain}}"_s, notes.toLocalFile(), u"{{INCLUDE: Report.PDF}}"_s }));
    ASSERT_TRUE(document->includes().contains(u"Chapter 2.fountain"_s));
    // The include is held as a bookmark under the name used in the directive; resolving it must
    // lead back to the dropped file.
    const std::optional<QUrl> resolved
        = Bookmark::resolve(document->includes().value(u"Chapter 2.fountain"_s));
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->toLocalFile(), chapter.toLocalFile());
}

// A dropped document whose name is already included: the same file keeps its one entry, a
// different file of that name is stored under a free name and the directive names that entry.
// (A different file used to take over the entry silently, so the existing directive switched files.)
TEST_F(EditorDropFilesTest, ADifferentFileOfAnIncludedNameGetsAFreeName)
{
    // The subfolders let three files share the name Chapter.md, and must exist before file() can
    // write into them.
    QDir(folder.path()).mkpath(u"other"_s);
    QDir(folder.path()).mkpath(u"third"_s);
    const QUrl chapter = file(u"Chapter.md"_s);
    const QUrl otherChapter = file(u"other/Chapter.md"_s);
    const QUrl thirdChapter = file(u"third/Chapter.md"_s);
    const QUrl notes = file(u"Notes.MD"_s);
    const struct {
        QUrl dropped;
        QString directive;
        QString key;
    } drops[] = {
        { chapter, u"{{INCLUDE: Chapter.md}}"_s, u"Chapter.md"_s },
        { chapter, u"{{INCLUDE: Chapter.md}}"_s, u"Chapter.md"_s },
        { otherChapter, u"{{INCLUDE: Chapter 2.md}}"_s, u"Chapter 2.md"_s },
        { otherChapter, u"{{INCLUDE: Chapter 2.md}}"_s, u"Chapter 2.md"_s },
        { thirdChapter, u"{{INCLUDE: Chapter 3.md}}"_s, u"Chapter 3.md"_s },
        // The extension keeps its case.
        { notes, u"{{INCLUDE: Notes.MD}}"_s, u"Notes.MD"_s },
    };
    // One handler and one document serve all the rows, so each drop meets the entries left by
    // those before it. The repeated otherChapter row must find its entry "Chapter 2.md" again
    // instead of taking number 3, which is still free for thirdChapter.
    EditorDropHandler handler(document.get(), true);
    for (const auto& drop : drops) {
        SCOPED_TRACE(drop.dropped.toLocalFile().toStdString());
        QStringList pasted;
        handler.includeFile(drop.dropped, pasted);
        EXPECT_EQ(pasted, QStringList { drop.directive });
        const std::optional<QUrl> resolved = Bookmark::resolve(document->includes().value(drop.key));
        ASSERT_TRUE(resolved.has_value());
        EXPECT_EQ(resolved->toLocalFile(), drop.dropped.toLocalFile());
    }
    // Six drops leave four entries. The keys come sorted, not in the order of the drops: a space
    // sorts before a dot, so "Chapter 2.md" precedes "Chapter.md".
    EXPECT_EQ(document->includes().keys(),
        (QStringList { u"Chapter 2.md"_s, u"Chapter 3.md"_s, u"Chapter.md"_s, u"Notes.MD"_s }));
}

TEST_F(EditorDropFilesTest, ADropCollectsItsItemsInOrder)
{
    EditorDropHandler handler(document.get(), true);
    EditorDropHandler::Item both;
    // An item that offers both text and a file yields two strings, the text's first.
    both.text = u"https://www.example.org"_s;
    both.fileURL = file(u"a.txt"_s);
    EditorDropHandler::Item image;
    image.fileURL = file(u"b.gif"_s);
    EditorDropHandler::Item other;
    other.fileURL = file(u"c.odt"_s);
    const EditorDropHandler::Result result = handler.handleDrop({ both, image, other });
    EXPECT_EQ(result.outcome, EditorDropHandler::Outcome::ReplaceContent);
    EXPECT_EQ(result.pastedContent,
        (QStringList { u"[example](https://www.example.org)"_s, u"{{INCLUDE: a.txt}}"_s,
            u"![b](assets/b.gif)"_s, other.fileURL->toLocalFile() }));
}

TEST_F(EditorDropFilesTest, LinkTextEndsTheDrop)
{
    EditorDropHandler handler(document.get(), true);
    EditorDropHandler::Item first;
    first.text = u"some words"_s;
    EditorDropHandler::Item link;
    link.link = QByteArray("[Site](https://example.com)");
    link.text = u"ignored"_s;
    EditorDropHandler::Item later;
    later.fileURL = file(u"later.md"_s);
    // The link's own text replaces the whole result: the words collected from the first item are
    // dropped, the link item's plain text is not used, and the item after it is not reached, so
    // its file is not included.
    const EditorDropHandler::Result result = handler.handleDrop({ first, link, later });
    EXPECT_EQ(result.outcome, EditorDropHandler::Outcome::ReplaceContent);
    EXPECT_EQ(result.pastedContent, QStringList { u"[Site](https://example.com)"_s });
    EXPECT_FALSE(document->includes().contains(u"later.md"_s));

    // Link bytes that are not UTF-8 are no link; the item's text is used.
    link.link = QByteArray("\xff\xfe", 2);
    EXPECT_EQ(handler.handleDrop({ link }).pastedContent, QStringList { u"ignored"_s });
}

TEST_F(EditorDropFilesTest, WithoutIncludesEveryOfferedItemIsRefusedAndNothingIsStored)
{
    EditorDropHandler handler(document.get(), false);
    EditorDropHandler::Item text;
    text.text = u"words"_s;
    EditorDropHandler::Item link;
    link.link = QByteArray("link");
    EditorDropHandler::Item chapter;
    chapter.fileURL = file(u"Chapter.fountain"_s);
    EditorDropHandler::Item image;
    image.fileURL = file(u"p.png"_s);
    // Each kind of item is dropped alone, so that a refusal cannot be owed to another item in the
    // same drop. The files do exist, so it is not owed to a failed read either.
    for (const EditorDropHandler::Item& item : { text, link, chapter, image }) {
        const EditorDropHandler::Result result = handler.handleDrop({ item });
        EXPECT_EQ(result.outcome, EditorDropHandler::Outcome::Refuse);
        EXPECT_TRUE(result.pastedContent.isEmpty());
    }
    EXPECT_TRUE(document->includes().isEmpty());
    EXPECT_FALSE(document->assets().has_value());
    // A drop that offers none of them reaches the standard drop unchanged.
    EXPECT_EQ(
        handler.handleDrop({ EditorDropHandler::Item() }).outcome, EditorDropHandler::Outcome::StandardDrop);
    EXPECT_EQ(handler.handleDrop({}).outcome, EditorDropHandler::Outcome::StandardDrop);
}

} // namespace EditorDropHandlerTests
