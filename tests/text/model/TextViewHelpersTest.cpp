/*
 * Checks the helpers that inspect the text around the caret and split it into lines. Those that
 * take an engine read its string and selection, and removePreviousLine() also edits it, so each
 * case builds its own Editor. The paragraph functions need only a string and a range. Optional
 * results keep "nothing to look at" apart from an empty string.
 */
#include "text/model/TextViewHelpers.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "text/model/TextEngine.h"

#include "EngineEditor.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace TextViewHelpersTests {

using Editor = EngineEditor;

TEST(TextViewHelpers, TypedLineAndTheRestOfTheWord)
{
    // The cursor is the selection's end: (2, 1) in "first words" ends at 3, so "fir" is typed and
    // "st" remains. The rest stops at a space, a tab or the end of the text. At offset 0 both
    // results are absent, not empty.
    const struct {
        QString text;
        Range selection;
        std::optional<QString> line;
        std::optional<QString> rest;
    } cases[] = {
        { u"one\ntwo\n- "_s, Range(0, 0), std::nullopt, std::nullopt },
        { u"one\ntwo\n- "_s, Range(10, 0), u"- "_s, u""_s },
        { u"first words"_s, Range(2, 1), u"fir"_s, u"st"_s },
        { u"a\nbc def"_s, Range(3, 0), u"b"_s, u"c"_s },
        { u"a\nbc\tdef"_s, Range(4, 0), u"bc"_s, u""_s },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        Editor editor(test.text, test.selection);
        EXPECT_EQ(TextViewHelpers::typedLineUpToCursor(*editor.engine), test.line);
        EXPECT_EQ(TextViewHelpers::remainingWordOnLine(*editor.engine), test.rest);
    }
}

TEST(TextViewHelpers, RemovingTheTypedLine)
{
    // The typed line is replaced by a line break, not merely cleared: "1. " becomes "\n" with the
    // caret behind it at 1. With the caret at offset 0 the text stays as it is.
    Editor first(u"1. "_s, Range(3, 0));
    TextViewHelpers::removePreviousLine(*first.engine);
    EXPECT_EQ(first.engine->string(), u"\n"_s);
    EXPECT_EQ(first.engine->selectedRange(), Range(1, 0));

    Editor later(u"a\n- "_s, Range(4, 0));
    TextViewHelpers::removePreviousLine(*later.engine);
    EXPECT_EQ(later.engine->string(), u"a\n\n"_s);

    Editor start(u"x"_s, Range(0, 0));
    TextViewHelpers::removePreviousLine(*start.engine);
    EXPECT_EQ(start.engine->string(), u"x"_s);
}

TEST(TextViewHelpers, BlankLineBeforeTheParagraph)
{
    // A match needs no blank line directly above: having no empty line anywhere before also
    // counts, as in "a\nb\nc". In "a\n\nb\nc" at 5 an empty line exists, but "b" stands between it
    // and the caret, so the answer is false.
    const struct {
        const char* name;
        QString text;
        qsizetype caret;
        bool expected;
    } cases[] = {
        { "start of the text", u"one"_s, 0, false },
        { "first paragraph", u"one"_s, 2, true },
        { "after an empty line", u"one\n\ntwo"_s, 6, true },
        { "line before holds text, an empty line earlier", u"a\n\nb\nc"_s, 5, false },
        { "no empty line anywhere before", u"a\nb\nc"_s, 4, true },
        { "second line after an empty first line", u"\nb"_s, 1, true },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Editor editor(test.text, Range(test.caret, 0));
        EXPECT_EQ(TextViewHelpers::matchPrecedingBlankLine(*editor.engine), test.expected);
    }
}

TEST(TextViewHelpers, ScanBackToACharacterSet)
{
    // When no matching character precedes the caret, the result is empty and not the text scanned:
    // at 4 in "word and more" it is "", while at 8 the space at offset 4 bounds "and".
    const auto space = [](QChar c) { return c.isSpace(); };
    Editor firstWord(u"word and more"_s, Range(4, 0));
    EXPECT_EQ(TextViewHelpers::scanBackToCharacterSet(*firstWord.engine, space), u""_s);
    Editor afterSpace(u"word and more"_s, Range(8, 0));
    EXPECT_EQ(TextViewHelpers::scanBackToCharacterSet(*afterSpace.engine, space), u"and"_s);
    Editor atStart(u"word"_s, Range(0, 0));
    EXPECT_EQ(TextViewHelpers::scanBackToCharacterSet(*atStart.engine, space), std::nullopt);
}

TEST(TextViewHelpers, ParagraphPiecesAndRanges)
{
    // The newlines are at 3 and 4, CR LF at 8 and 9, and "three" runs from 10 to 15. Pieces are
    // clipped to the range and leave out line endings, whereas paragraphRange() widens to whole
    // lines and keeps them.
    const QString text = u"one\n\ntwo\r\nthree"_s;
    EXPECT_EQ(TextViewHelpers::paragraphPieces(text, Range(0, 8)),
        (QList<Range> { Range(0, 3), Range(4, 0), Range(5, 3) }));
    EXPECT_EQ(
        TextViewHelpers::paragraphPieces(text, Range(6, 6)), (QList<Range> { Range(6, 2), Range(10, 2) }));
    // The range stops at 4, where the empty line begins, so that line yields no (4, 0) piece here.
    EXPECT_EQ(TextViewHelpers::paragraphPieces(text, Range(0, 4)), (QList<Range> { Range(0, 3) }));
    EXPECT_EQ(TextViewHelpers::paragraphRange(text, Range(6, 0)), Range(5, 5)) << "CR LF belongs to its line";
    EXPECT_EQ(TextViewHelpers::paragraphRange(text, Range(1, 4)), Range(0, 5));
    EXPECT_EQ(TextViewHelpers::paragraphRange(text, Range(text.size(), 0)), Range(10, 5));
}

} // namespace TextViewHelpersTests
