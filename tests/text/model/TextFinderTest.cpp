/*
 * Tests a finder that searches an engine's text, moves the engine's selection to the matches and
 * replaces them through the document's undo manager. One test calls the matching function
 * directly; the others build a document, an engine and a finder together and drive them by query,
 * options and selection. The selection is the shared state: it decides where a search starts,
 * which match is replaced and whether the status gives a position or just a count.
 */
#include "text/model/TextFinder.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace TextFinderTests {

// Members are destroyed in reverse order, so the finder goes before the engine it points to, and
// the engine before the document. Keep the declarations in this order.
struct Searched {
    // The text is set before the engine exists, so filling the document is not an edit the engine
    // sees.
    explicit Searched(const QString& text)
    {
        document->textStorage()->setString(text);
        engine = std::make_unique<TextEngine>(document->textStorage(), document->undoManager());
        finder.setEngine(engine.get());
    }
    QString selected() const
    {
        const Range selection = engine->selectedRange();
        return engine->string().mid(selection.location, selection.length);
    }

    std::unique_ptr<Document> document = Document::make();
    std::unique_ptr<TextEngine> engine;
    TextFinder finder;
};

TEST(TextFinder, MatchesFollowCaseAndWholeWordOptions)
{
    using Options = TextFinder::Options;
    // The first option is case sensitivity and the second whole words. Whole words drops "catalog"
    // and "bobcat" and leaves the matches at 0 and 19. An empty query matches nothing, as does one
    // longer than the text.
    const struct {
        const char16_t* text;
        const char16_t* query;
        Options options;
        QList<Range> expected;
    } cases[] = {
        { u"The cat and the hat", u"the", {}, { Range(0, 3), Range(12, 3) } },
        { u"The cat and the hat", u"the", { true, false }, { Range(12, 3) } },
        { u"cat catalog bobcat cat", u"cat", { false, true }, { Range(0, 3), Range(19, 3) } },
        { u"cat catalog bobcat cat", u"cat", {}, { Range(0, 3), Range(4, 3), Range(15, 3), Range(19, 3) } },
        // Non-overlapping, read from the start.
        { u"aaaa", u"aa", {}, { Range(0, 2), Range(2, 2) } },
        // Underscores and digits join words; apostrophes and dashes part them.
        { u"cat_1 cat1 cat's cat-flap", u"cat", { false, true }, { Range(11, 3), Range(17, 3) } },
        { u"Ünïcode ünïcode", u"ÜNÏCODE", {}, { Range(0, 7), Range(8, 7) } },
        { u"nothing here", u"", {}, {} },
        { u"short", u"longer than the text", {}, {} },
    };
    for (const auto& item : cases) {
        const QString text = QString::fromUtf16(item.text);
        const QString query = QString::fromUtf16(item.query);
        EXPECT_EQ(TextFinder::matches(text, query, item.options), item.expected) << text.toStdString();
    }
}

TEST(TextFinder, FindNextAndPreviousGoRoundTheEnds)
{
    // The matches start at 0, 8 and 18. A forward search begins at the end of the selection, so a
    // caret at 5 leads to 8, and the selected match at 8 leads on to 18.
    Searched searched(u"one two one three one"_s);
    searched.finder.setQuery(u"one"_s);
    searched.engine->setSelectedRange(Range(5, 0));
    ASSERT_TRUE(searched.finder.findNext());
    EXPECT_EQ(searched.engine->selectedRange(), Range(8, 3));
    EXPECT_FALSE(searched.finder.wrapped());
    EXPECT_EQ(searched.finder.statusText(), u"2 of 3"_s);
    ASSERT_TRUE(searched.finder.findNext());
    EXPECT_EQ(searched.engine->selectedRange(), Range(18, 3));
    ASSERT_TRUE(searched.finder.findNext());
    EXPECT_EQ(searched.engine->selectedRange(), Range(0, 3));
    EXPECT_TRUE(searched.finder.wrapped());
    EXPECT_EQ(searched.finder.statusText(), u"1 of 3"_s);
    ASSERT_TRUE(searched.finder.findPrevious());
    EXPECT_EQ(searched.engine->selectedRange(), Range(18, 3));
    EXPECT_TRUE(searched.finder.wrapped());
    ASSERT_TRUE(searched.finder.findPrevious());
    EXPECT_EQ(searched.engine->selectedRange(), Range(8, 3));
    // The flag describes the latest search alone: going back from 18 to 8 passes no end and clears
    // it.
    EXPECT_FALSE(searched.finder.wrapped());

    // A caret right at the start of a match finds that match.
    searched.engine->setSelectedRange(Range(8, 0));
    ASSERT_TRUE(searched.finder.findNext());
    EXPECT_EQ(searched.engine->selectedRange(), Range(8, 3));
}

TEST(TextFinder, StatusTellsCountsAndFollowsTheText)
{
    Searched searched(u"Dog dog DOG"_s);
    // Without a query the status is empty. With one it gives a plain count until the selection is
    // itself a match, and then a position such as "1 of 1".
    EXPECT_EQ(searched.finder.statusText(), QString());
    searched.finder.setQuery(u"dog"_s);
    EXPECT_EQ(searched.finder.statusText(), u"3 matches"_s);
    searched.finder.setCaseSensitive(true);
    EXPECT_EQ(searched.finder.statusText(), u"1 match"_s);
    searched.finder.setQuery(u"cat"_s);
    EXPECT_EQ(searched.finder.statusText(), u"No matches"_s);
    // An edit of the text is seen at once.
    searched.engine->replaceCharacters(Range(0, 0), u"cat "_s);
    EXPECT_EQ(searched.finder.statusText(), u"1 match"_s);
    ASSERT_TRUE(searched.finder.findNext());
    EXPECT_EQ(searched.selected(), u"cat"_s);
    EXPECT_EQ(searched.finder.statusText(), u"1 of 1"_s);
}

