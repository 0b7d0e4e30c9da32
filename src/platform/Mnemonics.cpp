/*
 * Picks Alt letters for a group of button titles and reads them back from marked text. assign()
 * makes three passes that share one set of taken upper-case letters: titles already marked, then
 * customary answers, then the remainder. An earlier pass therefore wins a letter whatever the
 * order of the titles. key() and plain() read the notation that marked() writes, where "&&" stands
 * for a literal "&".
 */
#include "platform/Mnemonics.h"

#include <QList>
#include <QSet>

#include <array>
#include <optional>

namespace tw {

namespace {

// The answers whose letter users know from other applications' dialogs.
struct Customary {
    QStringView title;
    // An index into the title, not a character: 10 in "Keep This Version" is the V.
    qsizetype letter;
};

constexpr std::array customary {
    Customary { u"Cancel", 0 },
    Customary { u"Don't Save", 0 },
    Customary { u"Save…", 0 },
    Customary { u"Save", 0 },
    Customary { u"OK", 0 },
    Customary { u"Keep This Version", 10 },
    Customary { u"Load Version on Disk", 0 },
};

// Where the mnemonic of `marked` is (the index of its letter), or nothing: a single "&" before a
// letter or digit marks one; "&&" is a literal "&".
std::optional<qsizetype> markedIndex(const QString& marked)
{
    for (qsizetype i = 0; i + 1 < marked.size(); ++i) {
        if (marked.at(i) != u'&')
            continue;
        // Steps over both halves of the pair; otherwise the second "&" of "A&&B" would count as a
        // mark on B.
        if (marked.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        if (marked.at(i + 1).isLetterOrNumber())
            return i + 1;
    }
    return std::nullopt;
}

bool isWordStart(const QString& title, qsizetype i)
{
    if (!title.at(i).isLetterOrNumber())
        return false;
    if (i == 0)
        return true;
    const QChar before = title.at(i - 1);
    // "Don't": the letter after the apostrophe does not start a word.
    return !before.isLetterOrNumber() && before != u'\'' && before != u'’';
}

QString marked(const QString& title, qsizetype letter)
{
    QString result;
    result.reserve(title.size() + 2);
    for (qsizetype i = 0; i < title.size(); ++i) {
        // A `letter` of -1 matches no index, so the title gets no mark. With 0, "Cut & Paste"
        // becomes "&Cut && Paste".
        if (i == letter)
            result += u'&';
        result += title.at(i);
        if (title.at(i) == u'&')
            result += u'&';
    }
    return result;
}

} // namespace

QStringList Mnemonics::assign(const QStringList& titles)
{
    QStringList result(titles.size());
    QSet<QChar> taken;
    const auto claim = [&taken](QChar letter) {
        const QChar upper = letter.toUpper();
        if (taken.contains(upper))
            return false;
        taken.insert(upper);
        return true;
    };

    // Marks already given keep their letters; a clash among them is the caller's to mend.
    QList<qsizetype> plain;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        if (const std::optional<qsizetype> at = markedIndex(titles.at(i))) {
            claim(titles.at(i).at(*at));
            result[i] = titles.at(i);
        } else {
            plain.append(i);
        }
    }

    QList<qsizetype> rest;
    for (const qsizetype i : std::as_const(plain)) {
        const QString& title = titles.at(i);
        bool done = false;
        for (const Customary& usual : customary) {
            // claim() reserves the letter while testing it, so it must come after the title
            // comparison.
            if (title == usual.title && claim(title.at(usual.letter))) {
                result[i] = marked(title, usual.letter);
                done = true;
                break;
            }
        }
        // Waits until the other plain titles have had their customary try: given "Close" and
        // "Cancel", Cancel takes C and Close ends as "C&lose".
        if (!done)
            rest.append(i);
    }

    for (const qsizetype i : std::as_const(rest)) {
        const QString& title = titles.at(i);
        std::optional<qsizetype> chosen;
        for (qsizetype at = 0; at < title.size() && !chosen; ++at) {
            if (isWordStart(title, at) && claim(title.at(at)))
                chosen = at;
        }
        // Does nothing once an initial was found, as `chosen` ends the loop at its first test.
        for (qsizetype at = 0; at < title.size() && !chosen; ++at) {
            if (title.at(at).isLetterOrNumber() && claim(title.at(at)))
                chosen = at;
        }
        result[i] = marked(title, chosen.value_or(-1));
    }
    return result;
}

QChar Mnemonics::key(const QString& marked)
{
    const std::optional<qsizetype> at = markedIndex(marked);
    return at ? marked.at(*at).toUpper() : QChar();
}

QString Mnemonics::plain(const QString& marked)
{
    QString result;
    result.reserve(marked.size());
    for (qsizetype i = 0; i < marked.size(); ++i) {
        // "Save && &Quit" reads as "Save & Quit"; a lone "&" at the very end has nothing after it
        // and is dropped.
        if (marked.at(i) == u'&' && i + 1 < marked.size())
            ++i;
        else if (marked.at(i) == u'&')
            continue;
        result += marked.at(i);
    }
    return result;
}

} // namespace tw
