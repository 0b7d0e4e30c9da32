/*
 * Converts a character list to a JSON array and back, leaving each record to CharacterListItem and
 * keeping the order of the list.
 */
#include "documents/CharacterListCodec.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tw {

QByteArray CharacterListCodec::encode(const QList<CharacterListItem>& list)
{
    QJsonArray array;
    for (const CharacterListItem& item : list)
        array.append(item.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<CharacterListItem>> CharacterListCodec::decode(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Input that does not parse yields a null document and fails here as well. An empty array
    // passes and gives an empty list, which callers can tell from a failure.
    if (!document.isArray())
        return std::nullopt;
    QList<CharacterListItem> items;
    for (const QJsonValue& value : document.array()) {
        if (!value.isObject())
            return std::nullopt;
        std::optional<CharacterListItem> item = CharacterListItem::fromJson(value.toObject());
        if (!item)
            return std::nullopt;
        items.append(std::move(*item));
    }
    return items;
}

} // namespace tw
