/*
 * Reads strings, character runs and numbers from a text while moving a cursor over it. Each scan
 * starts at skipped(), the first position past the characters to skip, and writes m_location only
 * once it has succeeded. A failed scan therefore consumes nothing, not even the skipped
 * characters, and the caller can try another kind of scan from the same place. Numbers beyond the
 * range of their type saturate instead of failing.
 */
#include "platform/Scanner.h"

#include "platform/CharacterSet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tw {

namespace {

// ASCII digits only; QChar::isDigit would also accept digits of other scripts, which the
// subtraction of '0' and the casts to char in scanDouble cannot handle.
bool isDecimal(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads a signed decimal integer at `from`, saturating at T's limits.
template <typename T> std::optional<T> readInteger(const QString& text, qsizetype& from)
{
    qsizetype i = from;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // A sign without a digit after it is no number, and `from` is still unchanged here.
    if (i >= text.size() || !isDecimal(text.at(i)))
        return std::nullopt;
    using Limits = std::numeric_limits<T>;
    T value = 0;
    bool saturated = false;
    for (; i < text.size() && isDecimal(text.at(i)); ++i) {
        // The remaining digits are still consumed, so the cursor ends behind the whole number and
        // not inside it.
        if (saturated)
            continue;
        const T digit = T(text.at(i).unicode() - u'0');
        // Negative numbers are built downwards from zero, since the minimum has no positive
        // counterpart in T.
        if (negative) {
            // Tested before multiplying, because signed overflow is undefined. With a 32-bit int
            // at -214748364, digit 8 gives the bound -214748364 and the exact minimum -2147483648;
            // digit 9 gives the bound -214748363, so the value saturates.
            if (value < (Limits::min() + digit) / 10) {
                value = Limits::min();
                saturated = true;
            } else {
                value = value * 10 - digit;
            }
        } else {
            if (value > (Limits::max() - digit) / 10) {
                value = Limits::max();
                saturated = true;
            } else {
                value = value * 10 + digit;
            }
        }
    }
    from = i;
    return value;
}

} // namespace

Scanner::Scanner(QString string)
    : m_string(std::move(string))
    , m_skip(CharacterSet::whitespacesAndNewlines())
{
}

void Scanner::setScanLocation(qsizetype location)
{
    // The scans index from m_location without checking its lower bound, so it must stay within 0
    // and the text's length.
    m_location = std::clamp<qsizetype>(location, 0, m_string.size());
}

void Scanner::setCharactersToBeSkipped(std::optional<CharacterSet> skip)
{
    m_skip = std::move(skip);
}

// Returns where the next scan begins without moving the cursor; with no skip set that is the
// cursor itself.
qsizetype Scanner::skipped() const
{
    qsizetype i = m_location;
    if (!m_skip)
        return i;
    while (i < m_string.size()) {
        int units = 1;
        if (!m_skip->contains(CharacterSet::codePointAt(m_string, i, &units)))
            break;
        i += units;
    }
    return i;
}

bool Scanner::isAtEnd() const
{
    // Text that holds nothing but skippable characters from the cursor on counts as finished.
    return skipped() >= m_string.size();
}

std::optional<QString> Scanner::scanString(QStringView string)
{
    const qsizetype start = skipped();
    if (string.isEmpty() || m_string.size() - start < string.size())
        return std::nullopt;
    const QStringView candidate = QStringView(m_string).mid(start, string.size());
    if (candidate.compare(string, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
        return std::nullopt;
    m_location = start + string.size();
    // Returns the scanned text's own spelling, which can differ from `string` in letter case.
    return candidate.toString();
}

std::optional<QString> Scanner::scanUpToString(QStringView stop)
{
    const qsizetype start = skipped();
    if (start >= m_string.size())
        return std::nullopt;
    // An empty or absent `stop` takes everything up to the end of the text.
    qsizetype end = stop.isEmpty() ? -1
                                   : QStringView(m_string).indexOf(stop, start,
                                       m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (end < 0)
        end = m_string.size();
    return take(start, end);
}

std::optional<QString> Scanner::scanCharactersFromSet(const CharacterSet& set)
{
    return scanRun(set, true);
}

std::optional<QString> Scanner::scanUpToCharactersFromSet(const CharacterSet& set)
{
    return scanRun(set, false);
}

// Skipping comes first, so characters in both the skip set and `set` are lost at the start of a
// run but kept inside it.
std::optional<QString> Scanner::scanRun(const CharacterSet& set, bool inSet)
{
    const qsizetype start = skipped();
    qsizetype end = start;
    while (end < m_string.size()) {
        int units = 1;
        if (set.contains(CharacterSet::codePointAt(m_string, end, &units)) != inSet)
            break;
        end += units;
    }
    return take(start, end);
}

std::optional<QString> Scanner::take(qsizetype start, qsizetype end)
{
    // An empty run is a failure, and the cursor stays in front of the skipped characters.
    if (end == start)
        return std::nullopt;
    m_location = end;
    return m_string.mid(start, end - start);
}

std::optional<int> Scanner::scanInt()
{
    qsizetype at = skipped();
    const std::optional<int> value = readInteger<int>(m_string, at);
    if (value)
        m_location = at;
    return value;
}

std::optional<qint64> Scanner::scanInteger()
{
    qsizetype at = skipped();
    const std::optional<qint64> value = readInteger<qint64>(m_string, at);
    if (value)
        m_location = at;
    return value;
}

qsizetype Scanner::digitsEnd(qsizetype from, bool hex) const
{
    qsizetype i = from;
    while (i < m_string.size()
        && (hex ? CharacterSet::hexDigitValue(m_string.at(i)) >= 0 : isDecimal(m_string.at(i))))
        ++i;
    return i;
}

std::optional<quint32> Scanner::scanHexInt()
{
    qsizetype i = skipped();
    if (i >= m_string.size() || CharacterSet::hexDigitValue(m_string.at(i)) < 0)
        return std::nullopt;
    // "0x" counts as a prefix only when a hexadecimal digit follows it.
    if (m_string.at(i) == u'0' && i + 2 < m_string.size()
        && (m_string.at(i + 1) == u'x' || m_string.at(i + 1) == u'X')
        && CharacterSet::hexDigitValue(m_string.at(i + 2)) >= 0)
        i += 2;
    // The end is fixed before converting, so leaving the loop early on saturation still consumes
    // every digit.
    const qsizetype end = digitsEnd(i, true);
    quint64 value = 0;
    for (; i < end; ++i) {
        value = value * 16 + quint64(CharacterSet::hexDigitValue(m_string.at(i)));
        // At most 32 bits are in use before each step, so the 64-bit value cannot wrap before this
        // test.
        if (value > std::numeric_limits<quint32>::max()) {
            value = std::numeric_limits<quint32>::max();
            break;
        }
    }
    m_location = end;
    return quint32(value);
}

std::optional<double> Scanner::scanDouble()
{
    qsizetype i = skipped();
    bool negative = false;
    if (i < m_string.size() && (m_string.at(i) == u'+' || m_string.at(i) == u'-')) {
        negative = m_string.at(i) == u'-';
        ++i;
    }
    const qsizetype integerStart = i;
    const qsizetype integerEnd = digitsEnd(integerStart, false);
    qsizetype fractionStart = integerEnd;
    qsizetype fractionEnd = integerEnd;
    if (integerEnd < m_string.size() && m_string.at(integerEnd) == u'.') {
        fractionStart = integerEnd + 1;
        fractionEnd = digitsEnd(fractionStart, false);
    }
    // One digit on either side of the dot is enough: "5." and ".5" are numbers, "." is not.
    if (integerEnd == integerStart && fractionEnd == fractionStart)
        return std::nullopt;
    i = fractionEnd; // past a "." even when no digit follows it ("12.")

    // The exponent counts only with at least one digit; it is clamped, which cannot change the
    // result (anything beyond a few hundred already overflows or underflows).
    long exponent = 0;
    qsizetype exponentStart = -1;
    if (i < m_string.size() && (m_string.at(i) == u'e' || m_string.at(i) == u'E')) {
        qsizetype e = i + 1;
        const bool exponentNegative = e < m_string.size() && m_string.at(e) == u'-';
        if (e < m_string.size() && (m_string.at(e) == u'+' || m_string.at(e) == u'-'))
            ++e;
        const qsizetype exponentEnd = digitsEnd(e, false);
        if (exponentEnd > e) {
            exponentStart = e;
            for (qsizetype k = e; k < exponentEnd; ++k)
                exponent = std::min(exponent * 10 + (m_string.at(k).unicode() - u'0'), 100000L);
            if (exponentNegative)
                exponent = -exponent;
            // Reached only with exponent digits; for "2em" the scan ends before the "e" and yields
            // 2.
            i = exponentEnd;
        }
    }

    // Rebuilt without the sign, as std::from_chars rejects a leading "+", and with the clamped
    // exponent.
    std::string number;
    number.reserve(size_t(i - integerStart + 8));
    for (qsizetype k = integerStart; k < integerEnd; ++k)
        number += char(m_string.at(k).unicode());
    if (fractionEnd > fractionStart) {
        number += '.';
        for (qsizetype k = fractionStart; k < fractionEnd; ++k)
            number += char(m_string.at(k).unicode());
    }
    if (number.front() == '.')
        number.insert(number.begin(), '0');
    if (exponentStart >= 0)
        number += 'e' + std::to_string(exponent);

    double value = 0;
    const std::from_chars_result parsed
        = std::from_chars(number.data(), number.data() + number.size(), value);
    // std::from_chars leaves `value` unmodified here and does not tell overflow from underflow.
    if (parsed.ec == std::errc::result_out_of_range) {
        // Out of range either way: the decimal magnitude of the first significant digit decides.
        const QStringView integer = QStringView(m_string).mid(integerStart, integerEnd - integerStart);
        const QStringView fraction = QStringView(m_string).mid(fractionStart, fractionEnd - fractionStart);
        qsizetype leadingZeros = 0;
        while (leadingZeros < integer.size() && integer.at(leadingZeros) == u'0')
            ++leadingZeros;
        long magnitude = 0;
        if (leadingZeros < integer.size()) {
            // The power of ten of the first nonzero digit: "12e400" gives 1 + 400 = 401, hence
            // infinity.
            magnitude = long(integer.size() - leadingZeros - 1) + exponent;
        } else {
            qsizetype zeros = 0;
            while (zeros < fraction.size() && fraction.at(zeros) == u'0')
                ++zeros;
            // For "0.001e-400" two zeros follow the dot, giving -400 - 3 = -403, hence zero.
            magnitude = exponent - long(zeros + 1);
        }
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    m_location = i;
    // Negating last also carries the sign onto infinity and zero, so "-0" yields negative zero.
    return negative ? -value : value;
}

} // namespace tw
