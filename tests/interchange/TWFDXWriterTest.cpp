/*
 * Checks the FDX that TWFDXWriter produces by parsing the written bytes back into a node tree and
 * comparing that tree, so serialization and escaping are exercised along with the node building.
 * The helpers flatten the tree into short strings such as "Action+Yes:a", which lets a whole body
 * be compared as one list. Static functions of the writer, such as the type mapping and the run
 * splitter, are also called directly, without a document. Documents are mostly assembled from
 * hand-made elements to isolate the writer from the parser; two tests start from Fountain text
 * instead.
 */
#include "InterchangeTestSupport.h"

#include "Parsers/Element.h"
#include "Parsers/Screenplay.h"
#include "interchange/TWFDXWriter.h"

#include <gtest/gtest.h>

using namespace tw;

using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

namespace {

// Goes through bytes rather than looking at the writer's own nodes, so whatever the serializer
// loses or the XML reader rejects shows up here. The result can be null, which is why several
// tests assert on the root before using it.
XMLNodePtr writtenTree(const std::shared_ptr<const ParsedDocument>& document)
{
    TWFDXWriter writer(document);
    writer.constructDocument();
    return readXMLTree(writer.fdxData());
}

// Returns the first child of that name, or null if there is none. A null node is accepted and
// gives null again, so lookups can be nested without a check at each level; dereferencing the
// final result still needs the element to exist.
XMLNodePtr child(const XMLNodePtr& node, const QString& name)
{
    const QList<XMLNodePtr> found = node ? node->elementsNamed(name) : QList<XMLNodePtr>();
    return found.isEmpty() ? nullptr : found.first();
}

// Each node of a run list as "Text:chars", "Text[Style]:chars" or "Note:chars".
QStringList describeRuns(const QList<XMLNodePtr>& nodes)
{
    QStringList described;
    for (const XMLNodePtr& node : nodes) {
        if (node->name() == u"ScriptNote") {
            described << QStringLiteral("Note:") + node->stringValue();
        } else if (node->hasAttribute(QStringLiteral("Style"))) {
            // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the
            // style or the text is not substituted again.
            described << QStringLiteral("Text[%1]:%2")
                             .arg(node->attribute(QStringLiteral("Style")), node->stringValue());
        } else {
            described << QStringLiteral("Text:") + node->stringValue();
        }
    }
    return described;
}

// The body paragraphs as "Type" (with "+page" for StartsNewPage) and their text.
QStringList describeBody(const XMLNodePtr& root)
{
    QStringList described;
    // The root must have a Content element, because the lookup result is dereferenced at once.
    // Children of Content with other names than Paragraph are left out.
    for (const XMLNodePtr& paragraph :
        child(root, QStringLiteral("Content"))->elementsNamed(QStringLiteral("Paragraph"))) {
        QString entry = paragraph->attribute(QStringLiteral("Type"));
        // The attribute's value is part of the entry, so a wrong value fails as well as a missing
        // mark: "Yes" gives "Action+Yes:a", no attribute gives "Action:a".
        if (paragraph->hasAttribute(QStringLiteral("StartsNewPage")))
            entry += QStringLiteral("+") + paragraph->attribute(QStringLiteral("StartsNewPage"));
        described << entry + u':' + paragraph->stringValue();
    }
    return described;
}

} // namespace

