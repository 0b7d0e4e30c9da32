#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace tw {

// Writes a whole count followed by its unit word: "1 word", "0 words", "1,234,567 words",
// "2 pages". The count is rounded to a whole number and grouped by thousands with the locale's
// separator. The unit is `units` with "s" added unless the count's integer part is exactly 1.
// Negative counts carry no unit ("-3"): only the suffix of positive numbers is the unit.
//
// Formatting keeps the last unit text as the positive suffix until the next call, as a number
// formatter whose suffix was changed would. Not thread-safe; one formatter per field.
class WordCountFormatter {
public:
    WordCountFormatter();

    QString units() const { return m_units; }
    void setUnits(const QString& units) { m_units = units; }

    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale& locale) { m_locale = locale; }

    // The suffix the last number was written with (" words"); empty before the first.
    QString positiveSuffix() const { return m_positiveSuffix; }

    // The text of a number (any integer or floating-point value); nothing for a value that is no
    // number (a string, an invalid or empty value).
    std::optional<QString> string(const QVariant& value);

private:
    QString m_units;
    QLocale m_locale;
    QString m_positiveSuffix;
};

} // namespace tw
