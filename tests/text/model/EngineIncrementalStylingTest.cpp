/*
 * Checks that text styled piecemeal, edit after edit, ends up exactly like the same text styled
 * once from scratch. A live engine and formatter take edits through the engine or straight into
 * the document, with undos mixed in; then a fresh pair is built from the live text, and the two
 * are compared by string, by attributes and by what the document's blocks show. The first test
 * uses a small formatter defined here, the others the Fountain and Markdown formatters. Random
 * edits come from fixed seeds, so a failure repeats on the next run.
 */
#include "FormatterTestSupport.h"

#include "common/Global.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "text/model/EditorFormats.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <functional>
#include <type_traits>

using namespace tw;

// File-local names stay apart from the other tests built in the same unit.
namespace EngineIncrementalStylingTests {

namespace {

// A small formatter with the live formatters' shape: an edit widens to its block of paragraphs
// (between blank lines) and the two blocks after it, which are cleared and styled again. Its
// rules depend on neighbouring lines (a line after an all-capitals line is "dialogue"), so a
// widening that misses a paragraph shows up as a difference.
class BlockFormatter : public TextEngineDelegate {
public:
    explicit BlockFormatter(TextEngine& engine)
        : m_engine(engine)
    {
    }

    void textEngineDidProcessEditing(Range edited, qsizetype) override
    {
        Range range = edited;
        // The first pass finds the edited block and the next two add one following block each,
        // since every search starts at the previous end. In the first test's text, an edit of the
        // "O" in "BOB", Range(12, 1), grows to (11, 19), then (11, 33), then (11, 43), which is
        // the end of the text.
        for (int step = 0; step < 3; ++step)
            range = expand(range);
        style(range);
    }

    void styleAll() { style(Range(0, m_engine.length())); }

private:
    // The block of paragraphs holding `range`, through the blank line that ends it.
    Range expand(Range range) const
    {
        const QString& text = m_engine.string();
        const QString separator = QStringLiteral("\n\n");
        qsizetype start = 0;
        // A separator needs two characters before the range. The test also keeps the search
        // position from going negative, which Qt would count from the end of the string.
        if (range.location >= 2) {
            // Searching from two before the location still finds a separator that ends right
            // there, so a range at the start of a block stays in it: from 11 the search begins at
            // 9 and gives 11 again.
            const qsizetype found = text.lastIndexOf(separator, range.location - 2);
            if (found >= 0)
                start = found + 2;
        }
        // Without a later blank line the block runs to the end of the text.
        qsizetype end = text.size();
        const qsizetype found = text.indexOf(separator, range.end());
        if (found >= 0 && found + 2 >= start)
            end = found + 2;
        const qsizetype length = end - start;
        // Handled before the empty case below: for an empty text, start - 1 would be a negative
        // location.
        if (start == 0)
            return Range(0, length);
        // After a final blank line the last block is empty: for "A\n\n" start and end are both 3.
        // The newline before it, Range(2, 1), is taken instead, so that the range still holds a
        // character.
        if (length == 0)
            return Range(start - 1, 1);
        return Range(start, length);
    }

