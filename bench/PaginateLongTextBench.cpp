// Pagination speed of single long blocks, where the cost of a page break must not grow with the
// length of the block: one action paragraph of hard lines (pasted poems, lyrics and logs) at
// 100 to 10,000 lines, and one 85,000-character line without a single break
// opportunity, with the Screenplay and the Stage Play stylesheets. Each iteration paginates a
// freshly parsed copy; parsing is not timed.

#include "BenchSupport.h"

#include "Parsers/ParsedDocument.h"
#include "pagination/PaginationSettings.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace tw;

namespace {

std::shared_ptr<ParsedDocument> parsed(const QString& text)
{
    auto document = std::make_shared<ParsedDocument>();
    document->type = ParsedDocumentType::fountain;
    document->parse(AttributedString(text));
    return document;
}

// The application's registered choices: double-spaced, bold scene headings, MORE and CONT'D.
PaginationSettings applicationSettings()
{
    PaginationSettings settings;
    settings.doubleSpaceSceneHeaders = true;
    settings.boldSceneHeaders = true;
    settings.automaticMoreAndContd = true;
    return settings;
}

void paginateRepeatedly(
    benchmark::State& state, const QString& text, const std::function<std::shared_ptr<PageMetrics>()>& make)
{
    if (!BenchSupport::ensureGuiApplication()) {
        state.SkipWithError("needs a GUI application for text measuring");
        return;
    }
    qsizetype pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto paginator = std::make_unique<Paginator>(parsed(text));
        std::shared_ptr<PageMetrics> metrics = make();
        metrics->applySettings(applicationSettings());
        paginator->setPageMetrics(metrics);
        state.ResumeTiming();

        paginator->paginate();
        pages = paginator->pages().size();
        benchmark::DoNotOptimize(pages);

        state.PauseTiming();
        paginator.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages);
    state.counters["characters"] = double(text.size());
}

void PaginateParagraphOfHardLines(benchmark::State& state)
{
    QString text = QStringLiteral("INT. ROOM - DAY\n\n");
    for (int64_t line = 0; line < state.range(0); ++line)
        text += QStringLiteral("He walks across the room.\n");
    paginateRepeatedly(state, text, [] { return PageMetrics::Screenplay(); });
    state.SetComplexityN(state.range(0));
}

void PaginateUnbreakableLine(
    benchmark::State& state, const std::function<std::shared_ptr<PageMetrics>()>& make)
{
    paginateRepeatedly(state, QString(85000, u'('), make);
}

} // namespace

// The fitted complexity (PaginateParagraphOfHardLines_BigO) should read N.
BENCHMARK(PaginateParagraphOfHardLines)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(PaginateUnbreakableLine, Screenplay, [] { return PageMetrics::Screenplay(); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(PaginateUnbreakableLine, StagePlay, [] { return PageMetrics::StagePlay(); })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
