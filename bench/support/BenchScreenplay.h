/*
 * Builds a script as plain text by appending scenes until an estimated line count reaches the
 * requested length. One fixed-seed generator is passed by reference through every choice, so the
 * text depends on the exact order of draws. Adding, removing or reordering a draw, or editing a
 * word list, changes the text that follows and makes timings incomparable with earlier runs.
 */
#pragma once

// A deterministic screenplay of a given length in pages, the same text on every run, for the
// benchmarks that type into or render a long script.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace BenchScreenplay {

// A deterministic stream of choices (linear congruential, fixed seed).
class Choices {
public:
    explicit Choices(std::uint32_t seed)
        : m_state(seed)
    {
    }
    // Gives a value from 0 to bound - 1; bound must not be zero, since it is the divisor.
    std::uint32_t below(std::uint32_t bound)
    {
        // Unsigned arithmetic wraps modulo 2^32. The low bits of such a generator repeat with
        // short periods, so the shift drops them before the remainder is taken.
        m_state = m_state * 1103515245u + 12345u;
        return (m_state >> 11) % bound;
    }
    const QString& from(const QStringList& list)
    {
        // The list must not be empty, and the reference returned points into it, so don't pass a
        // temporary list.
        return list[qsizetype(below(std::uint32_t(list.size())))];
    }

private:
    std::uint32_t m_state;
};

inline QString sentence(Choices& choices, int words)
{
    static const QStringList vocabulary = { QStringLiteral("rain"), QStringLiteral("falls"),
        QStringLiteral("on"), QStringLiteral("the"), QStringLiteral("empty"), QStringLiteral("harbour"),
        QStringLiteral("a"), QStringLiteral("lamp"), QStringLiteral("flickers"), QStringLiteral("she"),
        QStringLiteral("turns"), QStringLiteral("away"), QStringLiteral("from"), QStringLiteral("window"),
        QStringLiteral("nobody"), QStringLiteral("answers"), QStringLiteral("quietly"),
        QStringLiteral("ship"), QStringLiteral("leaves"), QStringLiteral("before"), QStringLiteral("dawn"),
        QStringLiteral("*slowly*"), QStringLiteral("**never**"), QStringLiteral("keys") };
    QStringList parts;
    for (int index = 0; index < words; ++index)
        parts.append(choices.from(vocabulary));
    QString text = parts.join(u' ');
    // Needs at least one word, or there is no first character. A leading asterisk has no upper
    // case and stays as it is.
    text[0] = text[0].toUpper();
    return text + u'.';
}

// About 55 printed lines a page: action wraps at 61 letters, dialogue at 35.
inline QString screenplay(int pages)
{
    Choices choices(300u);
    static const QStringList names = { QStringLiteral("MARA"), QStringLiteral("JONAS"),
        QStringLiteral("THE HARBOURMASTER"), QStringLiteral("ELI (V.O.)"), QStringLiteral("MARA (CONT'D)") };
    static const QStringList places
        = { QStringLiteral("INT. LIGHTHOUSE - NIGHT"), QStringLiteral("EXT. DOCKS - DAWN"),
              QStringLiteral("INT. MARA'S KITCHEN - DAY"), QStringLiteral("EXT. CLIFF ROAD - CONTINUOUS") };
    QString text = QStringLiteral("Title: The Harbour\nAuthor: Nobody\n\n");
    // Widened before multiplying, so a large page count doesn't overflow int.
    const qsizetype target = qsizetype(pages) * 55;
    qsizetype lines = 0;
    int scene = 0;
    while (lines < target) {
        ++scene;
        // Scenes 1, 16, 31 open a sequence: scene 16 gives 16 / 15 + 1 = 2.
        if (scene % 15 == 1) {
            text += QStringLiteral("# Sequence %1\n\n= %2\n\n").arg(scene / 15 + 1).arg(sentence(choices, 8));
            lines += 4;
        }
        text += choices.from(places) + QStringLiteral("\n\n");
        lines += 2;
        for (int beat = 0, beats = 4 + int(choices.below(4)); beat < beats; ++beat) {
            if (choices.below(5) < 2) {
                const QString action = sentence(choices, 10 + int(choices.below(14)));
                text += action + QStringLiteral("\n\n");
                // An action of 100 letters counts 100 / 61 + 2 = 3: two wrapped lines and the
                // blank one.
                lines += action.size() / 61 + 2;
            } else {
                text += choices.from(names) + u'\n';
                if (choices.below(4) == 0)
                    text += QStringLiteral("(quietly)\n");
                const QString speech = sentence(choices, 4 + int(choices.below(16)));
                text += speech + QStringLiteral("\n\n");
                // One more than for action, for the name line: 80 letters count 80 / 35 + 3 = 5.
                lines += speech.size() / 35 + 3;
            }
        }
        if (choices.below(5) == 0) {
            text += QStringLiteral("CUT TO:\n\n");
            lines += 2;
        }
    }
    return text;
}

} // namespace BenchScreenplay
