/*
 * Compares parses that reuse kept pieces, or share the reading among threads, with a plain
 * FountainParser run over the same text. Elements and title page are turned into strings and the
 * strings compared, so a difference in a dumped field shows up as a readable mismatch. Data goes
 * in a circle: a parse reads from the cache and fills a batch, and adopting that batch makes it
 * available to the next parse. Named edits, random edits, whole documents, background screenplay
 * builds and sifted reads take this route or a variant of it. Further tests look at which element
 * objects two parses share and at the offsets where a text may be cut.
 */
#include "Parsers/FountainParseCache.h"
#include "Parsers/ElementDump.h"
#include "Parsers/FountainParser.h"
#include "Parsers/ParsedDocument.h"
#include "Parsers/Screenplay.h"
#include "Parsers/ScreenplayBuilderOperation.h"
#include "documents/TemplateController.h"
#include "pagination/Paginator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUrl>

#include <functional>
#include <memory>
#include <ostream>
#include <random>

using namespace tw;
using namespace Qt::StringLiterals;

// A parse that takes unchanged paragraphs from the document's earlier parses must give exactly
// what a parse from nothing gives: every element with every field, and the title page.

namespace {

// Puts the title page into the same string as the elements, so one comparison covers both. The
// range is included because an edit can move the end of the title page while its entries stay
// equal.
QString titlePageDump(const FountainParser& parser)
{
    QString out
        = u"title page {%1,%2}\n"_s.arg(parser.titlePageRange.location).arg(parser.titlePageRange.length);
    for (auto entry = parser.titlePage.cbegin(); entry != parser.titlePage.cend(); ++entry)
        out += entry.key() + u": "_s + entry.value().join(u" | "_s) + u'\n';
    return out;
}

QString parsedFromNothing(const QString& text)
{
    FountainParser parser;
    const ElementList elements = parser.parse(AttributedString(text));
    return titlePageDump(parser) + ElementDump::dumpElements(elements);
}

// Parses `text` with what `cache` keeps, then keeps this parse's pieces for the next.
QString parsedReusing(FountainParseCache& cache, const QString& text)
{
    // parse() fills `made` and leaves the cache's contents to adopt(), which takes the batch over
    // in a second step. The order matters: without adopt() the next call would find the pieces of
    // an older text, or none.
    FountainParser parser;
    FountainParseCache::Batch made;
    const ElementList elements = cache.parse(parser, AttributedString(text), &made);
    cache.adopt(std::move(made));
    return titlePageDump(parser) + ElementDump::dumpElements(elements);
}

// What parsedReusing() does, giving the elements themselves.
ElementList elementsReusing(FountainParseCache& cache, const QString& text)
{
    FountainParser parser;
    FountainParseCache::Batch made;
    ElementList elements = cache.parse(parser, AttributedString(text), &made);
    cache.adopt(std::move(made));
    return elements;
}

// Parses `text` with what `cache` keeps, keeping nothing of this parse.
QString parsedLeavingTheCache(const FountainParseCache& cache, const QString& text)
{
    FountainParser parser;
    // The null batch means that no pieces are collected. The cache is const here, so a later call
    // on it starts from the same kept pieces as this one.
    const ElementList elements = cache.parse(parser, AttributedString(text), nullptr);
    return titlePageDump(parser) + ElementDump::dumpElements(elements);
}

// A read of `text` with nothing kept whose pieces are shared among threads however short
// the text: every part holds a few pieces at most.
QString parsedOnThreads(const QString& text)
{
    FountainParser parser;
    const ElementList elements = FountainParseCache::parseOnce(parser, AttributedString(text), 1);
    return titlePageDump(parser) + ElementDump::dumpElements(elements);
}

// The edits look for pieces of this text by their first occurrence, so rewording it can break them
// or move them elsewhere. "\nELI" finds the first of Eli's two speeches and "ELI ^" the second.
// The text mixes what makes paragraphs depend on each other: a title page, dual cues, a comment
// over two lines, numbered scenes, and lyrics.
const QString script = uR"(Title: The Lamp
Credit: written by
Author: A. Nobody

# Act One

= The keeper waits.

INT. LIGHTHOUSE - NIGHT #1#

Rain on the glass. [[check the rain]]

MARA
(quietly)
It is late.

JONAS ^
It always is.

/* an old scene
kept for later */

EXT. PIER - DAWN #2#

@mcKAY
Morning.

> CUT TO:

.FLASHBACK

~Sing it low
~Sing it slow

ELI
Nothing.

ELI ^
Nothing at all.

>THE END<

===

Last line.
)"_s;