    void style(Range range)
    {
        const QString& text = m_engine.string();
        m_engine.beginEditing();
        // Old attributes go first. The rules below only add, so a line that has stopped being
        // dialogue would otherwise keep its highlight.
        m_engine.setAttributes({}, range);
        qsizetype start = range.location;
        // The first line's look depends on the line above it, which lies outside the range and has
        // to be read from the text.
        QString previous = start > 0 ? lineBefore(start) : QString();
        while (start < range.end()) {
            qsizetype end = text.indexOf(u'\n', start);
            if (end < 0)
                end = text.size();
            const QString line = text.mid(start, end - start);
            // The paragraph's range takes in its newline, which the last line may not have: in
            // "BOB\nHi" the ranges are (0, 4) and (4, 2).
            const Range whole(start, end - start + (end < text.size() ? 1 : 0));
            ParagraphStyle paragraph;
            if (line.startsWith(u"INT.") || line.startsWith(u"EXT."))
                m_engine.applyFontTraits(FontSpec::Bold, whole);
            // Upper-casing leaves digits and marks unchanged, so a line such as "**" would pass
            // for capitals without the letter test. The check for an empty line comes first
            // because at(0) needs a character.
            if (!previous.isEmpty() && previous == previous.toUpper() && previous.at(0).isLetter()
                && !line.isEmpty()) {
                paragraph.setHeadIndent(40);
                paragraph.setFirstLineHeadIndent(40);
                // The highlight stops before the newline, unlike the bold and the paragraph style,
                // which cover the whole paragraph.
                m_engine.addAttribute(
                    QStringLiteral("CharacterHighlight"), QColor(Qt::yellow), Range(start, end - start));
            }
            AttributedString::Attributes attributes;
            attributes.setParagraphStyle(paragraph);
            m_engine.addAttributes(attributes, whole);
            // Each pair of asterisks is coloured by itself, and the search resumes after both
            // characters so that none is used twice. In "Hi **there**." the pairs are at 3 and 10.
            for (qsizetype at = line.indexOf(u"**"); at >= 0; at = line.indexOf(u"**", at + 2))
                m_engine.addAttribute(
                    AttributedString::Attributes::ForegroundColorKey, QColor(Qt::gray), Range(start + at, 2));
            previous = line;
            // Steps over the newline. On a last line without one this passes the end of the text,
            // which ends the loop.
            start = end + 1;
        }
        m_engine.endEditing();
    }

    // Needs start above 0, with a newline just before it. In "A\nBOB\nHi" and start 6, the search
    // from 4 finds the newline at 1, so the result is the three characters from 2, "BOB". When no
    // earlier newline exists, -1 + 1 gives the start of the text.
    QString lineBefore(qsizetype start) const
    {
        const QString& text = m_engine.string();
        const qsizetype from = start >= 2 ? text.lastIndexOf(u'\n', start - 2) + 1 : 0;
        return text.mid(from, start - 1 - from);
    }

    // Not owned. The tests declare the engine before its formatter, so the reference holds for the
    // formatter's whole life.
    TextEngine& m_engine;
};

// What the document's blocks hold for display, as opposed to the engine's attributes. Both lists
// have one entry for each block in document order, so an index means the same paragraph in either.
struct ScreenState {
    QList<QList<QTextLayout::FormatRange>> formats;
    QList<ParagraphStyle> styles;
};

// Used for failure messages only. It prints the text colour, bold, italic and pixel size but no
// background or underline, so two lists that differ can print alike.
std::string describe(const QList<QTextLayout::FormatRange>& formats)
{
    QString out;
    for (const QTextLayout::FormatRange& range : formats) {
        out += QStringLiteral("[%1+%2 %3%4%5 %6px]")
                   .arg(range.start)
                   .arg(range.length)
                   .arg(range.format.foreground().color().name())
                   .arg(range.format.font().bold() ? QStringLiteral(" bold") : QString())
                   .arg(range.format.font().italic() ? QStringLiteral(" italic") : QString())
                   .arg(range.format.font().pixelSize());
    }
    return out.toStdString();
}

ScreenState screenState(const QTextDocument& document)
{
    ScreenState state;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next()) {
        state.formats.append(block.layout()->formats());
        // Read back from the block format itself, so a paragraph style that the engine knows but
        // the document never received shows up as a difference.
        state.styles.append(EditorFormats::paragraphStyle(block.blockFormat()));
    }
    return state;
}

} // namespace

