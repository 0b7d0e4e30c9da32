// A key typed into a paragraph of mark-up that never closes: "*a _b **c [[d /*e " 2,000 times
// (36 KB), 4,000 times (72 KB) and 20,000 times (360 KB) in one action paragraph of a Fountain
// text (second argument 0), and in one paragraph of a Markdown text (1), open in a TWTextView
// (offscreen, 1000 x 800) with live styling. Each key restyles the whole paragraph it falls in;
// with the emphasis, note, boneyard and link expressions that took a time that grew with the
// square of the paragraph. Every key is timed on its own, through the view's key path, with the
// restyling, the layout and the repaint; the counters give the median, the 99th percentile and
// the maximum in milliseconds.
//
// The same key in one Markdown paragraph of 2,000 code spans ("use `xN` here ") or of 2,000
// inline links ("see [link N](https://example.com/N) now "), first argument 0 and 1, with the
// link and code colours set as a theme sets them: each key colours every span of the paragraph.
//
// Run: build/dev/bench/tw_bench_editor --benchmark_filter='UnclosedMarkup|InlineSpans'

#include "BenchTextView.h"
#include "text/model/MarkdownTextFormatter.h"
#include "text/model/TextEngine.h"

#include "EditorBenchStyling.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QUndoStack>
#include <algorithm>
#include <memory>
#include <vector>

using namespace tw;

namespace {

QString unclosedParagraph(int pieces, bool markdown)
{
    QString text = markdown ? QStringLiteral("# Notes\n\n") : QStringLiteral("INT. ROOM - DAY\n\n");
    for (int i = 0; i < pieces; ++i)
        text += QStringLiteral("*a _b **c [[d /*e ");
    return text + QStringLiteral("\n\nShe leaves.\n");
}

// One paragraph of `pieces` code spans (kind 0) or inline links (kind 1) under a header.
QString inlineSpansParagraph(int kind, int pieces)
{
    QString text = QStringLiteral("# Notes\n\n");
    for (int i = 0; i < pieces; ++i) {
        text += kind == 0 ? QStringLiteral("use `x%1` here ").arg(i)
                          : QStringLiteral("see [link %1](https://example.com/%1) now ").arg(i);
    }
    return text + QStringLiteral("\n\nShe leaves.\n");
}

// The Markdown formatter, coloured as the editor sets it up, attached to the engine; with
// `inlineColors`, links and code spans get their colours too.
class MarkdownStyling {
public:
    explicit MarkdownStyling(TextEngine& engine, bool inlineColors = false)
    {
        m_formatter.setTextColor(QColor(0x22, 0x22, 0x22));
        m_formatter.setMarkupColor(QColor(0xAA, 0xAA, 0xAA));
        if (inlineColors) {
            m_formatter.setLinkColor(QColor(0x1E, 0x5A, 0xC8));
            m_formatter.setCodeBlockTextColor(QColor(0x8A, 0x2B, 0x52));
            m_formatter.setCodeBlockBackgroundColor(QColor(0xEE, 0xEE, 0xEE));
        }
        m_formatter.setMaxColumnWidth(engine.maxColumnWidth());
        m_formatter.attachToTextView(&engine);
        engine.applyPendingParagraphStyles();
    }
    ~MarkdownStyling() { m_formatter.detachTextView(); }

private:
    MarkdownTextFormatter m_formatter;
};

void BM_KeystrokeUnclosedMarkup(benchmark::State& state)
{
    const bool markdown = state.range(1) == 1;
    BenchTextView open(unclosedParagraph(int(state.range(0)), markdown));
    std::unique_ptr<EditorBenchStyling> fountain;
    std::unique_ptr<MarkdownStyling> markdownStyling;
    if (markdown)
        markdownStyling = std::make_unique<MarkdownStyling>(*open.engine);
    else
        fountain = EditorBenchStyling::attach(*open.engine);
    open.show();
    // The middle of the paragraph.
    open.moveTo(open.engine->length() / 2);

    typeTimedLetters(state, open);
    state.counters["characters"] = double(open.engine->length());
    open.view->hide();
    fountain.reset();
    markdownStyling.reset();
    open.view.reset();
    open.engine.reset();
}
BENCHMARK(BM_KeystrokeUnclosedMarkup)
    ->Args({ 2000, 0 })
    ->Args({ 4000, 0 })
    ->Args({ 20000, 0 })
    ->Args({ 2000, 1 })
    ->Args({ 20000, 1 })
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A key typed in the middle of the paragraph of code spans or links; with a third argument of
// 1, in the font a Markdown text opens in (Inter 14) with spelling on.
void BM_KeystrokeInlineSpans(benchmark::State& state)
{
    const bool asOpened = state.range(2) == 1;
    BenchTextView open(inlineSpansParagraph(int(state.range(0)), int(state.range(1))), asOpened);
    if (asOpened)
        open.view->setEditorFont(FontSpec(QStringLiteral("Inter"), 14));
    auto styling = std::make_unique<MarkdownStyling>(*open.engine, true);
    open.show();
    open.moveTo(open.engine->length() / 2);

    typeTimedLetters(state, open);
    state.counters["characters"] = double(open.engine->length());
    open.view->hide();
    styling.reset();
    open.view.reset();
    open.engine.reset();
}
BENCHMARK(BM_KeystrokeInlineSpans)
    ->Args({ 0, 2000, 0 })
    ->Args({ 1, 2000, 0 })
    ->Args({ 0, 2000, 1 })
    ->Args({ 1, 2000, 1 })
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
