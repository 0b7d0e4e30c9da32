// Cost of live styling alone, on a 300-page screenplay held in an in-memory host: styling the
// whole text as on opening, and the restyle that follows one key at the start, in the middle
// and at the end. The editor's own benchmark adds the text view, layout and painting; this one
// shows what the formatter itself spends and that it does not grow with the caret's position.

#include "BenchSupport.h"

#include "text/model/AttributedFormatterHost.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <memory>

using namespace tw;

namespace {

// About 55 lines a page: scenes of a heading, action, three speeches and a transition.
QString screenplay(int pages)
{
    const QStringList names
        = { QStringLiteral("BOB"), QStringLiteral("ALICE (V.O.)"), QStringLiteral("DANA") };
    QString text;
    for (int scene = 0; scene < pages * 2; ++scene) {
        text += QStringLiteral("INT. HOUSE %1 - DAY\n\n").arg(scene);
        text += QStringLiteral(
            "The door opens slowly and the rain keeps falling against the window. She looks "
            "back at him.\n\n");
        for (int speech = 0; speech < 3; ++speech) {
            text += names.at(speech) + u'\n';
            if (speech == 1)
                text += QStringLiteral("(quietly)\n");
            text += QStringLiteral(
                "We never run again, not tomorrow and not after that. The money stays.\n\n");
        }
        text += QStringLiteral("**Thunder.** A *long* pause. [[check this]]\n\nCUT TO:\n\n");
    }
    return text;
}

// Keeps the text and forgets every attribute: what remains is the formatter's own work
// (widening, pattern runs, measuring), without the cost of any particular attribute store.
class TextOnlyHost : public FormatterHost {
public:
    explicit TextOnlyHost(const QString& text)
        : m_text(text)
    {
    }
    const QString& string() const override { return m_text; }
    AttributedString::Attributes attributesAt(qsizetype, Range* effectiveRange) const override
    {
        if (effectiveRange)
            *effectiveRange = Range(0, m_text.size());
        return {};
    }
    QVariant attributeAt(const QString&, qsizetype, Range* effectiveRange) const override
    {
        if (effectiveRange)
            *effectiveRange = Range(0, m_text.size());
        return {};
    }
    void enumerateAttribute(const QString&, Range,
        const std::function<void(const QVariant& value, Range range, bool& stop)>&) const override
    {
    }
    ParagraphStyle paragraphStyleAt(qsizetype) const override { return ParagraphStyle(); }
    void addAttribute(const QString&, const QVariant&, Range) override { }
    void removeAttribute(const QString&, Range) override { }
    void applyFontTraits(unsigned, Range) override { }
    void setParagraphStyle(const ParagraphStyle&, Range) override { }
    void setTemporaryAttributes(Range, const AttributedString::Attributes&) override { }
    void clearTemporaryAttributes() override { }
    void beginEditing() override { }
    void endEditing() override { }
    std::optional<FontSpec> font() const override { return FontSpec(QStringLiteral("Ledgerline Mono"), 12); }
    void setDefaultParagraphStyle(const ParagraphStyle&) override { }
    Range selectedRange() const override { return Range(0, 0); }
    void setSelectedRange(Range) override { }
    void setTypingAttributes(const AttributedString::Attributes&) override { }
    bool shouldSuppressSelectionAdjustment() const override { return true; }
    void setDelegate(TextFormatter* formatter) override { m_delegate = formatter; }
    TextFormatter* delegate() const override { return m_delegate; }
    void defer(std::function<void()> work) override { work(); }

private:
    QString m_text;
    TextFormatter* m_delegate = nullptr;
};

void BM_FormatterAloneWholeScreenplay(benchmark::State& state)
{
    BenchSupport::ensureGuiApplication();
    TextOnlyHost host(screenplay(300));
    for (auto _ : state) {
        FountainTextFormatter formatter;
        formatter.setMaxColumnWidth(432);
        formatter.attachToTextView(&host);
    }
}

void BM_FormatterAloneAfterKey(benchmark::State& state)
{
    BenchSupport::ensureGuiApplication();
    TextOnlyHost host(screenplay(300));
    FountainTextFormatter formatter;
    formatter.setMaxColumnWidth(432);
    formatter.setCharacterNameColorPairs({ { QStringLiteral("BOB"), QColor(Qt::cyan) } });
    formatter.attachToTextView(&host);
    const qsizetype length = host.string().size();
    const qsizetype at = std::min<qsizetype>(length * state.range(0) / 100, length - 1);
    for (auto _ : state)
        formatter.textStorageDidProcessEditing(Range(at, 1), 0);
}

// A long Markdown text of the same size, with a code span, a list and a link on every page.
QString prose(int pages)
{
    QString text;
    for (int page = 0; page < pages; ++page) {
        text += QStringLiteral("## Part %1\n\n").arg(page);
        text += QStringLiteral("The door opens slowly and the rain keeps falling against the window, and the "
                               "`code` stays where it was. She looks back at him once more.\n\n");
        text += QStringLiteral("- first point\n- second point with a [link](https://example.org)\n\n");
        text += QStringLiteral(
            "We never run again, not tomorrow and not after that. The money stays **here**.\n\n");
    }
    return text;
}

void BM_MarkdownFormatterAloneAfterKey(benchmark::State& state)
{
    BenchSupport::ensureGuiApplication();
    TextOnlyHost host(prose(600));
    MarkdownTextFormatter formatter;
    formatter.setLinkColor(Qt::blue);
    formatter.setCodeBlockTextColor(Qt::darkMagenta);
    formatter.setCodeBlockBackgroundColor(Qt::lightGray);
    formatter.attachToTextView(&host);
    const qsizetype length = host.string().size();
    const qsizetype at = std::min<qsizetype>(length * state.range(0) / 100, length - 1);
    for (auto _ : state)
        formatter.textStorageDidProcessEditing(Range(at, 1), 0);
    state.counters["characters"] = double(length);
}

struct Styled {
    Styled()
        : host(screenplay(300), FontSpec(QStringLiteral("Ledgerline Mono"), 12))
    {
        formatter.setMaxColumnWidth(432);
        formatter.setCharacterNameColorPairs({ { QStringLiteral("BOB"), QColor(Qt::cyan) } });
        formatter.attachToTextView(&host);
    }

