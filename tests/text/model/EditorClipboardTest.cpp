/*
 * Pins down what text looks like once it has crossed the clipboard: line ends and control
 * characters on the way in, HTML and RTF on the way out. The first three tests call the
 * conversions directly with plain strings. The fixture tests drive a real engine over a storage,
 * so a paste is checked in the engine's text, the stored text and the undo history together.
 */
#include "text/model/EditorClipboard.h"

#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace EditorClipboardTests {

TEST(EditorClipboardTest, PastedTextIsCleaned)
{
    // In the row with the escape sequence only the ESC character goes; the printable "[0m" behind
    // it stays.
    const struct {
        QString given;
        QString pasted;
    } cases[] = {
        { u"one\r\ntwo\r\n"_s, u"one\ntwo\n"_s },
        { u"one\rtwo\r"_s, u"one\ntwo\n"_s },
        // A CR LF pair is one line end, a CR before it another.
        { u"a\r\r\nb"_s, u"a\n\nb"_s },
        { u"bell\u001b[0m"_s, u"bell[0m"_s },
        { u"n\0u\u0003l\u0008l\u0010x\u0018"_s, u"nullx"_s },
        { u"tab\tand\fform feed"_s, u"tab\tand\fform feed"_s },
        { u"\u00e9t\u00e9 \U0001F600"_s, u"\u00e9t\u00e9 \U0001F600"_s },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorClipboard::cleanedForPaste(c.given), c.pasted) << c.given.toStdString();
}

TEST(EditorClipboardTest, HTMLCopyIsTheConvertersText)
{
    const QString html = EditorClipboard::htmlForCopy(u"Some **bold** words."_s);
    EXPECT_TRUE(html.contains(u"<strong>bold</strong>"_s) || html.contains(u"<b>bold</b>"_s))
        << html.toStdString();
    EXPECT_FALSE(html.contains(u"**"_s));
}

TEST(EditorClipboardTest, RichTextCopyDropsTheMarksAndKeepsBoldAndItalic)
{
    const std::optional<QByteArray> rtf
        = EditorClipboard::rtfForCopy(u"The **storm** comes and *nobody* speaks."_s);
    ASSERT_TRUE(rtf.has_value());
    EXPECT_TRUE(rtf->startsWith("{\\rtf1"));
    EXPECT_FALSE(rtf->contains('*'));
    EXPECT_TRUE(rtf->contains("storm"));
    EXPECT_TRUE(rtf->contains("nobody"));
    EXPECT_TRUE(rtf->contains("\\b"));
    EXPECT_TRUE(rtf->contains("\\i"));
}

class EnginePasteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        storage->setString(u"INT. HOUSE - DAY\n\nShe waits."_s);
        engine = std::make_unique<TextEngine>(storage, &undo);
    }

    // Storage and undo manager are declared before the engine, which is given a pointer to the
    // latter: members are destroyed in reverse order, so the engine goes first.
    std::shared_ptr<TextStorage> storage = std::make_shared<TextStorage>();
    UndoManager undo;
    std::unique_ptr<TextEngine> engine;
};

TEST_F(EnginePasteTest, PasteReplacesTheSelectionCleanedAndOneUndoRemovesIt)
{
    const QString before = engine->string();
    engine->setSelectedRange(Range(18, 3)); // "She"
    engine->pasteText(u"HE\r\nSAYS\rNOTHING\u001b\tat\0all"_s);
    EXPECT_EQ(engine->string(), u"INT. HOUSE - DAY\n\nHE\nSAYS\nNOTHING\tatall waits."_s);
    EXPECT_EQ(storage->string(), engine->string());
    // The 3 selected characters at 18 give way to 21 cleaned ones (2 + 1 + 4 + 1 + 7 + 1 + 5), and
    // the caret lands behind them at 39.
    EXPECT_EQ(engine->selectedRange(), Range(18 + 21, 0));
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(engine->string(), before);
    EXPECT_EQ(storage->string(), before);
    undo.redo();
    EXPECT_EQ(engine->string(), u"INT. HOUSE - DAY\n\nHE\nSAYS\nNOTHING\tatall waits."_s);
}

TEST_F(EnginePasteTest, PastingNothingLeavesTheTextAlone)
{
    const QString before = engine->string();
    engine->setSelectedRange(Range(5, 0));
    // Both are control characters, so cleaning leaves nothing to insert.
    engine->pasteText(u"\0\u001b"_s);
    EXPECT_EQ(engine->string(), before);
}

} // namespace EditorClipboardTests
