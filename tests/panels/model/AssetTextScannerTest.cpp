/*
 * Feeds short texts to the scanner that finds image references and include directives, and checks
 * both of its answers: the sets of targets and the ranges of one given name. Targets are compared
 * as raw text, with trailing blanks and titles left in. Ranges are compared in UTF-16 units,
 * because they are used to replace names inside a QString. The tables pair a text with its
 * expected result, and further tests cover how repeated scans treat the sets and how ranges are
 * applied.
 */
#include "panels/model/AssetTextScanner.h"

#include "documents/TextStorage.h"

#include <gtest/gtest.h>

#include <QList>
#include <QSet>

using namespace tw;
using namespace Qt::StringLiterals;

namespace AssetTextScannerTests {

namespace {

struct ScanCase {
    const char* label;
    QString text;
    QSet<QString> expected;
};

// A new scanner for each text matters here: scanImages() adds to what is already in the set, so a
// shared one would carry targets from case to case.
QSet<QString> scannedImages(const QString& text)
{
    AssetTextScanner scanner;
    scanner.scanImages(text);
    return scanner.imageURLs();
}

QSet<QString> scannedIncludes(const QString& text)
{
    AssetTextScanner scanner;
    scanner.scanIncludedFiles(text);
    return scanner.fileNames();
}

// "😀" is one character outside the Basic Multilingual Plane: two UTF-16 units.
const QString emoji = u"\U0001F600"_s;

} // namespace

TEST(AssetTextScanner, ImageTargetsAreTakenVerbatim)
{
    // Blanks after the opening parenthesis are skipped, but everything from there to the closing
    // one is the target, so "(  assets/a.png )" gives "assets/a.png " with its last blank. A
    // reference that is never closed gives nothing.
    const QList<ScanCase> cases = {
        { "plain", u"Intro ![Photo](assets/Photo.png) outro"_s, { u"assets/Photo.png"_s } },
        { "blank and line break between ] and (", u"![a] (assets/a.png) ![b]\n(assets/b.png)"_s,
            { u"assets/a.png"_s, u"assets/b.png"_s } },
        { "leading blanks skipped, trailing kept", u"![a](  assets/a.png )"_s, { u"assets/a.png "_s } },
        { "title stays in the target", u"![a](assets/a.png \"Cover\")"_s, { u"assets/a.png \"Cover\""_s } },
        { "web address", u"![w](https://example.org/x.png)"_s, { u"https://example.org/x.png"_s } },
        { "plain link is no image", u"[site](https://example.org)"_s, {} },
        { "empty target", u"![empty]()"_s, {} },
        { "empty alt text", u"![](assets/x.png)"_s, { u"assets/x.png"_s } },
        { "unclosed reference", u"![a](assets/a.png"_s, {} },
        { "no references", u"INT. HOUSE - DAY\n\nNothing here."_s, {} },
        { "astral characters", emoji + u"!["_s + emoji + u"](assets/"_s + emoji + u".png)"_s,
            { u"assets/"_s + emoji + u".png"_s } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(scannedImages(c.text), c.expected) << c.label;
}

TEST(AssetTextScanner, IncludeTargetsAreTakenVerbatim)
{
    // The keyword matches in either case, and blanks or line breaks may stand before it and before
    // the target. The target then runs to the next closing braces, whatever lies between.
    const QList<ScanCase> cases = {
        { "plain", u"{{INCLUDE: Act One.fountain}}"_s, { u"Act One.fountain"_s } },
        { "lower-case keyword, no blank after the colon", u"{{include:a.md}}"_s, { u"a.md"_s } },
        { "line break before keyword and target", u"{{\nInclude:\n  b.md}}"_s, { u"b.md"_s } },
        { "blank before the braces stays", u"{{INCLUDE: c.md }}"_s, { u"c.md "_s } },
        { "empty target", u"{{INCLUDE:}}"_s, {} },
        { "other braces", u"{{NOTE: d.md}}"_s, {} },
        // The first directive runs on to the second's braces; the second is not seen.
        { "missing braces", u"{{INCLUDE: e.md\n{{INCLUDE: f.md}}"_s, { u"e.md\n{{INCLUDE: f.md"_s } },
        { "no directives", u"Plain text."_s, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(scannedIncludes(c.text), c.expected) << c.label;
}

// The single scans only ever add: two image scans leave both a.png and b.png, and a text without
// directives does not clear c.md. Starting over is the work of scanText().
TEST(AssetTextScanner, ScansOnlyAddToTheSets)
{
    AssetTextScanner scanner;
    scanner.scanImages(u"![a](a.png)"_s);
    scanner.scanImages(u"![b](b.png)"_s);
    scanner.scanIncludedFiles(u"{{INCLUDE: c.md}}"_s);
    scanner.scanIncludedFiles(u"nothing"_s);
    EXPECT_EQ(scanner.imageURLs(), (QSet<QString> { u"a.png"_s, u"b.png"_s }));
    EXPECT_EQ(scanner.fileNames(), (QSet<QString> { u"c.md"_s }));
}

// A document's text is scanned afresh each time: what an earlier text held is forgotten, and a
// text without either mark leaves both sets empty.
TEST(AssetTextScanner, ScanningADocumentsTextStartsAfresh)
{
    // One scanner serves both scans on purpose, since a new one would have empty sets anyway and
    // prove nothing.
    AssetTextScanner scanner;
    TextStorage storage;
    storage.setString(u"INT. HOUSE\n\n![a](assets/a.png)\n{{INCLUDE: c.fountain}}\n"_s);
    scanner.scanText(storage);
    EXPECT_EQ(scanner.imageURLs(), (QSet<QString> { u"assets/a.png"_s }));
    EXPECT_EQ(scanner.fileNames(), (QSet<QString> { u"c.fountain"_s }));
    storage.setString(u"INT. HOUSE\n\nNo pictures here.\n"_s);
    scanner.scanText(storage);
    EXPECT_TRUE(scanner.imageURLs().isEmpty());
    EXPECT_TRUE(scanner.fileNames().isEmpty());
}

// A text, the file name to look for and the ranges, as location and length, where that name must
// be found.
struct RangeCase {
    const char* label;
    QString text;
    QString name;
    QList<Range> expected;
};

TEST(AssetTextScanner, RangesOfImagesCoverTheFileName)
{
    // In the first case "![a](" takes 5 units and "assets/" 7, so x.png starts at 12. That
    // reference ends at 18, " and " brings it to 23, and 12 more give 35. The folder matches in
    // either case, the file name only exactly, and the closing parenthesis must follow the name at
    // once.
    const QList<RangeCase> cases = {
        { "two references in text order", u"![a](assets/x.png) and ![b](assets/x.png)"_s, u"x.png"_s,
            { Range(12, 5), Range(35, 5) } },
        { "upper-case folder is found", u"![a](ASSETS/x.png)"_s, u"x.png"_s, { Range(12, 5) } },
        { "line break before the folder", u"![a](\nassets/x.png)"_s, u"x.png"_s, { Range(13, 5) } },
        { "other folder", u"![a](images/x.png)"_s, u"x.png"_s, {} },
        { "name differs in case", u"![a](assets/X.png)"_s, u"x.png"_s, {} },
        { "title after the name", u"![a](assets/x.png \"t\")"_s, u"x.png"_s, {} },
        { "astral characters count two units", emoji + u"!["_s + emoji + u"](assets/x.png)"_s, u"x.png"_s,
            { Range(15, 5) } },
        { "empty text", QString(), u"x.png"_s, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssetTextScanner::rangesOfImages(c.text, c.name), c.expected) << c.label;
}

TEST(AssetTextScanner, RangesOfIncludesCoverTheTarget)
{
    // "{{INCLUDE: " is 11 units long, which puts the first a.md at 11. The second directive starts
    // at 18 and has no blank after its 10-unit opening, hence 28. With missing braces the target
    // is "b.md {{INCLUDE: a.md", which is not the name asked for.
    const QList<RangeCase> cases = {
        { "blank after the colon", u"{{INCLUDE: a.md}} {{include:a.md}}"_s, u"a.md"_s,
            { Range(11, 4), Range(28, 4) } },
        { "tab after the colon", u"{{INCLUDE:\ta.md}}"_s, u"a.md"_s, { Range(11, 4) } },
        { "blank before the braces", u"{{INCLUDE: a.md }}"_s, u"a.md"_s, {} },
        { "name differs in case", u"{{INCLUDE: A.md}}"_s, u"a.md"_s, {} },
        { "missing braces", u"{{INCLUDE: b.md {{INCLUDE: a.md}}"_s, u"a.md"_s, {} },
        { "astral characters count two units", emoji + u" {{INCLUDE: a.md}}"_s, u"a.md"_s, { Range(14, 4) } },
        { "no directives", u"text"_s, u"a.md"_s, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssetTextScanner::rangesOfIncludes(c.text, c.name), c.expected) << c.label;
}

// The ranges are made for replacing from the last to the first: doing so renames every reference.
TEST(AssetTextScanner, ReplacingRangesBackwardsRenamesEveryReference)
{
    QString text = emoji + u"![a](assets/old.png)\n![b](assets/old.png)"_s;
    const QList<Range> ranges = AssetTextScanner::rangesOfImages(text, u"old.png"_s);
    // The ranges are (14, 7) and (35, 7), and the new name is two units longer. Replacing the
    // first one first would move the second to 37 and leave its range pointing at the wrong text.
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it)
        text.replace(it->location, it->length, u"newer.png"_s);
    EXPECT_EQ(text, emoji + u"![a](assets/newer.png)\n![b](assets/newer.png)"_s);
}

} // namespace AssetTextScannerTests
