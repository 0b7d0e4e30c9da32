// Speed and memory of a whole PDF build of a screenplay with the Screenplay stylesheet on US
// Letter: parse, paginate (which runs the presenters), render the pages and produce the finished
// file, exactly as a document's background build does, started on the calling thread. The text
// is generated deterministically and grown until it lays out on 120 (a full-length screenplay)
// or 1,000 pages.
//
// Counters: pages (laid-out body pages), bytes (size of the finished PDF), cpu_ms_per_page
// (process CPU time over all threads per page) and peak_rss_MB (the process's peak resident
// memory so far, from getrusage; run one benchmark alone to read it as that build's peak).

#include "BenchSupport.h"

#include "Parsers/ParsedDocument.h"
#include "common/UserDefaultsHandler.h"
#include "documents/PaginationPreferences.h"
#include "documents/TemplateController.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStringList>
#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <sys/resource.h>

using namespace tw;

namespace {

// A small linear congruential generator: the same text on every machine and run.
class Screenwriter {
public:
    QString scene()
    {
        static const QStringList places
            = { QStringLiteral("KITCHEN"), QStringLiteral("HARBOUR OFFICE"), QStringLiteral("TRAIN PLATFORM"),
                  QStringLiteral("ROOFTOP"), QStringLiteral("GARAGE"), QStringLiteral("LIBRARY STACKS") };
        static const QStringList people = { QStringLiteral("MARGO"), QStringLiteral("TEODOR"),
            QStringLiteral("ISLA"), QStringLiteral("BRANNOCK"), QStringLiteral("WREN") };
        QString text = (roll(2) ? QStringLiteral("INT. ") : QStringLiteral("EXT. ")) + places.at(roll(6))
            + (roll(2) ? QStringLiteral(" - DAY\n\n") : QStringLiteral(" - NIGHT\n\n"));
        for (int beat = 0, beats = 4 + roll(4); beat < beats; ++beat) {
            const int kind = roll(6);
            if (kind < 2) {
                text += sentences(1 + roll(4)) + QStringLiteral("\n\n");
            } else if (kind == 2) {
                // A long speech, which page breaks split with MORE and CONT'D.
                text += people.at(roll(5)) + u'\n' + sentences(6 + roll(8)) + QStringLiteral("\n\n");
            } else {
                text += people.at(roll(5)) + u'\n';
                if (roll(3) == 0)
                    text += QStringLiteral("(quietly)\n");
                text += sentences(1 + roll(3)) + QStringLiteral("\n\n");
            }
        }
        if (roll(3) == 0)
            text += QStringLiteral("CUT TO:\n\n");
        return text;
    }

private:
    int roll(int below)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % std::uint32_t(below));
    }

    QString sentences(int count)
    {
        static const QStringList words = { QStringLiteral("the"), QStringLiteral("lamp"),
            QStringLiteral("flickers"), QStringLiteral("over"), QStringLiteral("a"), QStringLiteral("map"),
            QStringLiteral("of"), QStringLiteral("tides"), QStringLiteral("nobody"), QStringLiteral("reads"),
            QStringLiteral("anymore"), QStringLiteral("and"), QStringLiteral("rain"), QStringLiteral("keeps"),
            QStringLiteral("time"), QStringLiteral("against"), QStringLiteral("glass") };
        QString text;
        for (int s = 0; s < count; ++s) {
            if (s > 0)
                text += u' ';
            for (int w = 0, length = 6 + roll(10); w < length; ++w) {
                QString word = words.at(roll(int(words.size())));
                if (w == 0)
                    word[0] = word.at(0).toUpper();
                text += word + (w + 1 == length ? QStringLiteral(".") : QStringLiteral(" "));
            }
        }
        return text;
    }

    std::uint32_t m_state = 20261212u;
};

int bodyPageCount(const QString& text)
{
    auto parsed = std::make_shared<ParsedDocument>();
    parsed->parse(AttributedString(text));
    Paginator paginator(parsed);
    std::shared_ptr<PageMetrics> metrics
        = TemplateController::pageMetricsForTemplateType(TemplateType::Screenplay);
    metrics->pageSize = PDFOutput::LetterPaperSize;
    paginator.setPageMetrics(metrics);
    paginator.paginate();
    return int(paginator.pages().size());
}

