// A key typed into a paragraph of mark-up that never closes: "*a _b **c [[d /*e " 2,000 times
// (36 KB), 4,000 times (72 KB) and 20,000 times (360 KB) in one action paragraph of a Fountain
// text (second argument 0), and in one paragraph of a Markdown text (1), open in a TWTextView
// (offscreen, 1000 x 800) with live styling. Each key restyles the whole paragraph it falls in;
// with the emphasis, note, boneyard and link expressions that took a time that grew with the
// square of the paragraph. Every key is timed on its own, through the view's key path, with the
// restyling, the layout and the repaint; the counters give the median, the 99th percentile and
// the maximum in milliseconds.
//
// Run: build/dev/bench/tw_bench_editor --benchmark_filter=UnclosedMarkup

#include "EditorBenchApplication.h"
#include "documents/TextStorage.h"
#include "platform/UndoManager.h"
#include "text/TWTextView.h"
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

// The Markdown formatter, coloured as the editor sets it up, attached to the engine.
class MarkdownStyling {
public:
    explicit MarkdownStyling(TextEngine& engine)
    {
        m_formatter.setTextColor(QColor(0x22, 0x22, 0x22));
        m_formatter.setMarkupColor(QColor(0xAA, 0xAA, 0xAA));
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
    editorBenchApplication();
    auto storage = std::make_shared<TextStorage>();
    const bool markdown = state.range(1) == 1;
    storage->setString(unclosedParagraph(int(state.range(0)), markdown));
    UndoManager undo;
    auto engine = std::make_unique<TextEngine>(storage, &undo);
    auto view = std::make_unique<TWTextView>();
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(1000, 800);
    view->setEditorFont(FontSpec(QStringLiteral("Courier Prime"), 12));
    view->setEngine(engine.get());
    view->awakeFromNib();
    view->setContinuousSpellCheckingEnabled(false);
    view->setCanResizeMargins(true);
    view->resizeMargins();
    engine->setMaxColumnWidth(view->maxColumnWidth());
    std::unique_ptr<EditorBenchStyling> fountain;
    std::unique_ptr<MarkdownStyling> markdownStyling;
    if (markdown)
        markdownStyling = std::make_unique<MarkdownStyling>(*engine);
    else
        fountain = EditorBenchStyling::attach(*engine);
    view->show();
    view->setFocus();
    QApplication::processEvents();

    // The middle of the paragraph.
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(int(engine->length() / 2));
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
    view->viewport()->repaint();
    QApplication::processEvents();

    std::vector<double> times;
    QElapsedTimer timer;
    int typed = 0;
    for (auto _ : state) {
        const QString letter = QString(QChar(u'a' + typed % 26));
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + typed % 26, Qt::NoModifier, letter);
        QApplication::sendEvent(view.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + typed % 26, Qt::NoModifier, letter);
        QApplication::sendEvent(view.get(), &release);
        QApplication::processEvents();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        times.push_back(elapsed);
        ++typed;
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        state.counters["max_ms"] = times.back();
    }
    state.counters["characters"] = double(engine->length());
    view->hide();
    fountain.reset();
    markdownStyling.reset();
    view.reset();
    engine.reset();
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

} // namespace
