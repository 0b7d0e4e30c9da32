/*
 * Checks the JSON form of the character list. Lists are encoded and decoded again, and a known
 * good record is altered piece by piece to show that decoding is all or nothing.
 */
#include "documents/CharacterListCodec.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace CharacterListCodecTests {

// Written without spaces because the cases below replace exact pieces of it. It describes the same
// character as the second item of the round-trip list.
const QByteArray goodRecord
    = R"({"name":"ALICE","male":false,"female":true,"unspecified":false,"order":1,"numberOfLines":12,"wordCount":80})";

TEST(CharacterListCodec, ListRoundTripsAndIgnoresUnknownKeys)
{
    const QList<CharacterListItem> list {
        { u"BOB | JR"_s, true, false, false, 0, 3, 8 },
        { u"ALICE"_s, false, true, false, 1, 12, 80 },
        { QString(), false, false, false, 2, 0, 0 },
    };
    EXPECT_EQ(CharacterListCodec::decode(CharacterListCodec::encode(list)), list);

    QByteArray extra = goodRecord;
    // Position 1 is just behind the opening brace, so the new key comes first and needs its
    // trailing comma.
    extra.insert(1, R"("colour":"red",)");
    const auto decoded = CharacterListCodec::decode("[" + extra + "]");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->value(0), list.at(1));
}

TEST(CharacterListCodec, OneBadRecordFailsTheWholeList)
{
    struct Case {
        const char* what;
        QByteArray from;
        QByteArray to;
    };
    // Unknown keys are ignored, so renaming wordCount fails only for the key that is then missing.
    const QList<Case> cases = {
        { "missing key", R"("wordCount":80)", R"("words":80)" },
        { "string for a Boolean", R"("male":false)", R"("male":"no")" },
        { "number for a Boolean", R"("female":true)", R"("female":1)" },
        { "fraction for an integer", R"("order":1)", R"("order":1.5)" },
        { "string for an integer", R"("numberOfLines":12)", R"("numberOfLines":"12")" },
        { "null name", R"("name":"ALICE")", R"("name":null)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bad = goodRecord;
        bad.replace(c.from, c.to);
        // Catches a pattern that matches nothing, which would leave the record good.
        ASSERT_NE(bad, goodRecord);
        EXPECT_FALSE(CharacterListCodec::decode("[" + goodRecord + "," + bad + "]"));
    }
    EXPECT_FALSE(CharacterListCodec::decode("[" + goodRecord + ",7]")) << "an element that is no object";
    EXPECT_FALSE(CharacterListCodec::decode(goodRecord)) << "an object instead of an array";
    EXPECT_FALSE(CharacterListCodec::decode("[")) << "not JSON";
    // An empty array is a valid, empty list and not a failure.
    EXPECT_EQ(CharacterListCodec::decode("[]"), QList<CharacterListItem>());
}

} // namespace CharacterListCodecTests
