#include "text/model/SpellChecker.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <hunspell/hunspell.h>

namespace tw {

namespace {

// A letter, a mark or a digit: what a word is made of, apostrophes aside.
bool isLetterMarkOrDigit(QChar character)
{
    return character.isLetter() || character.isMark() || character.isDigit();
}

bool isWordCharacter(const QString& text, qsizetype index)
{
    const QChar character = text[index];
    if (isLetterMarkOrDigit(character))
        return true;
    // An apostrophe joins letters ("don't"), never starts or ends a word.
    return (character == u'\'' || character == QChar(0x2019)) && index > 0 && index + 1 < text.size()
        && text[index - 1].isLetter() && text[index + 1].isLetter();
}

} // namespace

SpellChecker::SpellChecker(const QString& language, const QString& folder)
{
    const QString aff = folder + u'/' + language + QStringLiteral(".aff");
    const QString dic = folder + u'/' + language + QStringLiteral(".dic");
    if (!QFile::exists(aff) || !QFile::exists(dic))
        return;
    m_handle = Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    if (m_handle)
        m_dictionaryPath = dic;
}

SpellChecker::~SpellChecker()
{
    if (m_handle)
        Hunspell_destroy(m_handle);
}

std::shared_ptr<SpellChecker> SpellChecker::shared()
{
    static const std::shared_ptr<SpellChecker> checker = std::make_shared<SpellChecker>();
    return checker;
}

bool SpellChecker::isCorrect(const QString& word) const
{
    if (!m_handle || word.isEmpty())
        return true;
    bool hasLower = false;
    for (const QChar character : word) {
        if (character.isDigit())
            return true;
        hasLower = hasLower || character.isLower();
    }
    if (!hasLower)
        return true;
    QString normalised = word;
    normalised.replace(QChar(0x2019), u'\'');
    std::lock_guard lock(m_mutex);
    // A paragraph is checked again on every key in it, and its words repeat: the dictionary's
    // verdicts are kept (it never changes while the checker lives).
    const auto known = m_verdicts.constFind(normalised);
    if (known != m_verdicts.cend())
        return *known;
    const bool correct = Hunspell_spell(m_handle, normalised.toUtf8().constData()) != 0;
    if (m_verdicts.size() >= 65536)
        m_verdicts.clear();
    m_verdicts.insert(normalised, correct);
    return correct;
}

QList<Range> SpellChecker::words(const QString& text, Range range)
{
    QList<Range> result;
    qsizetype index = std::clamp<qsizetype>(range.location, 0, text.size());
    while (index > 0 && isWordCharacter(text, index - 1))
        --index;
    const qsizetype end = std::clamp<qsizetype>(range.end(), 0, text.size());
    while (index < end) {
        if (!isWordCharacter(text, index)) {
            ++index;
            continue;
        }
        const qsizetype start = index;
        while (index < text.size() && isWordCharacter(text, index))
            ++index;
        result.append(Range(start, index - start));
    }
    return result;
}

namespace {

// The run of text between spaces around `word`.
Range spaceDelimitedRun(const QString& text, Range word)
{
    qsizetype start = std::clamp<qsizetype>(word.location, 0, text.size());
    while (start > 0 && !text.at(start - 1).isSpace())
        --start;
    qsizetype end = std::clamp<qsizetype>(word.end(), start, text.size());
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    return Range(start, end - start);
}

// Whether `run` (text between spaces), less the brackets and quotes that often enclose an
// address, begins as an address does.
bool runIsAddress(const QString& text, Range run)
{
    static const QRegularExpression address(QStringLiteral(
        R"(^[<(\["'“‘]*(?:[A-Za-z][A-Za-z0-9+.\-]*://|www\.|mailto:|[^\s@<(\["'“‘]+@[^\s@]+\.[^\s@]))"));
    return address.match(QStringView(text).mid(run.location, run.length)).hasMatch();
}

// The line of `text` holding `word`.
Range lineAround(const QString& text, Range word)
{
    const qsizetype location = std::clamp<qsizetype>(word.location, 0, text.size());
    const qsizetype wordEnd = std::clamp<qsizetype>(word.end(), location, text.size());
    const qsizetype lineStart = location == 0 ? 0 : text.lastIndexOf(u'\n', location - 1) + 1;
    qsizetype lineEnd = text.indexOf(u'\n', wordEnd);
    if (lineEnd < 0)
        lineEnd = text.size();
    return Range(lineStart, lineEnd - lineStart);
}

// The link and picture targets of one line: the inline ones in order, without overlaps, and a
// definition line's, which may overlap them.
struct LinkTargets {
    QList<Range> inlineTargets;
    Range reference;

