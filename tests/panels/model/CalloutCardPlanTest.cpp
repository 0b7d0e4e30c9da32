#include "panels/model/CalloutCardPlan.h"

#include <gtest/gtest.h>

using namespace tw;

namespace CalloutCardPlanTests {

// Decodes one card of the service's format.
CalloutTemplate card(const char* json)
{
    const auto list = CalloutTemplate::listFromJSON(QByteArray("[") + json + "]");
    EXPECT_TRUE(list && list->size() == 1);
    return list ? list->value(0) : CalloutTemplate();
}

TEST(CalloutCardPlanTest, ShowsFilledTextsHidesEmptyOnesAndAnImageEndsTheFilling)
{
    const std::optional<QString> hidden;
    auto text = [](const char* value) { return std::optional<QString>(QString::fromUtf8(value)); };
    struct Case {
        const char* json;
        CalloutCardPlan expected;
    };
    const Case cases[] = {
        { R"({"headline":"Write more","subheadline":"Daily","body":"Text","buttonTitle":"Go","price":"$9"})",
            { text("Write more"), text("Daily"), text("Text"), text("Go"), QUrl(), true, text("$9") } },
        // Empty texts hide their fields, except the body, which shows empty.
        { R"({"headline":"","subheadline":"","body":"","buttonTitle":"","price":""})",
            { hidden, hidden, text(""), hidden, QUrl(), true, hidden } },
        { R"({})", { hidden, hidden, hidden, hidden, QUrl(), true, hidden } },
        // A shown image leaves the price field alone.
        { R"({"imageURL":"https://example.org/a.png","price":"$9","body":"B"})",
            { hidden, hidden, text("B"), hidden, QUrl(QStringLiteral("https://example.org/a.png")), false,
                hidden } },
        // An image address that is no web address is hidden and the price is filled.
        { R"({"imageURL":"file:///etc/passwd","price":"$9"})",
            { hidden, hidden, hidden, hidden, QUrl(), true, text("$9") } },
        { R"({"imageURL":"no address at all","price":"$9"})",
            { hidden, hidden, hidden, hidden, QUrl(), true, text("$9") } },
        { R"({"imageURL":"ftp://example.org/a.png"})",
            { hidden, hidden, hidden, hidden, QUrl(), true, hidden } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const CalloutCardPlan plan = CalloutCardPlan::forTemplate(card(c.json));
        EXPECT_EQ(plan.headline, c.expected.headline);
        EXPECT_EQ(plan.subheadline, c.expected.subheadline);
        EXPECT_EQ(plan.body, c.expected.body);
        EXPECT_EQ(plan.buttonTitle, c.expected.buttonTitle);
        EXPECT_EQ(plan.image, c.expected.image);
        EXPECT_EQ(plan.fillsPrice, c.expected.fillsPrice);
        EXPECT_EQ(plan.price, c.expected.price);
    }
}

} // namespace CalloutCardPlanTests
