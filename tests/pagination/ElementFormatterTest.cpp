#include "PaginationTestSupport.h"

#include "pagination/ElementFormatter.h"
#include "pagination/ImageLoader.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/TextMeasurer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tw;

using PaginationTestSupport::dumpRuns;
using Attributes = AttributedString::Attributes;
using Alignment = ParagraphStyle::Alignment;

namespace {

Element element(ElementType type, const QString& text, qint64 level = 0)
{
    Element result(type, text, Range(0, text.size()));
    result.level = level;
    return result;
}

ParagraphStyle styleAt(const AttributedString& text, qsizetype index = 0)
{
    return text.attributesAt(index).paragraphStyle().value_or(ParagraphStyle());
}

qreal widthOf(const QString& string, const FontSpec& font)
{
    Attributes attributes;
    attributes.setFont(font);
    return TextMeasurer::boundingSize(AttributedString(string, attributes), 1e7).width();
}

} // namespace

TEST(ElementFormatterTest, DefaultParagraphStyle)
{
    auto metrics = std::make_shared<PageMetrics>();
    metrics->lineHeightMultiple = 2.0;
    {
        const ElementFormatter formatter(metrics);
        const ParagraphStyle style = formatter.defaultParagraphStyle(false);
        EXPECT_EQ(style.minimumLineHeight(), 24);
        EXPECT_EQ(style.maximumLineHeight(), 24);
        EXPECT_EQ(style.alignment(), Alignment::Natural);
        EXPECT_EQ(style.hyphenationFactor(), 0.0f);
        EXPECT_EQ(style.firstLineHeadIndent(), 0);
    }
    metrics->firstLineIndent = true;
    metrics->hyphenate = true;
    const ElementFormatter formatter(metrics);
    EXPECT_EQ(formatter.defaultParagraphStyle(false).firstLineHeadIndent(), 36);
    // A paragraph continued from the previous page never gets the indent.
    EXPECT_EQ(formatter.defaultParagraphStyle(true).firstLineHeadIndent(), 0);
    EXPECT_EQ(formatter.defaultParagraphStyle(false).alignment(), Alignment::Justified);
    EXPECT_FLOAT_EQ(formatter.defaultParagraphStyle(false).hyphenationFactor(), 0.8f);
}

