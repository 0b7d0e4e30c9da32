#pragma once

#include "panels/model/CalloutTemplate.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace tw {

// What a callout card shows of its template, field by field, in the order the card fills its
// views. A text given as nullopt hides its field; an empty text is shown as an empty field
// where the rule allows it (the body only).
//
// - headline, subheadline and button title: shown when present and not empty.
// - body: shown whenever present, even empty.
// - image: shown only for an http or https address with a host; any other text (a file path,
//   another scheme, no address at all) hides it, so a card from the network can never make the
//   window read a local file.
// - price: filled only when no image is shown; a card showing an image leaves the price field as
//   it was (`fillsPrice` false).
struct CalloutCardPlan {
    std::optional<QString> headline;
    std::optional<QString> subheadline;
    std::optional<QString> body;
    std::optional<QString> buttonTitle;
    QUrl image; // invalid: the image view is hidden
    bool fillsPrice = true;
    std::optional<QString> price; // meaningful only when fillsPrice

    static CalloutCardPlan forTemplate(const CalloutTemplate& card);

    bool operator==(const CalloutCardPlan&) const = default;
};

} // namespace tw
