/*
 * Formats and parses record dates with ICU, converting between Qt and ICU strings and passing the
 * time as milliseconds since the epoch. Both directions take their formatter from one helper,
 * which keeps a pair for each thread.
 */
#include "documents/RecordDateFormat.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace tw {

namespace {

// An ICU formatter must not be used by several threads at once, hence thread_local. Creation can
// fail and leave a null pointer, so callers check the result.
icu::DateFormat* formatter(RecordDateFormat::TimeStyle timeStyle)
{
    // The default locale is read once per thread, when the thread first needs a formatter.
    thread_local std::unique_ptr<icu::DateFormat> shortTime(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kShort, icu::DateFormat::kShort, icu::Locale::getDefault()));
    thread_local std::unique_ptr<icu::DateFormat> mediumTime(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kShort, icu::DateFormat::kMedium, icu::Locale::getDefault()));
    return timeStyle == RecordDateFormat::TimeStyle::Short ? shortTime.get() : mediumTime.get();
}

icu::UnicodeString toICU(const QString& text)
{
    return icu::UnicodeString(
        reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

} // namespace

QString RecordDateFormat::format(const QDateTime& date)
{
    icu::DateFormat* dateFormat = formatter(TimeStyle::Medium);
    // An invalid date gives an empty string, which parse refuses.
    if (!dateFormat || !date.isValid())
        return QString();
    icu::UnicodeString result;
    dateFormat->format(static_cast<UDate>(date.toMSecsSinceEpoch()), result);
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

std::optional<QDateTime> RecordDateFormat::parse(const QString& text, TimeStyle timeStyle)
{
    icu::DateFormat* dateFormat = formatter(timeStyle);
    const QString trimmed = text.trimmed();
    if (!dateFormat || trimmed.isEmpty())
        return std::nullopt;
    const icu::UnicodeString input = toICU(trimmed);
    icu::ParsePosition position(0);
    const UDate date = dateFormat->parse(input, position);
    // The parser can succeed on just the start of the text, so the end position must equal the
    // length: a date followed by "x" is refused. The finite check guards the cast to an integer
    // below.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() || !std::isfinite(date))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date));
}

} // namespace tw
