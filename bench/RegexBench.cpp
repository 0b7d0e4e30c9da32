/*
 * Measures regular expression work in two settings: scanning or replacing in a large text, and
 * testing one short line. The three short-line benchmarks share line, pattern and option and
 * differ only in whether the expression is constructed per call, kept across calls or fetched from
 * Regex::cached, so their results can be compared directly. The large-text ones build their input
 * before timing and report throughput.
 */
#include "Parsers/StringRegex.h"
#include "platform/Regex.h"

#include <benchmark/benchmark.h>

#include <QString>

using namespace tw;

namespace {

// About 100 KB of screenplay-like text: headings, cues, dialogue and action lines.
QString sampleText()
{
    QString text;
    int scene = 0;
    // The limit counts UTF-16 units, so the text takes about 200 KB in memory. It is tested before
    // each block, so the last block runs slightly past it.
    while (text.size() < 100 * 1024) {
        text += QStringLiteral("INT. HOUSE %1 - NIGHT\n\n").arg(++scene);
        text += QStringLiteral("The rain falls on the roof, steady and cold. A lamp flickers.\n\n");
        text += QStringLiteral("BOB (V.O.)\n(quietly)\nWe should not have come back here.\n\n");
        text += QStringLiteral("ALICE\nToo late for that now.\n\n");
    }
    return text;
}

// Fits one line in each block of the sample, such as INT. HOUSE 1 - NIGHT, capturing INT, HOUSE 1
// and NIGHT.
const QString headingPattern = QStringLiteral("^(INT|EXT)\\. (.+) - (DAY|NIGHT)$");

void BM_RegexMultilineMatches(benchmark::State& state)
{
    const QString text = sampleText();
    const Regex regex(headingPattern, Regex::AnchorsMatchLines);
    for (auto _ : state)
        benchmark::DoNotOptimize(regex.numberOfMatches(text));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_RegexMultilineMatches);

// One short line per call, as the line classifiers do: compile each time against the cache.
void BM_RegexCompileEachCall(benchmark::State& state)
{
    const QString line = QStringLiteral("INT. HOUSE 12 - NIGHT");
    for (auto _ : state)
        benchmark::DoNotOptimize(Regex(headingPattern, Regex::AnchorsMatchLines).isMatched(line));
}
BENCHMARK(BM_RegexCompileEachCall);

void BM_RegexKept(benchmark::State& state)
{
    const QString line = QStringLiteral("INT. HOUSE 12 - NIGHT");
    const Regex regex(headingPattern, Regex::AnchorsMatchLines);
    for (auto _ : state)
        benchmark::DoNotOptimize(regex.isMatched(line));
}
BENCHMARK(BM_RegexKept);

void BM_RegexCached(benchmark::State& state)
{
    const QString line = QStringLiteral("INT. HOUSE 12 - NIGHT");
    for (auto _ : state)
        benchmark::DoNotOptimize(Regex::cached(headingPattern, Regex::AnchorsMatchLines).isMatched(line));
}
BENCHMARK(BM_RegexCached);

// The source text is const and each result is discarded, so every iteration works on the original
// and not on earlier output.
void BM_StringByReplacingOccurrencesOfRegex(benchmark::State& state)
{
    const QString text = sampleText();
    for (auto _ : state)
        benchmark::DoNotOptimize(stringByReplacingOccurrencesOfRegex(
            text, QStringLiteral("^\\(.*\\)$"), QStringLiteral("(softly)")));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_StringByReplacingOccurrencesOfRegex);

} // namespace
