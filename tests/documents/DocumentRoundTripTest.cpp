#include "DocumentTestSupport.h"

#include "common/ColorHex.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tw;

using namespace DocumentTest;

namespace {

// True when `cmp` finds the files byte for byte equal (falls back to comparing in memory when
// the tool is missing).
bool sameBytes(const QString& a, const QString& b)
{
    const QString cmp = QStandardPaths::findExecutable(QStringLiteral("cmp"));
    if (cmp.isEmpty())
        return readBytes(a) == readBytes(b);
    QProcess process;
    process.start(cmp, { QStringLiteral("-s"), a, b });
    return process.waitForFinished(Bound) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

class DocumentRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        DocumentTypes::registerPlainTextTypes(m_controller);
    }

    Document* open(const QString& path)
    {
        Error error;
        DocumentBase* document = m_controller.openDocument(path, false, &error);
        EXPECT_TRUE(document) << error.localizedDescription.toStdString();
        return qobject_cast<Document*>(document);
    }

    // Writes `text` into a file of the temporary folder and returns its path.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }

    PreferencesScope m_preferences;
    QTemporaryDir m_folder;
    DocumentController m_controller;
};

} // namespace

// Each fixture carries every kind of block in its format's style; opening fills the fields and
// saving writes the very same bytes again.
TEST_F(DocumentRoundTripTest, FixturesSurviveOpenAndSaveByteForByte)
{
    m_preferences.set(Global::UserDefaults::saveCursorPosition(), true);
    const struct {
        const char* name;
        const char* opener;
        DocumentMode mode;
        const char* type;
    } fixtures[] = {
        { "blocks.fountain", "\n/*[Tarnwick-ScratchPad-Start]", DocumentMode::fountain, "Fountain" },
        { "blocks.md", "\n<!--[Tarnwick-ScratchPad-Start]", DocumentMode::markdown, "Markdown" },
        { "blocks.txt", "\n\n[Tarnwick-ScratchPad-Start]", DocumentMode::plainText, "Plain Text" },
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        const QString source
            = TestSupport::dataPath(QStringLiteral("documents/") + QString::fromUtf8(fixture.name));
        const QString sourceText = QString::fromUtf8(readBytes(source));
        ASSERT_FALSE(sourceText.isEmpty());
        Document* document = open(source);
        ASSERT_TRUE(document);

        EXPECT_EQ(document->fileType(), QString::fromUtf8(fixture.type));
        EXPECT_EQ(document->mode(), fixture.mode);
        // The text is what stands before the first block; a malformed block in it stays.
        EXPECT_EQ(document->textStorage()->string(),
            sourceText.left(sourceText.indexOf(QString::fromUtf8(fixture.opener))));
        EXPECT_EQ(document->scratchPad().string(), QStringLiteral("Call Sam\nabout the  ending"));
        EXPECT_EQ(document->binnedObjects(),
            QStringList({ QStringLiteral("First card"), QStringLiteral("Second card\nwith two lines") }));
        EXPECT_EQ(document->wordCountGoal(), 10);
        EXPECT_EQ(document->wordCountUnits(), WordCountUnits::Pages);
        ASSERT_EQ(document->charactersToHighlight().size(), 2);
        EXPECT_EQ(hexString(document->charactersToHighlight().value(QStringLiteral("ALICE"))),
            QStringLiteral("#ff0000"));
        EXPECT_EQ(hexString(document->charactersToHighlight().value(QStringLiteral("BOB"))),
            QStringLiteral("#1a2b3c"));
        EXPECT_EQ(document->selectedRange(), Range(12, 0));
        EXPECT_EQ(document->cursorPosition(), Range(12, 0));
        EXPECT_EQ(document->lastScrollPosition(), 340.0);
        EXPECT_FALSE(document->isDocumentEdited());

        const QString copy = m_folder.filePath(QStringLiteral("copy.") + QFileInfo(source).suffix());
        Error error;
        ASSERT_TRUE(
            document->saveToPath(copy, document->fileType(), DocumentBase::SaveOperation::SaveTo, &error))
            << error.localizedDescription.toStdString();
        EXPECT_TRUE(sameBytes(source, copy));
        EXPECT_EQ(readBytes(source), readBytes(copy));
        document->close();
    }
}

