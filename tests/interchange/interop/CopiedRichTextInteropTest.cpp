// The editor's "copy as rich text" read by an independent reader: LibreOffice converts the RTF
// to flat OpenDocument, in which the emphasised words must carry bold and italic and no
// asterisk may be left. Skips when LibreOffice is not installed.

#include "interchange/InterchangeTestSupport.h"

#include "text/model/EditorClipboard.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

using namespace tw;
using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

namespace CopiedRichTextInteropTests {

// Text runs of a flat OpenDocument with the weight and posture their text style gives them.
struct TextRun {
    QString text;
    bool bold = false;
    bool italic = false;
};

// Works in one pass: a style's flags are looked up when a paragraph or span opens, so the styles
// must come before the text, as they do in flat OpenDocument.
QList<TextRun> readRuns(const QByteArray& data)
{
    // In each pair, first is bold and second is italic.
    QHash<QString, std::pair<bool, bool>> styles;
    QString currentStyle;
    QList<TextRun> runs;
    QList<std::pair<bool, bool>> spans;
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        reader.readNext();
        const QString name = reader.qualifiedName().toString();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes attributes = reader.attributes();
            if (name == u"style:style") {
                currentStyle = attributes.value(u"style:name"_s).toString();
            } else if (name == u"style:text-properties" && !currentStyle.isEmpty()) {
                // Flags are raised and not lowered again, so a later properties element of the
                // same style cannot undo an earlier one. Properties outside a named style are
                // skipped, because currentStyle is empty there.
                auto& style = styles[currentStyle];
                style.first = style.first || attributes.value(u"fo:font-weight"_s) == u"bold"_s;
                style.second = style.second || attributes.value(u"fo:font-style"_s) == u"italic"_s;
            } else if (name == u"text:span" || name == u"text:p") {
                // Pushed even when the style is unknown, with both flags false, so that the pop at
                // the end tag matches.
                spans.append(styles.value(attributes.value(u"text:style-name"_s).toString()));
            }
        } else if (reader.isEndElement()) {
            if (name == u"style:style")
                currentStyle.clear();
            else if ((name == u"text:span" || name == u"text:p") && !spans.isEmpty())
                spans.removeLast();
        } else if (reader.isCharacters() && !spans.isEmpty()) {
            bool bold = false;
            bool italic = false;
            // A run takes the flags of all open levels together: an italic span in a bold
            // paragraph comes out bold and italic.
            for (const auto& [spanBold, spanItalic] : std::as_const(spans)) {
                bold = bold || spanBold;
                italic = italic || spanItalic;
            }
            runs.append({ reader.text().toString(), bold, italic });
        }
    }
    return runs;
}

TEST(CopiedRichTextInteropTest, LibreOfficeReadsBoldAndItalicWithoutAsterisks)
{
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";

    const std::optional<QByteArray> rtf
        = EditorClipboard::rtfForCopy(u"The **storm** comes early and *nobody* speaks."_s);
    ASSERT_TRUE(rtf.has_value());
    const QString folder = TestSupport::temporaryHome() + u"/copied-rtf"_s;
    ASSERT_TRUE(QDir().mkpath(folder + u"/out"_s));
    const QString path = folder + u"/copied.rtf"_s;
    {
        // The inner block closes the file, which flushes it to disk before LibreOffice opens it.
        QFile output(path);
        ASSERT_TRUE(output.open(QIODevice::WriteOnly));
        output.write(*rtf);
    }
    // A profile of its own keeps the conversion apart from the user's settings and from an
    // instance that is already running.
    const QString profile = TestSupport::temporaryHome() + u"/libreoffice-profile"_s;
    const ProcessResult result = run(soffice,
        { u"-env:UserInstallation="_s + QUrl::fromLocalFile(profile).toString(), u"--headless"_s,
            u"--norestore"_s, u"--convert-to"_s, u"fodt"_s, u"--outdir"_s, folder + u"/out"_s, path },
        QByteArray(), 180000);
    const QString converted = folder + u"/out/copied.fodt"_s;
    ASSERT_TRUE(result.finished && result.exitCode == 0 && QFileInfo::exists(converted))
        << result.errors.constData();

    const QList<TextRun> runs = readRuns(readFile(converted));
    // The sentence may be split into several runs, so it is joined first. A leftover asterisk
    // would break the comparison.
    QString text;
    for (const TextRun& run : runs)
        text += run.text;
    EXPECT_EQ(text.trimmed(), u"The storm comes early and nobody speaks."_s);
    for (const TextRun& run : runs) {
        // Emphasis on blank runs can't be seen, so it isn't checked.
        if (run.text.trimmed().isEmpty())
            continue;
        const bool storm = run.text.contains(u"storm"_s);
        const bool nobody = run.text.contains(u"nobody"_s);
        if (storm) {
            // Equality, not just containment: a bold run of "storm comes" would mean the emphasis
            // spilled over.
            EXPECT_EQ(run.text, u"storm"_s);
        }
        if (nobody) {
            EXPECT_EQ(run.text, u"nobody"_s);
        }
        // Checks both directions: "storm" must be bold and not italic, "nobody" the reverse, and
        // the other words neither.
        EXPECT_EQ(run.bold, storm) << run.text.toStdString();
        EXPECT_EQ(run.italic, nobody) << run.text.toStdString();
    }
}

} // namespace CopiedRichTextInteropTests
