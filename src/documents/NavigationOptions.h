#pragma once

#include <QJsonObject>
#include <optional>

namespace tw {

// The navigator's eight filters of one document: which kinds of outline item it lists. A new
// document lists everything.
//
// JSON form: an object with exactly the eight keys below, each a Boolean; decoding requires all
// eight and refuses a value of another type.
struct NavigationOptions {
    bool sectionHeaders = true;
    bool synopses = true;
    bool sceneHeaders = true;
    bool notes = true;
    bool includedFiles = true;
    bool links = true;
    bool referenceLinks = true;
    bool images = true;

    QJsonObject toJson() const;
    static std::optional<NavigationOptions> fromJson(const QJsonObject& object);

    friend bool operator==(const NavigationOptions&, const NavigationOptions&) = default;
};

} // namespace tw
