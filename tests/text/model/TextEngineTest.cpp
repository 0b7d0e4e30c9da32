/*
 * Exercises an engine that sits on a text storage and an undo manager, with edits coming both
 * through the engine and straight into the underlying QTextDocument. A text edit reaches the
 * delegate, which restyles the whole text; the tests then read the result from the layout formats
 * and block formats of the paragraphs. Text edits must land on the undo stack and in the change
 * count, while styling must leave both alone. The last test limits colour formats to a window
 * around the shown characters and compares line breaks with and without that limit.
 */
#include "text/model/TextEngine.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "support/LinkParagraph.h"
#include "text/model/EditorFormats.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QUndoStack>

using namespace tw;

namespace {

// Makes every "!" paragraph bold and indents it: enough styling to see where it lands.
class MarkingDelegate : public TextEngineDelegate {
public:
    explicit MarkingDelegate(TextEngine& engine)
        : m_engine(engine)
    {
    }
    // Restyles the whole text and not just the edited range, so a paragraph that has gained or
    // lost its "!" ends up right wherever the edit was. The range is kept for the tests to
    // compare.
    void textEngineDidProcessEditing(Range editedRange, qsizetype) override
    {
        ++calls;
        lastEdited = editedRange;
        styleAll();
    }
    void styleAll()
    {
        const QString& text = m_engine.string();
        m_engine.beginEditing();
        qsizetype start = 0;
        // The comparison lets start equal the text size, so an empty last paragraph is visited
        // too: "a\n" gives the ranges (0, 2) and (2, 0). The loop still ends, because the last
        // pass sets start to size + 1.
        while (start <= text.size()) {
            qsizetype end = text.indexOf(u'\n', start);
            if (end < 0)
                end = text.size();
            // The range takes in the closing newline where there is one: "!one\ntwo" is split into
            // (0, 5) and (5, 3).
            const Range line(start, end - start + (end < text.size() ? 1 : 0));
            // Bold is cleared first, so a paragraph that no longer starts with "!" goes back to
            // plain. The paragraph style below is likewise set on plain paragraphs, which replaces
            // an indent left from an earlier pass.
            m_engine.applyFontTraits(FontSpec::Unbold, line);
            ParagraphStyle style;
            if (text.mid(start, end - start).startsWith(u'!')) {
                m_engine.applyFontTraits(FontSpec::Bold, line);
                style.setHeadIndent(30);
                style.setFirstLineHeadIndent(30);
            }
            AttributedString::Attributes attributes;
            attributes.setParagraphStyle(style);
            m_engine.addAttributes(attributes, line);
            start = end + 1;
        }
        m_engine.endEditing();
    }

    int calls = 0;
    Range lastEdited;

private:
    TextEngine& m_engine;
};

// The pointer is borrowed from the document's shared storage, so it must not be kept longer than
// that storage lives.
TextStorage* storage(const std::unique_ptr<Document>& document)
{
    return document->textStorage().get();
}

// Uses a cursor of its own and bypasses the engine, which therefore has to learn of the edit from
// the document itself.
void typeAt(QTextDocument& document, int position, const QString& text)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.insertText(text);
}

} // namespace

TEST(TextEngine, TypingThenUndoRestoresTextAndChangeCount)
{
    const auto document = Document::make();
    document->textStorage()->setString(QStringLiteral("INT. HOUSE\n\nBOB\nHello."));
    TextEngine engine(document->textStorage(), document->undoManager());
    MarkingDelegate delegate(engine);
    engine.setEditDelegate(&delegate);
    const QString original = engine.string();
    ASSERT_EQ(document->changeCount(), 0);

    // Keys as a view delivers them (straight into the document), and edits the engine makes.
    typeAt(*engine.document(), 3, QStringLiteral("x"));
    typeAt(*engine.document(), 4, QStringLiteral("y"));
    engine.replaceCharacters(Range(0, 4), QStringLiteral("!EXT"));
    engine.setSelectedRange(Range(engine.length(), 0));
    engine.insertText(QStringLiteral("\nline"));
    {
        QTextCursor cursor(engine.document());
        // By now the text starts "!EXTy. HOUSE", so positions 10 to 16 hold "SE", two paragraph
        // breaks and "BO". What is left of the heading and of "BOB" joins into one paragraph.
        cursor.setPosition(10);
        cursor.setPosition(16, QTextCursor::KeepAnchor);
        cursor.removeSelectedText(); // across a paragraph break
    }
    // Two keys, two engine edits and one removal make five: the neighbouring keys x and y are
    // counted separately.
    EXPECT_EQ(document->changeCount(), 5);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(engine.string(), document->textStorage()->string());

    for (int step = 0; step < 5; ++step)
        document->undoManager()->undo();
    EXPECT_EQ(document->textStorage()->string(), original);
    EXPECT_EQ(engine.string(), original);
    // Undo takes the count back down, so it tells the distance from the starting state and not how
    // many edits were ever made.
    EXPECT_EQ(document->changeCount(), 0);
    EXPECT_FALSE(document->isDocumentEdited());

    for (int step = 0; step < 5; ++step)
        document->undoManager()->redo();
    EXPECT_EQ(document->changeCount(), 5);
    EXPECT_EQ(engine.string(), document->textStorage()->string());
    EXPECT_TRUE(engine.string().startsWith(u"!EXT"));
}