struct Edit {
    const char* name;
    std::function<void(QString&)> change;
};

// A failed ASSERT returns from this helper alone, which is also why it must return void. The
// calling test then goes on with the text unedited, but it is already marked as failed and the
// message names the missing anchor.
void insertAfter(QString& text, const QString& anchor, const QString& inserted)
{
    const qsizetype at = text.indexOf(anchor);
    ASSERT_GE(at, 0) << anchor.toStdString();
    text.insert(at + anchor.size(), inserted);
}

void insertBefore(QString& text, const QString& anchor, const QString& inserted)
{
    const qsizetype at = text.indexOf(anchor);
    ASSERT_GE(at, 0) << anchor.toStdString();
    text.insert(at, inserted);
}

// Removes `from` itself and stops just before `to`, which is searched for from the start of `from`
// onwards. From "\n\nJONAS" to "JONAS" therefore takes out two line feeds and keeps the name,
// joining the cue to the paragraph above.
void removeBetween(QString& text, const QString& from, const QString& to)
{
    const qsizetype start = text.indexOf(from);
    const qsizetype end = text.indexOf(to, start);
    ASSERT_GE(start, 0);
    ASSERT_GT(end, start);
    text.remove(start, end - start);
}

const Edit edits[] = {
    { "TypingALetter", [](QString& text) { insertAfter(text, u"Rain on the"_s, u"k"_s); } },
    { "ReturnInADialogue", [](QString& text) { insertAfter(text, u"It is"_s, u"\n"_s); } },
    { "ReturnTwiceSplitsASpeech", [](QString& text) { insertAfter(text, u"(quietly)"_s, u"\n\n"_s); } },
    { "ReturnTwiceAfterACue", [](QString& text) { insertAfter(text, u"\nELI"_s, u"\n\n"_s); } },
    { "PastingParagraphs",
        [](QString& text) { insertBefore(text, u"ELI\n"_s, text.mid(text.indexOf(u"MARA"_s), 80)); } },
    { "DeletingAcrossParagraphs", [](QString& text) { removeBetween(text, u"glass."_s, u"late."_s); } },
    { "DeletingAParagraphBreak", [](QString& text) { removeBetween(text, u"\n\nJONAS"_s, u"JONAS"_s); } },
    { "OpeningACommentOverParagraphs", [](QString& text) { insertBefore(text, u"MARA\n"_s, u"/*"_s); } },
    { "OpeningACommentThatNeverCloses", [](QString& text) { insertBefore(text, u"> CUT TO:"_s, u"/* "_s); } },
    { "ClosingACommentEarly", [](QString& text) { insertAfter(text, u"/* an old scene"_s, u"*/"_s); } },
    { "UnclosingAComment", [](QString& text) { text.remove(text.indexOf(u"later */"_s) + 6, 2); } },
    { "ACommentAloneBetweenParagraphs",
        [](QString& text) { insertBefore(text, u"EXT. PIER"_s, u"/* x */\n\n/* y */\n\n"_s); } },
    { "ACommentRightAfterTheTitlePage",
        [](QString& text) { insertBefore(text, u"# Act One"_s, u"/* x */\n\n\n"_s); } },
    { "AnEmptyComment", [](QString& text) { insertBefore(text, u"ELI\n"_s, u"/**/\n\n"_s); } },
    { "OpeningANoteOverParagraphs",
        [](QString& text) { insertAfter(text, u"Rain on the glass."_s, u" [["_s); } },
    { "ClosingANoteInALaterParagraph",
        [](QString& text) {
            insertAfter(text, u"Rain on the glass."_s, u" [["_s);
            insertAfter(text, u"It is late."_s, u"]]"_s);
        } },
    { "ADirectiveOverParagraphs",
        [](QString& text) {
            insertAfter(text, u"Rain on the glass."_s, u" {{note:"_s);
            insertAfter(text, u"It is late."_s, u"}}"_s);
        } },
    { "ClosingADirectiveInAComment",
        [](QString& text) {
            // The opening braces stand in an action paragraph and the closing ones inside the old
            // scene's comment, so the result depends on which of the two constructs the parser
            // lets win.
            insertAfter(text, u"Rain on the glass."_s, u" {{"_s);
            insertAfter(text, u"kept for later"_s, u" }}"_s);
        } },
    { "ADirectiveEndingTheTitlePage",
        [](QString& text) { insertAfter(text, u"A. Nobody\n"_s, u"{{x: y}}"_s); } },
    { "ADirectiveBetweenParagraphs",
        [](QString& text) { insertBefore(text, u"EXT. PIER"_s, u"{{pagenumber: 7}}\n\n"_s); } },
    { "EditingTheTitlePage", [](QString& text) { insertAfter(text, u"The Lamp"_s, u" Again"_s); } },
    { "ContinuingATitlePageKey",
        [](QString& text) { insertAfter(text, u"A. Nobody"_s, u"\n\tand B. Body"_s); } },
    { "BreakingTheTitlePage", [](QString& text) { text.remove(0, 6); } },
    { "JoiningTheTitlePageToTheText",
        [](QString& text) { text.remove(text.indexOf(u"Nobody\n\n"_s) + 7, 1); } },
    { "ABlankLineBeforeTheTitlePage", [](QString& text) { text.prepend(u"\n\n"_s); } },
    { "ACommentBeforeTheTitlePage", [](QString& text) { text.prepend(u"/* note */\n\n"_s); } },
    { "AnExtraLineFeedAfterTheTitlePage",
        [](QString& text) { insertAfter(text, u"A. Nobody\n"_s, u"\n"_s); } },
    { "AddingDualDialogue", [](QString& text) { insertAfter(text, u"\nMARA"_s, u" ^"_s); } },
    { "RemovingDualDialogue", [](QString& text) { text.remove(text.indexOf(u"JONAS ^"_s) + 5, 2); } },
    { "ActionBetweenDualCues", [](QString& text) { insertBefore(text, u"ELI ^"_s, u"He waits.\n\n"_s); } },
    { "ChangingASceneNumber", [](QString& text) { text.replace(u"#2#"_s, u"#2A#"_s); } },
    { "AddingASection", [](QString& text) { insertBefore(text, u"EXT. PIER"_s, u"## Act Two\n\n"_s); } },
    { "ForcingAScene", [](QString& text) { insertBefore(text, u"Last line."_s, u"."_s); } },
    { "TurningActionIntoACue", [](QString& text) { text.replace(u"Last line."_s, u"LAST\nline."_s); } },
    { "AddingAnInclude",
        [](QString& text) { insertBefore(text, u"ELI\n"_s, u"{{include: other.fountain}}\n\n"_s); } },
    { "AddingAnImage", [](QString& text) { insertBefore(text, u"ELI\n"_s, u"![a](b.png)\n\n"_s); } },
    { "AddingALinkReference", [](QString& text) { text += u"\n[home]: https://example.org\n"_s; } },
    { "ManyBlankLines", [](QString& text) { insertBefore(text, u"ELI\n"_s, u"\n\n\n\n\n"_s); } },
    { "WindowsLineEnds", [](QString& text) { text.replace(u"\n\nEXT."_s, u"\r\n\r\nEXT."_s); } },
    { "TypingACarriageReturn", [](QString& text) { insertAfter(text, u"It is"_s, u"\r"_s); } },
    { "TypingAControlCharacter", [](QString& text) { insertAfter(text, u"Rain on"_s, u"\x1b"_s); } },
    { "EmptyingTheText", [](QString& text) { text.clear(); } },
};