TEST(TWFDXWriterTest, EmptyScreenplayStillWritesTitlePageHeaderAndWindowState)
{
    const XMLNodePtr root = writtenTree(documentWith({}));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), u"FinalDraft");
    EXPECT_EQ(root->attribute(QStringLiteral("DocumentType")), u"Script");
    EXPECT_EQ(root->attribute(QStringLiteral("Template")), u"No");
    EXPECT_EQ(root->attribute(QStringLiteral("Version")), u"2");

    QStringList order;
    for (const XMLNodePtr& node : root->children())
        order << node->name();
    // Compared as an ordered list, so moving a section fails the test even when its content is
    // unchanged.
    EXPECT_EQ(order, QStringList({ u"Content"_s, u"TitlePage"_s, u"HeaderAndFooter"_s, u"WindowState"_s }));
    EXPECT_TRUE(child(root, QStringLiteral("Content"))->children().isEmpty());

    const XMLNodePtr titleContent
        = child(child(root, QStringLiteral("TitlePage")), QStringLiteral("Content"));
    ASSERT_TRUE(titleContent);
    const QList<XMLNodePtr> lines = titleContent->elementsNamed(QStringLiteral("Paragraph"));
    ASSERT_EQ(lines.size(), 50);
    // Index 15 is the title's place in the fixed grid; with no title in the document the writer
    // puts "Untitled" there instead of leaving the line blank.
    EXPECT_EQ(lines.at(15)->stringValue(), u"Untitled");
    // Blank lines are held to the same shape as filled ones: a single attribute on the paragraph
    // and one Text child without a Style.
    for (const XMLNodePtr& line : lines) {
        EXPECT_EQ(line->attributes().size(), 1);
        EXPECT_EQ(line->elementsNamed(QStringLiteral("Text")).size(), 1);
        EXPECT_FALSE(
            line->elementsNamed(QStringLiteral("Text")).first()->hasAttribute(QStringLiteral("Style")));
    }

    const XMLNodePtr headerAndFooter = child(root, QStringLiteral("HeaderAndFooter"));
    // The attributes are compared as a list of pairs, so their order counts too, here alphabetical
    // by name.
    EXPECT_EQ(headerAndFooter->attributes(),
        (QList<QPair<QString, QString>> { { u"FooterFirstPage"_s, u"Yes"_s }, { u"FooterVisible"_s, u"No"_s },
            { u"HeaderFirstPage"_s, u"No"_s }, { u"HeaderVisible"_s, u"Yes"_s },
            { u"StartingPage"_s, u"1"_s } }));
    const XMLNodePtr header
        = child(child(headerAndFooter, QStringLiteral("Header")), QStringLiteral("Paragraph"));
    // Each header node is reduced to its Type if it has one, otherwise to its text. TabStops has
    // neither, as the types sit on its TabStop children, so it reads "TabStops=".
    QStringList headerParts;
    for (const XMLNodePtr& node : header->children())
        headerParts << node->name() + u'='
                + (node->hasAttribute(QStringLiteral("Type")) ? node->attribute(QStringLiteral("Type"))
                                                              : node->stringValue());
    EXPECT_EQ(headerParts,
        QStringList({ u"Text= "_s, u"DynamicLabel=Last Revised"_s, u"Text= "_s, u"DynamicLabel=Page #"_s,
            u"Text=."_s, u"TabStops="_s }));
    const QList<XMLNodePtr> stops
        = child(header, QStringLiteral("TabStops"))->elementsNamed(QStringLiteral("TabStop"));
    ASSERT_EQ(stops.size(), 2);
    EXPECT_EQ(stops.at(0)->attribute(QStringLiteral("Position")), u"4.50");
    EXPECT_EQ(stops.at(0)->attribute(QStringLiteral("Type")), u"Center");
    EXPECT_EQ(stops.at(1)->attribute(QStringLiteral("Position")), u"7.25");
    EXPECT_EQ(stops.at(1)->attribute(QStringLiteral("Type")), u"Right");
    // A lone space has to survive both writing and reading; a reader or writer that trimmed
    // whitespace would give an empty string here.
    EXPECT_EQ(
        child(child(headerAndFooter, QStringLiteral("Footer")), QStringLiteral("Paragraph"))->stringValue(),
        u" ");

    const XMLNodePtr windowState = child(root, QStringLiteral("WindowState"));
    EXPECT_EQ(windowState->attributes(),
        (QList<QPair<QString, QString>> { { u"Height"_s, u"1028"_s }, { u"Left"_s, u"2"_s },
            { u"Mode"_s, u"Normal"_s }, { u"Top"_s, u"46"_s }, { u"Width"_s, u"634"_s } }));
}

