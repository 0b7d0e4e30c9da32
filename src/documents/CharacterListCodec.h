#pragma once

#include "documents/CharacterListItem.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace tw {

// A document's character list as one compact JSON array of CharacterListItem objects, in list
// order ("characters.json" of package documents), and back.
class CharacterListCodec {
public:
    CharacterListCodec() = delete;

    static QByteArray encode(const QList<CharacterListItem>& list);
    // Anything but an array, or one element that does not decode as a record, fails the whole
    // list: a partly read list would lose the user's flags silently at the next save.
    static std::optional<QList<CharacterListItem>> decode(const QByteArray& json);
};

} // namespace tw