// GoogleTest finds this by argument-dependent lookup when it prints a test parameter. Without it a
// failing case would be shown as the raw bytes of the struct, so it has to stay in the namespace
// of Edit.
void PrintTo(const Edit& edit, std::ostream* out)
{
    *out << edit.name;
}

class ParseReuseEdit : public testing::TestWithParam<Edit> { };

TEST_P(ParseReuseEdit, GivesTheParseFromNothing)
{
    FountainParseCache cache;
    QString text = script;
    // The later parses share this one's elements before their edits and change none of them.
    FountainParser first;
    FountainParseCache::Batch made;
    // These elements stay alive to the end of the test, and their dump is taken before the edit.
    // Comparing the dump again at the end shows whether a later parse wrote into an element it
    // shares with this one.
    const ElementList earlier = cache.parse(first, AttributedString(text), &made);
    cache.adopt(std::move(made));
    const QString earlierDump = ElementDump::dumpElements(earlier);
    ASSERT_EQ(titlePageDump(first) + earlierDump, parsedFromNothing(text));
    GetParam().change(text);
    // Runs before the adopting parse so that both see the same cache, holding the pieces of the
    // unedited script. The other way round, this one would find the edited text's own pieces and
    // test much less.
    EXPECT_EQ(parsedLeavingTheCache(cache, text), parsedFromNothing(text));
    EXPECT_EQ(parsedReusing(cache, text), parsedFromNothing(text));
    EXPECT_EQ(parsedOnThreads(text), parsedFromNothing(text));
    // A new opening before pieces the edit made, which are kept now.
    text.replace(u"The Lamp"_s, u"The Lamps"_s);
    EXPECT_EQ(parsedReusing(cache, text), parsedFromNothing(text));
    // Back to the first text: every piece comes from a kept parse.
    EXPECT_EQ(parsedReusing(cache, script), parsedFromNothing(script));
    EXPECT_EQ(ElementDump::dumpElements(earlier), earlierDump);
}

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores and wants no duplicates, so new edits have to be named accordingly.
INSTANTIATE_TEST_SUITE_P(Edits, ParseReuseEdit, testing::ValuesIn(edits),
    [](const testing::TestParamInfo<Edit>& param) { return std::string(param.param.name); });