TEST(ElementFormatterTest, DefaultStringUsesThePlainTextOnly)
{
    const auto metrics = std::make_shared<PageMetrics>();
    const ElementFormatter formatter(metrics);
    Element action = element(ElementType::action, QStringLiteral("He **runs**."));
    action.attributedString->addAttribute(Attributes::StrikethroughStyleKey, 1, Range(0, 2));
    const AttributedString result = formatter.defaultAttributedString(action, false);
    EXPECT_EQ(dumpRuns(result), u"He {B:runs}.");
    EXPECT_EQ(result.attributesAt(0).font(), metrics->bodyFont);

    const AttributedString empty
        = formatter.defaultAttributedString(element(ElementType::action, QString()), false);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(ElementFormatterTest, ApplyStyles)
{
    const auto metrics = std::make_shared<PageMetrics>();
    const ElementFormatter formatter(metrics);
    AttributedString text(QStringLiteral("Straße"), Attributes());
    formatter.applyStyles(Styles { Styles::Italic, Styles::Bold, Styles::Underline, Styles::AllCaps }, text);
    EXPECT_EQ(dumpRuns(text), u"{B,I,U:STRASSE}");

    AttributedString empty;
    formatter.applyStyles(Styles { Styles::Italic, Styles::AllCaps }, empty);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(ElementFormatterTest, SceneHeaders)
{
    auto metrics = std::make_shared<PageMetrics>();
    metrics->boldSceneHeaders = false;
    metrics->sceneHeaderStyles = Styles::AllCaps;
    const ElementFormatter formatter(metrics);
    // All capitals replaces the whole text, so the emphasis inside is lost.
    const AttributedString capitals = formatter.attributedStringForSceneHeader(
        element(ElementType::sceneHeader, QStringLiteral("int. *house* - day")));
    EXPECT_EQ(dumpRuns(capitals), u"INT. HOUSE - DAY");

    metrics->boldSceneHeaders = true;
    metrics->sceneHeaderStyles = Styles::Underline;
    const AttributedString bold = ElementFormatter(metrics).attributedStringForSceneHeader(
        element(ElementType::sceneHeader, QStringLiteral("EXT. FIELD")));
    EXPECT_EQ(dumpRuns(bold), u"{B,U:EXT. FIELD}");
}

TEST(ElementFormatterTest, SectionHeaders)
{
    const auto novel = PageMetrics::Novel();
    const ElementFormatter novelFormatter(novel);
    const Element chapter = element(ElementType::sectionHeader, QStringLiteral("Chapter One"), 2);
    const AttributedString two = novelFormatter.attributedStringForSectionHeader(chapter);
    EXPECT_EQ(two.attributesAt(0).font(), novel->sectionHeaderFonts.value(2));
    const ParagraphStyle twoStyle = styleAt(two);
    EXPECT_EQ(twoStyle.alignment(), Alignment::Right);
    EXPECT_NEAR(twoStyle.minimumLineHeight(), 22 * 1.63, 1e-9);
    EXPECT_EQ(twoStyle.firstLineHeadIndent(), 0);
    EXPECT_EQ(dumpRuns(two), u"Chapter One");

    // A level without its own font, multiple or alignment uses the template's.
    const AttributedString three = novelFormatter.attributedStringForSectionHeader(
        element(ElementType::sectionHeader, QStringLiteral("Part"), 3));
    EXPECT_EQ(three.attributesAt(0).font()->withTraits(FontSpec::Unbold), novel->headingFont);
    EXPECT_EQ(styleAt(three).alignment(), Alignment::Left);
    EXPECT_NEAR(styleAt(three).minimumLineHeight(), 11 * 1.6, 1e-9);
    EXPECT_EQ(dumpRuns(three), u"{B:Part}");

    const auto modern = PageMetrics::Modern();
    const AttributedString four = ElementFormatter(modern).attributedStringForSectionHeader(
        element(ElementType::sectionHeader, QStringLiteral("Note"), 4));
    EXPECT_EQ(four.attributesAt(0).foregroundColor(), QColor(0x95, 0x95, 0x95));
    EXPECT_EQ(dumpRuns(four), u"{B:Note}");

    const auto plain = PageMetrics::PlainText();
    const AttributedString bare = ElementFormatter(plain).attributedStringForSectionHeader(
        element(ElementType::sectionHeader, QStringLiteral("Heading"), 1));
    EXPECT_EQ(dumpRuns(bare), u"Heading");
    EXPECT_FALSE(bare.attributesAt(0).foregroundColor().has_value());
    EXPECT_EQ(bare.attributesAt(0).font(), plain->headingFont);
}

TEST(ElementFormatterTest, SynopsisParentheticalRuleAndDialogue)
{
    const auto multiCam = PageMetrics::MultiCam();
    const ElementFormatter formatter(multiCam);

    const AttributedString synopsis
        = formatter.attributedStringForSynopsis(element(ElementType::synopsis, QStringLiteral("They meet.")));
    const ParagraphStyle synopsisStyle = styleAt(synopsis);
    EXPECT_EQ(synopsisStyle.headIndent(), 36);
    EXPECT_EQ(synopsisStyle.firstLineHeadIndent(), 36);
    EXPECT_EQ(synopsisStyle.tailIndent(), -36);
    EXPECT_EQ(
        synopsis.attributesAt(0).foregroundColor(), QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f));
    EXPECT_EQ(dumpRuns(synopsis), u"{I:They meet.}");

    const ParagraphStyle parenthetical = formatter.paragraphStyleForParenthetical(
        element(ElementType::parenthetical, QStringLiteral("(beat)")));
    EXPECT_GT(parenthetical.headIndent(), 0);
    EXPECT_NEAR(parenthetical.headIndent(), widthOf(QStringLiteral("("), multiCam->bodyFont), 1e-9);

    const ParagraphStyle rule
        = formatter.paragraphStyleForHorizontalRule(element(ElementType::horizontalRule, QString()));
    EXPECT_EQ(rule.alignment(), Alignment::Center);
    EXPECT_EQ(rule.minimumLineHeight(), 12);

    // Multi-camera dialogue is double-spaced.
    const AttributedString dialogue = formatter.attributedStringForDialogue(
        element(ElementType::dialogue, QStringLiteral("Hi *there*.")));
    EXPECT_EQ(styleAt(dialogue).minimumLineHeight(), 24);
    EXPECT_EQ(styleAt(dialogue).maximumLineHeight(), 24);
    EXPECT_EQ(dumpRuns(dialogue), u"Hi {I:there}.");
}

TEST(ElementFormatterTest, Blockquotes)
{
    const auto article = PageMetrics::Article();
    const AttributedString quote = ElementFormatter(article).attributedStringForBlockquote(
        element(ElementType::blockquote, QStringLiteral("Be **bold** here")));
    EXPECT_EQ(quote.attributesAt(0).font(), article->blockquoteFont->withTraits(FontSpec::Italic));
    EXPECT_EQ(quote.attributesAt(0).foregroundColor(), QColor(0x95, 0x95, 0x95));
    EXPECT_EQ(styleAt(quote).firstLineHeadIndent(), 0);
    // Emphasis inside the quote survives the change of font.
    EXPECT_EQ(dumpRuns(quote), u"{I:Be }{B,I:bold}{I: here}");

    const auto screenplay = PageMetrics::Screenplay();
    const AttributedString plain
        = ElementFormatter(screenplay)
              .attributedStringForBlockquote(element(ElementType::blockquote, QStringLiteral("Quoted")));
    EXPECT_EQ(plain.attributesAt(0).font(), screenplay->bodyFont);
    EXPECT_EQ(dumpRuns(plain), u"Quoted");
}

TEST(ElementFormatterTest, CodeBlocksKeepTheirMarkup)
{
    const auto metrics = PageMetrics::Screenplay();
    Element code = element(ElementType::codeBlock, QStringLiteral("let x = **y** // [[not a note]]"));
    const AttributedString result = ElementFormatter(metrics).attributedStringForCodeBlock(code);
    EXPECT_EQ(result.string(), code.text);
    EXPECT_EQ(result.attributesAt(0).font(), FontSpec(QStringLiteral("Menlo"), 12 * 0.9));
    EXPECT_EQ(result.attributesAt(0).backgroundColor(), QColor(0xf5, 0xee, 0xd5));
}

TEST(ElementFormatterTest, Lyrics)
{
    const Element lyric = element(ElementType::lyric, QStringLiteral("~la **la** straße"));
    const AttributedString italic
        = ElementFormatter(std::make_shared<PageMetrics>()).attributedStringForLyric(lyric);
    EXPECT_EQ(dumpRuns(italic), u"{I:~la }{B,I:la}{I: straße}");

    // Stage plays: capitals that keep each run's attributes, no italics.
    const AttributedString stage = ElementFormatter(PageMetrics::StagePlay()).attributedStringForLyric(lyric);
    EXPECT_EQ(dumpRuns(stage), u"~LA {B:LA} STRASSE");
}

TEST(ElementFormatterTest, ListMarkersEndAtTheHeadIndent)
{
    auto metrics = std::make_shared<PageMetrics>();
    metrics->listIndent = 36;
    metrics->firstLineIndent = true; // must not shift the markers
    const ElementFormatter formatter(metrics);
    const qreal column = widthOf(QStringLiteral("9999. "), metrics->bodyFont);
    ASSERT_GT(column, 0);

    for (qint64 level : { 0, 1 }) {
        const Element item = element(ElementType::orderedListItem, QStringLiteral("12. Twelfth item"), level);
        const ParagraphStyle style = formatter.paragraphStyleForOrderedList(item);
        const qreal markerEnd
            = style.firstLineHeadIndent() + widthOf(QStringLiteral("12. "), metrics->bodyFont);
        EXPECT_NEAR(markerEnd, 36 + column * (level + 1), 1e-6) << level;
        EXPECT_NEAR(style.headIndent(), 36 + column * (level + 1), 1e-6);
        EXPECT_EQ(style.alignment(), Alignment::Left);
        EXPECT_EQ(style.tailIndent(), 0);
    }

    // The TAB before the bullet belongs to the marker.
    const Element tabbed = element(ElementType::unorderedListItem, QStringLiteral("\t- item"));
    const ParagraphStyle tabbedStyle = formatter.paragraphStyleForUnorderedList(tabbed);
    EXPECT_NEAR(tabbedStyle.firstLineHeadIndent() + widthOf(QStringLiteral("\t- "), metrics->bodyFont),
        36 + column, 1e-6);

    // No marker: the first line starts at the column's end.
    const ParagraphStyle bare = formatter.paragraphStyleForOrderedList(
        element(ElementType::orderedListItem, QStringLiteral("text")));
    EXPECT_NEAR(bare.firstLineHeadIndent(), 36 + column, 1e-6);

    metrics->boldLists = true;
    const ElementFormatter boldFormatter(metrics);
    const AttributedString list = boldFormatter.attributedStringForList(
        element(ElementType::unorderedListItem, QStringLiteral("- an *item*")));
    EXPECT_EQ(dumpRuns(list), u"{B:- an }{B,I:item}");
    EXPECT_EQ(styleAt(list),
        boldFormatter.paragraphStyleForUnorderedList(
            element(ElementType::unorderedListItem, QStringLiteral("- an *item*"))));
    EXPECT_TRUE(
        boldFormatter.attributedStringForList(element(ElementType::action, QStringLiteral("- x"))).isEmpty());
}

TEST(ElementFormatterTest, TableCells)
{
    auto metrics = std::make_shared<PageMetrics>();
    metrics->firstLineIndent = true;
    const ElementFormatter formatter(metrics);
    const AttributedString header = formatter.attributedStringForTableRowString(QStringLiteral("Name"), true);
    EXPECT_EQ(dumpRuns(header), u"{B:Name}");
    EXPECT_EQ(styleAt(header).alignment(), Alignment::Center);
    EXPECT_EQ(styleAt(header).firstLineHeadIndent(), 0);

    const AttributedString body
        = formatter.attributedStringForTableRowString(QStringLiteral("an _entry_"), false);
    EXPECT_EQ(dumpRuns(body), u"an {U:entry}");
    EXPECT_EQ(styleAt(body).alignment(), Alignment::Natural);
    EXPECT_EQ(styleAt(body).firstLineHeadIndent(), 0);
}

TEST(ElementFormatterTest, InlineImageStoresItsSize)
{
    const auto metrics = std::make_shared<PageMetrics>();
    ElementFormatter formatter(metrics);
    // Pictures on disk load from the document's folder only.
    formatter.setImageSources(ImageSources {
        QUrl::fromLocalFile(TestSupport::dataPath(QStringLiteral("pagination/doc.md"))), false, {} });
    Element image = element(ElementType::inlineImage,
        QStringLiteral("![plate](") + TestSupport::dataPath(QStringLiteral("pagination/plain-60x30.png"))
            + QLatin1Char(')'));
    const AttributedString result = formatter.attributedStringForInlineImage(image);
    EXPECT_EQ(image.imageSize, QSizeF(60, 30));
    ASSERT_EQ(result.length(), 1);
    EXPECT_TRUE(result.attributesAt(0).attachment().has_value());
    EXPECT_EQ(styleAt(result).alignment(), Alignment::Center);

    Element missing = element(ElementType::inlineImage, QStringLiteral("![x](nowhere.png)"));
    formatter.attributedStringForInlineImage(missing);
    EXPECT_EQ(missing.imageSize, ImageLoader::brokenImage().deviceIndependentSize());
}

TEST(ElementFormatterTest, SharedAttributesKeepEveryTextAsItWas)
{
    // Texts formatted one by one hold equal sets in maps of their own; sharing gives each equal
    // set one map, keeps unequal sets apart (fonts differing by a trait, paragraph styles that
    // share a font, a colour, a link), and leaves every text comparing equal to its unshared self.
    const auto metrics = std::make_shared<PageMetrics>();
    const ElementFormatter formatter(metrics);
    const Element plain = element(ElementType::action, QStringLiteral("Plain words."));
    const Element marked = element(ElementType::action, QStringLiteral("Some *slanted* and **bold** words."));
    const Element dialogue = element(ElementType::dialogue, QStringLiteral("Plain words."));
    const Element linked = element(ElementType::action,
        QStringLiteral("A [link](https://example.com/a) and [another](https://example.com/b)."));
    QList<AttributedString> texts;
    for (const Element* source : { &plain, &marked, &dialogue, &linked, &plain, &marked, &dialogue, &linked })
        texts.append(source == &dialogue ? formatter.attributedStringForDialogue(*source)
                                         : formatter.defaultAttributedString(*source, false));
    for (AttributedString& text : texts)
        formatter.applyHighlight(text, *metrics);
    const QList<AttributedString> unshared = texts;
    for (AttributedString& text : texts)
        formatter.shareAttributes(text);

    QList<Attributes> sets;
    for (qsizetype index = 0; index < texts.size(); ++index) {
        SCOPED_TRACE(texts.at(index).string().toStdString());
        EXPECT_TRUE(texts.at(index) == unshared.at(index));
        EXPECT_EQ(dumpRuns(texts.at(index)), dumpRuns(unshared.at(index)));
        for (const AttributedString::Run& run : texts.at(index).runs())
            sets.append(run.attributes);
    }
    for (qsizetype first = 0; first < sets.size(); ++first) {
        for (qsizetype second = 0; second < sets.size(); ++second) {
            EXPECT_EQ(sets.at(first).values().isSharedWith(sets.at(second).values()),
                sets.at(first) == sets.at(second))
                << first << " and " << second;
        }
    }
}
