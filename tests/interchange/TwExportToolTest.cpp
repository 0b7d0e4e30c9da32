#include "InterchangeTestSupport.h"

#include "interchange/HTMLConverter.h"
#include "interchange/InterchangeExport.h"
#include "interchange/TWFDXWriter.h"
#include "pdf/BuildPDFOperation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tw;

using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

namespace {

QString toolPath()
{
    return TestSupport::toolPath(u"tw-export"_s);
}

ProcessResult runTool(const QStringList& arguments)
{
    return run(toolPath(), arguments, QByteArray(), 120000);
}

// What a reader of the exported file sees of its text: a DOCX's body, any other file whole.
QByteArray exportedText(const QString& path)
{
    return path.endsWith(u".docx"_s) ? zipEntry(path, u"word/document.xml"_s) : readFile(path);
}

} // namespace

TEST(TwExportToolTest, WritesEveryFormatByExtension)
{
    if (!QFileInfo::exists(toolPath()))
        GTEST_SKIP() << "tw-export is not built";
    const QString input = TestSupport::dataPath(u"interchange/roundtrip.fountain"_s);
    const QString folder = TestSupport::temporaryHome() + u"/tw-export"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString text = readFixture(u"roundtrip.fountain"_s);

    for (const QString& extension : { u"fdx"_s, u"html"_s, u"docx"_s, u"rtf"_s, u"txt"_s }) {
        const QString output = folder + u"/out."_s + extension;
        const ProcessResult result = runTool({ input, output });
        EXPECT_EQ(result.exitCode, 0) << qPrintable(extension) << result.errors.constData();
        EXPECT_TRUE(QFileInfo(output).size() > 0) << qPrintable(extension);
    }
    EXPECT_EQ(readFile(folder + u"/out.txt"_s), text.toUtf8());
    EXPECT_EQ(readFile(folder + u"/out.fdx"_s), TWFDXWriter::fdxDataForFountainText(text));
    EXPECT_EQ(readFile(folder + u"/out.html"_s), HTMLConverter::htmlPage(text).toUtf8());
    EXPECT_EQ(zipEntryNames(folder + u"/out.docx"_s).size(), 8);
    EXPECT_TRUE(readFile(folder + u"/out.rtf"_s).contains("\\paperw12240\\paperh15840"));

    // An FDX input is imported first.
    const ProcessResult back = runTool({ folder + u"/out.fdx"_s, folder + u"/back.fountain"_s });
    EXPECT_EQ(back.exitCode, 0);
    EXPECT_TRUE(readFile(folder + u"/back.fountain"_s).contains("INT. KEEPER'S COTTAGE - NIGHT"));

    const ProcessResult a4 = runTool({ input, folder + u"/a4.rtf"_s, u"--paper"_s, u"595x842"_s });
    EXPECT_EQ(a4.exitCode, 0);
    EXPECT_TRUE(readFile(folder + u"/a4.rtf"_s).contains("\\paperw11900\\paperh16840"));
}