// Random edits of every Fountain and Markdown file the tests use, each parse reusing the one
// before; the inserts favour what changes how paragraphs are read.
TEST(ParseReuseRandomEdits, EveryStepGivesTheParseFromNothing)
{
    const QStringList inserts = { u"/*"_s, u"*/"_s, u"[["_s, u"]]"_s, u"^"_s, u"#"_s, u"="_s, u"\n\n"_s,
        u"\n"_s, u"a"_s, u"@"_s, u"."_s, u">"_s, u"<"_s, u"~"_s, u"!"_s, u"INT. "_s, u"Title: X\n"_s, u"\t"_s,
        u"{{"_s, u"}}"_s, u"{{pagenumber: 3}}"_s };
    QStringList files;
    QDirIterator found(QStringLiteral(TW_TEST_DATA_DIR), { u"*.fountain"_s, u"*.md"_s, u"*.markdown"_s },
        QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        files.append(found.next());
    // QDirIterator promises no order, so sorting makes the files run in the same sequence on
    // different machines. The check after it matters too: with no files the loop would pass
    // without testing anything.
    files.sort();
    ASSERT_FALSE(files.isEmpty());

    for (const QString& path : std::as_const(files)) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QString text = QString::fromUtf8(file.readAll());
        // The fixed seed is set anew for each file, so the edits of one file depend on its own
        // text and not on which files ran before it. A failing step can be repeated by running the
        // test again.
        std::mt19937 random(20261214u);
        FountainParseCache cache;
        // The same edits again, the pieces to read shared among threads each time.
        FountainParseCache threaded;
        threaded.setThreadedCharacters(1);
        ASSERT_EQ(parsedReusing(cache, text), parsedFromNothing(text)) << path.toStdString();
        ASSERT_EQ(parsedReusing(threaded, text), parsedFromNothing(text)) << path.toStdString();
        QString previousText = text;
        for (int step = 0; step < 40; ++step) {
            // Gives a number from 0 to bound - 1, and 0 for an empty bound instead of dividing by
            // zero. The bound is cast to 32 bits, so it has to stay below 2^32.
            const auto below = [&random](qsizetype bound) {
                return bound <= 0 ? qsizetype(0) : qsizetype(random() % std::uint32_t(bound));
            };
            // The + 1 lets the position be the end of the text, so that inserts can append there.
            const qsizetype at = below(text.size() + 1);
            QString edit;
            // Two of the four numbers fall to the default, so about half of the steps insert and a
            // quarter go to each kind of deletion.
            switch (below(4)) {
            case 0: {
                // One to three characters, cut down to what is left: with 100 characters and
                // position 99 at most one goes. At the very end the length is 0, and the step
                // parses an unchanged text.
                const qsizetype length = std::min<qsizetype>(1 + below(3), text.size() - at);
                edit = u"delete %1 at %2"_s.arg(length).arg(at);
                text.remove(at, length);
                break;
            }
            case 1: {
                // Takes the line feed along, so the rest of this line joins the next one. A last
                // line without a line feed is cut to the end of the text.
                const qsizetype lineEnd = text.indexOf(u'\n', at);
                const qsizetype end = lineEnd < 0 ? text.size() : lineEnd + 1;
                edit = u"delete line part %1..%2"_s.arg(at).arg(end);
                text.remove(at, end - at);
                break;
            }
            default: {
                const QString& inserted = inserts.at(below(inserts.size()));
                edit = u"insert %1 at %2"_s.arg(ElementDump::quoted(inserted)).arg(at);
                text.insert(at, inserted);
                break;
            }
            }
            SCOPED_TRACE((path + u": step "_s + QString::number(step) + u", "_s + edit).toStdString());
            const QString fromNothing = parsedFromNothing(text);
            // Parses the text before the edit once more to get hold of its elements, since the
            // string helpers give back dumps alone. The pieces of this parse are adopted, so the
            // parse of the edited text can share these very elements, and the dump comparison
            // below would show a write into them.
            const ElementList earlier = elementsReusing(cache, previousText);
            const QString earlierDump = ElementDump::dumpElements(earlier);
            ASSERT_EQ(parsedReusing(cache, text), fromNothing);
            ASSERT_EQ(parsedReusing(threaded, text), fromNothing);
            ASSERT_EQ(ElementDump::dumpElements(earlier), earlierDump);
            previousText = text;
        }
    }
}

