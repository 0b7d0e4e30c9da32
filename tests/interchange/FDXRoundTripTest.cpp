/*
 * Sends Fountain text through the FDX writer and back through the FDX parser, then parses both the
 * original and the result as screenplays and compares them. Comparing parsed elements instead of
 * raw text lets blank lines and other spelling of the mark-up differ. Title page values are
 * checked separately, on the reparsed result.
 */
#include "InterchangeTestSupport.h"

#include "Parsers/Screenplay.h"
#include "interchange/TWFDXParser.h"
#include "interchange/TWFDXWriter.h"

#include <gtest/gtest.h>

using namespace tw;

using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

namespace {

// The kinds an FDX round trip keeps, each with the characters the parser shows for it.
QStringList keptElements(const QString& fountain)
{
    const Screenplay screenplay { AttributedString(fountain), QUrl() };
    QStringList described;
    for (const ElementPtr& element : screenplay.elements) {
        // Kinds outside this list are skipped on both sides, so losing one of them does not fail
        // the comparison.
        if (!element->isTypeOf({ ElementType::sceneHeader, ElementType::action, ElementType::characterCue,
                ElementType::parenthetical, ElementType::dialogue, ElementType::transition, ElementType::note,
                ElementType::pageBreak }))
            continue;
        described << elementTypeRawValue(element->type) + u": "_s + element->attributedString->string();
    }
    return described;
}

} // namespace

TEST(FDXRoundTripTest, FountainThroughFDXKeepsTheScreenplay)
{
    const QString original = readFixture(u"roundtrip.fountain"_s);
    const QByteArray fdx = TWFDXWriter::fdxDataForFountainText(original);
    QByteArray errors;
    ASSERT_TRUE(isWellFormedXML(fdx, &errors)) << errors.constData();

    TWFDXParser parser;
    const QString back = parser.parseData(fdx);
    EXPECT_TRUE(parser.isComplete());

    const QStringList before = keptElements(original);
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_GT(before.size(), 20);
    EXPECT_EQ(keptElements(back), before);

    // Emphasis and notes survive as Fountain mark-up.
    for (const QString& markup : { u"**storm lantern**"_s, u"_waits_"_s, u"*Please*"_s, u"***already***"_s,
             u"_**Nothing**_"_s, u"[[Check the door swings inward.]]"_s, u"[[Lose this scene?]]"_s })
        EXPECT_TRUE(back.contains(markup)) << qPrintable(markup);

    const Screenplay reread { AttributedString(back), QUrl() };
    // Title page keys are looked up in lower case, and each value is a list with one entry per
    // line.
    EXPECT_EQ(reread.titlePage.value(u"title"_s), QStringList { u"The Long Watch"_s });
    EXPECT_EQ(reread.titlePage.value(u"author"_s), QStringList { u"Sam Teller"_s });
}

TEST(FDXRoundTripTest, MultiLineTitleSurvives)
{
    const QString original = u"Title:\n\tThe Long\n\tWatch\nAuthor: S\n\nINT. A - DAY\n"_s;
    TWFDXParser parser;
    const QString back = parser.parseData(TWFDXWriter::fdxDataForFountainText(original));
    const Screenplay reread { AttributedString(back), QUrl() };
    // The two indented lines must come back as two entries in order, not joined into "The Long
    // Watch".
    EXPECT_EQ(reread.titlePage.value(u"title"_s), (QStringList { u"The Long"_s, u"Watch"_s }))
        << qPrintable(back);
}