// Looks at the raw bytes because the declaration is not visible in the parsed tree. It also calls
// fdxData() without constructDocument() and still expects a root element, so the explicit call is
// not a precondition for getting output.
TEST(TWFDXWriterTest, DeclarationNamesUTF8AndIsNotStandalone)
{
    TWFDXWriter writer(documentWith({}));
    const QByteArray data = writer.fdxData();
    EXPECT_TRUE(data.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<FinalDraft"))
        << data.left(120).constData();
}

TEST(TWFDXWriterTest, EveryElementKindMapsToItsParagraphType)
{
    // An absent value and an empty string mean different things: std::nullopt means the element
    // gets no paragraph at all, while an empty string means a paragraph is written with Type="".
    const QList<QPair<ElementType, std::optional<QString>>> cases = {
        { ElementType::action, u"Action"_s },
        { ElementType::centered, u"Action"_s },
        { ElementType::sceneHeader, u"Scene Heading"_s },
        { ElementType::transition, u"Transition"_s },
        { ElementType::characterCue, u"Character"_s },
        { ElementType::dualDialogueCharacterCue, u"Character"_s },
        { ElementType::dialogue, u"Dialogue"_s },
        { ElementType::lyric, u"Dialogue"_s },
        { ElementType::parenthetical, u"Parenthetical"_s },
        { ElementType::sectionHeader, std::nullopt },
        { ElementType::synopsis, std::nullopt },
        { ElementType::paragraphBreak, std::nullopt },
        { ElementType::lineBreak, std::nullopt },
        { ElementType::pageBreak, std::nullopt },
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(TWFDXWriter::paragraphTypeForElementType(type), expected)
            << qPrintable(elementTypeRawValue(type));

    // Every remaining kind is written with an empty Type.
    int emptyTyped = 0;
    // Walks the enum by number, which relies on its values running from 0 to elementTypeCount - 1
    // without gaps.
    for (int i = 0; i < elementTypeCount; ++i) {
        const auto type = static_cast<ElementType>(i);
        if (std::any_of(cases.cbegin(), cases.cend(), [&](const auto& entry) { return entry.first == type; }))
            continue;
        const std::optional<QString> written = TWFDXWriter::paragraphTypeForElementType(type);
        ASSERT_TRUE(written.has_value()) << qPrintable(elementTypeRawValue(type));
        EXPECT_TRUE(written->isEmpty()) << qPrintable(elementTypeRawValue(type));
        ++emptyTyped;
    }
    // With the 14 kinds listed above this fixes the total at 30. A newly added kind fails here, or
    // at the has_value() check, until someone decides how it is exported.
    EXPECT_EQ(emptyTyped, 16);

    // Follows one such kind through to the file. hasAttribute() is checked separately so that an
    // empty Type can be told from a missing one.
    const XMLNodePtr root = writtenTree(documentWith({ element(ElementType::note, u"[[x]]"_s) }));
    const XMLNodePtr paragraph = child(child(root, QStringLiteral("Content")), QStringLiteral("Paragraph"));
    ASSERT_TRUE(paragraph);
    EXPECT_TRUE(paragraph->hasAttribute(QStringLiteral("Type")));
    EXPECT_EQ(paragraph->attribute(QStringLiteral("Type")), u"");
}

TEST(TWFDXWriterTest, PageBreakMarksOnlyTheNextWrittenParagraph)
{
    const ElementPtr pageBreak = element(ElementType::pageBreak, u"==="_s);
    struct Case {
        const char* name;
        ElementList elements;
        QStringList expected;
    };
    // A page break writes no paragraph; it leaves a mark that the next written paragraph takes and
    // clears. In the second case two breaks set the same mark, "a" takes it and "b" gets none. In
    // the third, the section, synopsis and paragraph break write nothing, so the mark waits for
    // the scene heading.
    const QList<Case> cases = {
        { "trailing break writes nothing", { element(ElementType::action, u"a"_s), pageBreak },
            { u"Action:a"_s } },
        { "two breaks in a row mark one paragraph",
            { pageBreak, pageBreak, element(ElementType::action, u"a"_s),
                element(ElementType::action, u"b"_s) },
            { u"Action+Yes:a"_s, u"Action:b"_s } },
        { "skipped kinds keep the mark",
            { element(ElementType::action, u"a"_s), pageBreak, element(ElementType::sectionHeader, u"# S"_s),
                element(ElementType::synopsis, u"= s"_s), element(ElementType::paragraphBreak, u" "_s),
                element(ElementType::sceneHeader, u"INT. X"_s) },
            { u"Action:a"_s, u"Scene Heading+Yes:INT. X"_s } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(describeBody(writtenTree(documentWith(c.elements))), c.expected) << c.name;
}

TEST(TWFDXWriterTest, EmphasisAndNotesBecomeStyledRunsAndScriptNotes)
{
    struct Case {
        QString text;
        QStringList expected;
    };
    // Emphasis is split before notes are looked for, which explains the odder rows. "[[a *big*
    // note]]" is cut at the asterisks, so no single run holds both brackets and they stay as text,
    // whereas in "**x [[n]] y**" the note lies within one bold run. Emphasis left open runs to the
    // end with its marker dropped. A backslash is kept and does not stop the asterisk after it
    // from opening italics. An empty note produces no node. Combined styles are named in the order
    // Bold, Italic, Underline.
    const QList<Case> cases = {
        { u"INT. HOUSE - DAY"_s, { u"Text:INT. HOUSE - DAY"_s } },
        { u"I **really** mean it"_s, { u"Text:I "_s, u"Text[Bold]:really"_s, u"Text: mean it"_s } },
        { u"***loud***"_s, { u"Text[Bold+Italic]:loud"_s } },
        { u"_**both**_"_s, { u"Text[Bold+Underline]:both"_s } },
        { u"**_*all*_**"_s, { u"Text[Bold+Italic+Underline]:all"_s } },
        { u"open *to the end"_s, { u"Text:open "_s, u"Text[Italic]:to the end"_s } },
        { u"a \\*b*"_s, { u"Text:a \\"_s, u"Text[Italic]:b"_s } },
        { u"Before [[a note]] after"_s, { u"Text:Before "_s, u"Note:a note"_s, u"Text: after"_s } },
        { u"**x [[n]] y**"_s, { u"Text[Bold]:x "_s, u"Note:n"_s, u"Text[Bold]: y"_s } },
        { u"Wait ]] and [[ b"_s, { u"Text:Wait ]] and "_s, u"Text:[[ b"_s } },
        { u"[[]]"_s, {} },
        { u"[[a *big* note]]"_s, { u"Text:[[a "_s, u"Text[Italic]:big"_s, u"Text: note]]"_s } },
        { u"  spaced\nlines  "_s, { u"Text:  spaced\nlines  "_s } },
    };
    for (const Case& c : cases) {
        // The range spans the whole string, so the markers themselves reach the splitter.
        const Element source(ElementType::action, c.text, Range(0, c.text.size()));
        EXPECT_EQ(describeRuns(TWFDXWriter::textNodesForElement(source)), c.expected) << qPrintable(c.text);
    }
}

// An unclosed "[[" after a "]]" used to drop the rest of the run; the text is kept now.
TEST(TWFDXWriterTest, UnclosedNoteBracketKeepsItsText)
{
    const QString text = QStringLiteral("a ]] b [[open");
    const Element source(ElementType::action, text, Range(0, text.size()));
    EXPECT_EQ(describeRuns(TWFDXWriter::textNodesForElement(source)),
        QStringList({ u"Text:a ]] b "_s, u"Text:[[open"_s }));
}

TEST(TWFDXWriterTest, WritesTheCharactersTheParserShows)
{
    // Uses the real parser, since the forcing marks ".", "!" and "> <" are removed through the
    // ranges it sets. The blank lines between the elements must add no paragraphs.
    auto screenplay = std::make_shared<Screenplay>(
        AttributedString(QStringLiteral(".THE HALLWAY\n\n!LOUD NOISE\n\n> THE END <\n")), QUrl());
    EXPECT_EQ(describeBody(writtenTree(screenplay)),
        QStringList({ u"Scene Heading:THE HALLWAY"_s, u"Action:LOUD NOISE"_s, u"Action:THE END"_s }));
}

TEST(TWFDXWriterTest, TitlePageFollowsTheFixedGrid)
{
    // Gives each title page line as "Alignment|text", from a document that has no body elements.
    auto linesOf = [](const QMap<QString, QStringList>& titlePage) {
        auto document = std::make_shared<ParsedDocument>();
        document->titlePage = titlePage;
        const XMLNodePtr root = writtenTree(document);
        QStringList lines;
        for (const XMLNodePtr& paragraph :
            child(child(root, QStringLiteral("TitlePage")), QStringLiteral("Content"))
                ->elementsNamed(QStringLiteral("Paragraph")))
            lines << paragraph->attribute(QStringLiteral("Alignment")) + u'|' + paragraph->stringValue();
        return lines;
    };
    auto blank = QStringLiteral("Center|");

    const QStringList full = linesOf({ { u"title"_s, { u"The Film"_s } },
        { u"credit"_s, { u"Written by"_s } }, { u"author"_s, { u"A. Writer"_s } },
        { u"source"_s, { u"Story"_s } }, { u"contact"_s, { u"Agent"_s } },
        { u"draft date"_s, { u"1 May"_s } }, { u"copyright"_s, { u"(c) Me"_s } } });
    ASSERT_EQ(full.size(), 50);
    QStringList expected;
    for (int i = 0; i < 15; ++i)
        expected << blank;
    expected << u"Center|The Film"_s << blank << blank << blank << u"Center|Written by"_s << blank
             << u"Center|A. Writer"_s << blank << blank << blank << blank << u"Center|Story"_s;
    for (int i = 0; i < 15; ++i)
        expected << blank;
    expected << u"Left|Agent"_s << blank << blank << u"Right|1 May"_s << blank << blank << blank
             << u"Center|(c) Me"_s;
    EXPECT_EQ(full, expected);

    // An author without a credit gets the default "by" on the credit line.
    const QStringList noCredit = linesOf({ { u"title"_s, { u"T"_s } }, { u"author"_s, { u"A"_s } } });
    EXPECT_EQ(noCredit.at(19), u"Center|by");
    EXPECT_EQ(noCredit.at(21), u"Center|A");

    // Only the "author" key fills these lines; "authors" neither prints a name nor brings in the
    // default credit.
    const QStringList authorsOnly = linesOf({ { u"title"_s, { u"T"_s } }, { u"authors"_s, { u"A"_s } } });
    EXPECT_EQ(authorsOnly.at(19), blank);
    EXPECT_EQ(authorsOnly.at(21), blank);

    // Several values of one key share a single paragraph, joined by a newline, so a longer title
    // does not push the grid down.
    const QStringList twoLineTitle = linesOf({ { u"title"_s, { u"Line one"_s, u"Line two"_s } } });
    EXPECT_EQ(twoLineTitle.at(15), u"Center|Line one\nLine two");
}

// Characters that XML 1.0 cannot carry used to make the output unreadable; they are dropped.
TEST(TWFDXWriterTest, ControlCharactersAreDroppedSoTheOutputStaysWellFormed)
{
    // Mixes characters to drop with ones to keep. The tab is allowed in XML, and the emoji is a
    // valid surrogate pair, while the lone 0xD800 is followed by a space and so pairs with
    // nothing. Filtering by single code units would wrongly lose the emoji.
    const QString text = QStringLiteral("Bell\x07 tab\t vt\x0B ff\x0C nul") + QChar(0)
        + QStringLiteral(" end") + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral(" \U0001F600");
    auto document = documentWith({ element(ElementType::action, text) });
    document->titlePage.insert(QStringLiteral("title"), { QStringLiteral("Ti\x01tle") });
    TWFDXWriter writer(document);
    const QByteArray data = writer.fdxData();
    QByteArray errors;
    EXPECT_TRUE(isWellFormedXML(data, &errors)) << errors.constData();

    const XMLNodePtr root = readXMLTree(data);
    ASSERT_TRUE(root);
    // Dropped characters leave no replacement behind: "Bell\x07 tab" becomes "Bell tab", with just
    // the space that was already there.
    EXPECT_EQ(child(root, QStringLiteral("Content"))->stringValue(),
        QStringLiteral("Bell tab\t vt ff nul end \U0001F600"));
    EXPECT_TRUE(child(root, QStringLiteral("TitlePage"))->stringValue().contains(QStringLiteral("Title")));
}

TEST(TWFDXWriterTest, ScreenplayFixtureIsWellFormed)
{
    // The static shortcut takes Fountain text straight to bytes, so parsing and writing are
    // covered together on a longer script.
    const QByteArray data
        = TWFDXWriter::fdxDataForFountainText(readFixture(QStringLiteral("roundtrip.fountain")));
    QByteArray errors;
    EXPECT_TRUE(isWellFormedXML(data, &errors)) << errors.constData();
    const XMLNodePtr root = readXMLTree(data);
    ASSERT_TRUE(root);
    EXPECT_EQ(describeBody(root).first(), u"Scene Heading:INT. KEEPER'S COTTAGE - NIGHT");
}

// A second construction must start from an empty tree; if it appended to the first, the paragraph
// would appear twice and the bytes would differ.
TEST(TWFDXWriterTest, ConstructingAgainReplacesTheDocument)
{
    TWFDXWriter writer(documentWith({ element(ElementType::action, u"a"_s) }));
    writer.constructDocument();
    const QByteArray first = writer.fdxData();
    writer.constructDocument();
    EXPECT_EQ(writer.fdxData(), first);
}