TEST(EngineIncrementalStyling, AnySequenceOfEditsEndsStyledAsFromScratch)
{
    // Pieces that make and break the rules: a blank line splits a block, "BOB\n" turns the line
    // after it into dialogue, and "EXT" becomes a heading only if a full stop lands behind it.
    const QStringList inserts = { QStringLiteral("a"), QStringLiteral("\n"), QStringLiteral("\n\n"),
        QStringLiteral("INT. HOUSE"), QStringLiteral("BOB\n"), QStringLiteral("**"), QStringLiteral(" word"),
        QStringLiteral("EXT"), QStringLiteral(".") };
    for (quint32 seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        const auto storage = std::make_shared<TextStorage>();
        storage->setString(QStringLiteral("INT. ROOM\n\nBOB\nHi **there**.\n\nAction here.\n\nALICE\nYes."));
        UndoManager undo;
        TextEngine engine(storage, &undo);
        BlockFormatter formatter(engine);
        engine.setEditDelegate(&formatter);
        // The text was loaded before the delegate was set, so no edit has styled it yet and it
        // needs one full pass.
        formatter.styleAll();
        engine.applyPendingParagraphStyles();

        for (int step = 0; step < 60; ++step) {
            const qsizetype length = engine.length();
            // The upper bound of bounded is excluded, so adding 1 allows an insertion at the very
            // end and keeps the bound valid for an empty text.
            const qsizetype at = random.bounded(int(length + 1));
            // From 0 to 8 characters, but not past the end: with length 54 and position 50, four
            // are left and the count is 0 to 4.
            const qsizetype count = random.bounded(int(std::min<qsizetype>(length - at, 8) + 1));
            // One time in three there is no new text, so the step only deletes, or does nothing
            // when the count is 0 too.
            const QString text
                = random.bounded(3) == 0 ? QString() : inserts[random.bounded(int(inserts.size()))];
            if (random.bounded(2) == 0) {
                engine.replaceCharacters(Range(at, count), text);
            } else {
                // As a view's key handling edits: straight into the document.
                QTextCursor cursor(storage.get());
                cursor.setPosition(int(at));
                // Moving with the anchor kept selects the characters to replace; insertText
                // removes the selection first, so an empty text acts as a deletion.
                cursor.setPosition(int(at + count), QTextCursor::KeepAnchor);
                cursor.insertText(text);
                engine.applyPendingParagraphStyles();
            }
            if (random.bounded(10) == 0)
                undo.undo();
        }

        // Same text and same order of setup, but its own storage and undo manager, so nothing of
        // the edit history can reach the reference.
        const auto fresh = std::make_shared<TextStorage>();
        fresh->setString(storage->string());
        UndoManager freshUndo;
        TextEngine scratch(fresh, &freshUndo);
        BlockFormatter scratchFormatter(scratch);
        scratch.setEditDelegate(&scratchFormatter);
        scratchFormatter.styleAll();
        scratch.applyPendingParagraphStyles();

        // Edits through the cursor bypass the engine's own methods, so its string must first be
        // shown to have kept up; the attribute comparison has no meaning otherwise.
        ASSERT_EQ(engine.string(), storage->string());
        EXPECT_EQ(engine.attributedSubstring(Range(0, engine.length())),
            scratch.attributedSubstring(Range(0, scratch.length())));
        const ScreenState incremental = screenState(*storage);
        const ScreenState fromScratch = screenState(*fresh);
        EXPECT_EQ(incremental.styles, fromScratch.styles);
        // Stops the test here on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(incremental.formats.size(), fromScratch.formats.size());
        for (qsizetype index = 0; index < incremental.formats.size(); ++index)
            EXPECT_TRUE(incremental.formats[index] == fromScratch.formats[index]) << "paragraph " << index;
    }
}

