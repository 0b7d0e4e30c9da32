/*
 * Scans short texts for Markdown links and compares the outcome with a table of expected links,
 * field by field and in list order. Rows with bare addresses switched on show when an address
 * outside a link is listed too, and rows with definitions show how a tag lends its URL to a use.
 * One test body serves the whole table, so a new case is just a new row. A separate test sets URLs
 * on a single link by hand to show which details follow the new URL and which stay.
 */
#include "editor/model/MarkdownLinksManager.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <optional>

using namespace tw;

namespace MarkdownLinksManagerTests {

// What one scanned link must look like; `url` is the written-back text of the URL, none when
// the target did not form (or did not resolve to) a URL.
struct ExpectedLink {
    // None for a definition and for a bare address, which have no bracketed title of their own.
    std::optional<QString> title;
    std::optional<QString> url;
    // Set for a use and for its definition, spelled as in the text. "Home" and "home" are
    // different tags, so that use finds no definition and gets no URL.
    std::optional<QString> tag;
    // Location and length, not start and end. In the first row the link starts at 4 and is 45
    // long: 10 for the bracketed title and 35 for the target with its parentheses.
    Range range;
    // This field and the two below have defaults so that a row can stop at the range. Values are
    // given by position, so a row that needs the file name must also write out the host and the
    // image flag.
    std::optional<QString> hostname = std::nullopt;
    bool isImage = false;
    QString filename = QString();
};

// The text and the switch go into the scan; `links` must hold what comes out in text order,
// definitions included, because entry i is compared with the manager's entry i.
struct ScanCase {
    const char* name;
    QString text;
    bool includeNakedURLs;
    QList<ExpectedLink> links;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScanCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const ScanCase& scanCase, std::ostream* out)
{
    *out << scanCase.name;
}

const std::optional<QString> none = std::nullopt;

// Without a length, fromUtf16 reads up to the terminating null, so the argument must be a
// null-terminated literal.
QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

class ScanTest : public ::testing::TestWithParam<ScanCase> { };

TEST_P(ScanTest, FindsTheLinksOfTheText)
{
    const ScanCase& scanCase = GetParam();
    MarkdownLinksManager manager;
    manager.includeNakedURLs = scanCase.includeNakedURLs;
    manager.extractAllLinksFromString(scanCase.text);

    // Fatal on purpose: with differing counts the loop below would index past the end of the
    // shorter list.
    ASSERT_EQ(manager.links.size(), scanCase.links.size());
    for (qsizetype i = 0; i < scanCase.links.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "link " << i);
        const MarkdownLink& link = manager.links.at(i);
        const ExpectedLink& expected = scanCase.links.at(i);
        EXPECT_EQ(link.title, expected.title);
        // Presence is compared first and the text only when both sides have a URL, so a missing
        // one is reported here and an empty optional is not dereferenced.
        EXPECT_EQ(link.url().has_value(), expected.url.has_value());
        if (link.url() && expected.url) {
            EXPECT_EQ(link.absoluteString(), *expected.url);
        }
        EXPECT_EQ(link.tag, expected.tag);
        EXPECT_EQ(link.range, expected.range);
        EXPECT_EQ(link.hostname, expected.hostname);
        EXPECT_EQ(link.isImage, expected.isImage);
        EXPECT_EQ(link.filename, expected.filename);
        // The type and the asset flag are the same for the links of every row, so they are checked
        // here and are no columns of the table.
        EXPECT_EQ(link.type, LinkType::link);
        EXPECT_FALSE(link.isAsset);
    }
}

