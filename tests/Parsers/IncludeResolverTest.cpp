/*
 * Checks the contract between a parser and its include resolver by putting an in-memory resolver
 * in the place of real file access. One test runs a table of possible answers and compares the
 * elements, the message and the number of requests. The other shows when a parser picks up the
 * globally installed resolver. Both parse a text that is nothing but one directive, so whatever
 * precedes the last element came from the include.
 */
#include "Parsers/IncludeResolver.h"
#include "Parsers/FountainParser.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tw;

namespace {

// Answers every include from memory and records which URLs it was asked about, so the parser's
// use of its resolver shows without files or bookmarks (web addresses need no bookmark).
class MemoryResolver final : public IncludeResolver {
public:
    bool accessible = true;
    bool pdf = false;
    // No value stands for a failed read. A document that is present but has no text is a separate
    // case, which the parser reports with the same message.
    std::optional<IncludedDocument> document;
    // The resolver's methods are const, so the log must be mutable to be written from them.
    mutable QStringList asked;

    bool startAccessing(const QUrl& url) const override
    {
        // Recorded before the answer is given, so a refused request counts as well.
        asked.append(url.toString());
        return accessible;
    }
    bool isPDF(const QUrl&) const override { return pdf; }
    std::optional<IncludedDocument> read(const QUrl&) const override { return document; }
};

IncludedDocument textDocument(const QString& text)
{
    IncludedDocument document;
    document.text = text;
    return document;
}

const QString Directive = QStringLiteral("{{include: https://example.org/part.fountain}}");

} // namespace

// The parser reads includes only through the resolver it holds; what the resolver answers
// decides between the included elements, one PDF element, an error message and nothing.
TEST(IncludeResolverTest, TheParserReadsIncludesThroughItsResolver)
{
    struct Case {
        const char* name;
        bool hasResolver;
        bool accessible;
        bool pdf;
        std::optional<IncludedDocument> document;
        QList<ElementType> types; // of the elements, the directive last
        std::optional<QString> errorMessage;
    };
    const QString unreadable = QStringLiteral("Unable to read file at: https://example.org/part.fountain");
    const Case cases[] = {
        { "text", true, true, false, textDocument(QStringLiteral("Included line.")),
            { ElementType::action, ElementType::directive }, std::nullopt },
        { "pdf", true, true, true, std::nullopt, { ElementType::pdf, ElementType::directive }, std::nullopt },
        { "unreadable", true, true, false, std::nullopt, { ElementType::directive }, unreadable },
        { "document without text", true, true, false, IncludedDocument(), { ElementType::directive },
            unreadable },
        { "inaccessible", true, false, false, textDocument(QStringLiteral("Never read.")),
            { ElementType::directive }, std::nullopt },
        { "no resolver", false, true, false, std::nullopt, { ElementType::directive }, std::nullopt },
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure inside the loop, which would otherwise look alike
        // for every row.
        SCOPED_TRACE(c.name);
        const auto resolver = std::make_shared<MemoryResolver>();
        resolver->accessible = c.accessible;
        resolver->pdf = c.pdf;
        // The inaccessible case is given a text too: if the parser read it in spite of the
        // refusal, an extra action element would show up.
        resolver->document = c.document;

        FountainParser parser;
        parser.includeResolver = c.hasResolver ? resolver : nullptr;
        AttributedString text(Directive);
        const ElementList elements = parser.parse(text);

        QList<ElementType> types;
        for (const ElementPtr& element : elements)
            types.append(element->type);
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(parser.errorMessage, c.errorMessage);
        // Holds in every row, even without a resolver: the directive alone sets it, not a
        // successful include.
        EXPECT_TRUE(parser.hasIncludes);
        // Without a resolver the object made above is never handed to the parser, so its log stays
        // empty.
        EXPECT_EQ(resolver->asked.size(), c.hasResolver ? 1 : 0);
        // Whatever was included stands at the directive.
        for (const ElementPtr& element : elements)
            EXPECT_EQ(element->range, elements.last()->range);
    }
}

TEST(IncludeResolverTest, AParserStartsWithTheInstalledResolverAndKeepsIt)
{
    // The installed resolver is shared by the whole process, so it is kept here to be put back for
    // other tests.
    const std::shared_ptr<const IncludeResolver> previous = IncludeResolver::installed();
    const auto installed = std::make_shared<MemoryResolver>();
    installed->document = textDocument(QStringLiteral("From the installed resolver."));
    IncludeResolver::install(installed);
    FountainParser parser;
    // The parser is built between the two install calls. Putting the old resolver back before
    // parsing shows that the parser took its resolver when it was constructed and doesn't look it
    // up again.
    IncludeResolver::install(previous);

    AttributedString text(Directive);
    const ElementList elements = parser.parse(text);
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements.first()->text, QStringLiteral("From the installed resolver."));
}