namespace {

// One engine with its formatter attached, as the editor runs it.
template <typename Formatter> struct StyledEngine {
    // The order matters: the text is loaded and the font and options are set before the formatter
    // is attached. The tests expect the text to be fully styled when the constructor returns, and
    // make no styling call of their own.
    explicit StyledEngine(const QString& text)
    {
        storage->setString(text);
        engine = std::make_unique<TextEngine>(storage, &undo);
        engine->setFont(FormatterTestSupport::screenplayFont());
        FormatterTestSupport::configureForComparison(formatter);
        formatter.attachToTextView(engine.get());
        engine->applyPendingParagraphStyles();
    }
    // Runs before any member is destroyed, so the formatter lets go of the engine while the engine
    // still exists.
    ~StyledEngine() { formatter.detachTextView(); }

    // Members are destroyed from the last to the first: the formatter, the engine, then the undo
    // manager and the storage that the engine was given.
    std::shared_ptr<TextStorage> storage = std::make_shared<TextStorage>();
    UndoManager undo;
    std::unique_ptr<TextEngine> engine;
    Formatter formatter;
};

// Random edits (typed into the document as a view types, or made by the engine, now and then
// undone) must leave the text, its attributes and everything on screen as a fresh engine
// styling the same text from scratch would.
template <typename Formatter>
void checkEngineMatchesFresh(const QString& start, const QStringList& pieces, quint32 seed)
{
    // Set in the shared defaults before either engine is built, so that the live and the fresh one
    // style under the same setting.
    UserDefaults::standard().set(Global::UserDefaults::liveMargins(), true);
    QRandomGenerator random(seed);
    StyledEngine<Formatter> live(start);
    for (int step = 0; step < 80; ++step) {
        const qsizetype length = live.engine->length();
        const qsizetype at = random.bounded(int(length + 1));
        const qsizetype count = random.bounded(int(std::min<qsizetype>(length - at, 6) + 1));
        const QString text = random.bounded(4) == 0 ? QString() : pieces[random.bounded(int(pieces.size()))];
        if (random.bounded(2) == 0) {
            live.engine->replaceCharacters(Range(at, count), text);
        } else {
            QTextCursor cursor(live.storage.get());
            cursor.setPosition(int(at));
            cursor.setPosition(int(at + count), QTextCursor::KeepAnchor);
            cursor.insertText(text);
            live.engine->applyPendingParagraphStyles();
        }
        if (random.bounded(12) == 0)
            live.undo.undo();
        // Work that was put off has to finish before the comparison, or a paragraph still waiting
        // for its styling would count as a difference.
        FormatterTestSupport::runDeferredWork();

        // A new reference after every edit, not just at the end, so that a failure names the first
        // step that went wrong.
        StyledEngine<Formatter> fresh(live.storage->string());
        // A failed ASSERT leaves only this function, so the caller's remaining seeds still run.
        ASSERT_EQ(live.engine->string(), live.storage->string());
        ASSERT_TRUE(live.engine->attributedSubstring(Range(0, live.engine->length()))
            == fresh.engine->attributedSubstring(Range(0, fresh.engine->length())))
            << "step " << step << ": " << qPrintable(QString(live.engine->string()).replace(u'\n', u'|'));
        const ScreenState incremental = screenState(*live.storage);
        const ScreenState fromScratch = screenState(*fresh.storage);
        ASSERT_EQ(incremental.styles, fromScratch.styles) << "step " << step;
        // Equal lists of styles also mean equal numbers of formats, as screenState adds to both
        // for each block, so the index is valid on both sides.
        for (qsizetype index = 0; index < incremental.formats.size(); ++index)
            ASSERT_TRUE(incremental.formats[index] == fromScratch.formats[index])
                << "step " << step << " paragraph " << index << "\n"
                << describe(incremental.formats[index]) << "\n"
                << describe(fromScratch.formats[index]) << "\n"
                << qPrintable(QString(live.engine->string()).replace(u'\n', u'|'));
    }
}

} // namespace