TEST_F(DocumentRoundTripTest, BlocksAreWrittenInTheStyleOfTheFileExtension)
{
    const QByteArray fountain = "Hello\n/*[Tarnwick-ScratchPad-Start]\nIdea\n[Tarnwick-ScratchPad-End]*/\n";
    const QByteArray raw = "Hello\n\n[Tarnwick-ScratchPad-Start]\nIdea\n[Tarnwick-ScratchPad-End]\n";
    const QByteArray markdown
        = "Hello\n<!--[Tarnwick-ScratchPad-Start]\nIdea\n[Tarnwick-ScratchPad-End]-->\n";

    const auto document = Document::make();
    document->textStorage()->setString(QStringLiteral("Hello"));
    document->setScratchPad(AttributedString(QStringLiteral("Idea")));
    const struct {
        const char* name;
        const char* type;
        QByteArray bytes;
    } cases[] = {
        { "a.fountain", "Fountain", fountain },
        { "a.txt", "Plain Text", raw },
        { "a.text", "Fountain", raw },
        { "a.mdown", "Fountain", markdown },
        // An extension in another case keeps the style of the type name.
        { "a.MD", "Fountain", fountain },
        { "a.MD", "Markdown", markdown },
        { "a.rtf", "Plain Text", raw },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_folder.filePath(QString::fromUtf8(c.name));
        Error error;
        ASSERT_TRUE(document->saveToPath(
            path, QString::fromUtf8(c.type), DocumentBase::SaveOperation::SaveTo, &error));
        EXPECT_EQ(readBytes(path), c.bytes);

        // The reader finds the blocks whatever their style.
        const auto reread = Document::make();
        ASSERT_TRUE(reread->readFromPath(path, QStringLiteral("Fountain"), &error));
        EXPECT_EQ(reread->textStorage()->string(), QStringLiteral("Hello"));
        EXPECT_EQ(reread->scratchPad().string(), QStringLiteral("Idea"));
    }
}

TEST_F(DocumentRoundTripTest, WhatIsWrittenAndWhatIsLeftOut)
{
    const auto document = Document::make();
    const QString path = m_folder.filePath(QStringLiteral("out.fountain"));
    auto saved = [&] {
        Error error;
        EXPECT_TRUE(document->saveToPath(
            path, QStringLiteral("Fountain"), DocumentBase::SaveOperation::SaveTo, &error));
        return readBytes(path);
    };

    // An empty document without side data is an empty file.
    EXPECT_EQ(saved(), QByteArray());
    // A scratch pad of blanks and line ends is not written.
    document->setScratchPad(AttributedString(QStringLiteral(" \n\t\n")));
    EXPECT_EQ(saved(), QByteArray());

    document->setWordCountGoal(500);
    EXPECT_EQ(
        saved(), QByteArray("\n/*[Tarnwick-WordCountGoal-Start]\n500\n[Tarnwick-WordCountGoal-End]*/\n"));

    document->setWordCountGoal(std::nullopt);
    document->setCharactersToHighlight({ { QStringLiteral("ALICE"), QColor(255, 0, 0) } });
    EXPECT_EQ(saved(),
        QByteArray("\n/*[Tarnwick-CharacterHighlighting-Start]\nALICE: #ff0000\n\n"
                   "[Tarnwick-CharacterHighlighting-End]*/\n"));

    // The cursor block only with "SaveCursorPosition".
    document->setCharactersToHighlight({});
    document->textStorage()->setString(QStringLiteral("Some text"));
    document->setSelectedRange(Range(4, 2));
    document->setLastScrollPosition(412.5);
    EXPECT_EQ(saved(), QByteArray("Some text"));
    m_preferences.set(Global::UserDefaults::saveCursorPosition(), true);
    EXPECT_EQ(saved(),
        QByteArray(
            "Some text\n/*[Tarnwick-CursorPosition-Start]\n{4,412.5}\n[Tarnwick-CursorPosition-End]*/\n"));

    // Carriage returns are cleaned on the way out.
    m_preferences.set(Global::UserDefaults::saveCursorPosition(), false);
    document->textStorage()->setString(QStringLiteral("a\r\nb\rc"));
    EXPECT_EQ(saved(), QByteArray("a\nb\nc"));
}

