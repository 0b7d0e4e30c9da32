#include "PDFRenderTestSupport.h"

#include "documents/TemplateController.h"
#include "documents/TemplateType.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace tw;

using namespace PDFRenderTestSupport;
using namespace Qt::StringLiterals;

// File-local names stay apart from the other tests built in the same unit.
namespace PDFRenderToolTests {

namespace {

QString tool()
{
    return TestSupport::toolPath(u"tw-render"_s);
}

bool toolsPresent()
{
    return QFileInfo::exists(tool()) && hasTool(u"qpdf"_s) && hasTool(u"pdfinfo"_s)
        && hasTool(u"pdftotext"_s);
}

QString fixtureFor(TemplateType type)
{
    switch (TemplateController::documentModeForTemplateType(type)) {
    case DocumentMode::fountain:
        return TestSupport::dataPath(u"pdf/render/screenplay.fountain"_s);
    case DocumentMode::markdown:
        return TestSupport::dataPath(u"pdf/render/novel.md"_s);
    case DocumentMode::plainText:
        break;
    }
    return TestSupport::dataPath(u"pdf/render/plain.txt"_s);
}

QString render(
    const QTemporaryDir& dir, const QString& input, const QStringList& options, int* exitCode = nullptr)
{
    const QString output = dir.filePath(QFileInfo(input).completeBaseName() + u".pdf"_s);
    const ToolResult result = runTool(tool(), QStringList { input, output } + options);
    if (exitCode)
        *exitCode = result.exitCode;
    EXPECT_EQ(result.exitCode, 0) << result.errors.constData();
    return output;
}

QString pdfinfo(const QString& path)
{
    return QString::fromUtf8(runTool(u"pdfinfo"_s, { path }).output);
}

} // namespace

TEST(TwRenderTool, EveryStylesheetGivesACleanPDFOnItsPaper)
{
    if (!toolsPresent())
        GTEST_SKIP() << "tw-render, qpdf, pdfinfo or pdftotext is missing";
    for (const TemplateType type : allTemplates()) {
        for (const auto& [paper, size] :
            { std::pair { u"letter"_s, u"612 x 792 pts"_s }, std::pair { u"a4"_s, u"595 x 842 pts"_s } }) {
            SCOPED_TRACE(qPrintable(templateTypeRawValue(type) + u' ' + paper));
            QTemporaryDir dir;
            const QString path = render(dir, fixtureFor(type),
                { u"--stylesheet"_s, templateTypeRawValue(type), u"--paper"_s, paper });
            const ToolResult check = runTool(u"qpdf"_s, { u"--check"_s, path });
            EXPECT_EQ(check.exitCode, 0) << check.output.constData() << check.errors.constData();
            const QString info = pdfinfo(path);
            EXPECT_TRUE(info.contains(QRegularExpression(
                u"^Creator:\\s+Tarnwick PDF Writer v2\\.0$"_s, QRegularExpression::MultilineOption)))
                << qPrintable(info);
            EXPECT_FALSE(info.contains(u"Producer:"_s));
            EXPECT_TRUE(info.contains(size)) << qPrintable(info);
        }
    }
}

// Each render runs in a process of its own, where Qt's hashing and so the order in which it
// writes fonts differ: the files must not.
TEST(TwRenderTool, TwoRendersOfEveryStylesheetAreByteIdentical)
{
    if (!toolsPresent())
        GTEST_SKIP() << "tw-render, qpdf, pdfinfo or pdftotext is missing";
    for (const TemplateType type : allTemplates()) {
        SCOPED_TRACE(qPrintable(templateTypeRawValue(type)));
        const QStringList options { u"--stylesheet"_s, templateTypeRawValue(type) };
        QTemporaryDir first;
        QTemporaryDir second;
        QFile a(render(first, fixtureFor(type), options));
        QFile b(render(second, fixtureFor(type), options));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray bytes = a.readAll();
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(bytes == b.readAll());
    }
}

TEST(TwRenderTool, ScreenplayShowsTitlePageRunningTextScenesAndContinuations)
{
    if (!toolsPresent())
        GTEST_SKIP() << "tw-render, qpdf, pdfinfo or pdftotext is missing";
    QTemporaryDir dir;
    const QString path = render(dir, TestSupport::dataPath(u"pdf/render/screenplay.fountain"_s), {});
    const QString layout = QString::fromUtf8(runTool(u"pdftotext"_s, { u"-layout"_s, path, u"-"_s }).output);
    const QStringList pages = layout.split(u'\f');
    ASSERT_GE(pages.size(), 4) << qPrintable(layout);

    // The title page comes first.
    EXPECT_TRUE(pages.at(0).contains(u"The Tide Clock"_s, Qt::CaseInsensitive)) << qPrintable(pages.at(0));
    EXPECT_TRUE(pages.at(0).contains(u"R. Hallam"_s)) << qPrintable(pages.at(0));
    EXPECT_FALSE(pages.at(0).contains(u"INT. HARBOUR"_s));

    // Headers and footers with their placeholders resolved.
    EXPECT_TRUE(layout.contains(u"THE TIDE CLOCK - 2."_s)) << qPrintable(layout);
    EXPECT_FALSE(layout.contains(u"%p"_s));
    EXPECT_TRUE(layout.contains(u"Blue revision"_s));

    // Scene numbers in both margins.
    EXPECT_TRUE(layout.contains(QRegularExpression(
        u"^\\s*3\\s+INT\\. HARBOUR OFFICE 3 - NIGHT\\s+3\\s*$"_s, QRegularExpression::MultilineOption)))
        << qPrintable(layout);

    // A speech split by a page break.
    EXPECT_TRUE(layout.contains(u"(MORE)"_s));
    EXPECT_TRUE(layout.contains(u"ISLA (CONT\u2019D)"_s));

    // The watermark is text in the file.
    QString raw = QString::fromUtf8(runTool(u"pdftotext"_s, { u"-raw"_s, path, u"-"_s }).output);
    raw.remove(QRegularExpression(u"\\s"_s));
    EXPECT_TRUE(raw.contains(u"CONFIDENTIAL"_s));
}

// Asked for its stages, a render tells each once, in order, with times that never go back, and
// makes the same file; unasked it tells nothing.
TEST(TwRenderTool, PhaseLogTellsTheStagesInOrderAndLeavesTheFileAlone)
{
    if (!QFileInfo::exists(tool()))
        GTEST_SKIP() << "tw-render is not built";
    QTemporaryDir dir;
    const QString input = TestSupport::dataPath(u"pdf/render/screenplay.fountain"_s);
    QByteArray files[2];
    QByteArray told[2];
    for (const bool asked : { false, true }) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        if (asked)
            environment.insert(u"TW_RENDER_PHASES"_s, u"1"_s);
        else
            environment.remove(u"TW_RENDER_PHASES"_s);
        process.setProcessEnvironment(environment);
        const QString output = dir.filePath(asked ? u"asked.pdf"_s : u"unasked.pdf"_s);
        process.start(tool(), { input, output });
        ASSERT_TRUE(process.waitForFinished(120000));
        ASSERT_EQ(process.exitCode(), 0);
        told[asked] = process.readAllStandardError();
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        files[asked] = file.readAll();
    }
    EXPECT_TRUE(told[0].isEmpty()) << told[0].constData();
    EXPECT_FALSE(files[1].isEmpty());
    EXPECT_TRUE(files[0] == files[1]);

