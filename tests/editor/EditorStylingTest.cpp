/*
 * Checks how an editor restyles its text when the character highlight colours change, once for a
 * text above the whole-styling limit and once for a short one. Both tests fill a fountain document
 * with numbered speeches, show it in an editor, hand colours to its styling object and read the
 * highlight attribute back from the text engine. The long case also has to call continueStyling to
 * bring the remaining work to its end.
 */
#include "ShownEditor.h"

#include "documents/TextStorage.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/FormatterHost.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>

using namespace tw;
using namespace ShownEditor;

namespace {

// `count` dialogue blocks of BOB, numbered so that each can be found.
QString speeches(int count)
{
    QString text;
    for (int line = 1; line <= count; ++line)
        text += u"BOB\nLine %1 of the speech.\n\n"_qs.arg(line);
    return text;
}

bool highlightedAt(const TextEngine& engine, qsizetype index)
{
    // Any value under the key counts as highlighted; the colour itself is not compared.
    return engine.attributeAt(FormatterHost::CharacterHighlightKey, index).isValid();
}

} // namespace

// A long text is restyled where the view shows it first; the rest follows in slices, under a
// progress bar that goes once everything is styled.
TEST(EditorStylingTest, ALongTextIsRestyledFromWhatTheViewShows)
{
    InsertionPoint::setFadeDuration(0);
    ManualTimerScheduler timers;
    std::unique_ptr<Document> document = Document::make();
    document->setMode(DocumentMode::fountain);
    document->textStorage()->setString(speeches(3000));
    const std::unique_ptr<EditorViewController> shown = shownEditor(*document, timers);
    ASSERT_TRUE(shown);
    EditorStyling& styling = shown->styling();
    // The styling begun by opening has to be finished first, or the progress checked further down
    // could belong to it and not to the new colours.
    shown->continueStyling(600000);
    ASSERT_FALSE(styling.isInProgress());
    TextEngine& engine = *shown->engine();
    ASSERT_GT(engine.length(), EditorStyling::WholeStylingLimit);

    const qsizetype middle = engine.string().indexOf(u"BOB\nLine 1500 ");
    // An empty range is a bare caret. Centring it brings block 1500 into view, far from both the
    // first and the last block.
    engine.setSelectedRange(Range(middle, 0));
    shown->textView()->centerCursor();
    QApplication::processEvents();
    const qsizetype first = engine.string().indexOf(u"BOB\nLine 1 ");
    const qsizetype last = engine.string().indexOf(u"BOB\nLine 3000 ");

    styling.setCharacterHighlights({ { u"BOB"_qs, QColor(Qt::red) } });
    EXPECT_TRUE(styling.isInProgress());
    EXPECT_TRUE(highlightedAt(engine, middle));
    EXPECT_FALSE(highlightedAt(engine, first));
    EXPECT_FALSE(highlightedAt(engine, last));
    ASSERT_TRUE(styling.progressBar());
    EXPECT_TRUE(styling.progressBar()->isVisible());
    EXPECT_GT(styling.progressBar()->value(), 0);
    EXPECT_LT(styling.progressBar()->value(), 1000);

    // The bar is hidden at the end but still exists, since it is asked for its visibility
    // afterwards.
    shown->continueStyling(600000);
    EXPECT_FALSE(styling.isInProgress());
    EXPECT_FALSE(styling.progressBar()->isVisible());
    EXPECT_TRUE(highlightedAt(engine, first));
    EXPECT_TRUE(highlightedAt(engine, last));
}

// A short text is styled at once, and the colours already in use restyle nothing.
TEST(EditorStylingTest, AShortTextIsStyledAtOnce)
{
    InsertionPoint::setFadeDuration(0);
    ManualTimerScheduler timers;
    std::unique_ptr<Document> document = Document::make();
    document->setMode(DocumentMode::fountain);
    document->textStorage()->setString(speeches(20));
    const std::unique_ptr<EditorViewController> shown = shownEditor(*document, timers);
    ASSERT_TRUE(shown);
    EditorStyling& styling = shown->styling();
    TextEngine& engine = *shown->engine();
    const HighlightColors bob { { u"BOB"_qs, QColor(Qt::red) } };

    styling.setCharacterHighlights(bob);
    EXPECT_FALSE(styling.isInProgress());
    EXPECT_FALSE(styling.progressBar()->isVisible());
    EXPECT_TRUE(highlightedAt(engine, engine.string().indexOf(u"BOB\nLine 20 ")));

    // With the attribute stripped by hand, a second pass would show itself by putting it back on
    // the BOB at index 0.
    engine.removeAttribute(FormatterHost::CharacterHighlightKey, Range(0, engine.length()));
    styling.setCharacterHighlights(bob);
    EXPECT_FALSE(highlightedAt(engine, 0)) << "the same colours restyled the text";
}
