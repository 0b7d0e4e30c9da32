// Documents a hostile sender could make, each within the input limits, rendered by the real
// render tool under a 2 GiB address-space cap: every one must end with a PDF or a clear
// refusal, never with an abort or a hang, and no search may give up on its time limit (a
// search that gives up leaves its mark-up unprocessed). A guard, not a speed check: the inputs
// are made at test time and the time allowed is generous.

#include "interchange/ZipArchiveWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tw;

namespace {

struct Render {
    int exitCode = -1; // -1: crashed or killed, -2: did not finish
    QString errors;
};

Render render(const QString& input, const QString& output, const QString& stylesheet = {})
{
    QStringList arguments = { QStringLiteral("-c"), QStringLiteral("ulimit -v 2097152 && exec \"$@\""),
        QStringLiteral("sh"), TestSupport::toolPath(QStringLiteral("tw-render")), input, output };
    if (!stylesheet.isEmpty())
        arguments += { QStringLiteral("--stylesheet"), stylesheet };
    QProcess process;
    process.start(QStringLiteral("/bin/sh"), arguments);
    Render result;
    if (!process.waitForFinished(10 * 60 * 1000)) {
        process.kill();
        process.waitForFinished();
        result.exitCode = -2;
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The text of a PDF as poppler extracts it; nothing when pdftotext is not installed.
std::optional<QString> textOfPDF(const QString& path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(tool, { path, QStringLiteral("-") });
    if (!process.waitForFinished(5 * 60 * 1000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray repeated(const QByteArray& piece, qsizetype count)
{
    QByteArray result;
    result.reserve(piece.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        result += piece;
    return result;
}

// A package of `text` as the main text of a screenplay; deflated, it is a few hundred
// kilobytes whatever its text's size.
QByteArray package(const QByteArray& text)
{
    const QString folder = QStringLiteral("Big.textbundle/");
    const std::optional<QByteArray> archive = ZipArchiveWriter::archiveData({
        { folder + QStringLiteral("text.fountain"), text },
        { folder + QStringLiteral("info.json"),
            QByteArrayLiteral(
                R"({"version": 2, "type": "net.daringfireball.fountain", "transient": false})") },
    });
    return archive.value_or(QByteArray());
}

} // namespace

TEST(HostileDocuments, RenderUnderAnAddressSpaceCapOrAreRefused)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-render"))))
        GTEST_SKIP() << "tw-render is not built";
    const QByteArray heading = "INT. ROOM - DAY\n\n";
    QByteArray contact;
    for (int line = 0; line < 50000; ++line)
        contact += "    line " + QByteArray::number(line) + '\n';
    // Marks that never close, 20,000 times (360 KB) in one paragraph. Each "*a ... /*" is an
    // italic span in print (the slash does not stop a closing asterisk there); every other mark
    // stays as written, so the page shows two asterisks ("**c") and one "_b" per piece.
    const qsizetype unclosedPieces = 20000;
    const QByteArray unclosed = repeated("*a _b **c [[d /*e ", unclosedPieces) + '\n';
    // One Markdown paragraph of 2,000 code spans and one of 2,000 inline links: each span is
    // styled and laid out with the paragraph, which must cost no more than the paragraph's
    // length. Every span prints once, without its mark-up.
    const qsizetype inlinePieces = 2000;
    QByteArray codeSpans;
    QByteArray links;
    for (qsizetype piece = 0; piece < inlinePieces; ++piece) {
        codeSpans += "use `x" + QByteArray::number(piece) + "` here ";
        links += "see [link " + QByteArray::number(piece) + "](https://example.com/"
            + QByteArray::number(piece) + ") now ";
    }
    // One Markdown paragraph of 16,000 footnote references with their 16,000 notes after it,
    // in a stylesheet that sets footnotes: each reference is matched with its note and the note
    // given room on the page at the cost of the paragraph's length once. Every reference prints
    // once, without its bracket and caret.
    const qsizetype footnotePieces = 16000;
    QByteArray footnotes;
    QByteArray notes;
    for (qsizetype piece = 0; piece < footnotePieces; ++piece) {
        const QByteArray number = QByteArray::number(piece);
        footnotes += "note" + number + "[^n" + number + "] here ";
        notes += "[^n" + number + "]: Footnote " + number + ".\n";
    }
    struct Case {
        const char* name;
        QByteArray contents;
        bool refused;
        bool unclosedMarks = false;
        // A word each inline span brings once, and mark-up that must not print.
        QString spanWord = {};
        QString markup = {};
        qsizetype spanCount = 0;
        QString stylesheet = {};
    };
    const Case cases[] = {
        { "emphasis.fountain", heading + repeated("plain **bold** ", 100000) + '\n', false },
        { "nested.fountain", heading + repeated("*_", 50000) + 'x' + repeated("_*", 50000) + '\n', false },
        { "underscores.fountain", heading + QByteArray(100000, '_') + '\n', false },
        { "word.fountain", heading + QByteArray(1000000, 'a') + '\n', false },
        { "word.md", QByteArray(1000000, 'a') + '\n', false },
        { "lines.fountain", heading + repeated("He walks across the room.\n", 125000), false },
        { "title.fountain",
            "Title: " + QByteArray(5000000, 'T') + "\nContact:\n" + contact + '\n' + heading + "Hello.\n",
            false },
        { "unclosed.fountain", heading + unclosed, false, true },
        { "unclosed.md", unclosed, false, true },
        { "codespans.md", "# Notes\n\n" + codeSpans + '\n', false, false, QStringLiteral("here"),
            QStringLiteral("`") },
        { "links.md", "# Notes\n\n" + links + '\n', false, false, QStringLiteral("now"),
            QStringLiteral("](") },
        { "footnotes.md", footnotes + "\n\n" + notes, false, false, QStringLiteral("here"),
            QStringLiteral("[^"), footnotePieces, QStringLiteral("Bulletin") },
        // 60 MB of short lines: refused before the text is laid out.
        { "large.fountain", heading + repeated("The rain falls.\n", 3800000), true },
        { "large.tarnwick",
            package(
                heading + repeated("The rain keeps falling on the roof of the house tonight.\n\n", 1100000)),
            true },
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_FALSE(test.contents.isEmpty());
        const QString input = folder.filePath(QString::fromLatin1(test.name));
        {
            QFile file(input);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(test.contents), test.contents.size());
        }
        const QString output = folder.filePath(QStringLiteral("out.pdf"));
        QFile::remove(output);
        const Render result = render(input, output, test.stylesheet);
        EXPECT_FALSE(result.errors.contains(QStringLiteral("U_REGEX_TIME_OUT")))
            << result.errors.toStdString();
        if (test.refused) {
            EXPECT_EQ(result.exitCode, 1) << result.errors.toStdString();
            EXPECT_TRUE(result.errors.contains(QStringLiteral("too long to typeset")))
                << result.errors.toStdString();
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
            EXPECT_GT(QFileInfo(output).size(), 0);
        }
        if (test.unclosedMarks) {
            if (const std::optional<QString> text = textOfPDF(output)) {
                EXPECT_EQ(text->count(u'*'), 2 * unclosedPieces);
                EXPECT_EQ(text->count(QStringLiteral("_b")), unclosedPieces);
                EXPECT_FALSE(text->contains(QStringLiteral("/*")));
            }
        }
        if (!test.spanWord.isEmpty()) {
            if (const std::optional<QString> text = textOfPDF(output)) {
                EXPECT_EQ(text->count(test.spanWord), test.spanCount > 0 ? test.spanCount : inlinePieces);
                EXPECT_FALSE(text->contains(test.markup));
            }
        }
        QFile::remove(input);
    }
}
