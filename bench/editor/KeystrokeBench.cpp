// What one keystroke costs in the editor: a 300-page Fountain screenplay open in a TWTextView
// (offscreen, 1000 × 800), styled live, with a key typed through the view's real key path, the
// restyling of the paragraphs it touches, their layout and a repaint of the view. Typing is
// timed at the start of the text, on page 150 and at the end; Return and a paste of 50 lines
// in the middle. Every key is timed on its own; the counters give the median and the 99th
// percentile in milliseconds. Opening (document, engine, view, full styling) is timed apart,
// with the process's resident memory once the document is open.
//
// Run: build/dev/bench/tw_bench_editor --benchmark_filter=Keystroke

#include "BenchTextView.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"

#include "EditorBenchStyling.h"
#include "support/BenchScreenplay.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QStringList>
#include <QUndoStack>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace tw;

namespace {

const QString& text300()
{
    static const QString text = BenchScreenplay::screenplay(300);
    return text;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// The fifty lines the paste benchmarks paste: a cue every five lines.
QString fiftyLines()
{
    QStringList fifty;
    for (int line = 0; line < 50; ++line)
        fifty.append(line % 5 == 0 ? QStringLiteral("MARA")
                                   : QStringLiteral("The tide comes in over the stones, line %1.").arg(line));
    return fifty.join(u'\n');
}

// The 300-page script ending in one block of 800 lines with no blank line between them, so
// that an edit there is widened to the whole block: action lines (0), which a pasted cue turns
// into dialogue from the cue on, or the lines of sixteen earlier pastes of the fifty lines (1),
// whose styles a further paste leaves as they are.
const QString& text300LongBlock(int kind)
{
    static const QString action = [] {
        BenchScreenplay::Choices choices(800u);
        QStringList lines;
        for (int line = 0; line < 800; ++line)
            lines.append(BenchScreenplay::sentence(choices, 6 + int(choices.below(6))));
        return text300() + lines.join(u'\n') + u'\n';
    }();
    static const QString pasted = [] {
        QStringList pastes;
        for (int paste = 0; paste < 16; ++paste)
            pastes.append(fiftyLines());
        return text300() + pastes.join(u'\n') + u'\n';
    }();
    return kind == 0 ? action : pasted;
}

// One open editor: the text, its engine with live styling, and a shown view.
struct Editor : BenchTextView {
    explicit Editor(const QString& text = text300())
        : BenchTextView(text)
    {
        styling = EditorBenchStyling::attach(*engine);
        view->viewport()->installEventFilter(&paints);
        show();
    }

    // Counts the viewport's paint events, so a run shows that keys were really drawn.
    struct PaintCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
        int count = 0;
    } paints;
    std::unique_ptr<EditorBenchStyling> styling;
};

Editor& editor()
{
    static Editor* shared = new Editor();
    return *shared;
}

// Typing at the start (0), on page 150 (1) and at the end (2).
void BM_KeystrokeTyping(benchmark::State& state)
{
    editorBenchApplication();
    Editor& open = editor();
    const qsizetype length = open.engine->length();
    const qsizetype position = state.range(0) == 0 ? 0 : state.range(0) == 1 ? length / 2 : length;
    open.moveTo(position);
    const int paintsBefore = open.paints.count;
    const int stepsBefore = open.undo.stack()->index();
    const int typed = typeTimedLetters(state, open);
    state.counters["paints_per_key"] = double(open.paints.count - paintsBefore) / std::max(1, typed);
    // Leave the text as it was for the next position (after the timed loop). Typing at one
    // caret is grouped, so the steps are counted on the stack rather than by key.
    while (open.undo.stack()->index() > stepsBefore)
        open.undo.undo();
}
BENCHMARK(BM_KeystrokeTyping)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Return in the middle of the text (0), and a paste of 50 lines there (1).
void BM_KeystrokeMiddle(benchmark::State& state)
{
    editorBenchApplication();
    Editor& open = editor();
    const qsizetype middle = open.engine->string().indexOf(u'\n', open.engine->length() / 2);
    QStringList fifty;
    for (int line = 0; line < 50; ++line)
        fifty.append(line % 5 == 0 ? QStringLiteral("MARA")
                                   : QStringLiteral("The tide comes in over the stones, line %1.").arg(line));
    QApplication::clipboard()->setText(fifty.join(u'\n'));
    std::vector<double> times;
    QElapsedTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        open.moveTo(middle);
        state.ResumeTiming();
        timer.start();
        if (state.range(0) == 0)
            open.key(Qt::Key_Return, QStringLiteral("\r"));
        else
            open.key(Qt::Key_V, QString(), Qt::ControlModifier);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        times.push_back(elapsed);
        state.PauseTiming();
        open.undo.undo();
        state.ResumeTiming();
    }
    reportKeyTimes(state, times);
}
BENCHMARK(BM_KeystrokeMiddle)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A paste of 50 lines into the middle of the 800-line block at the end of the script, undone
// after each paste so that every paste meets the same block.
void BM_KeystrokePasteLongBlock(benchmark::State& state)
{
    editorBenchApplication();
    static Editor* opened[2] = {};
    const int kind = int(state.range(0));
    if (!opened[kind])
        opened[kind] = new Editor(text300LongBlock(kind));
    Editor* open = opened[kind];
    const QString& text = open->engine->string();
    qsizetype lineStart = text300().size();
    for (int line = 0; line < 400; ++line)
        lineStart = text.indexOf(u'\n', lineStart) + 1;
    QApplication::clipboard()->setText(fiftyLines() + u'\n');
    std::vector<double> times;
    QElapsedTimer timer;
    for (auto _ : state) {
        state.PauseTiming();
        open->moveTo(lineStart);
        state.ResumeTiming();
        timer.start();
        open->key(Qt::Key_V, QString(), Qt::ControlModifier);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        times.push_back(elapsed);
        state.PauseTiming();
        open->undo.undo();
        state.ResumeTiming();
    }
    reportKeyTimes(state, times);
}
BENCHMARK(BM_KeystrokePasteLongBlock)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Opening: the text into a document, engine and view, fully styled and first painted; the
// counter gives the resident memory with that one editor open.
void BM_KeystrokeOpen(benchmark::State& state)
{
    editorBenchApplication();
    std::vector<double> times;
    QElapsedTimer timer;
    qint64 resident = 0;
    for (auto _ : state) {
        timer.start();
        {
            Editor open;
            open.view->viewport()->repaint();
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            state.SetIterationTime(elapsed / 1000);
            times.push_back(elapsed);
            resident = std::max(resident, residentBytes());
        }
    }
    reportKeyTimes(state, times);
    state.counters["resident_MB"] = double(resident) / (1024.0 * 1024.0);
    state.counters["characters"] = double(text300().size());
}
BENCHMARK(BM_KeystrokeOpen)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The remembered scroll position near the end of the text: measuring it in points (0), as a
// scroll does once per burst, and scrolling back to a stored one (1), as opening a file does.
void BM_ScrollPosition(benchmark::State& state)
{
    editorBenchApplication();
    Editor& open = editor();
    open.moveTo(open.engine->length() * 9 / 10);
    const qreal offset = open.view->verticalScrollOffset();
    std::vector<double> times;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(open.view->verticalScrollOffset());
        else
            open.view->scrollToVerticalOffset(offset);
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        times.push_back(elapsed);
    }
    reportKeyTimes(state, times);
    state.counters["points"] = offset;
}
BENCHMARK(BM_ScrollPosition)->Arg(0)->Arg(1)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