// A definition's range takes in its line feed: the "[p]" definition is 38 characters long and its
// range has length 39. At the end of the text there is no line feed to add, and a bare address
// leaves its line feed out (19 for the one at a line end).
INSTANTIATE_TEST_SUITE_P(Cases, ScanTest,
    ::testing::Values(
        ScanCase { "inline web link", s(u"See [the site](https://www.example.com/docs/page) now."), false,
            { { s(u"the site"), s(u"https://www.example.com/docs/page"), none, Range(4, 45),
                s(u"www.example.com") } } },
        // The "!" of an image stays outside; the extension is matched in any case, the file name
        // keeps its own.
        ScanCase { "image with relative path", s(u"![Shot](images/Photo.PNG)"), false,
            { { s(u"Shot"), s(u"images/Photo.PNG"), none, Range(1, 24), none, true, s(u"Photo.PNG") } } },
        ScanCase { "target with a quoted title", s(u"[a](https://example.com/x \"Title\")"), false,
            { { s(u"a"), none, none, Range(0, 34) } } },
        ScanCase { "use resolved by an image definition",
            s(u"A [pic][p] here.\n[p]: https://cdn.example.org/i/cat.jpg\n"), false,
            { { s(u"pic"), s(u"https://cdn.example.org/i/cat.jpg"), s(u"p"), Range(2, 8),
                  s(u"cdn.example.org"), true, s(u"cat.jpg") },
                { none, s(u"https://cdn.example.org/i/cat.jpg"), s(u"p"), Range(17, 39),
                    s(u"cdn.example.org"), true, s(u"cat.jpg") } } },
        ScanCase { "tags differ in case", s(u"[x][Home]\n[home]: https://example.com"), false,
            { { s(u"x"), none, s(u"Home"), Range(0, 9) },
                { none, s(u"https://example.com"), s(u"home"), Range(10, 27), s(u"example.com") } } },
        ScanCase { "second definition of a tag ignored",
            s(u"[x][t]\n[t]: https://one.example.com\n[t]: https://two.example.com\n"), false,
            { { s(u"x"), s(u"https://one.example.com"), s(u"t"), Range(0, 6), s(u"one.example.com") },
                { none, s(u"https://one.example.com"), s(u"t"), Range(7, 29), s(u"one.example.com") } } },
        // The blanks after the target are part of it, and a URL holds no blank.
        ScanCase { "definition with trailing blanks", s(u"[x][t]\n[t]: https://example.com  "), false,
            { { s(u"x"), none, s(u"t"), Range(0, 6) }, { none, none, s(u"t"), Range(7, 26) } } },
        ScanCase { "footnote is no definition", s(u"Text[^1].\n[^1]: https://example.com"), false, {} },
        ScanCase { "unused definition listed", s(u"Nothing here.\n[site]: https://example.com/a\n"), false,
            { { none, s(u"https://example.com/a"), s(u"site"), Range(14, 30), s(u"example.com") } } },
        ScanCase { "bare address before a blank", s(u"Go to https://example.com/a now"), true,
            { { none, s(u"https://example.com/a"), none, Range(6, 21), s(u"example.com") } } },
        ScanCase { "bare address keeps its full stop", s(u"Read http://example.com/b."), true,
            { { none, s(u"http://example.com/b."), none, Range(5, 21), s(u"example.com") } } },
        ScanCase { "bare address at a line end", s(u"https://example.com\nnext"), true,
            { { none, s(u"https://example.com"), none, Range(0, 19), s(u"example.com") } } },
        ScanCase { "bare addresses off", s(u"Go to https://example.com/a now"), false, {} },
        ScanCase { "inline target is no bare address", s(u"[a](https://example.com)"), true,
            { { s(u"a"), s(u"https://example.com"), none, Range(0, 24), s(u"example.com") } } },
        ScanCase { "definition target after one blank", s(u"[t]: https://example.com"), true,
            { { none, s(u"https://example.com"), s(u"t"), Range(0, 24), s(u"example.com") } } },
        // Without exactly one blank after the colon the target is also read as a bare address.
        ScanCase { "definition target after two blanks", s(u"[t]:  https://example.com"), true,
            { { none, s(u"https://example.com"), s(u"t"), Range(0, 25), s(u"example.com") },
                { none, s(u"https://example.com"), none, Range(6, 19), s(u"example.com") } } },
        // Found by different steps, listed by position.
        ScanCase { "sorted by location",
            s(u"[r][t] and https://b.example.com then [i](https://c.example.com)\n[t]: "
              u"https://a.example.com"),
            true,
            { { s(u"r"), s(u"https://a.example.com"), s(u"t"), Range(0, 6), s(u"a.example.com") },
                { none, s(u"https://b.example.com"), none, Range(11, 21), s(u"b.example.com") },
                { s(u"i"), s(u"https://c.example.com"), none, Range(38, 26), s(u"c.example.com") },
                { none, s(u"https://a.example.com"), s(u"t"), Range(65, 26), s(u"a.example.com") } } },
        ScanCase { "empty text", QString(), true, {} }),
    [](const ::testing::TestParamInfo<ScanCase>& param) {
        // GoogleTest accepts only letters, digits and underscores here, so "inline web link"
        // becomes "inline_web_link". Names must still differ after this replacement, because
        // duplicate test names are refused.
        std::string name = param.param.name;
        // The cast below is needed because std::isalnum is undefined for a negative char.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// A second definition's URL never reaches a use, and a resolved use takes image details from
// its definition while keeping its own title and range.
TEST(MarkdownLinkTest, SettingAURLRecomputesHostAndImageDetails)
{
    MarkdownLink link(QStringLiteral("t"), QString(), QStringLiteral("x"), Range(3, 4));
    EXPECT_FALSE(link.url());
    // The extension is in capitals: it still marks the link as an image, and the file name keeps
    // its spelling.
    link.setURL(MarkdownLink::parseURL(QStringLiteral("https://img.example.net/a/B.GIF")));
    EXPECT_EQ(link.hostname, QStringLiteral("img.example.net"));
    EXPECT_TRUE(link.isImage);
    EXPECT_EQ(link.filename, QStringLiteral("B.GIF"));
    // A later non-image URL keeps the image flag and file name, as documented.
    link.setURL(MarkdownLink::parseURL(QStringLiteral("docs/readme")));
    // A relative path has no host, so the earlier one is cleared rather than kept.
    EXPECT_FALSE(link.hostname);
    EXPECT_TRUE(link.isImage);
    EXPECT_EQ(link.filename, QStringLiteral("B.GIF"));
    // Taking the URL away must clear the host as well; the link had none just before, so this also
    // covers repeated clearing.
    link.setURL(std::nullopt);
    EXPECT_FALSE(link.hostname);
}

} // namespace MarkdownLinksManagerTests
