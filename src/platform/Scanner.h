#pragma once

#include "platform/CharacterSet.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace tw {

// Reads values from the front of a string, moving a scan location (a UTF-16 index) forward.
//
// Before every scan the characters of `charactersToBeSkipped` (by default white space and line
// breaks) at the scan location are passed over. A scan that succeeds leaves the location after
// what it read; a scan that fails leaves the location where it was, skip characters included.
// Each scan returns the value read, or std::nullopt when it failed.
//
// Scanners are NOT case-sensitive by default (as the platform's scanner): string scans and
// searches compare with simple Unicode case folding until `setCaseSensitive(true)`. Character
// set scans are never affected by the case setting, nor is skipping.
//
// A Scanner keeps its own copy of the string (shared, not copied, with the caller's QString).
class Scanner {
public:
    explicit Scanner(QString string);

    const QString& string() const { return m_string; }

    qsizetype scanLocation() const { return m_location; }
    // Clamped to [0, length].
    void setScanLocation(qsizetype location);

    // std::nullopt (or an empty set) skips nothing.
    const std::optional<CharacterSet>& charactersToBeSkipped() const { return m_skip; }
    void setCharactersToBeSkipped(std::optional<CharacterSet> skip);

    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }

    // True when nothing but skip characters remains.
    bool isAtEnd() const;

    // The characters of the string (as they stand in the text) when the text continues with
    // `string`. Fails for an empty `string`.
    std::optional<QString> scanString(QStringView string);
    // Everything up to the next occurrence of `stop`, or to the end of the text when there is
    // none. Fails when no character was read (the text continues with `stop`, or is at its end).
    std::optional<QString> scanUpToString(QStringView stop);
    // The longest run of characters in `set`; fails when the run is empty.
    std::optional<QString> scanCharactersFromSet(const CharacterSet& set);
    // Everything up to the next character in `set`, or to the end; fails when nothing was read.
    std::optional<QString> scanUpToCharactersFromSet(const CharacterSet& set);

    // An optional "+" or "-" and ASCII decimal digits. Every digit is consumed; a value beyond
    // the type's range gives the type's maximum (minimum when negative).
    std::optional<int> scanInt();
    std::optional<qint64> scanInteger();
    // ASCII hexadecimal digits with an optional "0x"/"0X" in front, no sign. All digits are
    // consumed; a value beyond 32 bits gives 0xFFFFFFFF. "0x" with no digit after it reads the
    // "0" alone (value 0).
    std::optional<quint32> scanHexInt();
    // A decimal floating-point number: optional sign, digits with an optional "." (at least one
    // digit in all), optional exponent. Overflow gives ±infinity, underflow 0; the decimal
    // separator is always ".".
    std::optional<double> scanDouble();

private:
    // The location after the skip characters at the scan location.
    qsizetype skipped() const;
    qsizetype digitsEnd(qsizetype from, bool hex) const;
    // The run from the skipped location of characters whose membership in `set` is `inSet`;
    // none when the run is empty.
    std::optional<QString> scanRun(const CharacterSet& set, bool inSet);
    // Moves the location to `end` and gives the text from `start`; none when nothing lies
    // between them (the location stays).
    std::optional<QString> take(qsizetype start, qsizetype end);

    QString m_string;
    qsizetype m_location = 0;
    std::optional<CharacterSet> m_skip;
    bool m_caseSensitive = false;
};

} // namespace tw
