/*
 * Converts the navigator's filters to and from JSON through one table that pairs each key with a
 * pointer to its member. Both directions loop over that table, so they cannot disagree about a
 * key.
 */
#include "documents/NavigationOptions.h"

#include <array>
#include <utility>

namespace tw {

namespace {

using Member = bool NavigationOptions::*;

// A new filter needs a row here and a larger array size; without a row it would be left out of the
// JSON.
const std::array<std::pair<const char16_t*, Member>, 8>& fields()
{
    static const std::array<std::pair<const char16_t*, Member>, 8> table = { {
        { u"sectionHeaders", &NavigationOptions::sectionHeaders },
        { u"synopses", &NavigationOptions::synopses },
        { u"sceneHeaders", &NavigationOptions::sceneHeaders },
        { u"notes", &NavigationOptions::notes },
        { u"includedFiles", &NavigationOptions::includedFiles },
        { u"links", &NavigationOptions::links },
        { u"referenceLinks", &NavigationOptions::referenceLinks },
        { u"images", &NavigationOptions::images },
    } };
    return table;
}

} // namespace

QJsonObject NavigationOptions::toJson() const
{
    QJsonObject object;
    for (const auto& [key, member] : fields())
        object.insert(QString::fromUtf16(key), this->*member);
    return object;
}

std::optional<NavigationOptions> NavigationOptions::fromJson(const QJsonObject& object)
{
    NavigationOptions options;
    for (const auto& [key, member] : fields()) {
        // A missing key gives an undefined value, which is no Boolean, so it is refused just like
        // 1 or "true".
        const QJsonValue value = object.value(QString::fromUtf16(key));
        if (!value.isBool())
            return std::nullopt;
        options.*member = value.toBool();
    }
    return options;
}

} // namespace tw
