#include "text/model/SpellChecker.h"

#include <QFile>
#include <hunspell/hunspell.h>

namespace tw {

namespace {

bool isWordCharacter(const QString& text, qsizetype index)
{
    const QChar character = text[index];
    if (character.isLetter() || character.isMark())
        return true;
    // An apostrophe joins letters ("don't"), never starts or ends a word.
    if (character == u'\'' || character == QChar(0x2019)) {
        return index > 0 && index + 1 < text.size() && text[index - 1].isLetter()
            && text[index + 1].isLetter();
    }
    return character.isDigit();
}

} // namespace

SpellChecker::SpellChecker(const QString& language, const QString& folder)
{
    const QString aff = folder + u'/' + language + QStringLiteral(".aff");
    const QString dic = folder + u'/' + language + QStringLiteral(".dic");
    if (!QFile::exists(aff) || !QFile::exists(dic))
        return;
    m_handle = Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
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
    const QByteArray bytes = normalised.toUtf8();
    std::lock_guard lock(m_mutex);
    return Hunspell_spell(m_handle, bytes.constData()) != 0;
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

QList<Range> SpellChecker::misspelledRanges(const QString& text, Range range) const
{
    QList<Range> result;
    if (!m_handle)
        return result;
    for (const Range& word : words(text, range)) {
        if (!isCorrect(text.mid(word.location, word.length)))
            result.append(word);
    }
    return result;
}

} // namespace tw