    AttributedFormatterHost host;
    FountainTextFormatter formatter;
};

void BM_FormatterStyleWholeScreenplay(benchmark::State& state)
{
    BenchSupport::ensureGuiApplication();
    const QString text = screenplay(300);
    for (auto _ : state) {
        AttributedFormatterHost host(text, FontSpec(QStringLiteral("Ledgerline Mono"), 12));
        FountainTextFormatter formatter;
        formatter.setMaxColumnWidth(432);
        formatter.attachToTextView(&host);
        benchmark::DoNotOptimize(host.attributedString().length());
        QCoreApplication::sendPostedEvents();
    }
    state.counters["characters"] = double(text.size());
}

// One key's restyle: the edit is reported at a fraction of the text; the characters stay, so
// every iteration does the same work.
void BM_FormatterRestyleAfterKey(benchmark::State& state)
{
    BenchSupport::ensureGuiApplication();
    static std::unique_ptr<Styled> styled;
    if (!styled)
        styled = std::make_unique<Styled>();
    const qsizetype length = styled->host.string().size();
    const qsizetype at = std::min<qsizetype>(length * state.range(0) / 100, length - 1);
    for (auto _ : state) {
        styled->formatter.textStorageDidProcessEditing(Range(at, 1), 0);
        QCoreApplication::sendPostedEvents();
    }
    state.counters["affected"] = double(styled->formatter.affectedRange().length);
}

} // namespace

BENCHMARK(BM_FormatterStyleWholeScreenplay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FormatterRestyleAfterKey)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FormatterAloneWholeScreenplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatterAloneAfterKey)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkdownFormatterAloneAfterKey)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