TEST_F(DocumentRoundTripTest, BlockContentsAreReadAsTheFormatSays)
{
    const struct {
        const char* file;
        const char* text;
        QStringList bin;
        std::optional<int> goal;
        WordCountUnits units;
    } cases[] = {
        // A card that ends in line feeds loses them; an empty card reads as one line feed.
        { "A\n/*[Tarnwick-Bin-Start]\nx\n\n\n[Tarnwick-Bin-End]*/\n\n/"
          "*[Tarnwick-Bin-Start]\n\n[Tarnwick-Bin-End]*/\n",
            "A", { "x", "\n" }, std::nullopt, WordCountUnits::Words },
        // A goal of letters other than p is 0 words; "pages" alone is 0 pages.
        { "\n\n[Tarnwick-WordCountGoal-Start]\nabc\n[Tarnwick-WordCountGoal-End]\n", "", {}, 0,
            WordCountUnits::Words },
        { "\n\n[Tarnwick-WordCountGoal-Start]\n  pages\n[Tarnwick-WordCountGoal-End]\n", "", {}, 0,
            WordCountUnits::Pages },
        { "\n<!--[Tarnwick-WordCountGoal-Start]\n 25 \n pages\n[Tarnwick-WordCountGoal-End]-->\n", "", {}, 25,
            WordCountUnits::Pages },
        // The start tag mentioned in the text without an opener stays.
        { "See [Tarnwick-Bin-Start]\nnote\n[Tarnwick-Bin-End]*/\n",
            "See [Tarnwick-Bin-Start]\nnote\n[Tarnwick-Bin-End]*/\n", {}, std::nullopt,
            WordCountUnits::Words },
        // Blocks of several styles in one file are all read and all cut out.
        { "T\n/*[Tarnwick-Bin-Start]\nF\n[Tarnwick-Bin-End]*/"
          "\n\n\n[Tarnwick-Bin-Start]\nR\n[Tarnwick-Bin-End]\n"
          "\n<!--[Tarnwick-Bin-Start]\nM\n[Tarnwick-Bin-End]-->\n",
            "T", { "F", "M", "R" }, std::nullopt, WordCountUnits::Words },
        // CR LF line ends are cleaned before the blocks are searched.
        { "Hi\r\n/*[Tarnwick-Bin-Start]\r\nC\r\n[Tarnwick-Bin-End]*/\r\n", "Hi", { "C" }, std::nullopt,
            WordCountUnits::Words },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto document = Document::make();
        document->readContents(QString::fromUtf8(c.file));
        EXPECT_EQ(document->textStorage()->string(), QString::fromUtf8(c.text));
        EXPECT_EQ(document->binnedObjects(), c.bin);
        EXPECT_EQ(document->wordCountGoal(), c.goal);
        EXPECT_EQ(document->wordCountUnits(), c.units);
    }
}

TEST_F(DocumentRoundTripTest, HighlightLinesAreReadOneByOne)
{
    const auto document = Document::make();
    SignalCounter rebuilds(document.get(), &Document::rebuildRequested);
    document->scanCharacterHighlightNameAndColorFromString(QStringLiteral(
        "ALICE: #ff0000\nBOB: 0f0\n\n  CAROL :  #123456  \nDAVE:\n: #ffffff\nALICE: #0000ff\nEVE: #12345"));
    const HighlightColors colors = document->charactersToHighlight();
    EXPECT_EQ(
        hexString(colors.value(QStringLiteral("ALICE"))), QStringLiteral("#0000ff")); // the later line wins
    EXPECT_EQ(hexString(colors.value(QStringLiteral("BOB"))), QStringLiteral("#00ff00"));
    EXPECT_EQ(hexString(colors.value(QStringLiteral("CAROL "))), QStringLiteral("#123456"));
    EXPECT_EQ(
        hexString(colors.value(QStringLiteral("EVE"))), QStringLiteral("#808080")); // the hex reader's grey
    EXPECT_FALSE(colors.contains(QStringLiteral("DAVE")));
    EXPECT_EQ(rebuilds.count(), 5); // one rebuild request per stored line
}

// A cursor block from a file may hold anything; the selection always lands inside the text.
TEST_F(DocumentRoundTripTest, CursorFromAFileIsClampedToTheText)
{
    const struct {
        const char* content;
        Range selection;
        double scroll;
    } cases[] = {
        { "{12,340.7}", Range(12, 0), 340 },
        { "{999999,1e30}", Range(20, 0), 2147483647.0 },
        { "{-5,-3.5}", Range(0, 0), 0 },
        { "{7,nan}", Range(7, 0), 0 },
        { "garbage", Range(0, 0), 0 },
        { "{99999999999999999999999,inf}", Range(20, 0), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const auto document = Document::make();
        document->readContents(QStringLiteral("twenty characters..") + u'.'
            + QStringLiteral("\n\n[Tarnwick-CursorPosition-Start]\n") + QString::fromUtf8(c.content)
            + QStringLiteral("\n[Tarnwick-CursorPosition-End]\n"));
        EXPECT_EQ(document->textStorage()->string().size(), 20);
        EXPECT_EQ(document->selectedRange(), c.selection);
        EXPECT_EQ(document->cursorPosition(), c.selection);
        EXPECT_EQ(document->lastScrollPosition(), c.scroll);
    }

    // Without a cursor block the scroll position takes the selection's length and the
    // selection, clamped to the new text, collapses.
    const auto document = Document::make();
    document->setSelectedRange(Range(30, 4));
    document->readContents(QStringLiteral("short"));
    EXPECT_EQ(document->selectedRange(), Range(5, 0));
    EXPECT_EQ(document->lastScrollPosition(), 4.0);
}

TEST_F(DocumentRoundTripTest, TextStorageKeepsSpecialCharacters)
{
    const QString text = QStringLiteral("a\u00a0b\u2028c\td\n\ne\uFFFC") + QChar(0xD83D) + QChar(0xDE00);
    const auto document = Document::make();
    document->textStorage()->setString(text);
    EXPECT_EQ(document->textStorage()->string(), text);
    EXPECT_FALSE(document->textStorage()->isModified());
    EXPECT_FALSE(document->textStorage()->isUndoAvailable());
}
