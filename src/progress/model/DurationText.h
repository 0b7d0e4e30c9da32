#pragma once

#include <QString>
#include <QVariant>

namespace tw {

// Seconds as minutes and seconds, "MM:SS": each part truncated toward zero, at least two digits,
// minutes never carried into hours (6000 s is "100:00").
class DurationText {
public:
    DurationText() = delete;

    // `format` has no effect; it is accepted for the callers that pass one.
    static QString stringValueWithFormat(double seconds, const QString& format = QString());
};

// The value transformer of interface bindings: a number becomes its DurationText; anything else
// (no value, a text) becomes no value. One way only.
class DurationTransformer {
public:
    static bool allowsReverseTransformation() { return false; }
    QVariant transformedValue(const QVariant& value) const;
};

} // namespace tw
