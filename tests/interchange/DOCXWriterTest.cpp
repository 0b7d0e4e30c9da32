/*
 * Writes small documents to .docx packages in a temporary home and reads them back, either with
 * the command-line unzip or through the helpers that list, extract and parse zip entries. The
 * checks cover the package's parts and their fixed bytes, the relationships between them, the
 * paragraphs made from elements, and how a write treats the file system around it. Most tests
 * build their writer through one shared helper. The last test exercises the zip layer directly,
 * without a document.
 */
#include "InterchangeTestSupport.h"

#include "Parsers/Element.h"
#include "Parsers/ParsedDocument.h"
#include "interchange/DOCXDocumentWriter.h"
#include "interchange/DOCXWriter.h"
#include "interchange/InterchangeExport.h"
#include "interchange/ZipArchiveWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

using namespace tw;

using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

namespace {

// The name and version given here come back in meta.xml as "TarnwickOOXMLWriter/1", so a change to
// either also changes the generator check below.
DOCXWriter exportWriter(const std::shared_ptr<const ParsedDocument>& document)
{
    return DOCXWriter(u"TarnwickOOXMLWriter"_s, 1, document);
}

// Every file below `folder`, relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Hidden files are included so that a leftover dot-file would show up in the comparison too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, and callers compare whole lists, so the result has to be
    // sorted.
    files.sort();
    return files;
}

} // namespace

