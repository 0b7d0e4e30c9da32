// Paragraphs a hostile sender could write, formatted and paginated: the work must grow with the
// length of the text, not with its square. N x "plain **bold** " in one action paragraph at
// N = 1,000, 10,000 and 100,000 (the fitted complexity should read N); nested emphasis marks;
// a line of underscores; a word of a million letters in a screenplay and in Markdown; one
// paragraph of 125,000 hard lines; marks that never close, "*a _b **c [[d /*e " at N = 2,000
// and 20,000 (36 and 360 KB; the expressions of those spans took 5 s and a minute over them,
// ending in ICU's time-out). Each iteration paginates a freshly parsed copy; parsing is timed
// too, as a render does it. One Markdown paragraph of N footnote references ("noteN[^nN] here ")
// with its N notes after it, in Bulletin, at N = 2,000, 4,000, 8,000 and 16,000: the time per
// reference ("per_reference") and the characters laid out per reference must stay flat. Last, a
// PDF build handed a 60 MB text: it must refuse it at once.

#include "BenchSupport.h"

#include "Parsers/ParsedDocument.h"
#include "pagination/ElementHeights.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/BuildPDFOperation.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace tw;

namespace {

QString repeated(const QString& piece, int64_t count)
{
    QString text;
    text.reserve(piece.size() * count);
    for (int64_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

const QString heading = QStringLiteral("INT. ROOM - DAY\n\n");

void paginate(benchmark::State& state, const QString& text, ParsedDocumentType type,
    const std::function<std::shared_ptr<PageMetrics>()>& make)
{
    if (!BenchSupport::ensureGuiApplication()) {
        state.SkipWithError("needs a GUI application for text measuring");
        return;
    }
    qsizetype pages = 0;
    for (auto _ : state) {
        auto document = std::make_shared<ParsedDocument>();
        document->type = type;
        document->parse(AttributedString(text));
        Paginator paginator(document);
        paginator.setPageMetrics(make());
        paginator.paginate();
        pages = paginator.pages().size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
    state.counters["characters"] = double(text.size());
}

void screenplay(benchmark::State& state, const QString& text)
{
    paginate(state, text, ParsedDocumentType::fountain, [] { return PageMetrics::Screenplay(); });
}

void EmphasisInOneParagraph(benchmark::State& state)
{
    screenplay(state, heading + repeated(QStringLiteral("plain **bold** "), state.range(0)) + u'\n');
    state.SetComplexityN(state.range(0));
}

void NestedEmphasisMarks(benchmark::State& state)
{
    screenplay(state,
        heading + repeated(QStringLiteral("*_"), 50000) + u'x' + repeated(QStringLiteral("_*"), 50000)
            + u'\n');
}

void LineOfUnderscores(benchmark::State& state)
{
    screenplay(state, heading + QString(100000, u'_') + u'\n');
}

void MillionLetterWordScreenplay(benchmark::State& state)
{
    screenplay(state, heading + QString(1000000, u'a') + u'\n');
}

void MillionLetterWordMarkdown(benchmark::State& state)
{
    paginate(state, QString(1000000, u'a') + u'\n', ParsedDocumentType::markdown,
        [] { return PageMetrics::Modern(); });
}

void ParagraphOfHardLines(benchmark::State& state)
{
    screenplay(state, heading + repeated(QStringLiteral("He walks across the room.\n"), 125000));
}

void UnclosedMarkup(benchmark::State& state)
{
    screenplay(state, heading + repeated(QStringLiteral("*a _b **c [[d /*e "), state.range(0)) + u'\n');
    state.SetComplexityN(state.range(0));
}

void FootnoteReferencesInOneParagraph(benchmark::State& state)
{
    const int64_t count = state.range(0);
    QString text;
    for (int64_t k = 0; k < count; ++k)
        text += QStringLiteral("note%1[^n%1] here ").arg(k);
    text += QStringLiteral("\n\n");
    for (int64_t k = 0; k < count; ++k)
        text += QStringLiteral("[^n%1]: Footnote %1.\n").arg(k);
    const qint64 before = ElementHeights::charactersLaidOut();
    paginate(state, text, ParsedDocumentType::markdown, [] { return PageMetrics::Bulletin(); });
    const double references = double(count) * double(state.iterations());
    state.counters["per_reference"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["laid_out_per_reference"]
        = references > 0 ? double(ElementHeights::charactersLaidOut() - before) / references : 0;
    state.SetComplexityN(count);
}

void BuildRefusesTextTooLongToTypeset(benchmark::State& state)
{
    const QString text = heading + repeated(QStringLiteral("The rain falls.\n"), 3800000);
    QString message;
    for (auto _ : state) {
        BuildPDFOperation::Input input;
        input.string = text;
        BuildPDFOperation build(std::move(input));
        build.start();
        message = build.results().errorMessage.value_or(QString());
    }
    if (!message.contains(QStringLiteral("too long to typeset")))
        state.SkipWithError("the build did not refuse the text");
    state.counters["characters"] = double(text.size());
}

} // namespace

BENCHMARK(EmphasisInOneParagraph)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);
BENCHMARK(NestedEmphasisMarks)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LineOfUnderscores)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MillionLetterWordScreenplay)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MillionLetterWordMarkdown)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ParagraphOfHardLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(UnclosedMarkup)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(FootnoteReferencesInOneParagraph)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);
BENCHMARK(BuildRefusesTextTooLongToTypeset)->Unit(benchmark::kMillisecond)->Iterations(3);
