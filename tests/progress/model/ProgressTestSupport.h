#pragma once

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/timezone.h>

// Shared by the tests of the sprint, milestone and statistics models.
namespace ProgressTestSupport {

// Dates in record lines follow the default locale and time zone; the tests read and write them
// in US English and New York time. Call before the first date is formatted on a thread.
inline void pinLocaleAndTimeZone()
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString(u"America/New_York")));
}

// A moment in the pinned time zone.
inline QDateTime newYork(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second),
        QTimeZone(QByteArrayLiteral("America/New_York")));
}

inline bool writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(bytes) == bytes.size();
}

inline QByteArray readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace ProgressTestSupport