// A title page and the fewest scenes that lay out on at least `pages` pages; made once per
// process and length.
const QString& screenplay(int pages = 120)
{
    static std::map<int, QString> made;
    const auto found = made.find(pages);
    if (found != made.end())
        return found->second;
    const QString titlePage = QStringLiteral("Title: The Tide Clock\nCredit: written by\nAuthor: R. Hallam\n"
                                             "Draft date: 12 December\n\n");
    Screenwriter writer;
    QStringList scenes;
    const auto pagesOf
        = [&](qsizetype count) { return bodyPageCount(titlePage + scenes.mid(0, count).join(QString())); };
    // Grow by doubling, then search the scene count between the last two steps.
    qsizetype below = 0;
    do {
        below = scenes.size();
        const qsizetype target = std::max<qsizetype>(20, scenes.size() * 2);
        while (scenes.size() < target)
            scenes.append(writer.scene());
    } while (pagesOf(scenes.size()) < pages);
    qsizetype above = scenes.size();
    while (above - below > 1) {
        const qsizetype middle = (below + above) / 2;
        (pagesOf(middle) >= pages ? above : below) = middle;
    }
    return made.emplace(pages, titlePage + scenes.mid(0, above).join(QString())).first->second;
}

double processCPUSeconds()
{
    timespec time {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

double peakResidentMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The whole build of a screenplay of state.range(0) pages: wall time per build, the process's
// CPU time per laid-out page over all threads, the finished file's size and the peak memory.
void BM_PDFBuildScreenplay(benchmark::State& state)
{
    if (!BenchSupport::ensureGuiApplication()) {
        state.SkipWithError("no GUI application");
        return;
    }
    UserDefaultsHandler::registerDefaults();
    PDFOutput::install();
    const QString& text = screenplay(int(state.range(0)));
    int pages = 0;
    qsizetype bytes = 0;
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = processCPUSeconds();
        BuildPDFOperation::Input input;
        input.string = text;
        input.templateType = TemplateType::Screenplay;
        input.paperSize = PDFOutput::LetterPaperSize;
        input.settings = PaginationPreferences::read();
        auto build = std::make_shared<BuildPDFOperation>(std::move(input));
        build->start();
        const PDFBuildResults results = build->results();
        const std::optional<QByteArray> file = results.pdf ? results.pdf->dataRepresentation() : std::nullopt;
        pages = results.pageCount;
        bytes = file ? file->size() : 0;
        benchmark::DoNotOptimize(bytes);
        cpu += processCPUSeconds() - cpuBefore;
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(bytes);
    state.counters["cpu_ms_per_page"]
        = pages > 0 && state.iterations() > 0 ? cpu * 1000.0 / double(state.iterations()) / pages : 0.0;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_PDFBuildScreenplay)->Arg(120)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The drawing and finishing share of the build alone: the pages of one build are turned into a
// file again by a fresh TWPDFDocument in every iteration. cpu_ms_per_page is the process's CPU
// time over all threads per printed page, as above.
void BM_PDFProduceScreenplay120Pages(benchmark::State& state)
{
    if (!BenchSupport::ensureGuiApplication()) {
        state.SkipWithError("no GUI application");
        return;
    }
    UserDefaultsHandler::registerDefaults();
    PDFOutput::install();
    BuildPDFOperation::Input input;
    input.string = screenplay();
    input.settings = PaginationPreferences::read();
    auto build = std::make_shared<BuildPDFOperation>(std::move(input));
    build->start();
    const std::shared_ptr<Paginator> paginator = build->results().paginator;
    if (!paginator) {
        state.SkipWithError("the build failed");
        return;
    }
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = processCPUSeconds();
        TWPDFDocument pdf(paginator);
        pdf.renderDocumentPages();
        benchmark::DoNotOptimize(pdf.dataRepresentation());
        cpu += processCPUSeconds() - cpuBefore;
    }
    const qsizetype pages = paginator->printedPages().size();
    state.counters["pages"] = double(pages);
    state.counters["cpu_ms_per_page"] = pages > 0 && state.iterations() > 0
        ? cpu * 1000.0 / double(state.iterations()) / double(pages)
        : 0.0;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_PDFProduceScreenplay120Pages)->Unit(benchmark::kMillisecond);

} // namespace
