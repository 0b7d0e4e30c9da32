/*
 * Turns a callout template into what a card shows, folding empty texts into nullopt and letting a
 * usable image displace the price.
 */
#include "panels/model/CalloutCardPlan.h"

namespace tw {

namespace {

std::optional<QString> filled(const std::optional<QString>& text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

} // namespace

CalloutCardPlan CalloutCardPlan::forTemplate(const CalloutTemplate& card)
{
    CalloutCardPlan plan;
    plan.headline = filled(card.headline);
    plan.subheadline = filled(card.subheadline);
    plan.body = card.body;
    plan.buttonTitle = filled(card.buttonTitle);
    plan.image = card.openableImageURL();
    // Reads plan.image, so it must come after the assignment above.
    plan.fillsPrice = !plan.image.isValid();
    if (plan.fillsPrice)
        plan.price = filled(card.price);
    return plan;
}

} // namespace tw