// The document-level parse takes the same road when given a cache (directives included), and
// a parse that fell back to the whole text keeps nothing.
TEST(ParseReuseDocument, GivesTheDocumentOfAParseFromNothing)
{
    auto cache = std::make_shared<FountainParseCache>();
    for (const QString& text : { script, QString(script).replace(u"#2#"_s, u"#3#"_s),
             script + u"{{include: x.fountain}}\n"_s, script + u"\n![a](b.png)\n"_s }) {
        ParsedDocument reusing;
        reusing.parseCache = cache;
        reusing.parse(AttributedString(text));
        // The document leaves its pieces in parsedPieces and the caller hands them on, so the next
        // text in the loop is parsed against this one.
        cache->adopt(std::move(reusing.parsedPieces));
        FountainParser whole;
        const ElementList elements = whole.parse(AttributedString(text));
        EXPECT_EQ(ElementDump::dumpElements(reusing.elements), ElementDump::dumpElements(elements));
        EXPECT_EQ(reusing.titlePage, whole.titlePage);
        EXPECT_EQ(reusing.hasIncludes, whole.hasIncludes);
        EXPECT_EQ(reusing.errorMessage, whole.errorMessage);
    }
    // The last adopt() took the pieces of the text with the image, so an empty cache means that an
    // empty batch also clears what earlier texts had left there.
    EXPECT_TRUE(cache->isEmpty());
}

// A document's parse without reuse reads a long text on several threads, with the elements
// and title page of one parser's read.
TEST(ParseOnThreads, GivesTheDocumentOfOneRead)
{
    QString text = script;
    // Starts at the first scene heading, so the repeated part brings no second title page and no
    // further "Act One" into the long text.
    const QString body = script.mid(script.indexOf(u"INT. LIGHTHOUSE"_s));
    while (text.size() < 4 * FountainParseCache::ThreadedCharacters)
        text += u"\n\n"_s + body;
    ParsedDocument document;
    document.parse(AttributedString(text));
    FountainParser parser;
    const ElementList elements = parser.parse(AttributedString(text));
    EXPECT_EQ(ElementDump::dumpElements(document.elements), ElementDump::dumpElements(elements));
    EXPECT_EQ(document.titlePage, parser.titlePage);
}

// The completion lists' parse in the background reuses paragraphs in the same way.
TEST(ParseReuseScreenplay, GivesTheScreenplayOfAParseFromNothing)
{
    auto cache = std::make_shared<FountainParseCache>();
    for (const QString& text : { script, QString(script).replace(u"\nMARA"_s, u"\nMARA ^"_s), script }) {
        ScreenplayBuilderOperation operation(AttributedString(text), QUrl(), cache);
        operation.start();
        const Screenplay whole { AttributedString(text), QUrl() };
        ASSERT_TRUE(operation.screenplay());
        EXPECT_EQ(operation.screenplay()->description(), whole.description());
        EXPECT_EQ(ElementDump::dumpElements(operation.screenplay()->elements),
            ElementDump::dumpElements(whole.elements));
        // Nothing in this test calls adopt(), so the operation itself must have put its pieces
        // into the shared cache by the time start() returns.
        EXPECT_FALSE(cache->isEmpty());
    }
}

