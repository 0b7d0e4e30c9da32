// Statistics of a full-length screenplay: the words, syllables and sentences of a 300-page
// script (about 55,000 words) counted the way every document's statistics run counts them, with
// the shipped syllable dictionary. Target: under 50 ms a run.

#include "platform/Operation.h"
#include "progress/model/SyllableManager.h"
#include "progress/model/TextAnalyzer.h"
#include "progress/model/WordCountOperation.h"

#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

using namespace tw;

namespace {

// A screenplay of `pages` pages at roughly 185 words a page: scene headings, action, dialogue
// with parentheticals and transitions, the words drawn from a fixed vocabulary in a fixed order.
QString screenplay(int pages)
{
    // Short and long words are mixed so that syllable counts vary from word to word.
    static const QStringList vocabulary = QStringLiteral(
        "the door opens slowly and she steps into a room that smells of rain old paper coffee "
        "beautiful morning nobody answers when telephone rings twice across empty kitchen window "
        "detective walks toward bright light remembers everything unbelievable quietly carefully "
        "we should leave before they notice anything strange about yesterday's conversation")
                                              .split(u' ');
    // Local to the call, so the sequence restarts each time and the same page count gives the same
    // text.
    quint32 state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // Drops the low bits, which repeat after short cycles in a generator of this kind.
        return state >> 8;
    };
    // Each sentence ends in a full stop and a space, so calls can be joined directly, as in
    // sentence(12) + sentence(9).
    auto sentence = [&](int words) {
        QString text;
        for (int i = 0; i < words; ++i) {
            QString word = vocabulary.at(int(next() % vocabulary.size()));
            if (i == 0)
                word[0] = word.at(0).toUpper();
            text += word + (i + 1 < words ? QStringLiteral(" ") : QStringLiteral(". "));
        }
        return text;
    };
    QString text;
    text.reserve(pages * 1300);
    // One and a half scenes a page, multiplying before the integer division: 300 pages give 450
    // scenes, 301 give 451. A scene holds 99 drawn words (21 of action, four speeches of 16 and a
    // closing 14), so 300 pages draw 44,550, with headings, cues and transitions on top.
    const int scenes = pages * 3 / 2;
    for (int scene = 0; scene < scenes; ++scene) {
        text += (scene % 2 ? QStringLiteral("INT. ") : QStringLiteral("EXT. ")) + QStringLiteral("HOUSE ")
            + QString::number(scene) + QStringLiteral(" - NIGHT\n\n");
        text += sentence(12) + sentence(9) + QStringLiteral("\n\n");
        for (int speech = 0; speech < 4; ++speech) {
            // Speeches 0 and 2 go to DETECTIVE COLE, 1 and 3 to MARA; just speech 1 gets a
            // parenthetical.
            text += (speech % 2 ? QStringLiteral("MARA") : QStringLiteral("DETECTIVE COLE")) + u'\n';
            if (speech == 1)
                text += QStringLiteral("(quietly)\n");
            text += sentence(10) + sentence(6) + QStringLiteral("\n\n");
        }
        text += sentence(14) + QStringLiteral("\n\nCUT TO:\n\n");
    }
    return text;
}

const QString& screenplayOf300Pages()
{
    // Built once and shared by the analysis and word count benchmarks, so their times refer to the
    // same text.
    static const QString text = screenplay(300);
    return text;
}

void TextAnalysis300Pages(benchmark::State& state)
{
    const QString& text = screenplayOf300Pages();
    // Fetched before the loop, so any loading this call does is not timed.
    const SyllableManager::Dictionary& dictionary = SyllableManager::shared().syllableDictionary();
    // Nothing here starts or cancels it, and one instance serves all iterations.
    const Operation running;
    int words = 0;
    for (auto _ : state) {
        const std::optional<TextAnalysisResult> result = TextAnalyzer::analyze(text, dictionary, running);
        // A missing result shows as -1 in the words counter, which keeps it apart from a true
        // count of zero.
        words = result ? result->wordCount : -1;
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = words;
    state.counters["dictionary"] = double(dictionary.size());
    // Two bytes for each UTF-16 unit.
    state.counters["KiB"] = double(text.size() * 2) / 1024;
}
BENCHMARK(TextAnalysis300Pages)->Unit(benchmark::kMillisecond);

void WordCount300Pages(benchmark::State& state)
{
    const QString& text = screenplayOf300Pages();
    for (auto _ : state)
        benchmark::DoNotOptimize(WordCountOperation::countWords(text));
}
BENCHMARK(WordCount300Pages)->Unit(benchmark::kMillisecond);

void SyllableDictionaryLoad(benchmark::State& state)
{
    QFile resource(QStringLiteral(":/syllables"));
    // Read once, so the loop times parsing without file access. If the resource can't be opened,
    // data is empty and the time is that of parsing nothing.
    const QByteArray data = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
    for (auto _ : state)
        benchmark::DoNotOptimize(SyllableManager::parse(data).size());
}
BENCHMARK(SyllableDictionaryLoad)->Unit(benchmark::kMillisecond);

} // namespace