    const QStringList stages { u"application started"_s, u"document read"_s, u"parsed"_s, u"grouped"_s,
        u"laid out"_s, u"presented and rendered; writing the file"_s, u"build finished"_s,
        u"file written"_s };
    const QRegularExpression line(u"^tw-render: +([0-9.]+) ms  (.*)$"_s);
    QStringList seen;
    double last = 0;
    for (const QString& text : QString::fromUtf8(told[1]).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        const double at = match.captured(1).toDouble();
        EXPECT_GE(at, last) << text.toStdString();
        last = at;
        seen.append(match.captured(2));
    }
    EXPECT_EQ(seen, stages);
}

TEST(TwRenderTool, UsageAndReadErrors)
{
    if (!QFileInfo::exists(tool()))
        GTEST_SKIP() << "tw-render is not built";
    QTemporaryDir dir;
    const QString input = TestSupport::dataPath(u"pdf/render/plain.txt"_s);
    const QString output = dir.filePath(u"out.pdf"_s);
    EXPECT_EQ(runTool(tool(), { input }).exitCode, 2);
    EXPECT_EQ(runTool(tool(), { input, output, u"--paper"_s, u"legal"_s }).exitCode, 2);
    EXPECT_EQ(runTool(tool(), { input, output, u"--stylesheet"_s, u"No Such Sheet"_s }).exitCode, 2);
    EXPECT_EQ(runTool(tool(), { dir.filePath(u"missing.fountain"_s), output }).exitCode, 1);
    for (const QString& threads : { u"0"_s, u"9"_s, u"two"_s })
        EXPECT_EQ(runTool(tool(), { input, output, u"--threads"_s, threads }).exitCode, 2)
            << threads.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));
}