// FILE is opened as the window opens a document of its kind, so a package's bytes never reach
// an export as text, and a stylesheet named with --template reads the text in its own mode: in
// Essay (unformatted), the note definitions a Markdown text keeps apart are printed as text, as
// the PDF of that stylesheet prints them.
TEST(TwExportToolTest, ExportsEveryKindOfDocumentAsTheWindowReadsIt)
{
    const QString convert = TestSupport::toolPath(u"tw-convert"_s);
    if (!QFileInfo::exists(toolPath()) || !QFileInfo::exists(convert))
        GTEST_SKIP() << "tw-export or tw-convert is not built";
    const QString folder = TestSupport::temporaryHome() + u"/tw-export-kinds"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(folder + u"/barn.fountain"_s,
        "INT. BARN - DAY\n\nHenrietta feeds the goats.\n\nHENRIETTA\nEat up, Clover.\n"));
    QFile::remove(folder + u"/barn.spmd"_s);
    ASSERT_TRUE(QFile::copy(folder + u"/barn.fountain"_s, folder + u"/barn.spmd"_s));
    ASSERT_TRUE(writeFile(folder + u"/harvest.md"_s,
        "# Harvest\n\nThe orchard ripens early.[^1]\n\n[^1]: Apples before pears this year.\n"));
    for (const QString& name : { u"barn"_s, u"harvest"_s }) {
        const QString source = folder + u'/' + name + (name == u"barn" ? u".fountain"_s : u".md"_s);
        for (const QString& package : { u".tarnwick"_s, u".textbundle"_s }) {
            const ProcessResult made
                = run(convert, { source, folder + u'/' + name + package }, QByteArray(), 120000);
            ASSERT_EQ(made.exitCode, 0) << made.errors.constData();
        }
    }

    // A link is opened as the file it points to, whatever its own name says.
    QFile::remove(folder + u"/harvest-link.fountain"_s);
    ASSERT_TRUE(QFile::link(folder + u"/harvest.md"_s, folder + u"/harvest-link.fountain"_s));

    struct Row {
        QString input;
        QStringList options;
        QByteArray words;
        // Text that must be in the RTF and the DOCX too; empty for none.
        QByteArray printed;
        // A file whose export this one's must equal; empty for none.
        QString sameAs;
    };
    const Row rows[] = {
        { u"barn.fountain"_s, {}, "Henrietta feeds the goats", {}, {} },
        { u"barn.spmd"_s, {}, "Henrietta feeds the goats", {}, {} },
        { u"barn.tarnwick"_s, {}, "Henrietta feeds the goats", {}, {} },
        { u"barn.textbundle"_s, {}, "Henrietta feeds the goats", {}, {} },
        // As a shell completes a folder's name.
        { u"barn.textbundle/"_s, {}, "Henrietta feeds the goats", {}, {} },
        { u"harvest.md"_s, {}, "The orchard ripens early", {}, {} },
        { u"harvest.tarnwick"_s, {}, "The orchard ripens early", {}, {} },
        { u"harvest.textbundle"_s, {}, "The orchard ripens early", {}, {} },
        { u"harvest.md"_s, { u"--template"_s, u"Essay"_s }, "The orchard ripens early",
            "Apples before pears this year", {} },
        { u"harvest.tarnwick"_s, { u"--template"_s, u"Essay"_s }, "The orchard ripens early",
            "Apples before pears this year", {} },
        { u"harvest-link.fountain"_s, {}, "The orchard ripens early", {}, u"harvest.md"_s },
    };
    for (const Row& row : rows) {
        for (const QString& extension : { u"fdx"_s, u"rtf"_s, u"docx"_s, u"html"_s, u"txt"_s }) {
            const QString output = folder + u"/out."_s + extension;
            QFile::remove(output);
            const ProcessResult result
                = runTool(QStringList { folder + u'/' + row.input, output } + row.options);
            const std::string label
                = (row.input + u' ' + row.options.join(u' ') + u" -> "_s + extension).toStdString();
            ASSERT_EQ(result.exitCode, 0) << label << ' ' << result.errors.constData();
            const QByteArray text = exportedText(output);
            EXPECT_TRUE(text.contains(row.words)) << label;
            EXPECT_FALSE(text.contains("PK\x03\x04")) << label;
            EXPECT_FALSE(text.contains(".textbundle/")) << label;
            if (!row.printed.isEmpty() && (extension == u"rtf" || extension == u"docx")) {
                EXPECT_TRUE(text.contains(row.printed)) << label;
            }
            if (!row.sameAs.isEmpty()) {
                const QString other = folder + u"/same."_s + extension;
                ASSERT_EQ(runTool({ folder + u'/' + row.sameAs, other }).exitCode, 0) << label;
                EXPECT_EQ(text, exportedText(other)) << label;
            }
        }
    }
}

