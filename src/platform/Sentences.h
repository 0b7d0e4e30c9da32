#pragma once

#include <QString>

#include <initializer_list>

namespace tw {

// Messages put together from parts: the application's own sentences and the system's reasons
// ("Permission denied"), which come without a full stop.
class Sentences {
public:
    Sentences() = delete;

    // `text` as a sentence: trimmed, its first letter in upper case and ending with a full stop
    // unless it ends with . ! ? or … already (before closing quotes or brackets). Empty stays
    // empty.
    static QString sentence(const QString& text);
    // The non-empty ones of `parts`, each made a sentence, joined by spaces.
    static QString join(std::initializer_list<QString> parts);
};

} // namespace tw
