// The main thread's cost of one timed autosave in place: a 300-page Fountain screenplay (about
// 350,000 characters) written through the document architecture, snapshot, encoding and the
// atomic replacement of the file included. It runs after a pause in typing (and at most every 30
// seconds), so it is spent where the user does not type. Measured: about 9 ms wall, 2 ms CPU.
// Target: under 20 ms a write.

#include "BenchSupport.h"

#include "documents/Document.h"
#include "documents/FountainDocument.h"
#include "documents/TextStorage.h"
#include "platform/DocumentBase.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace tw;

namespace {

QString longScreenplay(int pages)
{
    QString text;
    // Three short scenes make about one page of 1,150 characters.
    for (int scene = 0; scene < pages * 3; ++scene) {
        text += QStringLiteral("INT. HOUSE %1 - NIGHT\n\n").arg(scene);
        text += QStringLiteral(
            "Rain runs down the window while the kettle starts to sing. She does not move.\n\n");
        text += QStringLiteral("MARY\n(quietly)\nWe should leave before they notice anything strange.\n\n");
        text += QStringLiteral("JOHN\nNot yet. Not until the lights go out across the street.\n\n");
        text += QStringLiteral(
            "They wait. The clock ticks. Somewhere a dog barks twice and falls silent.\n\n");
        text += QStringLiteral("CUT TO:\n\n");
        text += QStringLiteral(
            "A long corridor, empty, the carpet worn down the middle by years of feet.\n\n");
    }
    return text;
}

void BM_AutosaveInPlace(benchmark::State& state)
{
    BenchSupport::ensureGuiApplication();
    QTemporaryDir folder;
    std::unique_ptr<Document> document(Document::make<FountainDocument>());
    document->textStorage()->setString(longScreenplay(int(state.range(0))));
    Error error;
    const QString path = folder.filePath(QStringLiteral("long.fountain"));
    if (!document->saveToPath(path, QStringLiteral("Fountain"), DocumentBase::SaveOperation::Save, &error)) {
        state.SkipWithError("the first save failed");
        return;
    }
    for (auto _ : state) {
        document->updateChangeCount(DocumentBase::ChangeType::Done);
        if (!document->autosave(&error)) {
            state.SkipWithError("autosave failed");
            return;
        }
    }
    state.counters["chars"] = double(document->textStorage()->string().size());
}
BENCHMARK(BM_AutosaveInPlace)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