TEST(TwExportToolTest, ReportsUsageAndFailures)
{
    if (!QFileInfo::exists(toolPath()))
        GTEST_SKIP() << "tw-export is not built";
    const QString input = TestSupport::dataPath(u"interchange/roundtrip.fountain"_s);
    const QString folder = TestSupport::temporaryHome();
    EXPECT_EQ(runTool({ input }).exitCode, 2);
    EXPECT_EQ(runTool({ input, folder + u"/out.pdf"_s }).exitCode, 2);
    EXPECT_EQ(runTool({ input, folder + u"/x.rtf"_s, u"--template"_s, u"Nope"_s }).exitCode, 2);
    EXPECT_EQ(runTool({ folder + u"/missing.fountain"_s, folder + u"/out.txt"_s }).exitCode, 1);
    EXPECT_EQ(runTool({ input, folder + u"/no/such/folder/out.docx"_s }).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(folder + u"/no"_s));

    // What is not a document the application opens is refused with what it reads, and nothing
    // is written: a plain folder, an unknown kind, a package that is not one, text not in UTF-8.
    ASSERT_TRUE(QDir().mkpath(folder + u"/plain-folder"_s));
    ASSERT_TRUE(writeFile(folder + u"/notes.xyz"_s, "INT. BARN - DAY\n"));
    ASSERT_TRUE(writeFile(folder + u"/broken.tarnwick"_s, "INT. BARN - DAY\n"));
    ASSERT_TRUE(writeFile(folder + u"/latin1.fountain"_s, "INT. CAF\xc9 - DAY\n"));
    for (const QString& name :
        { u"plain-folder"_s, u"notes.xyz"_s, u"broken.tarnwick"_s, u"latin1.fountain"_s }) {
        const ProcessResult refused = runTool({ folder + u'/' + name, folder + u"/refused.txt"_s });
        EXPECT_EQ(refused.exitCode, 1) << name.toStdString();
        EXPECT_TRUE(refused.errors.startsWith("tw-export: cannot read " + (folder + u'/' + name).toUtf8()))
            << refused.errors.constData();
        EXPECT_FALSE(QFileInfo::exists(folder + u"/refused.txt"_s)) << name.toStdString();
    }
}

