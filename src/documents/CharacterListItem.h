#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tw {

// One character of the gender analysis, as a document keeps it in its character list.
//
// JSON form: an object with exactly the seven keys "name", "male", "female", "unspecified",
// "order", "numberOfLines", "wordCount"; decoding requires all seven, each of its type (a
// string, three Booleans, three integers).
struct CharacterListItem {
    QString name;
    bool male = false;
    bool female = false;
    bool unspecified = false;
    int order = 0;
    int numberOfLines = 0;
    int wordCount = 0;

    QJsonObject toJson() const;
    static std::optional<CharacterListItem> fromJson(const QJsonObject& object);

    friend bool operator==(const CharacterListItem&, const CharacterListItem&) = default;
};

} // namespace tw
