#include "ui/model/UppercaseTextFormatter.h"

namespace tw {

std::optional<QString> UppercaseTextFormatter::stringForObjectValue(const QVariant& value) const
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // QString's case mapping is the locale-independent full Unicode mapping ("ß" gives "SS").
    return value.toString().toUpper();
}

} // namespace tw