    bool cover(Range word) const
    {
        if (reference.contains(word))
            return true;
        // The last inline target starting at or before the word is the only one that may hold it.
        const auto after = std::upper_bound(inlineTargets.cbegin(), inlineTargets.cend(), word.location,
            [](qsizetype location, const Range& target) { return location < target.location; });
        return after != inlineTargets.cbegin() && std::prev(after)->contains(word);
    }
};

LinkTargets linkTargets(const QString& text, Range line)
{
    LinkTargets targets;
    const QStringView view = QStringView(text).mid(line.location, line.length);
    const auto target = [&](const QRegularExpressionMatch& match) {
        return Range(line.location + match.capturedStart(1), match.capturedLength(1));
    };
    // The target of an inline link or picture: after "](", either in angle brackets or up to the
    // first space or unmatched closing bracket (one level of brackets may nest in it, as in a
    // wiki address). A title after it is prose and is checked.
    static const QRegularExpression inlineTarget(
        QStringLiteral(R"(\]\(\s*(<[^<>\n]*>|(?:[^\s()]|\([^\s()]*\))+))"));
    for (auto matches = inlineTarget.globalMatch(view); matches.hasNext();)
        targets.inlineTargets.append(target(matches.next()));
    // The target of a link-reference definition line ("[name]: target").
    static const QRegularExpression referenceTarget(
        QStringLiteral(R"(^[ \t]*\[(?!\^)[^\]\n]+\]:[ \t]*(\S+))"));
    if (const QRegularExpressionMatch reference = referenceTarget.match(view); reference.hasMatch())
        targets.reference = target(reference);
    return targets;
}

} // namespace

bool SpellChecker::isInAddress(const QString& text, Range word)
{
    return runIsAddress(text, spaceDelimitedRun(text, word)) || isInLinkTarget(text, word);
}

bool SpellChecker::isInLinkTarget(const QString& text, Range word)
{
    const qsizetype location = std::clamp<qsizetype>(word.location, 0, text.size());
    const Range clamped(location, std::clamp<qsizetype>(word.end(), location, text.size()) - location);
    return linkTargets(text, lineAround(text, clamped)).cover(clamped);
}

Range SpellChecker::rangeChangedByTyping(const QString& text, Range typed, Range line)
{
    if (typed.length <= 0 || typed.location < line.location || typed.end() > line.end()
        || line.end() > text.size())
        return line;
    for (qsizetype index = typed.location; index < typed.end(); ++index) {
        if (!isLetterMarkOrDigit(text.at(index)))
            return line;
    }
    qsizetype first = line.location;
    while (first < line.end() && (text.at(first) == u' ' || text.at(first) == u'\t'))
        ++first;
    if (first < line.end() && text.at(first) == u'[')
        return line;
    return spaceDelimitedRun(text, typed);
}

QList<Range> SpellChecker::misspelledRanges(const QString& text, Range range) const
{
    QList<Range> result;
    if (!m_handle)
        return result;
    // The words come in order: a line's targets and a run's address test serve all its words,
    // so a long paragraph of links is read once, not once a word.
    Range line = Range::notFound();
    LinkTargets targets;
    Range run = Range::notFound();
    bool runAddress = false;
    for (const Range& word : words(text, range)) {
        if (isCorrect(text.mid(word.location, word.length)))
            continue;
        if (run.isNotFound() || !run.contains(word)) {
            run = spaceDelimitedRun(text, word);
            runAddress = runIsAddress(text, run);
        }
        if (runAddress)
            continue;
        if (line.isNotFound() || !line.contains(word)) {
            line = lineAround(text, word);
            targets = linkTargets(text, line);
        }
        if (!targets.cover(word))
            result.append(word);
    }
    return result;
}

QStringList SpellChecker::suggestions(const QString& word, int limit) const
{
    QStringList result;
    if (!m_handle || word.isEmpty() || limit <= 0 || isCorrect(word))
        return result;
    QString normalised = word;
    normalised.replace(QChar(0x2019), u'\'');
    const QByteArray bytes = normalised.toUtf8();
    std::lock_guard lock(m_mutex);
    char** list = nullptr;
    const int count = Hunspell_suggest(m_handle, &list, bytes.constData());
    for (int index = 0; index < count && result.size() < limit; ++index)
        result.append(QString::fromUtf8(list[index]));
    if (list)
        Hunspell_free_list(m_handle, &list, count);
    return result;
}

void SpellChecker::loadWordList() const
{
    m_wordsLoaded = true;
    QFile file(m_dictionaryPath);
    if (m_dictionaryPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    // The first line holds the number of entries; each entry is a word, then "/" and its flags.
    stream.readLine();
    QString line;
    while (stream.readLineInto(&line)) {
        qsizetype end = 0;
        while (end < line.size() && line[end] != u'/' && line[end] != u'\t' && line[end] != u' ')
            ++end;
        if (end > 0)
            m_words.append(line.left(end));
    }
    std::sort(m_words.begin(), m_words.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    m_words.erase(std::unique(m_words.begin(), m_words.end()), m_words.end());
}

QStringList SpellChecker::completions(const QString& prefix, int limit) const
{
    QStringList result;
    if (!m_handle || prefix.isEmpty() || limit <= 0)
        return result;
    std::lock_guard lock(m_mutex);
    if (!m_wordsLoaded)
        loadWordList();
    auto at = std::lower_bound(
        m_words.cbegin(), m_words.cend(), prefix, [](const QString& word, const QString& start) {
            return word.compare(start, Qt::CaseInsensitive) < 0;
        });
    const bool capital = prefix.front().isUpper();
    for (; at != m_words.cend() && result.size() < limit; ++at) {
        if (!at->startsWith(prefix, Qt::CaseInsensitive))
            break;
        if (at->size() == prefix.size())
            continue;
        QString word = *at;
        // Keep what was typed, so the completion only adds to it; a name keeps its capitals.
        if (word.left(prefix.size()) == word.left(prefix.size()).toLower())
            word.replace(0, prefix.size(), prefix);
        if (capital)
            word[0] = word[0].toUpper();
        if (!result.contains(word))
            result.append(word);
    }
    return result;
}

} // namespace tw
