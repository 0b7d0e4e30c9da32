// Parsing and outlining speed of a long Markdown manuscript. The text is generated
// deterministically so runs compare: chapters and sections (ATX and setext headers), paragraphs
// with emphasis, inline and reference links and footnote references, nested lists, block
// quotes, fenced code, tables, term lists, images, comments and notes, with the footnote and
// link definitions at the end, until it reaches about 150,000 characters (some 25,000 words, a
// short book).

#include "Parsers/ParsedDocument.h"
#include "Parsers/TWDScriptOutliner.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <cstdint>
#include <memory>

using namespace tw;

namespace {

// Times two consumers of one generated Markdown manuscript: ParsedDocument's parse and
// TWDScriptOutliner's outline. Generator supplies numbers, words and decorated sentences from a
// seeded state, and generateManuscript arranges them into chapters of randomly chosen blocks, then
// appends the definitions that the sentences refer to. The manuscript function builds the text
// once and shares it, so both benchmarks read the same characters. Changing a draw alters the text
// that follows it and so the baseline of both.
class Generator {
public:
    explicit Generator(std::uint32_t seed)
        : m_state(seed)
    {
    }

    // Advances the state modulo 2^32 through unsigned wraparound, then takes the upper 24 bits,
    // which vary better than the low ones. A bound of 0 would divide by zero, so pick needs a list
    // with at least one entry.
    std::uint32_t next(std::uint32_t bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

    QString pick(const QStringList& list) { return list.at(qsizetype(next(std::uint32_t(list.size())))); }

    // Gives minWords to maxWords words, both included, without capital or punctuation, so the
    // result fits inside link text, table cells and emphasis. For (1, 3), next(3) adds 0 to 2 to
    // the minimum.
    QString words(int minWords, int maxWords)
    {
        static const QStringList vocabulary = { QStringLiteral("the"), QStringLiteral("garden"),
            QStringLiteral("slowly"), QStringLiteral("opens"), QStringLiteral("rain"),
            QStringLiteral("against"), QStringLiteral("window"), QStringLiteral("she"),
            QStringLiteral("writes"), QStringLiteral("letters"), QStringLiteral("at"),
            QStringLiteral("night"), QStringLiteral("never"), QStringLiteral("again"),
            QStringLiteral("quiet"), QStringLiteral("harbour"), QStringLiteral("light"),
            QStringLiteral("café"), QStringLiteral("morning"), QStringLiteral("tomorrow"),
            QStringLiteral("we"), QStringLiteral("walk"), QStringLiteral("river"), QStringLiteral("stops"),
            QStringLiteral("in"), QStringLiteral("front"), QStringLiteral("of"), QStringLiteral("house"),
            QStringLiteral("memory"), QStringLiteral("returns") };
        const int count = minWords + int(next(std::uint32_t(maxWords - minWords + 1)));
        QStringList parts;
        for (int i = 0; i < count; ++i)
            parts.append(pick(vocabulary));
        return parts.join(u' ');
    }

    // Six or more words guarantee a first letter to capitalise. Six of the ten draws append one
    // inline construct each, before the closing mark, and the other four leave the sentence plain.
    QString sentence()
    {
        QString result = words(6, 18);
        result[0] = result.at(0).toUpper();
        switch (next(10)) {
        case 0:
            result += QStringLiteral(" *%1*").arg(words(1, 3));
            break;
        case 1:
            result += QStringLiteral(" **%1**").arg(words(1, 2));
            break;
        case 2:
            result += QStringLiteral(" [%1](https://example.com/%2)").arg(words(1, 3)).arg(next(100));
            break;
        case 3:
            // The bound of 20 matches the link definitions ref0 to ref19 at the end of the
            // manuscript; raise one without the other and some references have no target.
            result += QStringLiteral(" [%1][ref%2]").arg(words(1, 2)).arg(next(20));
            break;
        case 4:
            // Likewise tied to the 30 footnote definitions, 0 to 29. No space precedes the mark,
            // so it sits directly on the last word.
            result += QStringLiteral("[^%1]").arg(next(30));
            break;
        case 5:
            result += QStringLiteral(" `%1`").arg(words(1, 1));
            break;
        default:
            break;
        }
        return result + (next(6) == 0 ? u'?' : u'.');
    }

private:
    std::uint32_t m_state;
};

QString generateManuscript(qsizetype characters)
{
    Generator random(20240917u);
    QString text;
    int chapter = 0;
    // The length is checked once per chapter and the definitions come after the loop, so the text
    // ends somewhat longer than asked.
    while (text.size() < characters) {
        ++chapter;
        // Even chapters get the underlined setext form and odd ones the # form, so both kinds of
        // header are parsed equally often, give or take one.
        if (chapter % 2 == 0)
            text += QStringLiteral("Chapter %1\n===\n\n").arg(chapter);
        else
            text += QStringLiteral("# Chapter %1\n\n").arg(chapter);
        text += QStringLiteral("= %1\n\n").arg(random.sentence());
        // Eight to thirteen blocks, with the count drawn once before the first. Draws 8 to 11 fall
        // to the default, making plain paragraphs about a third of all blocks.
        for (int block = 0, blocks = 8 + int(random.next(6)); block < blocks; ++block) {
            switch (random.next(12)) {
            case 0:
                text += QStringLiteral("## %1\n\n").arg(random.words(2, 5));
                break;
            case 1:
                for (int i = 0, n = 2 + int(random.next(4)); i < n; ++i) {
                    // Zero to two tabs, drawn afresh for each item, so nesting can jump by two
                    // levels and even the first item may be indented.
                    const QString indent = QString(int(random.next(3)), u'\t');
                    // Bullets and numbers mix within one list. The number is the item's place in
                    // it, so a third item reads "3." even after two bullets.
                    text += indent
                        + (random.next(2) == 0 ? QStringLiteral("- ") : QStringLiteral("%1. ").arg(i + 1))
                        + random.sentence() + u'\n';
                }
                text += u'\n';
                break;
            case 2:
                text += QStringLiteral("> %1\n> %2\n\n").arg(random.sentence(), random.sentence());
                break;
            case 3:
                text += QStringLiteral("```\nlet x = %1;\nprint(x)\n```\n\n").arg(random.next(1000));
                break;
            case 4:
                text += QStringLiteral("| Name | Count | Note |\n|---|---|---|\n");
                // Two to five rows follow the header directly; a blank line between them would end
                // the table, which is why the only one comes after the loop.
                for (int i = 0, n = 2 + int(random.next(4)); i < n; ++i)
                    text += QStringLiteral("| %1 | %2 | %3 |\n")
                                .arg(random.words(1, 2))
                                .arg(random.next(99))
                                .arg(random.words(1, 4));
                text += u'\n';
                break;
            case 5:
                text += QStringLiteral("%1 :: %2\n\n").arg(random.words(1, 2), random.sentence());
                break;
            case 6:
                text += QStringLiteral("![%1](images/picture%2.png)\n\n")
                            .arg(random.words(1, 3))
                            .arg(random.next(40));
                break;
            case 7:
                text += QStringLiteral("/* %1 */\n\n[[%2]]\n\n").arg(random.sentence(), random.sentence());
                break;
            default: {
                // Three to seven sentences are joined by spaces into a single long source line.
                QStringList paragraph;
                for (int i = 0, n = 3 + int(random.next(5)); i < n; ++i)
                    paragraph.append(random.sentence());
                text += paragraph.join(u' ') + QStringLiteral("\n\n");
                break;
            }
            }
        }
        if (random.next(3) == 0)
            text += QStringLiteral("* * *\n\n");
    }
    // Footnote texts are sentences too, so they can themselves contain links or further footnote
    // references.
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("[^%1]: %2\n").arg(i).arg(random.sentence());
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("[ref%1]: https://example.org/reference/%1\n").arg(i);
    return text;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Both benchmarks call it ahead of their timed loops, which keeps generation out of the figures.
const QString& manuscript()
{
    static const QString text = generateManuscript(150000);
    return text;
}

void MarkdownParse150k(benchmark::State& state)
{
    const AttributedString text(manuscript());
    qsizetype elements = 0;
    for (auto _ : state) {
        auto document = std::make_unique<ParsedDocument>();
        // Set before parse, so that the text is read as Markdown.
        document->type = ParsedDocumentType::markdown;
        document->parse(text);
        elements = document->elements.size();
        benchmark::DoNotOptimize(document->elements.data());
        // Releasing the result is not part of parsing it.
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * text.length() * 2);
    state.counters[QStringLiteral("characters").toStdString()] = double(text.length());
    state.counters[QStringLiteral("elements").toStdString()] = double(elements);
}

// The navigator rescans the whole text after every edit.
void ScriptOutlineMarkdown150k(benchmark::State& state)
{
    const AttributedString text(manuscript());
    qsizetype items = 0;
    for (auto _ : state) {
        // A new outliner each time means no state carries over between iterations. Unlike the
        // parse benchmark, its destruction is included in the time.
        TWDScriptOutliner outliner;
        // An empty selection in the middle of the text, given before the text so that it is
        // already in place when setAttributedString runs.
        outliner.setSelectedRange(Range(text.length() / 2, 0));
        outliner.setAttributedString(text);
        items = outliner.items().size();
        benchmark::DoNotOptimize(items);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * text.length() * 2);
    state.counters[QStringLiteral("characters").toStdString()] = double(text.length());
    state.counters[QStringLiteral("items").toStdString()] = double(items);
}

} // namespace

BENCHMARK(MarkdownParse150k)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptOutlineMarkdown150k)->Unit(benchmark::kMillisecond);