TEST(EngineIncrementalStyling, FountainThroughTheEngineMatchesAFreshStyling)
{
    const QStringList pieces
        = { QStringLiteral("INT. HOUSE - DAY\n\n"), QStringLiteral("BOB (V.O.)\nHello.\n"),
              QStringLiteral("\n\n"), QStringLiteral("CUT TO:\n"), QStringLiteral("**bold** *it*"),
              QStringLiteral("/* bone\n"), QStringLiteral("*/\n"), QStringLiteral("+mark+"),
              QStringLiteral("= syn\n"), QStringLiteral("===\n"), QStringLiteral("a"), QStringLiteral("\n") };
    {
        // The formatter really styles through the engine: a bold heading, and the cue's
        // paragraph geometry and the highlight on screen.
        StyledEngine<FountainTextFormatter> probe(QStringLiteral("INT. ROOM - NIGHT\n\nBOB\nHi."));
        EXPECT_TRUE(FormatterTestSupport::boldAt(*probe.engine, 0));
        const QTextBlock cue = probe.storage->findBlockByNumber(2);
        EXPECT_NE(EditorFormats::paragraphStyle(cue.blockFormat()),
            EditorFormats::paragraphStyle(probe.storage->firstBlock().blockFormat()));
        // With no layout formats at all, value(0) gives a default entry that is not bold, so the
        // check fails instead of reading outside the list.
        EXPECT_TRUE(probe.storage->firstBlock().layout()->formats().value(0).format.font().bold());
        // The heading takes 17 characters and two newlines follow, so "BOB" is at 19 to 21 and
        // position 20 is inside it.
        EXPECT_TRUE(probe.engine->attributeAt(QStringLiteral("CharacterHighlight"), 20).isValid());
    }
    for (quint32 seed : { 5u, 17u, 23u, 31u })
        checkEngineMatchesFresh<FountainTextFormatter>(
            QStringLiteral("INT. ROOM - NIGHT\n\nBOB\nHi.\n\nAction /* old */ here.\n\n> END <"), pieces,
            seed);
}

namespace {

// Text, attributes and screen (block formats and layout formats) of `live` are those of a fresh
// engine styling the same text from scratch.
template <typename Formatter>
void expectStyledAsFresh(
    StyledEngine<Formatter>& live, const std::function<void(Formatter&)>& configure = nullptr)
{
    FormatterTestSupport::runDeferredWork();
    StyledEngine<Formatter> fresh(live.storage->string());
    // The constructor has already styled the text with the common settings, so changed ones only
    // count after a full restyle. Without a configure function the fresh engine stays as built.
    if (configure) {
        configure(fresh.formatter);
        fresh.formatter.restyleAll();
        fresh.engine->applyPendingParagraphStyles();
    }
    ASSERT_EQ(live.engine->string(), live.storage->string());
    EXPECT_TRUE(live.engine->attributedSubstring(Range(0, live.engine->length()))
        == fresh.engine->attributedSubstring(Range(0, fresh.engine->length())));
    const ScreenState incremental = screenState(*live.storage);
    const ScreenState fromScratch = screenState(*fresh.storage);
    EXPECT_EQ(incremental.styles, fromScratch.styles);
    ASSERT_EQ(incremental.formats.size(), fromScratch.formats.size());
    for (qsizetype index = 0; index < incremental.formats.size(); ++index)
        EXPECT_TRUE(incremental.formats[index] == fromScratch.formats[index])
            << "paragraph " << index << "\n"
            << describe(incremental.formats[index]) << "\n"
            << describe(fromScratch.formats[index]);
}

// Numbers the copies from 0 and joins them without a final newline, so callers add one where the
// text must stay apart from what follows. A pattern may hold several lines: 20 copies of a
// three-line pattern make 60 lines.
QString repeatedLines(const QString& pattern, int count)
{
    QStringList lines;
    for (int line = 0; line < count; ++line)
        lines.append(pattern.arg(line));
    return lines.join(u'\n');
}

} // namespace

