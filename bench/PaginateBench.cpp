// Pagination speed of a full-length screenplay with the Screenplay stylesheet. The text is
// generated deterministically (scenes of action, dialogue with parentheticals, dual dialogue,
// speeches long enough to run over a page, transitions) and grown scene by scene until it lays
// out on 120 pages. Each iteration paginates a freshly parsed copy, since a run changes the
// elements it lays out; parsing is not timed.

#include "BenchSupport.h"

#include "Parsers/ParsedDocument.h"
#include "pagination/PaginationSettings.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStringList>
#include <cstdint>
#include <memory>

using namespace tw;

namespace {

// Draws scenes from a single generator state: writeScene decides the structure and calls
// paragraph, sentence and pick for the words, and all of them advance m_state through next.
// Adding, removing or reordering a draw therefore changes the text that follows it, and with it
// the figures the benchmark gives.
class ScriptWriter {
public:
    explicit ScriptWriter(std::uint32_t seed)
        : m_state(seed)
    {
    }

    void writeScene(QString& text)
    {
        ++m_scene;
        text += (next(3) == 0 ? QStringLiteral("EXT. ") : QStringLiteral("INT. ")) + pick(places())
            + QStringLiteral(" - ")
            + pick({ QStringLiteral("DAY"), QStringLiteral("NIGHT"), QStringLiteral("LATER") })
            + QStringLiteral("\n\n");
        // Three to six beats; the number is drawn once, in the initialiser, so the loop condition
        // takes no further draws.
        for (int beat = 0, beats = 3 + int(next(4)); beat < beats; ++beat) {
            // Of seven equally weighted values, two give action, one dual dialogue, one a long
            // speech, and the remaining three, 4 to 6, fall to default as ordinary speeches.
            switch (next(7)) {
            case 0:
            case 1:
                text += paragraph(1 + int(next(4)), 8, 20) + QStringLiteral("\n\n");
                break;
            case 2:
                // In Fountain the caret after the second cue sets that speech beside the one just
                // before it, so the two must stay adjacent. The names are drawn separately and can
                // be the same.
                text += pick(names()) + QStringLiteral("\n") + paragraph(1, 3, 8) + QStringLiteral("\n\n")
                    + pick(names()) + QStringLiteral(" ^\n") + paragraph(1, 3, 8) + QStringLiteral("\n\n");
                break;
            // 8 to 17 sentences of 8 to 16 words each, so between 64 and 272 words in one speech.
            case 3:
                // A speech of a third of a page or more, which page breaks split with MORE and CONT'D.
                text += pick(names()) + QStringLiteral("\n") + paragraph(8 + int(next(10)), 8, 16)
                    + QStringLiteral("\n\n");
                break;
            default:
                text += pick(names()) + (next(4) == 0 ? QStringLiteral(" (V.O.)") : QString()) + u'\n';
                // The parenthetical goes straight under the cue with no blank line, since in
                // Fountain a blank line would end the dialogue block.
                if (next(3) == 0)
                    text += QStringLiteral("(beat)\n");
                text += paragraph(1 + int(next(3)), 4, 14) + QStringLiteral("\n\n");
                break;
            }
        }
        if (next(4) == 0)
            text += QStringLiteral("CUT TO:\n\n");
    }

private:
    static const QStringList& places()
    {
        static const QStringList list { QStringLiteral("HARBOUR"), QStringLiteral("KITCHEN"),
            QStringLiteral("OFFICE"), QStringLiteral("CAR"), QStringLiteral("ROOFTOP"),
            QStringLiteral("DINER") };
        return list;
    }
    static const QStringList& names()
    {
        static const QStringList list { QStringLiteral("BRICK"), QStringLiteral("STEEL"),
            QStringLiteral("ZOË"), QStringLiteral("DETECTIVE RUIZ"), QStringLiteral("OLD MAN") };
        return list;
    }

    // Returns 0 to bound - 1; bound must not be zero.
    std::uint32_t next(std::uint32_t bound)
    {
        m_state = m_state * 1103515245u + 12345u;
        // The low bits of a generator modulo a power of two repeat after short cycles (the lowest
        // just alternates), so nine of them are dropped before the remainder is taken.
        return (m_state >> 9) % bound;
    }
    // The list must not be empty, because its size becomes the bound of next.
    QString pick(const QStringList& list) { return list.at(qsizetype(next(std::uint32_t(list.size())))); }