TEST(TextFinder, TypedQuerySelectsTheFirstMatchFromTheSelection)
{
    Searched searched(u"alpha beta alpha"_s);
    searched.engine->setSelectedRange(Range(3, 0));
    searched.finder.setQuery(u"al"_s);
    ASSERT_TRUE(searched.finder.findFromSelectionStart());
    EXPECT_EQ(searched.engine->selectedRange(), Range(11, 2));
    // Typing on keeps the match where it is when it still matches there.
    searched.finder.setQuery(u"alp"_s);
    // The search starts at the beginning of the selection, 11, and so finds "alp" in the same
    // place. findNext would start at its end, 13, and go round to the match at 0.
    ASSERT_TRUE(searched.finder.findFromSelectionStart());
    EXPECT_EQ(searched.engine->selectedRange(), Range(11, 3));
}

TEST(TextFinder, ReplaceAllIsOneUndoStep)
{
    Searched searched(u"INT. HOUSE - DAY\n\nThe house is old. A house.\n\nEXT. HOUSE - NIGHT"_s);
    searched.engine->setSelectedRange(Range(22, 5)); // "house" in "The house"
    searched.finder.setQuery(u"house"_s);
    searched.finder.setReplacement(u"mansion"_s);
    const qint64 changesBefore = searched.document->changeCount();

    // The case-insensitive query takes in both "HOUSE" and "house", and the replacement goes in
    // exactly as given, without copying the capitals.
    EXPECT_EQ(searched.finder.replaceAll(), 4);
    EXPECT_EQ(searched.engine->string(),
        u"INT. mansion - DAY\n\nThe mansion is old. A mansion.\n\nEXT. mansion - NIGHT"_s);
    EXPECT_EQ(searched.document->changeCount(), changesBefore + 1);
    // The selected match became its replacement.
    EXPECT_EQ(searched.engine->selectedRange(), Range(24, 7));
    EXPECT_EQ(searched.finder.statusText(), u"No matches"_s);

    searched.document->undoManager()->undo();
    EXPECT_EQ(
        searched.engine->string(), u"INT. HOUSE - DAY\n\nThe house is old. A house.\n\nEXT. HOUSE - NIGHT"_s);
    // A single undo brought back the four matches and emptied the history, so the replacements
    // were not recorded one by one.
    EXPECT_FALSE(searched.document->undoManager()->canUndo());
    searched.document->undoManager()->redo();
    EXPECT_EQ(searched.engine->string(),
        u"INT. mansion - DAY\n\nThe mansion is old. A mansion.\n\nEXT. mansion - NIGHT"_s);
}

TEST(TextFinder, ReplaceAllRespectsOptionsAndEmptyReplacement)
{
    Searched searched(u"cat catalog Cat"_s);
    searched.finder.setQuery(u"cat"_s);
    searched.finder.setOptions({ true, true });
    // No replacement has been set, so the match is simply deleted. Case rules out "Cat" and whole
    // words rules out "catalog", which leaves one.
    EXPECT_EQ(searched.finder.replaceAll(), 1);
    EXPECT_EQ(searched.engine->string(), u" catalog Cat"_s);
    searched.finder.setQuery(u"dog"_s);
    EXPECT_EQ(searched.finder.replaceAll(), 0);
    // The step that can be undone is the earlier deletion. The undo below restores "cat" at once,
    // which shows that replacing nothing added no step of its own.
    EXPECT_EQ(searched.document->undoManager()->canUndo(), true);
    searched.document->undoManager()->undo();
    EXPECT_EQ(searched.engine->string(), u"cat catalog Cat"_s);
}

TEST(TextFinder, ReplaceChangesTheSelectedMatchThenFindsTheNext)
{
    Searched searched(u"red green red blue red"_s);
    searched.finder.setQuery(u"red"_s);
    searched.finder.setReplacement(u"orange"_s);
    searched.engine->setSelectedRange(Range(2, 0));
    // Nothing selected: Replace only finds.
    EXPECT_FALSE(searched.finder.replace());
    EXPECT_EQ(searched.engine->selectedRange(), Range(10, 3));
    EXPECT_TRUE(searched.finder.replace());
    EXPECT_EQ(searched.engine->string(), u"red green orange blue red"_s);
    EXPECT_EQ(searched.selected(), u"red"_s);
    // The last "red" stood at 19 and moves by three, because "orange" is three letters longer than
    // "red".
    EXPECT_EQ(searched.engine->selectedRange(), Range(22, 3));
    EXPECT_EQ(searched.finder.statusText(), u"2 of 2"_s);
    searched.document->undoManager()->undo();
    EXPECT_EQ(searched.engine->string(), u"red green red blue red"_s);
}

TEST(TextFinder, SelectionBecomesTheQuery)
{
    Searched searched(u"Find the word word"_s);
    // With just a caret there is nothing to take as a query, and the call reports that by
    // returning false.
    EXPECT_FALSE(searched.finder.useSelectionForFind());
    searched.engine->setSelectedRange(Range(9, 4));
    ASSERT_TRUE(searched.finder.useSelectionForFind());
    EXPECT_EQ(searched.finder.query(), u"word"_s);
    // The selected word at 9 is itself the first match of the new query, so the status gives a
    // position straight away, with no search made.
    EXPECT_EQ(searched.finder.statusText(), u"1 of 2"_s);
}

} // namespace TextFinderTests
