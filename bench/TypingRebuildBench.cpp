// What a pause in typing costs the background PDF build of a long script: a screenplay of about
// 275 pages is built once, then keys are typed one by one on page 150 and the document is built
// again after each key, as the document's rebuild timer would. Each rebuild gets the state the
// document's builds share (BuildPDFOperation::Input::reuse), so it reuses what the key did not
// change; the previous build's results are let go after the new one is taken over, as the
// document lets them go.
//
// Counters: cpu_ms_per_key (the process's CPU time over all threads for one rebuild, letting go
// of the superseded one included), pages and bytes of the last build, pages_taken_over and
// pages_rejoined (the pages before and after the key the last build took over from the one
// before instead of laying them out), and rss_MB (the resident memory after the last key; run one case alone
// to compare it).
//
// Run alone: build/ci/bench/tw_bench --benchmark_filter=TypingRebuild

#include "BenchSupport.h"

#include "common/UserDefaultsHandler.h"
#include "documents/PaginationPreferences.h"
#include "pagination/Paginator.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/BuildReuse.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "support/BenchScreenplay.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <ctime>
#include <memory>
#include <unistd.h>

using namespace tw;

namespace {

// The process's resident memory now, from /proc/self/statm.
double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                             : 0;
}

double processCPUMilliseconds()
{
    timespec time {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) * 1e3 + double(time.tv_nsec) * 1e-6;
}

PDFBuildResults build(const QString& text, const std::shared_ptr<BuildReuse>& reuse)
{
    BuildPDFOperation::Input input;
    input.string = text;
    input.templateType = TemplateType::Screenplay;
    input.paperSize = PDFOutput::LetterPaperSize;
    input.settings = PaginationPreferences::read();
    input.reuse = reuse;
    auto operation = std::make_shared<BuildPDFOperation>(std::move(input));
    operation->start();
    return operation->results();
}

// state.range(0): 1 to share the builds' state, 0 for a whole build after every key.
void BM_TypingRebuild275Pages(benchmark::State& state)
{
    if (!BenchSupport::ensureGuiApplication()) {
        state.SkipWithError("no GUI application");
        return;
    }
    UserDefaultsHandler::registerDefaults();
    PDFOutput::install();
    QString text = BenchScreenplay::screenplay(275);
    const std::shared_ptr<BuildReuse> reuse = state.range(0) ? std::make_shared<BuildReuse>() : nullptr;
    PDFBuildResults previous = build(text, reuse);
    // Mid-script, at the end of a word of an action or speech line.
    qsizetype cursor = text.indexOf(u'.', text.size() * 150 / 275);
    double cpu = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const double before = processCPUMilliseconds();
        text.insert(cursor++, u'k');
        PDFBuildResults next = build(text, reuse);
        bytes = next.pdf && next.pdf->dataRepresentation() ? next.pdf->dataRepresentation()->size() : 0;
        previous = std::move(next);
        cpu += processCPUMilliseconds() - before;
    }
    state.counters["cpu_ms_per_key"] = state.iterations() > 0 ? cpu / double(state.iterations()) : 0.0;
    state.counters["pages"] = previous.pageCount;
    state.counters["bytes"] = double(bytes);
    state.counters["pages_taken_over"]
        = previous.paginator ? double(previous.paginator->pagesTakenOver()) : 0.0;
    state.counters["pages_rejoined"] = previous.paginator ? double(previous.paginator->pagesRejoined()) : 0.0;
    // What the last build and the state handed on hold, with the text and the fonts.
    state.counters["rss_MB"] = residentMegabytes();
}
BENCHMARK(BM_TypingRebuild275Pages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
