/*
 * Pins down the mapping between element kinds and their raw strings, the fields an Element has
 * right after construction, and what is read out of a directive's braces. An Element is built here
 * from a kind, a text and a range, from a URL and a range, or from a section header.
 * parseKeywordAndValue() is a separate later step that fills the keyword and value from the text
 * already stored.
 */
#include "Parsers/Element.h"
#include "Parsers/ElementType.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tw;

TEST(ElementTypeTest, RawValuesRoundTripAndAreUnique)
{
    QSet<QString> seen;
    // The casts run from 0 to elementTypeCount - 1, so the kinds must be numbered without gaps and
    // the count kept in step with the enum.
    for (int i = 0; i < elementTypeCount; ++i) {
        const auto type = static_cast<ElementType>(i);
        const QString raw = elementTypeRawValue(type);
        EXPECT_FALSE(raw.isEmpty());
        EXPECT_FALSE(seen.contains(raw)) << raw.toStdString();
        seen.insert(raw);
        EXPECT_EQ(elementTypeFromRawValue(raw), type) << raw.toStdString();
        EXPECT_EQ(qHash(type), qHash(i));
    }
    EXPECT_EQ(elementTypeRawValue(ElementType::action), u"Action");
    EXPECT_EQ(elementTypeRawValue(ElementType::tableRow), u"TableRow");
    EXPECT_EQ(elementTypeRawValue(ElementType::endNote), u"EndNote");
    EXPECT_EQ(elementTypeRawValue(ElementType::codeBlock), u"Code");
    EXPECT_EQ(elementTypeRawValue(ElementType::inlineImage), u"Image (inline)");
    EXPECT_EQ(elementTypeRawValue(ElementType::toc), u"Table of Contents");
    EXPECT_EQ(elementTypeRawValue(ElementType::dualDialogueCharacterCue), u"Dual Dialogue Character Cue");
    EXPECT_EQ(elementTypeRawValue(ElementType::pdf), u"PDF");
}

TEST(ElementTypeTest, OnlyExactRawValuesMakeAKind)
{
    // Near misses give no kind: a space put inside "TableRow", a wrong letter case, an empty
    // string, a trailing space.
    for (const char16_t* raw : { u"Table Row", u"action", u"Scene header", u"", u"Action " })
        EXPECT_FALSE(elementTypeFromRawValue(QString::fromUtf16(raw)).has_value());
}

TEST(ElementTest, ConstructorDefaults)
{
    const Element element(ElementType::sceneHeader, QStringLiteral("INT. HOUSE"), Range(3, 10));
    EXPECT_EQ(element.attributedString->string(), u"INT. HOUSE");
    EXPECT_EQ(element.range, Range(3, 10));
    EXPECT_EQ(element.level, 0);
    EXPECT_FALSE(element.sceneNumber);
    EXPECT_FALSE(element.value);
    EXPECT_FALSE(element.itemNumber);
    EXPECT_EQ(element.referencedPageIndex, -1);
    EXPECT_EQ(element.referencedPageNumber, u"0");
    EXPECT_TRUE(element.imageSize.isNull());

    const Element pdf(QUrl(QStringLiteral("file:///tmp/a.pdf")), Range(5, 20));
    EXPECT_EQ(pdf.type, ElementType::pdf);
    EXPECT_EQ(pdf.url.toLocalFile(), u"/tmp/a.pdf");
    EXPECT_TRUE(pdf.text.isEmpty());
    EXPECT_TRUE(pdf.attributedString->isEmpty());
}

TEST(ElementTest, TableOfContentsEntrySharesTheHeadersAttributedString)
{
    const ElementPtr header
        = Element::create(ElementType::sectionHeader, QStringLiteral("# Act"), Range(0, 5));
    header->level = 1;
    const Element entry(header);
    EXPECT_EQ(entry.type, ElementType::toc);
    EXPECT_EQ(entry.childSectionHeader, header);
    EXPECT_EQ(entry.text, u"# Act");
    EXPECT_EQ(entry.level, 1);
    EXPECT_EQ(entry.range, Range(0, 0));
    // Five characters cover the whole of "# Act". The header's string is changed after the entry
    // was made, so the entry can show "Act One" only if both point to the same object.
    header->attributedString->replaceCharacters(Range(0, 5), QStringLiteral("Act One"));
    EXPECT_EQ(entry.attributedString->string(), u"Act One");
}

TEST(ElementTest, ParseKeywordAndValue)
{
    struct Case {
        const char16_t* text;
        const char16_t* keyword;
        std::optional<QString> value;
    };
    // The keyword is lowercased and loses its leading spaces but not its trailing ones; the value
    // keeps its case. With several lines the last keyword stands, and a line without a colon
    // leaves the earlier value: "a: 1" followed by "b" ends as keyword "b" with value "1".
    const Case cases[] = {
        { u"{{include: chapter1.fountain}}", u"include", QStringLiteral("chapter1.fountain") },
        { u"{{Include: X}}", u"include", QStringLiteral("X") },
        { u"{{ title : My Film }}", u"title ", QStringLiteral("My Film ") },
        { u"{{pagebreak}}", u"pagebreak", std::nullopt },
        { u"{{toc}}", u"toc", std::nullopt },
        { u"{{a: 1\nb: 2}}", u"b", QStringLiteral("2") },
        { u"{{a: 1\nb}}", u"b", QStringLiteral("1") },
        // A lone "}" stops the scan: it used to repeat the same empty pass forever.
        { u"{{a}b}}", u"", std::nullopt },
        { u"{{x: 1}}}}}}", u"x", QStringLiteral("1") },
        { u"{{", u"", std::nullopt },
        { u"{{: value}}", u"", QStringLiteral("value") },
        { u"{{   }}", u"", std::nullopt },
    };
    for (const Case& c : cases) {
        Element element(ElementType::directive, QString::fromUtf16(c.text), Range());
        element.parseKeywordAndValue();
        EXPECT_EQ(element.keyword, QString::fromUtf16(c.keyword)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(element.value, c.value) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(ElementTest, ParseKeywordAndValueIgnoresOtherKinds)
{
    Element element(ElementType::action, QStringLiteral("{{include: a}}"), Range());
    // The braces look like a directive, but the kind decides: for an action the call leaves both
    // fields as they were constructed.
    element.parseKeywordAndValue();
    EXPECT_TRUE(element.keyword.isEmpty());
    EXPECT_FALSE(element.value);
}

TEST(ElementTest, IsTypeOfAndDescription)
{
    Element element(ElementType::sceneHeader, QStringLiteral("INT. HOUSE - DAY"), Range(0, 16));
    EXPECT_FALSE(element.isTypeOf(QList<ElementType>()));
    EXPECT_TRUE(element.isTypeOf({ ElementType::action, ElementType::sceneHeader }));
    EXPECT_FALSE(element.isTypeOf({ ElementType::action }));
    // The format is location and length in braces, the raw kind name, the item number after a
    // space if one is set, a colon and the text.
    EXPECT_EQ(element.description(), u"{0,16}Scene Header:INT. HOUSE - DAY");
    element.itemNumber = 1;
    EXPECT_EQ(element.description(), u"{0,16}Scene Header 1:INT. HOUSE - DAY");
}