// A paste into a long block restyles the block and the two after it; whatever of it ends up
// looking as before stays as it was, and the result is a fresh styling's, also after the undo.
TEST(EngineIncrementalStyling, PasteIntoALongBlockEndsStyledAsFromScratch)
{
    UserDefaults::standard().set(Global::UserDefaults::liveMargins(), true);
    const QString action = repeatedLines(QStringLiteral("The tide comes in, line %1."), 60);
    const QString dialogue = QStringLiteral("MARA\n") + repeatedLines(QStringLiteral("Words, line %1."), 60);
    const QString cues = repeatedLines(QStringLiteral("MARA\nSpeech %1.\n(quietly)"), 20);
    // Four more blocks, which is more than the two that a paste's pass takes in after its own, so
    // some text below is left alone and must still be right.
    const QString after = QStringLiteral("\n\nINT. HOUSE - DAY\n\nBOB\nHi **there**.\n\nCUT TO:\n\nEnd.");
    // Lines whose mark-up sets colours, backgrounds, highlights and page-break marks, which a
    // restyle resets before styling again.
    const QString marked
        = repeatedLines(QStringLiteral("Line %1: +lit+ ~~gone~~ _under_ ***both*** [[a note]] {{dir}}."), 20)
        + QStringLiteral("\n===\nMARA\n") + repeatedLines(QStringLiteral("Said %1 *softly*."), 20);
    struct Case {
        const char* name;
        QString block;
        int line; // the paste goes at the start of this line of the block
        QString pasted;
    };
    const Case cases[] = {
        { "cues into action turn the rest of the block into dialogue", action, 30, cues + u'\n' },
        { "dialogue into dialogue changes no old line", dialogue, 30, cues + u'\n' },
        { "action at the block's start", dialogue, 0, action + u'\n' },
        { "a blank line splits the block", dialogue, 20, QStringLiteral("Split.\n\nMARA\n") },
        { "mark-up opened in the paste and closed below", action, 10, QStringLiteral("**open\n/* bone\n") },
        { "a heading and a transition", action, 59, QStringLiteral("INT. CAVE - NIGHT\nFADE TO:\n") },
        { "cues among highlighted, struck and noted lines", marked, 10, cues + u'\n' },
        { "a highlight mark pasted before one moves the highlight", marked, 5, QStringLiteral("Open+ ") },
        { "text pasted before a rule ends the page break", marked, 20, QStringLiteral("Not a rule ") },
        { "a page break pasted above a highlighted speech", marked, 19, QStringLiteral("===\n") },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString start = QStringLiteral("INT. ROOM - NIGHT\n\n") + test.block + after;
        StyledEngine<FountainTextFormatter> live(start);
        qsizetype at = start.indexOf(test.block);
        for (int line = 0; line < test.line; ++line)
            at = start.indexOf(u'\n', at) + 1;
        {
            QTextCursor cursor(live.storage.get());
            cursor.setPosition(int(at));
            cursor.insertText(test.pasted);
            live.engine->applyPendingParagraphStyles();
        }
        expectStyledAsFresh(live);
        // A single undo must take back the whole paste, however many lines it had; the text is
        // compared with the start before the styling is judged.
        live.undo.undo();
        live.engine->applyPendingParagraphStyles();
        ASSERT_EQ(live.engine->string(), start);
        expectStyledAsFresh(live);
    }
}