TEST(TextEngine, RestylingNeverTouchesUndoOrTheEditedState)
{
    const auto document = Document::make();
    document->textStorage()->setString(QStringLiteral("!one\ntwo\n!three"));
    TextEngine engine(document->textStorage(), document->undoManager());
    MarkingDelegate delegate(engine);
    engine.setEditDelegate(&delegate);

    delegate.styleAll();
    engine.addAttribute(QStringLiteral("CharacterHighlight"), QColor(Qt::red), Range(0, 8));
    engine.setFont(FontSpec(QStringLiteral("Courier"), 14));
    // Lets queued events run before the checks, so that styling work done late would show up in
    // them as well.
    QCoreApplication::processEvents();
    engine.applyPendingParagraphStyles();
    // Proves that the styling really reached the layout; without it the zero counts below would
    // also pass if nothing had been applied.
    EXPECT_EQ(storage(document)->firstBlock().layout()->formats().value(0).format.font().pixelSize(), 14);

    EXPECT_EQ(document->undoManager()->stack()->count(), 0);
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_EQ(document->changeCount(), 0);
    EXPECT_FALSE(document->isDocumentEdited());
    // The delegate sets attributes from inside its own callback, so a call back for attributes
    // would recurse without end.
    EXPECT_EQ(delegate.calls, 0) << "attribute changes never call the delegate back";
}

TEST(TextEngine, AttributesReachTheScreenAsLayoutFormatsAndBlockFormats)
{
    const auto storage = std::make_shared<TextStorage>();
    storage->setString(QStringLiteral("plain\n!loud\nplain"));
    UndoManager undo;
    TextEngine engine(storage, &undo);
    MarkingDelegate delegate(engine);
    engine.setEditDelegate(&delegate);
    delegate.styleAll();

    const QTextBlock loud = storage->findBlockByNumber(1);
    const QList<QTextLayout::FormatRange> formats = loud.layout()->formats();
    ASSERT_EQ(formats.size(), 1);
    // The styled range was (6, 6) with its newline, but the layout format covers just the five
    // letters of "!loud".
    EXPECT_EQ(formats[0].length, 5);
    EXPECT_TRUE(formats[0].format.font().bold());
    EXPECT_EQ(EditorFormats::paragraphStyle(loud.blockFormat()).headIndent(), 30);
    EXPECT_EQ(EditorFormats::paragraphStyle(storage->firstBlock().blockFormat()).headIndent(), 0);
    EXPECT_FALSE(storage->firstBlock().layout()->formats().value(0).format.font().bold());

    // Typing "!" in front of the last paragraph restyles it; the change arrives as one edit.
    typeAt(*storage, 12, QStringLiteral("!"));
    EXPECT_EQ(delegate.lastEdited, Range(12, 1));
    // This restyling ran inside the edit callback, and its block formats are still to be applied;
    // they have to be flushed before headIndent is read.
    engine.applyPendingParagraphStyles();
    const QTextBlock last = storage->lastBlock();
    EXPECT_TRUE(last.layout()->formats().value(0).format.font().bold());
    EXPECT_EQ(EditorFormats::paragraphStyle(last.blockFormat()).headIndent(), 30);
    // One step for the typed "!"; the bold and the indent that followed it add none.
    EXPECT_EQ(undo.stack()->count(), 1);
}

TEST(TextEngine, ChangesReportedTooWideAreNarrowedToWhatChanged)
{
    const auto storage = std::make_shared<TextStorage>();
    storage->setString(QStringLiteral("abc\ndef"));
    UndoManager undo;
    TextEngine engine(storage, &undo);
    QList<Range> edits;
    QObject::connect(
        &engine, &TextEngine::textDidChange, [&](Range edited, qsizetype) { edits.append(edited); });

    // A block format change is reported as a change of the whole paragraph; it is no text edit.
    QTextCursor cursor(storage.get());
    QTextBlockFormat format;
    format.setLeftMargin(12);
    cursor.setBlockFormat(format);
    EXPECT_TRUE(edits.isEmpty());
    EXPECT_EQ(undo.stack()->count(), 0);

    // Replacing "d" with "d" and "e" with "X" is one change of one character.
    cursor.setPosition(4);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("dX"));
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0], Range(5, 1));
    EXPECT_EQ(engine.string(), QStringLiteral("abc\ndXf"));
}

