// What Replace All costs in the editor: a 300-page Fountain screenplay open in a shown
// TWTextView (offscreen, 1000 × 800) with live styling, every whole-word "the" (any case)
// replaced by "a" through the find model, the restyling and repaint included; Undo runs
// untimed between iterations. Arg 0 runs with spell checking while typing off, arg 1 with it on
// (the default). Counting the matches alone is timed apart.
//
// Run: build/ci/bench/tw_bench_editor --benchmark_filter=Replace

#include "BenchTextView.h"
#include "text/model/TextEngine.h"
#include "text/model/TextFinder.h"

#include "EditorBenchStyling.h"
#include "support/BenchScreenplay.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tw;

namespace {

struct SearchedEditor : BenchTextView {
    explicit SearchedEditor(bool spelling)
        : BenchTextView(BenchScreenplay::screenplay(300), spelling)
    {
        styling = EditorBenchStyling::attach(*engine);
        show();
        finder.setEngine(engine.get());
        finder.setQuery(QStringLiteral("the"));
        finder.setReplacement(QStringLiteral("a"));
        finder.setWholeWord(true);
    }

    std::unique_ptr<EditorBenchStyling> styling;
    TextFinder finder;
};

void BM_ReplaceAllCommonWord(benchmark::State& state)
{
    editorBenchApplication();
    SearchedEditor open(state.range(0) == 1);
    std::vector<double> times;
    QElapsedTimer timer;
    int replaced = 0;
    for (auto _ : state) {
        timer.start();
        replaced = open.finder.replaceAll();
        QApplication::processEvents();
        const double elapsed = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        times.push_back(elapsed);
        open.undo.undo();
        QApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
    state.counters["replaced"] = replaced;
    state.counters["characters"] = double(open.engine->length());
}
BENCHMARK(BM_ReplaceAllCommonWord)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CountMatchesCommonWord(benchmark::State& state)
{
    editorBenchApplication();
    const QString text = BenchScreenplay::screenplay(300);
    qsizetype count = 0;
    for (auto _ : state) {
        count = TextFinder::matches(text, QStringLiteral("the"), { false, true }).size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["matches"] = double(count);
}
BENCHMARK(BM_CountMatchesCommonWord)->Unit(benchmark::kMillisecond);

} // namespace