// A restyle in pieces (after a change of colours or of the font) holds back what the screen
// shows of the paragraphs still to be styled; edits made meanwhile, and after the last piece,
// must still leave every paragraph on screen as a fresh styling shows it.
TEST(EngineIncrementalStyling, EditsBetweenPiecesEndStyledAsFromScratch)
{
    UserDefaults::standard().set(Global::UserDefaults::liveMargins(), true);
    QString text = QStringLiteral("INT. ROOM - NIGHT\n\n");
    // Each round adds two blocks, a speech and an action. Counted from 0 after the heading, even
    // blocks are speeches and odd ones are action.
    for (int block = 0; block < 12; ++block)
        text += QStringLiteral("BOB\nWords %1, **loud**.\n\nThe tide comes in, line %1.\n\n").arg(block);
    using Live = StyledEngine<FountainTextFormatter>;
    // Given to the live formatter and to the fresh one alike, so that both end with the same
    // colours.
    const std::function<void(FountainTextFormatter&)> recoloured = [](FountainTextFormatter& formatter) {
        formatter.setTextColor(Qt::darkRed);
        formatter.setCharacterNameColorPairs({ { QStringLiteral("BOB"), QColor(Qt::green) } });
    };
    const FontSpec otherFont(QStringLiteral("Courier Prime"), 15);
    const struct {
        const char* name;
        // Brings the live editor to where the restyle in pieces starts.
        std::function<void(Live&)> change;
        // What a fresh editor is given to style as the live one ends up.
        std::function<void(FountainTextFormatter&)> fresh;
    } changes[] = {
        { "new colours", [&](Live& live) { recoloured(live.formatter); }, recoloured },
        { "the font back from another",
            [&](Live& live) {
                live.engine->setFont(otherFont);
                live.formatter.setFont(otherFont);
                // Everything is styled and settled in the other font first, so the pieces have a
                // real difference to bring back. As the live editor ends in the usual font, the
                // fresh one needs no change of its own.
                live.formatter.restyleAll();
                live.engine->applyPendingParagraphStyles();
                FormatterTestSupport::runDeferredWork();
                live.engine->setFont(FormatterTestSupport::screenplayFont());
                live.formatter.setFont(FormatterTestSupport::screenplayFont());
            },
            nullptr },
    };
    struct Case {
        const char* name;
        int focusBlock; // the first piece styled: around this block
        int editBlock; // the edit goes at the start of this block, after that first piece
        QString typed;
    };
    const Case cases[] = {
        { "an edit in a piece still held back", 2, 9, QStringLiteral("x") },
        { "an edit in the piece already styled", 2, 2, QStringLiteral("BOB\nMore.\n") },
        { "a paste across the held paragraphs", 0, 6, QStringLiteral("BOB\nA.\nB.\nC.\n") },
    };
    for (const auto& change : changes) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(change.name) + ", " + test.name);
            Live live(text);
            const auto blockStart = [&live](int block) {
                qsizetype at = 0;
                for (int skipped = 0; skipped <= block; ++skipped)
                    at = live.engine->string().indexOf(QStringLiteral("\n\n"), at) + 2;
                return at;
            };
            const auto type = [&live](qsizetype at, const QString& typed) {
                QTextCursor cursor(live.storage.get());
                cursor.setPosition(int(at));
                cursor.insertText(typed);
                live.engine->applyPendingParagraphStyles();
            };
            change.change(live);
            live.formatter.restyleAllInPieces();
            live.formatter.styleNextPiece(blockStart(test.focusBlock), 60);
            // If the first piece had finished everything, the edit below would not fall between
            // pieces and the case would test nothing.
            ASSERT_TRUE(live.formatter.hasPendingStyling());
            type(blockStart(test.editBlock), test.typed);
            // The edit may have changed what is still waiting, so pieces are styled until none is
            // left instead of a fixed number of times.
            while (live.formatter.hasPendingStyling())
                live.formatter.styleNextPiece(0, 60);
            live.engine->applyPendingParagraphStyles();
            expectStyledAsFresh<FountainTextFormatter>(live, change.fresh);
            // Once every piece is styled, an edit's pass skips what came back unchanged.
            type(blockStart(4), QStringLiteral("BOB\nAgain.\n"));
            expectStyledAsFresh<FountainTextFormatter>(live, change.fresh);
        }
    }
}

TEST(EngineIncrementalStyling, MarkdownThroughTheEngineMatchesAFreshStyling)
{
    // Markdown lets a line change the one above it: "===" under "Title" makes that a heading, so
    // an edit may have to restyle text before it.
    const QStringList pieces = { QStringLiteral("# Head\n"), QStringLiteral("Title\n===\n"),
        QStringLiteral("- item\n"), QStringLiteral("> quote\n"), QStringLiteral("`code`"),
        QStringLiteral("\n\n"), QStringLiteral("**b**"), QStringLiteral("a"), QStringLiteral("\n") };
    for (quint32 seed : { 9u, 13u })
        checkEngineMatchesFresh<MarkdownTextFormatter>(
            QStringLiteral("# Notes\n\nSome *text*.\n\n- one\n- two"), pieces, seed);
}

} // namespace EngineIncrementalStylingTests