// FILE is opened as the window opens a document of its kind: a ".text" file is plain text and a
// ".spmd" file Fountain, whatever its lines look like, and an FDX is imported. What the window
// does not open is refused with what the tool reads, and nothing is written.
TEST(TwRenderTool, OpensEveryKindAsTheWindowDoes)
{
    if (!toolsPresent())
        GTEST_SKIP() << "tw-render, qpdf, pdfinfo or pdftotext is missing";
    QTemporaryDir dir;
    const QByteArray script = "INT. BARN - DAY\n\nHENRIETTA\nEat up, Clover.\n";
    const struct {
        QString name;
        bool screenplay;
        // The file the name is a link to, written before; none for a file of its own.
        QString linkTo;
    } kinds[] = {
        { u"barn.fountain"_s, true, {} },
        { u"barn.spmd"_s, true, {} },
        { u"barn.txt"_s, false, {} },
        { u"barn.text"_s, false, {} },
        // A link is typed by the file it opens, as the window types it.
        { u"barn-link.fountain"_s, false, u"barn.txt"_s },
    };
    // A character cue stands well in from the action's margin in a screenplay, at it in plain text.
    const QRegularExpression indentedCue(u"^ {8,}HENRIETTA\\s*$"_s, QRegularExpression::MultilineOption);
    for (const auto& [name, screenplay, linkTo] : kinds) {
        if (!linkTo.isEmpty()) {
            ASSERT_TRUE(QFile::link(dir.filePath(linkTo), dir.filePath(name)));
        }
        const QString input
            = linkTo.isEmpty() ? TestSupport::writeFile(dir, name, script) : dir.filePath(name);
        const QString path = render(dir, input, {});
        const QString layout
            = QString::fromUtf8(runTool(u"pdftotext"_s, { u"-layout"_s, path, u"-"_s }).output);
        EXPECT_TRUE(layout.contains(u"Eat up, Clover."_s)) << qPrintable(name) << qPrintable(layout);
        EXPECT_EQ(layout.contains(indentedCue), screenplay) << qPrintable(name) << qPrintable(layout);
        QFile::remove(path);
    }

    const QString imported = render(dir, TestSupport::dataPath(u"interchange/other-program.fdx"_s), {});
    EXPECT_TRUE(QString::fromUtf8(runTool(u"pdftotext"_s, { imported, u"-"_s }).output)
                    .contains(u"EXT. HARBOUR - NIGHT"_s));

    ASSERT_TRUE(QDir(dir.path()).mkdir(u"plain-folder"_s));
    const QString unknown = TestSupport::writeFile(dir, u"notes.xyz"_s, script);
    const QString refusedOutput = dir.filePath(u"refused.pdf"_s);
    for (const QString& input : { dir.filePath(u"plain-folder"_s), unknown }) {
        const ToolResult refused = runTool(tool(), { input, refusedOutput });
        EXPECT_EQ(refused.exitCode, 1) << qPrintable(input);
        EXPECT_TRUE(refused.errors.startsWith(
            "tw-render: cannot read " + input.toUtf8() + ": not a document tw-render reads ("))
            << refused.errors.constData();
        EXPECT_FALSE(QFileInfo::exists(refusedOutput));
    }
}

// The large libraries that few runs need are loaded only by a run that uses them: a render maps
// neither poppler, nor libzip, nor Qt's network stack; an import of a PDF loads poppler and reads
// its words; writing a zip package loads libzip.
TEST(TwRenderTool, LargeLibrariesAreLoadedOnlyWhenUsed)
{
    const QString convert = TestSupport::toolPath(u"tw-convert"_s);
    if (!QFileInfo::exists(tool()) || !QFileInfo::exists(convert))
        GTEST_SKIP() << "tw-render or tw-convert is not built";
    QTemporaryDir dir;
    const QString rendered = dir.filePath(u"script.pdf"_s);
    const QString imported = dir.filePath(u"script.fountain"_s);
    const struct {
        QString program;
        QStringList arguments;
        QList<QByteArray> loaded;
    } cases[] = {
        { tool(), { TestSupport::dataPath(u"pdf/render/plain.txt"_s), rendered }, {} },
        { convert, { rendered, imported }, { "libpoppler" } },
        { convert, { imported, dir.filePath(u"script.tarnwick"_s) }, { "libzip" } },
    };
    for (const auto& [program, arguments, loaded] : cases) {
        SCOPED_TRACE(
            (QFileInfo(program).fileName() + u' ' + QFileInfo(arguments.last()).fileName()).toStdString());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LD_DEBUG"_s, u"libs"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0);
        const QByteArray loader = process.readAllStandardError();
        for (const char* library : { "libpoppler", "libzip", "libQt6Network", "libqpdf" }) {
            EXPECT_EQ(loader.contains(QByteArray(library) + ".so"), loaded.contains(QByteArray(library)))
                << library;
        }
        EXPECT_TRUE(QFileInfo(arguments.last()).size() > 0);
    }
}

