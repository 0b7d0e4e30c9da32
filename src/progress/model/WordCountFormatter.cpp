/*
 * Turns a numeric QVariant into grouped digits plus a unit. string() rejects other types first,
 * then rebuilds the stored suffix, and only then picks the integer or floating branch, so a
 * rejected value leaves the previous suffix in place.
 */
#include "progress/model/WordCountFormatter.h"

#include <cmath>

namespace tw {

namespace {

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

WordCountFormatter::WordCountFormatter()
    : m_units(QStringLiteral("word"))
{
}

std::optional<QString> WordCountFormatter::string(const QVariant& value)
{
    if (!isNumber(value))
        return std::nullopt;
    const bool floating = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
    const double number = value.toDouble();
    // The integer part decides the plural, as an integer reading of the value would.
    const bool singular = floating ? std::trunc(number) == 1 : value.toLongLong() == 1;
    // Stored before the sign is looked at, so formatting -3 still leaves " words" in
    // positiveSuffix() although the text has no unit.
    m_positiveSuffix = u' ' + m_units + (singular ? QString() : QStringLiteral("s"));
    if (!floating) {
        // Unsigned 64-bit values past the signed maximum would turn negative through toLongLong().
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
            return m_locale.toString(value.toULongLong()) + m_positiveSuffix;
        const qlonglong integer = value.toLongLong();
        if (integer < 0)
            return m_locale.toString(integer);
        return m_locale.toString(integer) + m_positiveSuffix;
    }
    if (!std::isfinite(number))
        return m_locale.toString(number);
    // Whole numbers only; halves go to the even neighbour.
    const double whole = std::nearbyint(number);
    if (whole < 0)
        return m_locale.negativeSign() + m_locale.toString(-whole, 'f', 0);
    // A value such as -0.4 rounds to negative zero, which is not below 0; the literal 0.0 drops
    // its sign and gives "0 words".
    return m_locale.toString(whole == 0 ? 0.0 : whole, 'f', 0) + m_positiveSuffix;
}

} // namespace tw