// Read a part at a time and sifted, a text gives the elements of a whole parse that the sieve
// accepts, every field but the item number, however small the parts and wherever they end.
TEST(ParseSifting, GivesTheSiftedElementsOfAWholeParse)
{
    const auto cuesAndHeadings = [](const Element& element) {
        return element.type == ElementType::characterCue
            || element.type == ElementType::dualDialogueCharacterCue
            || element.type == ElementType::sceneHeader;
    };
    const auto dumped = [](const ElementList& elements) {
        ElementList unnumbered;
        for (const ElementPtr& element : elements) {
            // Copies the element before clearing its number. The list holds shared pointers, so a
            // reset on the original would change the parser's result, which the test still
            // compares at further part sizes.
            auto copy = std::make_shared<Element>(*element);
            copy->itemNumber.reset();
            unnumbered.append(copy);
        }
        return ElementDump::dumpElements(unnumbered);
    };
    QStringList texts { script, QString(script).replace(u"\nMARA"_s, u"\nMARA ^"_s),
        // A dual cue right after a part's end, and speech that runs over several pieces.
        (u"INT. HALL - DAY\n\nANNA\nOne.\n\nBEN ^\nTwo.\n\nCARL\nThree.\n\nFour.\n\n"_s).repeated(40) };
    QDirIterator found(
        QStringLiteral(TW_TEST_DATA_DIR), { u"*.fountain"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        QFile file(found.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        texts.append(QString::fromUtf8(file.readAll()));
    }
    for (const QString& text : std::as_const(texts)) {
        FountainParser whole;
        ElementList expected;
        // The parser is a named object because its title page is needed further down, when each
        // sifted read is compared with it.
        for (const ElementPtr& element : whole.parse(AttributedString(text))) {
            if (cuesAndHeadings(*element))
                expected.append(element);
        }
        // The sizes go from one extreme to the other: 1 asks for the smallest parts possible,
        // while 1 << 20, or 1048576, is far beyond the length of the script above and so leaves it
        // in one part.
        for (const qsizetype part : { qsizetype(1), qsizetype(60), qsizetype(700), qsizetype(1) << 20 }) {
            FountainParser parser;
            const ElementList sifted
                = FountainParseCache::parseSifting(parser, AttributedString(text), cuesAndHeadings, part);
            EXPECT_EQ(dumped(sifted), dumped(expected)) << part << " " << text.left(60).toStdString();
            EXPECT_EQ(titlePageDump(parser), titlePageDump(whole)) << part;
        }
    }
}

// A parse after an edit hands out the earlier parse's elements before the edit themselves, not
// copies; neither that parse nor a pagination of either (grouping writes into what it groups,
// and section headers learn their pages) changes an element the other holds.
TEST(ParseReuseSharing, SharesTheElementsBeforeTheEditAndChangesNoneOfThem)
{
    struct Case {
        const char* name;
        std::function<void(QString&)> change;
        bool sharesTheFirstElement;
        // Only where the edit moves nothing after it and numbers everything as before.
        bool sharesTheLastElement;
    };
    // "Rain" to "Pain" keeps the length, so what follows stays at its offsets and even the last
    // element can be shared. The caret adds two characters and the double return two line feeds,
    // which shifts the rest, so sharing ends at the edit. One letter more in the title page shifts
    // the first element as well, and nothing at either end is shared.
    const Case cases[] = {
        { "TypingNearTheEnd", [](QString& text) { insertBefore(text, u"Last line."_s, u"x"_s); }, true,
            false },
        { "ReturnTwiceAfterACue", [](QString& text) { insertAfter(text, u"\nELI"_s, u"\n\n"_s); }, true,
            false },
        { "AddingDualDialogue", [](QString& text) { insertAfter(text, u"\nMARA"_s, u" ^"_s); }, true, false },
        { "ReplacingALetter", [](QString& text) { text.replace(u"Rain"_s, u"Pain"_s); }, true, true },
        { "EditingTheTitlePage", [](QString& text) { insertAfter(text, u"The Lamp"_s, u"s"_s); }, false,
            false },
    };
    // Blank lines that grouping turns into line breaks.
    const QString base = QString(script).replace(u"\n\nEXT. PIER"_s, u"\n\n\n\n\nEXT. PIER"_s);
    const auto paginate = [](const std::shared_ptr<ParsedDocument>& document) {
        Paginator paginator(document);
        paginator.setPageMetrics(TemplateController::pageMetricsForTemplateType(TemplateType::Screenplay));
        paginator.paginate();
        return paginator.pages().size();
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto cache = std::make_shared<FountainParseCache>();
        const auto parsed = [&cache](const QString& text) {
            auto document = std::make_shared<ParsedDocument>();
            document->parseCache = cache;
            document->parse(AttributedString(text));
            cache->adopt(std::move(document->parsedPieces));
            return document;
        };
        const std::shared_ptr<ParsedDocument> earlier = parsed(base);
        // Copies the list but not the elements, since its entries are pointers. If pagination
        // replaces entries in the document's own list, this one still holds the originals, and a
        // write into one of them would change the dump.
        const ElementList earlierElements = earlier->elements;
        const QString earlierDump = ElementDump::dumpElements(earlierElements);
        // A page count above zero shows that the paginator really went over the elements;
        // otherwise the unchanged dump would prove nothing.
        ASSERT_GT(paginate(earlier), 0);
        EXPECT_EQ(ElementDump::dumpElements(earlierElements), earlierDump);

        QString text = base;
        entry.change(text);
        const std::shared_ptr<ParsedDocument> later = parsed(text);
        const ElementList laterElements = later->elements;
        const QString laterDump = ElementDump::dumpElements(laterElements);
        EXPECT_EQ(laterDump, ElementDump::dumpElements(FountainParser().parse(AttributedString(text))));
        // Compares pointers, not contents: equal elements in separate copies would count as not
        // shared.
        EXPECT_EQ(laterElements.first() == earlierElements.first(), entry.sharesTheFirstElement);
        EXPECT_EQ(laterElements.last() == earlierElements.last(), entry.sharesTheLastElement);
        ASSERT_GT(paginate(later), 0);
        EXPECT_EQ(ElementDump::dumpElements(laterElements), laterDump);
        EXPECT_EQ(ElementDump::dumpElements(earlierElements), earlierDump);
    }
}

// Cuts fall only where the parser starts afresh: never inside a comment, nor before the
// paragraph after the title page.
TEST(ParseReuseCuts, FallWhereTheParserStartsAfresh)
{
    struct Case {
        const char* name;
        QString text;
        QList<qsizetype> cuts;
    };
    const Case cases[] = {
        { "NoBreak", u"One line"_s, {} },
        { "TitleAndOneParagraph", u"Title: A\n\nB\n\nC"_s, { 13 } },
        { "RunsCutAfterTheirFirstPair", u"A\n\nB\n\n\n\nC\n\n\nD"_s, { 6, 11 } },
        { "NotInsideAComment", u"A\n\nB\n\n/* x\n\ny */\n\nC"_s, { 6, 18 } },
        { "BeforeACommentItself", u"A\n\nB\n\n/* x */"_s, { 6 } },
        { "AfterAnUnclosedComment", u"A\n\nB\n\n/* x\n\nC\n\nD"_s, { 6, 12, 15 } },
        { "AnEmptyCommentIsText", u"A\n\nB\n\n/**/\n\nC"_s, { 6, 12 } },
        { "BlankLinesBeforeTheText", u"\n\n\n\nA\n\nB\n\nC"_s, { 10 } },
        // After a title page the parser goes on with the title's last line until the next
        // paragraph break after text.
        { "ACommentRightAfterTheTitlePage", u"Title: A\n\n/* x */\n\n\nB\n\nC"_s, { 23 } },
        { "OnlyACommentBeforeTheText", u"/* x */\n\nA\n\nB\n\nC"_s, { 15 } },
        { "NotInsideADirective", u"A\n\nB\n\n{{x\n\ny}}\n\nC"_s, { 6, 16 } },
        { "AnEmptyDirectiveIsText", u"A\n\nB\n\n{{}}\n\nC"_s, { 6, 12 } },
        { "AfterAnUnclosedDirective", u"A\n\nB\n\n{{x\n\nC"_s, { 6, 11 } },
        { "ADirectiveInACommentIsNone", u"A\n\n/* {{ */B\n\nC\n\n}}"_s, { 14, 17 } },
        // A directive right after the title page's text ends its paragraph as a break would.
        { "ADirectiveEndsTheTitlePage", u"Title: A\n{{x}}\n\nB\n\nC"_s, { 19 } },
        { "OnlyADirectiveBeforeTheText", u"{{x}}\n\nA\n\nB\n\nC"_s, { 13 } },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(FountainParseCache::cuts(entry.text), entry.cuts);
    }
}

} // namespace
