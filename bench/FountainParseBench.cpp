// Parsing speed of a full-length screenplay. The text is generated deterministically so runs
// compare: a title page and scenes of action, dialogue (with parentheticals, extensions, dual
// dialogue and lyrics), transitions, sections, synopses, notes and comments, until an
// estimate of the printed length reaches 120 pages of 55 lines (action wraps at 61 characters,
// dialogue at 35, as on a standard screenplay page): about 150,000 characters, some 28,000
// words, in line with a real feature script of that length.

#include "Parsers/ParsedDocument.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <cstdint>
#include <memory>

using namespace tw;

namespace {

// Times ParsedDocument::parse on generated Fountain text in two ways: a fixed text parsed from
// nothing each time, and a growing text parsed again after each inserted letter, with or without a
// cache. Generator turns a seed into numbers, list picks and sentences; generateScreenplay strings
// these into scenes while it keeps a running estimate of printed lines. All choices draw from one
// generator state, so adding or removing a draw changes the text after it and makes new timings
// incomparable with old ones. The starting texts are built before the timed loops.
class Generator {
public:
    explicit Generator(std::uint32_t seed)
        : m_state(seed)
    {
    }

    // Returns 0 to bound - 1; bound must not be 0, as it is the divisor. The unsigned state wraps
    // at 2^32, which serves as the modulus of this linear congruential step. The shift drops the
    // low eight bits because they repeat in short cycles: the lowest one merely alternates.
    std::uint32_t next(std::uint32_t bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

    QString pick(const QStringList& list) { return list.at(qsizetype(next(std::uint32_t(list.size())))); }

    // minWords must be at least 1, since the first letter is capitalised in place, and maxWords
    // must not be below minWords. Both ends can occur: for (6, 18), next(13) gives 0 to 12, hence
    // 6 to 18 words.
    QString sentence(int minWords, int maxWords)
    {
        static const QStringList words = { QStringLiteral("the"), QStringLiteral("door"),
            QStringLiteral("slowly"), QStringLiteral("opens"), QStringLiteral("rain"),
            QStringLiteral("against"), QStringLiteral("window"), QStringLiteral("she"),
            QStringLiteral("looks"), QStringLiteral("back"), QStringLiteral("at"), QStringLiteral("him"),
            QStringLiteral("never"), QStringLiteral("again"), QStringLiteral("quiet"),
            QStringLiteral("street"), QStringLiteral("light"), QStringLiteral("café"),
            QStringLiteral("money"), QStringLiteral("tomorrow"), QStringLiteral("we"), QStringLiteral("run"),
            QStringLiteral("car"), QStringLiteral("stops"), QStringLiteral("in"), QStringLiteral("front"),
            QStringLiteral("of"), QStringLiteral("house"), QStringLiteral("phone"), QStringLiteral("rings") };
        const int count = minWords + int(next(std::uint32_t(maxWords - minWords + 1)));
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts.append(pick(words));
        QString result = parts.join(u' ');
        result[0] = result.at(0).toUpper();
        return result + (next(5) == 0 ? u'?' : u'.');
    }

private:
    std::uint32_t m_state;
};

// Rounds the division up, ignoring word boundaries: at width 61, 61 characters give 121 / 61 = 1
// line and 62 give 122 / 61 = 2. An empty text still takes one line.
qsizetype wrappedLines(const QString& text, qsizetype width)
{
    return qMax<qsizetype>(1, (text.size() + width - 1) / width);
}

QString generateScreenplay(int pages)
{
    Generator random(20240601u);
    static const QStringList characters
        = { QStringLiteral("BRICK"), QStringLiteral("STEEL"), QStringLiteral("MOM #2"),
              QStringLiteral("DETECTIVE RUIZ"), QStringLiteral("ZOË"), QStringLiteral("OLD MAN") };
    static const QStringList places
        = { QStringLiteral("HOUSE"), QStringLiteral("KITCHEN"), QStringLiteral("BRICK'S PATIO"),
              QStringLiteral("POLICE STATION"), QStringLiteral("CAR"), QStringLiteral("ROOF") };
    static const QStringList times = { QStringLiteral("DAY"), QStringLiteral("NIGHT"),
        QStringLiteral("LATER"), QStringLiteral("CONTINUOUS") };

    QString text = QStringLiteral("Title:\n\t_**BRICK & STEEL**_\nCredit: Written by\nAuthor: Someone\n"
                                  "Draft date: 1/20/2012\nContact:\n    Next Level Productions\n\n");
    const qsizetype target = qsizetype(pages) * 55;
    qsizetype lines = 0;
    int scene = 0;
    // Tested only between scenes, so the last scene is finished even when it runs past the target
    // (6,600 lines for 120 pages). Each scene adds at least its heading's two lines, which
    // guarantees an end.
    while (lines < target) {
        ++scene;
        // Scenes 1, 13, 25 and so on open an act; scene 13 gives 13 / 12 + 1 = act 2.
        if (scene % 12 == 1) {
            text += QStringLiteral("# Act %1\n\n= %2\n\n").arg(scene / 12 + 1).arg(random.sentence(6, 12));
            lines += 4;
        }
        const QString prefix = random.next(3) == 0 ? QStringLiteral("EXT. ") : QStringLiteral("INT. ");
        text += prefix + random.pick(places) + QStringLiteral(" - ") + random.pick(times)
            + QStringLiteral(" #%1#\n\n").arg(scene);
        lines += 2;
        const int beats = 3 + int(random.next(5));
        for (int beat = 0; beat < beats; ++beat) {
            // Out of eight draws, on average three give action, one dual dialogue, one a note with
            // a comment, and three an ordinary speech.
            switch (random.next(8)) {
            case 0:
            case 1:
            case 2: {
                QStringList paragraph;
                // The count is drawn once, in the initialiser; drawn in the condition, it would
                // change on every pass and use up extra numbers.
                for (int i = 0, n = 1 + int(random.next(3)); i < n; ++i)
                    paragraph.append(random.sentence(6, 18));
                const QString action = paragraph.join(u'\n');
                text += action + QStringLiteral("\n\n");
                for (const QString& line : paragraph)
                    lines += wrappedLines(line, 61);
                lines += 1;
                break;
            }
            case 3: {
                // Dual dialogue: two short speeches side by side.
                text += random.pick(characters) + QStringLiteral("\n") + random.sentence(3, 8)
                    + QStringLiteral("\n\n") + random.pick(characters) + QStringLiteral(" ^\n")
                    + random.sentence(3, 8) + QStringLiteral("\n\n");
                // A flat count of two cues, two speeches and two blank lines; wrapping of the
                // speeches is not estimated.
                lines += 6;
                break;
            }
            // Leaves lines alone, because notes and comments do not appear on the printed page.
            case 4:
                text += QStringLiteral("[[%1]]\n\n/* %2 */\n\n")
                            .arg(random.sentence(4, 8), random.sentence(4, 8));
                break;
            default: {
                const QString cue
                    = random.pick(characters) + (random.next(4) == 0 ? QStringLiteral(" (V.O.)") : QString());
                text += cue + u'\n';
                lines += 1;
                if (random.next(3) == 0) {
                    text += QStringLiteral("(beat)\n");
                    lines += 1;
                }
                // No blank line goes between these lines, as it would end the speech. About one in
                // ten is a lyric, marked by the leading tilde.
                for (int i = 0, n = 1 + int(random.next(3)); i < n; ++i) {
                    const QString speech
                        = random.next(10) == 0 ? u'~' + random.sentence(3, 6) : random.sentence(4, 16);
                    text += speech + u'\n';
                    lines += wrappedLines(speech, 35);
                }
                text += u'\n';
                lines += 1;
                break;
            }
            }
        }
        if (random.next(4) == 0) {
            text += QStringLiteral("CUT TO:\n\n");
            lines += 2;
        }
    }
    text += QStringLiteral("> THE END <\n");
    return text;
}

void FountainParse120Pages(benchmark::State& state)
{
    const AttributedString text(generateScreenplay(120));
    qsizetype elements = 0;
    for (auto _ : state) {
        auto document = std::make_unique<ParsedDocument>();
        document->parse(text);
        elements = document->elements.size();
        benchmark::DoNotOptimize(document->elements.data());
        // Releasing the result is not part of parsing it.
        state.PauseTiming();
        // The element count is read before this point, since the document is gone afterwards.
        document.reset();
        state.ResumeTiming();
    }
    // Two bytes for each UTF-16 code unit, so 150,000 characters count as 300,000 bytes per
    // iteration.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * text.length() * 2);
    state.counters[QStringLiteral("characters").toStdString()] = double(text.length());
    state.counters[QStringLiteral("elements").toStdString()] = double(elements);
}

// One key typed mid-script, then the parse a build makes of the new text: state.range(0) 1
// takes unchanged paragraphs from the parse before (as a document's builds do), 0 parses from
// nothing. Letting go of the superseded results is timed too: a build pays for it.
void FountainParseAfterAKey300Pages(benchmark::State& state)
{
    QString text = generateScreenplay(300);
    // The first full stop at or after the middle. The position stays fixed, so each new letter
    // lands before the earlier ones: "k." becomes "ek.", then "kek.".
    const qsizetype cursor = text.indexOf(u'.', text.size() / 2);
    const auto cache = state.range(0) ? std::make_shared<FountainParseCache>() : nullptr;
    std::unique_ptr<ParsedDocument> previous;
    int key = 0;
    for (auto _ : state) {
        text.insert(cursor, (++key % 2) ? u'k' : u'e');
        auto document = std::make_unique<ParsedDocument>();
        // Has to be set before parse for that call to use it; it stays null in the run with
        // argument 0.
        document->parseCache = cache;
        document->parse(AttributedString(text));
        // Hands this parse's pieces to the cache for the next iteration. They are moved out, so
        // the document's own parsedPieces must not be relied on afterwards.
        if (cache)
            cache->adopt(std::move(document->parsedPieces));
        // Frees the result of the iteration before while the clock runs; from here on document is
        // empty and the new result is reached through previous.
        previous = std::move(document);
        benchmark::DoNotOptimize(previous->elements.data());
    }
    state.counters[QStringLiteral("characters").toStdString()] = double(text.length());
}

} // namespace

BENCHMARK(FountainParse120Pages)->Unit(benchmark::kMillisecond);
BENCHMARK(FountainParseAfterAKey300Pages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
