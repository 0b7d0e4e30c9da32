// The FDX reader on files built to make it slow or huge; both must be refused in well under a
// second, with little memory.
#include "interchange/TWFDXParser.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

using namespace tw;

namespace {

// About 900 KB: 300,000 references to one entity of 1,000 characters.
QByteArray entityAmplification()
{
    QByteArray data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE FinalDraft [<!ENTITY a \""
        + QByteArray(1000, 'x') + "\">]>\n<FinalDraft><Content><Paragraph Type=\"Action\"><Text>";
    for (int i = 0; i < 300000; ++i)
        data.append("&a;");
    return data + "</Text></Paragraph></Content></FinalDraft>";
}

// About 1 MB: one paragraph with 100,000 attributes.
QByteArray manyAttributes()
{
    QByteArray data
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FinalDraft><Content><Paragraph Type=\"Action\"";
    for (int i = 0; i < 100000; ++i)
        data.append(" a" + QByteArray::number(i) + "=\"1\"");
    return data + "><Text>Hello.</Text></Paragraph></Content></FinalDraft>";
}

void readHostile(benchmark::State& state, const QByteArray& data)
{
    for (auto _ : state) {
        TWFDXParser parser;
        benchmark::DoNotOptimize(parser.parseData(data));
        if (parser.isComplete())
            state.SkipWithError("the file was read instead of refused");
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_FDXEntityAmplification(benchmark::State& state)
{
    static const QByteArray data = entityAmplification();
    readHostile(state, data);
}
BENCHMARK(BM_FDXEntityAmplification)->Unit(benchmark::kMillisecond);

void BM_FDXManyAttributes(benchmark::State& state)
{
    static const QByteArray data = manyAttributes();
    readHostile(state, data);
}
BENCHMARK(BM_FDXManyAttributes)->Unit(benchmark::kMillisecond);

} // namespace
