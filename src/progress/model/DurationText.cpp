#include "progress/model/DurationText.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

qint64 truncated(double value)
{
    // Out-of-range values would make the conversion undefined; they are clamped.
    constexpr double limit = 9.0e15;
    if (!std::isfinite(value))
        return 0;
    return static_cast<qint64>(std::trunc(std::clamp(value, -limit, limit)));
}

QString twoDigits(qint64 value)
{
    const QString digits = QString::number(value);
    // Only 0 to 9 get a leading zero: a negative part keeps its sign in front.
    return value >= 0 && value <= 9 ? u'0' + digits : digits;
}

} // namespace

QString DurationText::stringValueWithFormat(double seconds, const QString&)
{
    if (!std::isfinite(seconds))
        seconds = 0;
    const qint64 minutes = truncated(seconds / 60);
    const qint64 rest = truncated(std::fmod(seconds, 60));
    return twoDigits(minutes) + u':' + twoDigits(rest);
}

QVariant DurationTransformer::transformedValue(const QVariant& value) const
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return DurationText::stringValueWithFormat(value.toDouble());
    default:
        return QVariant();
    }
}

} // namespace tw
