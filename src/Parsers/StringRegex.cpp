/*
 * Wraps the platform's Regex in free functions that take the pattern as a plain string. Most go
 * through compiled(), which fixes the options; the range overloads meet in the one that takes
 * options, where a bad pattern is logged. The last two functions do plain character replacement,
 * and the order of their steps decides the result.
 */
#include "Parsers/StringRegex.h"

#include "Parsers/ParsersLog.h"

namespace tw {

namespace {

Regex compiled(const QString& pattern)
{
    return Regex::cached(pattern, Regex::AnchorsMatchLines);
}

QString captureOfFirstMatch(const QString& text, const QString& pattern, int capture)
{
    // No match and an empty capture both end as an empty string, so callers can't tell them apart.
    const std::optional<Regex::Match> match = compiled(pattern).firstMatch(text);
    return match ? match->captured(text, capture) : QString();
}

} // namespace

bool isMatchedByRegex(const QString& text, const QString& pattern)
{
    return compiled(pattern).isMatched(text);
}

bool isMatchedByRegex(const QString& text, const QString& pattern, Range range)
{
    return isMatchedByRegex(text, pattern, Regex::AnchorsMatchLines, range);
}

bool isMatchedByRegex(const QString& text, const QString& pattern, Regex::Options options, Range range)
{
    const Regex regex = Regex::cached(pattern, options);
    if (!regex.isValid()) {
        qCWarning(parsersLog).noquote() << regex.error().localizedDescription;
        return false;
    }
    return regex.isMatched(text, range);
}

QString stringByMatching(const QString& text, const QString& pattern, int capture)
{
    return captureOfFirstMatch(text, pattern, capture);
}

QString firstMatchByRegex(const QString& text, const QString& pattern, int capture)
{
    return captureOfFirstMatch(text, pattern, capture);
}

QString stringByReplacingOccurrencesOfRegex(
    const QString& text, const QString& pattern, const QString& replacement)
{
    return compiled(pattern).replacingMatches(text, replacement);
}

QString stringByReplacingOccurrencesOfPattern(
    const QString& text, const QString& pattern, const QString& replacement)
{
    return compiled(pattern).replacingMatches(text, replacement);
}

QString stringByEscapingForRegex(const QString& text)
{
    // The backslash goes first so that the backslashes added by later steps stay single.
    QString result = text;
    // With the later steps, the two characters \* first become \\* and then \\\*, which matches
    // the original two.
    result.replace(u'\\', QStringLiteral("\\\\"));
    result.replace(u'/', QStringLiteral("\\/"));
    result.replace(u'\n', QStringLiteral("\\n"));
    for (const char16_t special : { u'*', u'+', u'?', u'[', u']', u'(', u')' }) {
        const QChar escaped[] = { QChar(u'\\'), QChar(special) };
        result.replace(QChar(special), QString(escaped, 2));
    }
    return result;
}

QString stringByCleaningNewlines(const QString& text)
{
    QString result = text;
    // Pairs go before lone CRs; the other way round "a\r\nb" would turn into "a\n\nb" and gain an
    // empty line.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    for (const char16_t control : { u'\u0000', u'\u0008', u'\u0003', u'\u0010', u'\u0018', u'\u001B' })
        result.remove(QChar(control));
    return result;
}

} // namespace tw