TEST(TextEngine, ReplacingOutsideTheTextChangesNothing)
{
    const auto storage = std::make_shared<TextStorage>();
    storage->setString(QStringLiteral("abc"));
    UndoManager undo;
    TextEngine engine(storage, &undo);
    // The range starts inside the three letters but ends at 7. It is refused as a whole, not cut
    // to fit.
    EXPECT_FALSE(engine.replaceCharacters(Range(2, 5), QStringLiteral("x")));
    EXPECT_FALSE(engine.replaceCharacters(Range::notFound(), QStringLiteral("x")));
    EXPECT_EQ(storage->string(), QStringLiteral("abc"));
    EXPECT_FALSE(undo.canUndo());
}

// A paragraph of thousands of coloured stretches is laid out with its colours near the shown
// characters only, its bold stretches everywhere, and in the same lines as with every colour
// (in a monospaced and in a proportional font); showing another part gives that part its colours.
class ColourWindowTest : public testing::TestWithParam<const char*> { };

INSTANTIATE_TEST_SUITE_P(Fonts, ColourWindowTest, testing::Values("Ledgerline Mono", "Inter"));

TEST_P(ColourWindowTest, ALongParagraphHasItsColoursNearTheShownCharacters)
{
    const auto [text, links] = TestSupport::linkParagraph(40000);
    const auto storage = std::make_shared<TextStorage>();
    storage->setString(text);
    UndoManager undo;
    TextEngine engine(storage, &undo);
    engine.setFont(FontSpec(QString::fromLatin1(GetParam()), 14));
    const auto colourAll = [&] {
        engine.beginEditing();
        for (qsizetype i = 0; i < links.size(); ++i) {
            engine.addAttribute(AttributedString::Attributes::ForegroundColorKey, QColor(Qt::red), links[i]);
            if (i % 100 == 0)
                engine.applyFontTraits(FontSpec::Bold, links[i]);
        }
        engine.endEditing();
    };
    colourAll();
    const QTextBlock block = storage->firstBlock();
    // Counts the red stretches that touch the part. Bold ones are left out because they are kept
    // outside the window too and would spoil the zero counts.
    const auto coloured = [&](Range part) {
        int count = 0;
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (range.format.foreground().color() == Qt::red && !range.format.font().bold()
                && Range(range.start, range.length).intersects(part))
                ++count;
        }
        return count;
    };
    const auto bold = [&] {
        int count = 0;
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            count += range.format.font().bold() ? 1 : 0;
        return count;
    };
    // Links 0, 100, 200 and so on are bold, so the count rounds up: 250 links would give (250 +
    // 99) / 100 = 3.
    const int boldLinks = int((links.size() + 99) / 100);
    // Copied before a window is set, as the reference with every colour for the comparison of line
    // breaks.
    const QList<QTextLayout::FormatRange> everything = block.layout()->formats();
    EXPECT_EQ(coloured(Range(0, text.size())), links.size() - boldLinks) << "no view has said what it shows";

    // The window is taken when the paragraph's formats are next made.
    engine.setShownCharacters(Range(20000, 3000));
    engine.refreshAllFormats();
    EXPECT_GT(coloured(Range(20000, 3000)), 100);
    // The 40 extra characters leave slack at the edge of the margin. In the next check the length
    // runs past the end of the text, which does no harm in an overlap test.
    EXPECT_EQ(coloured(Range(0, 20000 - TextEngine::ColourMargin - 40)), 0);
    EXPECT_EQ(coloured(Range(23000 + TextEngine::ColourMargin + 40, text.size())), 0);
    EXPECT_EQ(bold(), boldLinks) << "what changes the letters is kept everywhere";

    // The lines break where they do with every colour.
    const auto lineStarts = [&](const QList<QTextLayout::FormatRange>& formats) {
        QTextLayout layout(text, storage->defaultFont());
        layout.setFormats(formats);
        layout.beginLayout();
        QList<int> starts;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the next createLine, since it decides where this line
            // ends and the next one starts.
            line.setLineWidth(480);
            starts.append(line.textStart());
        }
        layout.endLayout();
        return starts;
    };
    EXPECT_EQ(lineStarts(block.layout()->formats()), lineStarts(everything));

    // Shown elsewhere, the paragraph gets its colours there at once.
    engine.setShownCharacters(Range(37000, 2000));
    EXPECT_GT(coloured(Range(37000, 2000)), 50);
    EXPECT_EQ(coloured(Range(20000, 1000)), 0);
    EXPECT_EQ(bold(), boldLinks);
}