// What is too large is refused from its size, with its message, and nothing is written: a
// package folder with a text, a picture or an info.json over what such a file may have (a sparse
// 4 GiB file, refused before it is read, under a memory cap it could never be read within), and a
// text over the typesetting limit in each format built whole from it, with the export's message
// naming the format, whether its file tells before it is read (a Fountain file) or only the
// document does (a package). The plain-text formats write that text as it is, from either.
TEST(TwExportToolTest, RefusesWhatIsTooLargeForItsFormatAndWritesPlainTextOfAnyLength)
{
    if (!QFileInfo::exists(toolPath()))
        GTEST_SKIP() << "tw-export is not built";
    const QString folder = TestSupport::temporaryHome() + u"/tw-export-large"_s;
    // Package folders, each with one sparse 4 GiB file: the text of a bundle and of a .tarnwick
    // saved as a folder, a bundle's picture and its info.json.
    for (const auto& [package, member] : { std::pair { u"huge.textbundle"_s, u"text.fountain"_s },
             std::pair { u"huge.tarnwick"_s, u"text.fountain"_s },
             std::pair { u"picture.textbundle"_s, u"assets/pic.png"_s },
             std::pair { u"info.textbundle"_s, u"info.json"_s } }) {
        ASSERT_TRUE(QDir().mkpath(folder + u'/' + package + u"/assets"_s));
        ASSERT_TRUE(writeFile(folder + u'/' + package + u"/info.json"_s, R"({"version": 2})"));
        ASSERT_TRUE(writeFile(folder + u'/' + package + u"/text.fountain"_s, "INT. BARN - DAY\n"));
        QFile huge(folder + u'/' + package + u'/' + member);
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(4LL * 1024 * 1024 * 1024));
    }

    QByteArray paragraph;
    while (paragraph.size() < 1000)
        paragraph += "The wind rises over the barn. ";
    paragraph += "\n\n";
    QByteArray longText;
    while (longText.size() <= BuildPDFOperation::MaximumTypesetLength)
        longText += paragraph;
    ASSERT_TRUE(writeFile(folder + u"/long.fountain"_s, longText));
    ASSERT_TRUE(QDir().mkpath(folder + u"/long.textbundle"_s));
    ASSERT_TRUE(writeFile(folder + u"/long.textbundle/info.json"_s, R"({"version": 2})"));
    ASSERT_TRUE(writeFile(folder + u"/long.textbundle/text.fountain"_s, longText));

    struct Refusal {
        QString input;
        QStringList formats;
        QByteArray message;
    };
    const QByteArray cannotRead = "tw-export: cannot read " + folder.toUtf8();
    QList<Refusal> rows = {
        { u"huge.textbundle"_s, { u"rtf"_s, u"txt"_s },
            cannotRead
                + "/huge.textbundle: The document cannot be opened: its text \"text.fountain\" is 4096 MB, "
                  "more than the 64 MB a text may have.\n" },
        { u"huge.tarnwick"_s, { u"rtf"_s, u"txt"_s },
            cannotRead
                + "/huge.tarnwick: The document cannot be opened: its text \"text.fountain\" is 4096 MB, "
                  "more than the 64 MB a text may have.\n" },
        { u"picture.textbundle"_s, { u"rtf"_s, u"txt"_s },
            cannotRead
                + "/picture.textbundle: The document cannot be opened: its file \"assets/pic.png\" is 4096 "
                  "MB, more than the 256 MB a file in a document may have.\n" },
        { u"info.textbundle"_s, { u"html"_s },
            cannotRead
                + "/info.textbundle: The document cannot be opened: its file \"info.json\" is 4096 MB, more "
                  "than the 16 MB a file of settings or records may have.\n" },
    };
    for (const QString& input : { u"long.fountain"_s, u"long.textbundle"_s }) {
        for (const QString& format : { u"rtf"_s, u"fdx"_s, u"docx"_s, u"html"_s }) {
            const QString message = InterchangeExport::textTooLongMessage(
                *InterchangeExport::formatForExtension(format), longText.size());
            rows.append({ input, { format }, "tw-export: " + message.toUtf8() + '\n' });
        }
    }
    for (const Refusal& row : rows) {
        for (const QString& format : row.formats) {
            const std::string label = (row.input + u" -> "_s + format).toStdString();
            const QString output = folder + u"/refused."_s + format;
            // A 2 GiB address space: reading the 4 GiB text could not even start within it.
            const ProcessResult result = run(u"/bin/sh"_s,
                { u"-c"_s, u"ulimit -v 2097152 && exec \"$0\" \"$1\" \"$2\""_s, toolPath(),
                    folder + u'/' + row.input, output },
                QByteArray(), 120000);
            EXPECT_EQ(result.exitCode, 1) << label << ' ' << result.errors.constData();
            EXPECT_EQ(result.errors, row.message) << label;
            EXPECT_FALSE(QFileInfo::exists(output)) << label;
        }
    }

    const struct {
        QString input;
        QStringList formats;
    } written[] = {
        { u"long.fountain"_s, { u"txt"_s, u"fountain"_s, u"md"_s } },
        { u"long.textbundle"_s, { u"txt"_s } },
    };
    for (const auto& row : written) {
        for (const QString& format : row.formats) {
            const std::string label = (row.input + u" -> "_s + format).toStdString();
            const QString output = folder + u"/written."_s + format;
            QFile::remove(output);
            const ProcessResult result = runTool({ folder + u'/' + row.input, output });
            EXPECT_EQ(result.exitCode, 0) << label << ' ' << result.errors.constData();
            EXPECT_EQ(result.errors, QByteArray()) << label;
            // Compared whole without printing eight megabytes on a failure.
            EXPECT_TRUE(readFile(output) == longText) << label;
        }
    }
}
