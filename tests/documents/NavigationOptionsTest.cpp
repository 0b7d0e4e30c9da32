/*
 * Takes NavigationOptions through its JSON form and back, and checks which objects the reader
 * accepts. Both tests read through decode(), which starts from bytes, so writing and parsing the
 * JSON text is part of the trip.
 */
#include "documents/NavigationOptions.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tw;

namespace NavigationOptionsTests {

// Bytes that do not parse give a null QJsonDocument whose object() is empty, so broken JSON
// reaches fromJson() as an object without keys.
std::optional<NavigationOptions> decode(const QByteArray& json)
{
    return NavigationOptions::fromJson(QJsonDocument::fromJson(json).object());
}

TEST(NavigationOptionsTest, WritesEightBooleansAndReadsThemBack)
{
    // Two switches are set to false while sceneHeaders keeps its default of true, so the object
    // checked below holds both values.
    NavigationOptions options;
    options.notes = false;
    options.images = false;
    const QByteArray json = QJsonDocument(options.toJson()).toJson(QJsonDocument::Compact);
    EXPECT_FALSE(json.contains(' ') || json.contains('\n'));
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(object.size(), 8);
    EXPECT_EQ(object.value(u"notes"_qs), QJsonValue(false));
    EXPECT_EQ(object.value(u"images"_qs), QJsonValue(false));
    EXPECT_EQ(object.value(u"sceneHeaders"_qs), QJsonValue(true));
    EXPECT_EQ(decode(json), options);
    // toJson() without an argument gives the indented form, so white space between the members
    // must not disturb the reading.
    EXPECT_EQ(decode(QJsonDocument(NavigationOptions().toJson()).toJson()), NavigationOptions());
}

TEST(NavigationOptionsTest, EveryKeyIsARequiredBoolean)
{
    NavigationOptions options;
    options.notes = false;
    struct Case {
        const char* what;
        QString key;
        QJsonValue value; // undefined: the key is left out
        bool decodes;
    };
    const Case cases[] = {
        { "complete", QString(), QJsonValue(), true },
        { "another member", u"colour"_qs, QJsonValue(u"red"_qs), true },
        { "missing images", u"images"_qs, QJsonValue(QJsonValue::Undefined), false },
        { "null", u"images"_qs, QJsonValue(QJsonValue::Null), false },
        { "number", u"notes"_qs, QJsonValue(1), false },
        { "string", u"notes"_qs, QJsonValue(u"false"_qs), false },
    };
    for (const Case& c : cases) {
        QJsonObject object = options.toJson();
        if (!c.key.isEmpty()) {
            // An undefined value takes the key out, while QJsonValue::Null is inserted as a real
            // JSON null, so the two rows test different refusals.
            if (c.value.isUndefined())
                object.remove(c.key);
            else
                object.insert(c.key, c.value);
        }
        // Through the file form, as the document reads it.
        const std::optional<NavigationOptions> decoded
            = decode(QJsonDocument(object).toJson(QJsonDocument::Compact));
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.what;
        if (decoded) {
            EXPECT_EQ(*decoded, options) << c.what;
        }
    }
}

} // namespace NavigationOptionsTests
