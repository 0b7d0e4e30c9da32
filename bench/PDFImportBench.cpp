// The screenplay-PDF import on a damaged file: every cross-reference offset is wrong, so poppler
// rebuilds the table by scanning the file. Reports the time to an answer (text or error) and
// whether the import gave up at its time limit; however long poppler takes, the answer must come
// within the limit (10 s by default, the second benchmark's argument in milliseconds otherwise).
#include "interchange/FVScreenplayPDFParser.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <chrono>
#include <thread>

using namespace tw;

namespace {

// About 180 KB: sixty pages of Courier lines, a cross-reference table whose offsets all point
// into the wrong places and a startxref past the end of the file.
QByteArray damagedScreenplayPDF()
{
    constexpr int pageCount = 60;
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    pdf += "2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount)
        + " >>\nendobj\n";
    pdf += "3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>\nendobj\n";
    for (int i = 0; i < pageCount; ++i) {
        QByteArray content = "BT /F1 12 Tf\n";
        for (int line = 0; line < 50; ++line)
            content += "1 0 0 1 108 " + QByteArray::number(720 - 12 * line)
                + " Tm (She waits by the door of the hall.) Tj\n";
        content += "ET";
        const int page = 4 + 2 * i;
        pdf += QByteArray::number(page)
            + " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents "
            + QByteArray::number(page + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>\nendobj\n";
        pdf += QByteArray::number(page + 1) + " 0 obj\n<< /Length " + QByteArray::number(content.size())
            + " >>\nstream\n" + content + "\nendstream\nendobj\n";
    }
    const int objectCount = 4 + 2 * pageCount;
    pdf += "xref\n0 " + QByteArray::number(objectCount) + "\n0000000000 65535 f \n";
    for (int i = 1; i < objectCount; ++i)
        pdf += QByteArray::number(i * 7).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objectCount) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(pdf.size() * 4) + "\n%%EOF\n";
    return pdf;
}

void importDamaged(benchmark::State& state, std::chrono::milliseconds limit)
{
    static const QByteArray data = damagedScreenplayPDF();
    int timedOut = 0;
    for (auto _ : state) {
        FVScreenplayPDFParser parser = FVScreenplayPDFParser::fromData(data);
        parser.setTimeLimit(limit);
        benchmark::DoNotOptimize(parser.text());
        timedOut += parser.error().code == FVScreenplayPDFParser::TimedOut ? 1 : 0;
    }
    state.counters["timedOut"] = timedOut;
    state.SetBytesProcessed(state.iterations() * data.size());
}

void BM_PDFImportDamaged(benchmark::State& state)
{
    importDamaged(state, FVScreenplayPDFParser::DefaultTimeLimit);
}
BENCHMARK(BM_PDFImportDamaged)->Unit(benchmark::kMillisecond);

// With a limit shorter than the read: the answer comes at the limit. Few iterations, since every
// abandoned read goes on working on a thread of its own until it finishes.
void BM_PDFImportDamagedShortLimit(benchmark::State& state)
{
    importDamaged(state, std::chrono::milliseconds(state.range(0)));
    // The abandoned reads finish before the next benchmark, and before the program's exit
    // handlers tear down what poppler still uses.
    while (FVScreenplayPDFParser::runningReaders() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
BENCHMARK(BM_PDFImportDamagedShortLimit)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
