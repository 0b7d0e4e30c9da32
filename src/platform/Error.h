#pragma once

#include <QString>
#include <utility>

namespace tw {

// A failure reported to a caller: a domain naming the area that failed, a numeric code within
// that domain and a description fit to show the user. A value type; an empty domain means
// "no error".
struct Error {
    QString domain;
    int code = 0;
    QString localizedDescription;

    Error() = default;
    Error(QString errorDomain, int errorCode, QString description = QString())
        : domain(std::move(errorDomain))
        , code(errorCode)
        , localizedDescription(std::move(description))
    {
    }

    // Stores `value` in `*destination` when the caller asked for errors (destination not null).
    static void report(Error* destination, Error value)
    {
        if (destination)
            *destination = std::move(value);
    }

    bool isNull() const { return domain.isEmpty(); }
    explicit operator bool() const { return !isNull(); }

    bool operator==(const Error&) const = default;
};

} // namespace tw