TEST(DOCXWriterTest, PackageHasExactlyTheEightPartsWithTheFixedLengths)
{
    const QString path = TestSupport::temporaryHome() + u"/parts.docx"_s;
    ASSERT_TRUE(
        exportWriter(documentWith({ element(ElementType::action, u"Hello"_s) })).write(path).isNull());

    QStringList names = zipEntryNames(path);
    // Archive order is not checked here. Sorting is by character code, which puts "[" before "_"
    // and both before the lower-case names.
    names.sort();
    EXPECT_EQ(names,
        QStringList({ u"[Content_Types].xml"_s, u"_rels/.rels"_s, u"docProps/app.xml"_s,
            u"docProps/core.xml"_s, u"docProps/meta.xml"_s, u"word/_rels/document.xml.rels"_s,
            u"word/document.xml"_s, u"word/theme/theme1.xml"_s }));
    // unzip -t extracts every entry in memory and checks its CRC, so an independent reader has to
    // accept the archive as well as our own helpers.
    EXPECT_EQ(run(u"unzip"_s, { u"-tq"_s, path }).exitCode, 0);

    // Lengths are in bytes. word/document.xml and docProps/meta.xml are left out because their
    // content depends on the document and on the generator name. The literal numbers matter:
    // comparing with fixedPart() alone would still pass if the writer's own constant changed.
    const QList<QPair<QString, int>> fixedLengths = { { u"[Content_Types].xml"_s, 1605 },
        { u"_rels/.rels"_s, 733 }, { u"word/_rels/document.xml.rels"_s, 427 }, { u"docProps/app.xml"_s, 230 },
        { u"docProps/core.xml"_s, 363 }, { u"word/theme/theme1.xml"_s, 4390 } };
    for (const auto& [name, length] : fixedLengths) {
        const QByteArray part = zipEntry(path, name);
        EXPECT_EQ(part.size(), length) << qPrintable(name);
        EXPECT_EQ(part, DOCXWriter::fixedPart(name)) << qPrintable(name);
        EXPECT_TRUE(part.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><"))
            << qPrintable(name);
        EXPECT_FALSE(part.contains('\n')) << qPrintable(name);
    }
    for (const QString& name : names) {
        QByteArray errors;
        EXPECT_TRUE(isWellFormedXML(zipEntry(path, name), &errors)) << qPrintable(name) << errors.constData();
    }
}

TEST(DOCXWriterTest, RelationshipsPointAtPartsThatExist)
{
    const QString path = TestSupport::temporaryHome() + u"/rels.docx"_s;
    ASSERT_TRUE(exportWriter(documentWith({})).write(path).isNull());
    const QStringList names = zipEntryNames(path);

    const XMLNodePtr packageRels = readXMLTree(zipEntry(path, u"_rels/.rels"_s));
    ASSERT_TRUE(packageRels);
    QStringList ids;
    for (const XMLNodePtr& relationship : packageRels->elementsNamed(u"Relationship"_s)) {
        const QString target = relationship->attribute(u"Target"_s);
        ids << relationship->attribute(u"Id"_s);
        if (relationship->attribute(u"Type"_s).endsWith(u"/officeDocument"_s)) {
            EXPECT_EQ(target, u"word/document.xml");
        }
        if (target != u"docProps/thumbnail.jpeg") {
            EXPECT_TRUE(names.contains(target)) << qPrintable(target);
        }
    }
    // The ids are compared in the order they were read, not sorted, so reordering the
    // relationships fails here.
    EXPECT_EQ(ids, QStringList({ u"rId3"_s, u"rId4"_s, u"rId1"_s, u"rId2"_s }));

    const XMLNodePtr documentRels = readXMLTree(zipEntry(path, u"word/_rels/document.xml.rels"_s));
    ASSERT_TRUE(documentRels);
    for (const XMLNodePtr& relationship : documentRels->elementsNamed(u"Relationship"_s)) {
        // Targets in this part are relative to the word folder, unlike those in _rels/.rels, which
        // start at the package root. A target of "theme/theme1.xml" becomes
        // "word/theme/theme1.xml", the form the entry names have.
        const QString target = QDir::cleanPath(u"word/"_s + relationship->attribute(u"Target"_s));
        EXPECT_TRUE(names.contains(target)) << qPrintable(target);
    }
}

TEST(DOCXWriterTest, OneTrimmedParagraphPerElement)
{
    const auto document = documentWith({ element(ElementType::action, u"  He waits.  \n"_s),
        element(ElementType::sectionHeader, u" Act One "_s), element(ElementType::dialogue, u"**loud**"_s),
        element(ElementType::pageBreak, u"==="_s), element(ElementType::paragraphBreak, u" "_s),
        element(ElementType::action, u"a < b & c\u0001"_s) });
    DOCXDocumentWriter writer;
    writer.addElements(document->elements);
    const QByteArray data = writer.xmlData();
    // The document part declares standalone="no", where the fixed parts say "yes".
    EXPECT_TRUE(data.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?><w:document "));
    EXPECT_TRUE(isWellFormedXML(data));

    const XMLNodePtr root = readXMLTree(data);
    ASSERT_TRUE(root);
    // Namespace declarations count as attributes here, as the lookup of xmlns:w on the next line
    // shows.
    EXPECT_EQ(root->attributes().size(), 7);
    EXPECT_EQ(root->attribute(u"xmlns:w"_s), u"http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    const XMLNodePtr body = root->elementsNamed(u"w:body"_s).value(0);
    ASSERT_TRUE(body);
    QStringList paragraphs;
    for (const XMLNodePtr& paragraph : body->children()) {
        const XMLNodePtr text = paragraph->elementsNamed(u"w:r"_s).value(0)->elementsNamed(u"w:t"_s).value(0);
        // Folding the xml:space flag into the string lets one list comparison check flag, text and
        // paragraph order together.
        paragraphs << (text->hasAttribute(u"xml:space"_s) ? u"preserve|"_s : u"|"_s) + text->stringValue();
    }
    // Six elements give six paragraphs, page and paragraph breaks included. The section header is
    // the exception to trimming: it keeps both spaces and carries no xml:space. The lone space of
    // the paragraph break trims to an empty text that still gets its paragraph. Fountain asterisks
    // stay literal, and U+0001, which XML 1.0 does not allow, is dropped.
    EXPECT_EQ(paragraphs,
        QStringList({ u"preserve|He waits."_s, u"| Act One "_s, u"preserve|**loud**"_s, u"preserve|==="_s,
            u"preserve|"_s, u"preserve|a < b & c"_s }));
}

TEST(DOCXWriterTest, EmptyDocumentHasAnEmptyBodyAndTheGeneratorNote)
{
    const DOCXWriter writer = exportWriter(documentWith({}));
    const QList<ZipArchiveWriter::Entry> parts = writer.packageParts();
    ASSERT_EQ(parts.size(), 8);
    // Relies on the document part being first in packageParts().
    const XMLNodePtr document = readXMLTree(parts.at(0).second);
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->elementsNamed(u"w:body"_s).value(0)->children().isEmpty());

    const XMLNodePtr meta = readXMLTree(writer.metaFileWrapper().regularFileContents());
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->name(), u"meta");
    EXPECT_EQ(meta->elementsNamed(u"generator"_s).value(0)->stringValue(), u"TarnwickOOXMLWriter/1");
    EXPECT_EQ(writer.metaFileWrapper().preferredFilename(), u"meta.xml");
    EXPECT_EQ(DOCXWriter::documentWrapper(ParsedDocument()).preferredFilename(), u"document.xml");
}

TEST(DOCXWriterTest, ExportParsesByFileTypeName)
{
    ExportSource source;
    source.text = u"# Heading\n\nINT. HOUSE - DAY\n"_s;
    source.fileTypeName = u"Markdown"_s;
    EXPECT_EQ(InterchangeExport::docxWriter(source)->parsedDocument()->type, ParsedDocumentType::markdown);
    source.fileTypeName = u"Fountain"_s;
    EXPECT_EQ(InterchangeExport::docxWriter(source)->parsedDocument()->type, ParsedDocumentType::fountain);
    source.fileTypeName = u"TextBundle"_s;
    // The mode says Fountain, yet the result must be raw: the file type name decides how the text
    // is parsed, not the mode.
    source.mode = DocumentMode::fountain;
    EXPECT_EQ(InterchangeExport::docxWriter(source)->parsedDocument()->type, ParsedDocumentType::raw);
}

// The package used to be staged in files under the caches folder that were never removed.
TEST(DOCXWriterTest, WritingLeavesNothingBehind)
{
    const QString home = TestSupport::temporaryHome();
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // The caches folder may already hold files of other origin, so it is compared with its state
    // before the write instead of being expected empty.
    const QStringList cachesBefore = filesBelow(caches);
    ASSERT_TRUE(QDir().mkpath(home + u"/out"_s));
    ASSERT_TRUE(exportWriter(documentWith({ element(ElementType::action, u"x"_s) }))
                    .write(home + u"/out/a.docx"_s)
                    .isNull());

    EXPECT_EQ(filesBelow(caches), cachesBefore);
    EXPECT_EQ(filesBelow(home + u"/out"_s), QStringList { u"a.docx"_s });
}

// A failed write used to end silently.
TEST(DOCXWriterTest, FailedWriteIsReported)
{
    const QString home = TestSupport::temporaryHome();
    const DOCXWriter writer = exportWriter(documentWith({ element(ElementType::action, u"x"_s) }));

    EXPECT_FALSE(writer.write(home + u"/missing/folder/a.docx"_s).isNull());
    // A failed write must not create the missing parent folders either.
    EXPECT_FALSE(QFileInfo::exists(home + u"/missing"_s));

    const QString folder = home + u"/a-folder.docx"_s;
    // The subfolder makes the target a folder with content, so the last check would notice if the
    // write had removed or replaced it.
    ASSERT_TRUE(QDir().mkpath(folder + u"/inside"_s));
    EXPECT_FALSE(writer.write(folder).isNull());
    EXPECT_TRUE(QFileInfo(folder + u"/inside"_s).isDir());
}

TEST(DOCXWriterTest, WriteReplacesAnExistingFileWhole)
{
    const QString path = TestSupport::temporaryHome() + u"/replace.docx"_s;
    // The old file is far longer than the new package. If it were overwritten without being cut,
    // the remaining bytes would hide the end record that zip readers look for near the end of the
    // file.
    ASSERT_TRUE(writeFile(path, QByteArray(100000, 'x')));
    ASSERT_TRUE(exportWriter(documentWith({})).write(path).isNull());
    EXPECT_EQ(run(u"unzip"_s, { u"-tq"_s, path }).exitCode, 0);
    EXPECT_EQ(zipEntryNames(path).size(), 8);
}

TEST(ZipArchiveWriterTest, RejectsUnsafeOrRepeatedEntryNames)
{
    for (const QString& name : { u""_s, u"/abs.xml"_s, u"../up.xml"_s, u"a/../b.xml"_s, u"a//b.xml"_s,
             u"a\\b.xml"_s, u"dir/"_s, u"./a.xml"_s }) {
        // A fresh Error for each name, so that a code left by an earlier name cannot satisfy the
        // check.
        Error error;
        EXPECT_FALSE(ZipArchiveWriter::archiveData({ { name, "x" } }, &error).has_value())
            << qPrintable(name);
        EXPECT_EQ(error.code, ZipArchiveWriter::InvalidEntryName) << qPrintable(name);
    }
    Error error;
    EXPECT_FALSE(
        ZipArchiveWriter::archiveData({ { u"a.xml"_s, "1" }, { u"a.xml"_s, "2" } }, &error).has_value());

    // No entries at all is valid input: the result is an archive that lists nothing, not a
    // failure.
    const std::optional<QByteArray> empty = ZipArchiveWriter::archiveData({});
    ASSERT_TRUE(empty.has_value());
    const QString path = TestSupport::temporaryHome() + u"/empty.zip"_s;
    ASSERT_TRUE(writeFile(path, *empty));
    EXPECT_TRUE(zipEntryNames(path).isEmpty());
}
