/*
 * Maps one character record to a JSON object and back. Both directions use the same seven key
 * names, so a renamed key must change in both. Reading checks all fields before it fills an item,
 * with integer() guarding the three counts.
 */
#include "documents/CharacterListItem.h"

#include <cmath>
#include <limits>

namespace tw {

namespace {

// A JSON number that is a whole number within int's range.
std::optional<int> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // 3.0 passes and 3.5 does not, since trunc gives 3. The range test has to precede the cast,
    // because converting a double outside int's range is undefined behaviour.
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

QJsonObject CharacterListItem::toJson() const
{
    return QJsonObject {
        { QStringLiteral("name"), name },
        { QStringLiteral("male"), male },
        { QStringLiteral("female"), female },
        { QStringLiteral("unspecified"), unspecified },
        { QStringLiteral("order"), order },
        { QStringLiteral("numberOfLines"), numberOfLines },
        { QStringLiteral("wordCount"), wordCount },
    };
}

// A missing key yields an undefined value, which fails its type test, so all seven keys are
// required. Other keys are ignored.
std::optional<CharacterListItem> CharacterListItem::fromJson(const QJsonObject& object)
{
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue male = object.value(QStringLiteral("male"));
    const QJsonValue female = object.value(QStringLiteral("female"));
    const QJsonValue unspecified = object.value(QStringLiteral("unspecified"));
    const std::optional<int> order = integer(object.value(QStringLiteral("order")));
    const std::optional<int> lines = integer(object.value(QStringLiteral("numberOfLines")));
    const std::optional<int> words = integer(object.value(QStringLiteral("wordCount")));
    if (!name.isString() || !male.isBool() || !female.isBool() || !unspecified.isBool() || !order || !lines
        || !words)
        return std::nullopt;
    CharacterListItem item;
    item.name = name.toString();
    item.male = male.toBool();
    item.female = female.toBool();
    item.unspecified = unspecified.toBool();
    item.order = *order;
    item.numberOfLines = *lines;
    item.wordCount = *words;
    return item;
}

} // namespace tw
