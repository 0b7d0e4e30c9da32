#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace tw {

// Shows a text value upper-cased with the standard Unicode case mapping, whatever the user's
// locale ("int. house - day" shows as "INT. HOUSE - DAY"). A value that is not a text shows as
// nothing. The edited text is taken back as the value as it stands.
class UppercaseTextFormatter {
public:
    std::optional<QString> stringForObjectValue(const QVariant& value) const;
    QVariant objectValueForString(const QString& text) const { return text; }
};

} // namespace tw