    QString sentence(int minWords, int maxWords)
    {
        static const QStringList words { QStringLiteral("the"), QStringLiteral("tide"),
            QStringLiteral("comes"), QStringLiteral("in"), QStringLiteral("fast"), QStringLiteral("and"),
            QStringLiteral("she"), QStringLiteral("waits"), QStringLiteral("by"), QStringLiteral("lamp"),
            QStringLiteral("for"), QStringLiteral("him"), QStringLiteral("never"), QStringLiteral("again"),
            QStringLiteral("ropes"), QStringLiteral("creak"), QStringLiteral("under"), QStringLiteral("grey"),
            QStringLiteral("sky"), QStringLiteral("boat"), QStringLiteral("keys"), QStringLiteral("door"),
            QStringLiteral("quietly") };
        QStringList parts;
        // Both limits are included: for 8 and 20 words the draw is next(13), 0 to 12, which gives
        // 8 to 20. maxWords must not be below minWords.
        for (int i = 0, count = minWords + int(next(std::uint32_t(maxWords - minWords + 1))); i < count; ++i)
            parts.append(pick(words));
        QString result = parts.join(u' ');
        // Needs at least one word, so minWords has to be 1 or more; the callers here pass 3 or
        // more.
        result[0] = result.at(0).toUpper();
        return result + (next(6) == 0 ? u'?' : u'.');
    }
    QString paragraph(int sentences, int minWords, int maxWords)
    {
        QStringList list;
        for (int i = 0; i < sentences; ++i)
            list.append(sentence(minWords, maxWords));
        return list.join(u' ');
    }

    std::uint32_t m_state;
    int m_scene = 0;
};

std::shared_ptr<ParsedDocument> parsed(const QString& text)
{
    auto document = std::make_shared<ParsedDocument>();
    document->type = ParsedDocumentType::fountain;
    document->parse(AttributedString(text));
    return document;
}

// Parses and paginates the whole text on every call, so the cost grows with the script. It uses
// the stylesheet without the settings that the benchmark applies, so the benchmark's own page
// count need not equal the one found here.
qsizetype pageCount(const QString& text)
{
    Paginator paginator(parsed(text));
    paginator.setPageMetrics(PageMetrics::Screenplay());
    paginator.paginate();
    return paginator.pages().size();
}

// The screenplay, grown ten scenes at a time and then one at a time until it fills 120 pages.
const QString& screenplayOf120Pages()
{
    // Built on first use and then kept for the process. The first call paginates many times, so it
    // has to come after the GUI application exists.
    static const QString text = [] {
        ScriptWriter writer(19730401u);
        QString script = QStringLiteral("Title: The Keeper\nAuthor: Someone\n\n");
        QString grown = script;
        // Coarse steps keep the number of full paginations low. They stop at 110 pages to leave
        // room for the single scenes that follow; should one step jump from 109 to 121 pages, the
        // second loop adds nothing and the script stays at 121.
        while (pageCount(grown) < 110) {
            script = grown;
            for (int i = 0; i < 10; ++i)
                writer.writeScene(grown);
        }
        script = grown;
        while (pageCount(script) < 120)
            writer.writeScene(script);
        return script;
    }();
    return text;
}

void Paginate120PageScreenplay(benchmark::State& state)
{
    if (!BenchSupport::ensureGuiApplication()) {
        state.SkipWithError("needs a GUI application for text measuring");
        return;
    }
    // The registered choices of the application: double-spaced, bold scene headings and
    // MORE and CONT'D.
    PaginationSettings settings;
    settings.doubleSpaceSceneHeaders = true;
    settings.boldSceneHeaders = true;
    settings.automaticMoreAndContd = true;
    // Fetched before the loop, so that growing the script is not part of the measured time.
    const QString& text = screenplayOf120Pages();
    qsizetype pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<ParsedDocument> document = parsed(text);
        auto paginator = std::make_unique<Paginator>(document);
        std::shared_ptr<PageMetrics> metrics = PageMetrics::Screenplay();
        metrics->applySettings(settings);
        paginator->setPageMetrics(metrics);
        state.ResumeTiming();

        paginator->paginate();
        pages = paginator->pages().size();
        benchmark::DoNotOptimize(pages);

        // Both objects are destroyed by hand while the clock is stopped. Left to the end of the
        // scope, their destruction would run after ResumeTiming and be counted as pagination.
        state.PauseTiming();
        paginator.reset();
        document.reset();
        state.ResumeTiming();
    }
    // The count from the last iteration; each one lays out the same text with the same settings.
    state.counters["pages"] = double(pages);
    state.counters["characters"] = double(text.size());
}

} // namespace

BENCHMARK(Paginate120PageScreenplay)->Unit(benchmark::kMillisecond);