// A render starts fonts from the folders its families come from; a document that reaches past
// them (a character none of its fonts' own families draws) is rendered again with every font.
// Either way the PDF is the one a start with every font makes.
TEST(TwRenderTool, LeanFontStartGivesTheBytesOfAFullStart)
{
    if (!QFileInfo::exists(tool()))
        GTEST_SKIP() << "tw-render is not built";
    QTemporaryDir dir;
    const QString mixed = dir.filePath(u"mixed.fountain"_s);
    {
        QFile file(mixed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u"Title: Names\n\nINT. HOUSE - DAY\n\nИван walks in. Ελένη waits.\n\nИВАН\n"
                   u"Привет, Ελένη!\n\nEXT. 東京 - NIGHT\n\nA sign: 東京 — “open”.\n"_s.toUtf8());
    }
    const QString emoji = dir.filePath(u"emoji.md"_s);
    {
        QFile file(emoji);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u"# Notes\n\nA face \U0001F600 and a star \u2605.\n"_s.toUtf8());
    }
    const QString devanagari = dir.filePath(u"devanagari.md"_s);
    {
        QFile file(devanagari);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u"# Greeting\n\nShe said \u0928\u092E\u0938\u094D\u0924\u0947 and left.\n"_s.toUtf8());
    }
    const struct {
        QString input;
        QString stylesheet;
        bool restarts;
    } cases[] = {
        { TestSupport::dataPath(u"pdf/render/screenplay.fountain"_s), u"Screenplay"_s, false },
        { TestSupport::dataPath(u"pdf/render/novel.md"_s), u"Modern Standard"_s, false },
        // Cyrillic, Greek and CJK come from the fallback lists' own faces.
        { mixed, u"Screenplay"_s, false },
        { mixed, u"Novel"_s, false },
        { TestSupport::dataPath(u"pdf/scripts/arabic-vowelled.md"_s), u"Essay"_s, false },
        // The sans list draws both (DejaVu Sans).
        { emoji, u"Article"_s, false },
        // Bengali and Devanagari come from faces fontconfig picks.
        { TestSupport::dataPath(u"pdf/scripts/bengali.md"_s), u"Screenplay"_s, true },
        { devanagari, u"Article"_s, true },
    };
    const auto run = [&](const QString& input, const QString& stylesheet, bool full, QByteArray* errors) {
        const QString output
            = dir.filePath(QFileInfo(input).completeBaseName() + (full ? u"-full.pdf"_s : u"-lean.pdf"_s));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"QT_LOGGING_RULES"_s, u"tw.platform.debug=true"_s);
        if (full)
            environment.insert(u"TW_FULL_FONT_START"_s, u"1"_s);
        process.setProcessEnvironment(environment);
        process.start(tool(), { input, output, u"--stylesheet"_s, stylesheet });
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0);
        *errors = process.readAllStandardError();
        QFile file(output);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    for (const auto& [input, stylesheet, restarts] : cases) {
        SCOPED_TRACE((QFileInfo(input).fileName() + u' ' + stylesheet).toStdString());
        QByteArray leanErrors;
        QByteArray fullErrors;
        const QByteArray lean = run(input, stylesheet, false, &leanErrors);
        const QByteArray full = run(input, stylesheet, true, &fullErrors);
        ASSERT_FALSE(full.isEmpty()) << fullErrors.constData();
        EXPECT_TRUE(lean == full);
        EXPECT_EQ(leanErrors.contains("lean font start cannot serve"), restarts) << leanErrors.constData();
        EXPECT_FALSE(fullErrors.contains("lean font start"));
    }
}

// On a machine where no installed face has a script that needs shaping, its letters print as
// boxes; the render neither crashes nor fails.
TEST(TwRenderTool, ScriptWithoutAnyInstalledFacePrintsAsBoxes)
{
    const QString fonts = u"/usr/share/fonts/truetype/dejavu"_s;
    if (!QFileInfo::exists(tool()) || !QFileInfo(fonts).isDir())
        GTEST_SKIP() << "tw-render or DejaVu is missing";
    QTemporaryDir dir;
    const QString configuration = dir.filePath(u"fonts.conf"_s);
    {
        QFile file(configuration);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<fontconfig><dir>" + fonts.toUtf8() + "</dir><cachedir>"
            + dir.filePath(u"cache"_s).toUtf8() + "</cachedir></fontconfig>\n");
    }
    const QString output = dir.filePath(u"bengali.pdf"_s);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"FONTCONFIG_FILE"_s, configuration);
    process.setProcessEnvironment(environment);
    process.start(tool(),
        { TestSupport::dataPath(u"pdf/scripts/bengali.md"_s), output, u"--stylesheet"_s, u"Novel"_s });
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardError().contains("it prints as an empty box"));
    EXPECT_GT(QFileInfo(output).size(), 0);
}

} // namespace PDFRenderToolTests
