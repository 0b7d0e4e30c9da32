/*
 * Turns Fountain text into a list of screenplay elements in two stages. The first, parsePiece(),
 * needs nothing but its own text: it tokenizes, groups the tokens by paragraph and makes elements
 * from each group. The second, finishElements(), works across paragraphs, so it needs the elements
 * of the whole text in order. parse() runs both after cleaning line ends and collecting link
 * references. Title page, comments and link references are gathered in members of the parser along
 * the way, not in the returned list. Elements take over their tokens' attributed strings, which
 * are edited in place to drop the marks.
 */
#include "Parsers/FountainParser.h"

#include "Parsers/AttributedStringHelpers.h"
#include "Parsers/FountainLineRules.h"
#include "Parsers/FountainTokenizer.h"
#include "platform/CharacterSet.h"
#include "platform/Regex.h"
#include "platform/Scanner.h"

#include <algorithm>

namespace tw {

// Capture 1 is the label and capture 2 the target: "[logo]: a.png" gives "logo" and "a.png". The
// lookahead refuses a label that begins with "^", so "[^1]: note" is not taken for a link
// reference.
const QString FountainParser::linkReferencePattern
    = QStringLiteral(R"(\[(?!\^)([^\]\n]+)\]:[ ]*([^ \n\t]+)\n*)");

namespace {

// Replacements on a single element's characters are searched like a plain string search:
// "$" matches only at the end of the text.
const Regex& centeredTrailer()
{
    // The blanks before the mark belong to the match, so "THE END <" becomes "THE END" with no
    // blank left at its end.
    static const Regex regex(QStringLiteral(R"([ ]*<$)"));
    return regex;
}

const Regex& dualDialogueCaret()
{
    // Blanks are matched on both sides of the caret, so "ANN ^ " becomes "ANN".
    static const Regex regex(QStringLiteral(R"([ ]*\^[ ]*$)"));
    return regex;
}

const Regex& forcedRightTrailer()
{
    static const Regex regex(QStringLiteral(R"([ ]*>$)"));
    return regex;
}

const Regex& sceneNumberMark()
{
    // Capture 1 is the number without its marks, "12A" in "INT. HOUSE #12A#". It may hold no
    // blank, and the mark must end a line; with AnchorsMatchLines that can be any line of the
    // text.
    static const Regex regex(QStringLiteral(R"(#([^#\n\s]+)#[ ]*$)"), Regex::AnchorsMatchLines);
    return regex;
}

// Deletes every match of `regex` from `text`, last match first.
void deleteMatches(AttributedString& text, const Regex& regex)
{
    // The matches are found once, in the unedited text. Deleting from the back keeps the ranges of
    // the earlier ones valid.
    const QList<Regex::Match> matches = regex.matches(text.string());
    for (auto it = matches.crbegin(); it != matches.crend(); ++it)
        text.deleteCharacters(it->range());
}

// Deletes the longest run of characters from `characters` at the start of `text`.
void deleteLeading(AttributedString& text, QStringView characters)
{
    // `characters` is a set, not a prefix: with "# ", the text "## Act" loses three characters and
    // becomes "Act".
    const QString& string = text.string();
    qsizetype count = 0;
    while (count < string.size() && characters.contains(string.at(count)))
        ++count;
    if (count > 0)
        text.deleteCharacters(Range(0, count));
}

void uppercaseAll(AttributedString& text)
{
    AttributedStringHelpers::uppercaseCharactersInRange(text, Range(0, text.length()));
}

// A new element text of one blank. Copies share the prepared characters and run until edited.
std::shared_ptr<AttributedString> blankText()
{
    static const AttributedString blank(QStringLiteral(" "));
    return std::make_shared<AttributedString>(blank);
}

// The types whose neighbours of the same type mergeConsecutiveElements() joins into one element.
bool isScreenplayLine(ElementType type)
{
    return type == ElementType::action || type == ElementType::dialogue || type == ElementType::lyric;
}

} // namespace

FountainParser::FountainParser() = default;

ElementList FountainParser::parse(const AttributedString& input)
{
    if (input.isEmpty())
        return {};

    // The steps below edit the text they are given, so they work on a copy and the caller's input
    // stays as it was.
    AttributedString text = input;
    AttributedStringHelpers::cleanNewlines(text);
    advanceProgress();

    const AttributedString content = extractContent(text);
    // The text starts at the beginning of a document, hence false: its first paragraph may be a
    // title page.
    ElementList elements = parsePiece(content, false);
    // A parse nobody waits for any more (its build was cancelled) stops between passes.
    if (progress && progress->isCancelled())
        return {};
    finishElements(elements);
    return elements;
}

// The elements returned are not finished: a dual dialogue cue still has its caret and neighbouring
// action lines are still separate. Pass true only for text that starts after a paragraph break
// past the title page, as no title page is looked for then. A cancelled parse gives an empty list.
ElementList FountainParser::parsePiece(const AttributedString& content, bool followsParagraphBreak)
{
    m_followsParagraphBreak = followsParagraphBreak;
    const QList<Token> tokens = tokenize(content);
    ElementList elements;
    if (!progress || !progress->isCancelled())
        elements = analyzeTokens(tokens);
    // Included texts are analysed later by the same parser, each from its own start.
    m_followsParagraphBreak = false;
    if (progress && progress->isCancelled())
        return {};
    // A scene number depends on its own element alone, so it can be read here, before any joining
    // across pieces.
    extractSceneNumbers(elements);
    return elements;
}

// The first `finished` elements are skipped by the passes that take that count. The caller must
// choose a boundary that no pass needs to reach back over, such as one that does not part a cue
// from its dual partner.
void FountainParser::finishElements(ElementList& elements, qsizetype finished)
{
    // The finished elements hold no include, so the documents imported go after them.
    importAdditionalDocuments(elements);
    findDualDialogueCharacterCues(elements, finished);
    extractTermsAndDefinitionsFromElements(elements, finished);
    mergeConsecutiveElements(elements, finished);
    // Numbering comes last because merging removes elements from the list.
    numberElements(elements, finished);
    advanceProgress();
}

AttributedString FountainParser::extractContent(AttributedString& text)
{
    // Every definition holds "]:", so a text without it has none; most screenplays have no
    // link references and skip the regular-expression search over the whole text.
    if (text.string().contains(u"]:"))
        extractPattern(text, linkReferencePattern, linkReferences, 1, 2);
    advanceProgress();
    return text;
}

QList<Token> FountainParser::tokenize(const AttributedString& text)
{
    FountainTokenizer tokenizer(text);
    tokenizer.setProgress(progress.get());
    tokenizer.tokenize(text);
    advanceProgress();
    return tokenizer.tokens();
}

ElementList FountainParser::analyzeTokens(const QList<Token>& tokens)
{
    ElementList elements;
    // Grouping takes boneyard tokens out of the stream, so the blanks around them have to be
    // cleaned while their places are still known.
    const QList<QList<Token>> groups
        = groupTokensByParagraphs(cleanWhitespaceAroundBoneyardTokens(tokens, m_followsParagraphBreak));
    // Counts groups so that cancellation is checked at every 256th one instead of at each.
    qsizetype counted = 0;
    for (const QList<Token>& group : groups) {
        // A parse nobody waits for any more stops here; its caller discards what it made.
        if (++counted % 256 == 0 && progress && progress->isCancelled())
            break;
        elements.append(processTokenGroupIntoElements(group));
    }
    advanceProgress();
    return elements;
}

// Each paragraph becomes a group and each break or directive between paragraphs a group of its
// own: line, line break, line, paragraph break, line gives groups of three, one and one tokens. A
// group may be empty when breaks follow each other; it yields no elements. With
// continuePastTitlePage off, the result is empty as soon as the title page test is done.
QList<QList<Token>> FountainParser::groupTokensByParagraphs(const QList<Token>& tokens)
{
    QList<QList<Token>> groups;
    QList<Token> current;
    // Starting as if after a paragraph break makes an empty line at the very top a paragraph break
    // too.
    TokenType previous = TokenType::paragraphBreak;
    // A piece that follows the title page's paragraph starts as the text after that paragraph.
    bool contentSeen = m_followsParagraphBreak;
    // The title page test is made once, on the first group with content. Starting as true skips
    // it.
    bool titlePageTested = m_followsParagraphBreak;

    // Assigning a new list (rather than clear()) leaves the group just handed over untouched
    // and allocates nothing until the next token arrives.
    auto endGroup = [&](const Token& token) {
        groups.append(current);
        current = QList<Token>();
        groups.append(QList<Token> { token });
        previous = token.type;
    };

    for (const Token& token : tokens) {
        switch (token.type) {
        case TokenType::paragraphBreak:
        case TokenType::directive:
            // Breaks ahead of any content pass straight through and leave the title page test for
            // the first real paragraph.
            if (!contentSeen || titlePageTested) {
                endGroup(token);
                break;
            }
            titlePageTested = true;
            // A title page leaves no group behind, and neither does the token that ended it.
            if (groupIsTitlePage(current)) {
                processTokenGroupIntoTitlePage(current);
                if (!continuePastTitlePage)
                    return {};
                current.clear();
                break;
            }
            if (!continuePastTitlePage)
                return {};
            endGroup(token);
            break;
        case TokenType::lineBreak:
            if (previous == TokenType::paragraphBreak) {
                // An empty line right after a paragraph break is a paragraph break of its own.
                groups.append(current);
                current = QList<Token>();
                groups.append(QList<Token> { Token { TokenType::paragraphBreak, token.range, blankText() } });
            } else {
                current.append(token);
                previous = TokenType::lineBreak;
            }
            break;
        case TokenType::boneyard:
            // Neither `previous` nor `contentSeen` changes, so the text on both sides of a comment
            // is grouped as if the comment were not there.
            boneyards.append(Element::create(ElementType::boneyard, token.string(), token.range));
            break;
        default:
            current.append(token);
            contentSeen = true;
            previous = token.type;
            break;
        }
    }

    // A text of a single paragraph meets no break in the loop, so its title page test is made
    // here.
    if (contentSeen && !titlePageTested && groupIsTitlePage(current)) {
        processTokenGroupIntoTitlePage(current);
        if (!continuePastTitlePage)
            return {};
        current.clear();
    }
    if (!current.isEmpty())
        groups.append(current);
    return groups;
}

ElementList FountainParser::processTokenGroupIntoElements(const QList<Token>& group) const
{
    if (group.isEmpty())
        return {};
    if (group.size() == 1)
        return { elementFromToken(group.first()) };

    // Each token of a group becomes at most one element and is never read again, so an
    // element takes over its token's attributed string instead of a copy of it.
    ElementList elements;
    // Only a line met while this is still paragraphBreak can be a character cue. Leading line
    // breaks leave it so; any other token ends the chance.
    TokenType previous = TokenType::paragraphBreak;
    // Not reset within the group: once a cue is found, every later line follows the dialogue rules
    // until the paragraph ends.
    bool inDialogue = false;
    for (qsizetype i = 0; i < group.size(); ++i) {
        const Token& token = group.at(i);
        switch (token.type) {
        case TokenType::imageInline:
        case TokenType::imageReference: {
            elements.append(Element::create(
                ElementType::inlineImage, token.string(), token.range, token.attributedString));
            previous = TokenType::imageInline;
            continue;
        }
        case TokenType::lineBreak:
            if (previous == TokenType::paragraphBreak) {
                elements.append(Element::create(
                    ElementType::paragraphBreak, QStringLiteral(" "), token.range, blankText()));
            } else {
                elements.append(Element::create(ElementType::lineBreak, QString(), token.range));
                previous = TokenType::lineBreak;
            }
            continue;
        case TokenType::directive: {
            const ElementPtr element = Element::create(ElementType::directive, token.string(), token.range);
            element->parseKeywordAndValue();
            elements.append(element);
            previous = TokenType::directive;
            continue;
        }
        default:
            break;
        }

        const QString line = token.string();
        // A cue needs something after it in its paragraph, so the last token of a group is not
        // taken for one.
        if (previous == TokenType::paragraphBreak && i + 1 < group.size()
            && FountainLineRules::isCharacterCue(line, previousTokenType)) {
            static const CharacterSet at = CharacterSet::fromCharacters(u"@");
            stringTrimmingPrefixCharacters(*token.attributedString, at);
            elements.append(Element::create(ElementType::characterCue, token.attributedString->string(),
                token.range, token.attributedString));
            previous = token.type;
            inDialogue = true;
            continue;
        }

        // The type is decided from the line with its marks still on, so this must come before
        // processTextForType() strips them.
        const ElementType type = inDialogue ? FountainLineRules::elementTypeForDialogueLine(line)
                                            : FountainLineRules::elementTypeForLine(line, previousTokenType);
        processTextForType(*token.attributedString, type);
        elements.append(
            Element::create(type, token.attributedString->string(), token.range, token.attributedString));
        previous = token.type;
    }
    return elements;
}

ElementPtr FountainParser::elementFromToken(const Token& token) const
{
    // Copied before the marks are stripped: the element's `text` keeps them, while its attributed
    // string loses them.
    const QString text = token.string();
    ElementType type;
    switch (token.type) {
    case TokenType::imageInline:
    case TokenType::imageReference:
        type = ElementType::inlineImage;
        break;
    case TokenType::paragraphBreak:
        type = ElementType::paragraphBreak;
        break;
    case TokenType::directive:
        type = ElementType::directive;
        break;
    default:
        type = FountainLineRules::elementTypeForLine(text, previousTokenType);
        break;
    }

    if (type == ElementType::paragraphBreak)
        return Element::create(type, QStringLiteral(" "), token.range, blankText());

    processTextForType(*token.attributedString, type);
    const ElementPtr element = Element::create(type, text, token.range, token.attributedString);
    element->parseKeywordAndValue();
    if (type == ElementType::sectionHeader) {
        // Counted in the unstripped text, since the attributed string has lost its "#" by now: "##
        // Act" gives level 2.
        qint64 level = 0;
        while (level < text.size() && text.at(level) == u'#')
            ++level;
        element->level = level;
    }
    return element;
}

// Strips the marks that chose the type, and uppercases scene headers and transitions. Types not
// listed keep their text unchanged.
void FountainParser::processTextForType(AttributedString& text, ElementType type)
{
    switch (type) {
    case ElementType::action:
        if (text.string().startsWith(u'!'))
            text.deleteCharacters(Range(0, 1));
        break;
    case ElementType::sceneHeader:
        if (text.string().startsWith(u'.'))
            text.deleteCharacters(Range(0, 1));
        uppercaseAll(text);
        break;
    case ElementType::transition:
        // Only a forced transition is trimmed. Without the test, deleteLeading() would also take
        // the leading blanks of an ordinary one, as the blank is in its set.
        if (text.string().startsWith(u'>'))
            deleteLeading(text, u"> ");
        uppercaseAll(text);
        break;
    case ElementType::centered:
        deleteLeading(text, u"> ");
        deleteMatches(text, centeredTrailer());
        break;
    case ElementType::sectionHeader:
        deleteLeading(text, u"# ");
        break;
    case ElementType::synopsis:
        deleteLeading(text, u"= ");
        break;
    case ElementType::lyric:
        deleteLeading(text, u"~ ");
        break;
    case ElementType::characterCue:
        deleteLeading(text, u"@");
        break;
    case ElementType::dualDialogueCharacterCue:
        deleteMatches(text, dualDialogueCaret());
        break;
    case ElementType::forcedRight:
        deleteMatches(text, forcedRightTrailer());
        break;
    default:
        break;
    }
}

void FountainParser::stringTrimmingPrefixCharacters(AttributedString& text, const CharacterSet& characters)
{
    Scanner scanner(text.string());
    // The run's length is deleted from position 0, so nothing may be skipped before it; with a
    // blank skipped, " @BOB" would lose the blank and keep the "@".
    scanner.setCharactersToBeSkipped(std::nullopt);
    if (const std::optional<QString> run = scanner.scanCharactersFromSet(characters))
        text.deleteCharacters(Range(0, run->size()));
}

void FountainParser::extractSceneNumbers(const ElementList& elements)
{
    const Regex& regex = sceneNumberMark();
    if (!regex.isValid())
        return;
    for (const ElementPtr& element : elements) {
        // In these two types a "#...#" at the end of a line stays part of the text.
        if (element->type == ElementType::transition || element->type == ElementType::forcedRight)
            continue;
        AttributedString& text = *element->attributedString;
        // A mark needs two "#", so a text without one cannot match.
        if (!text.string().contains(u'#'))
            continue;
        const QList<Regex::Match> matches = regex.matches(text.string());
        // Going backwards keeps the earlier offsets valid, and where several lines carry a mark
        // the first one's number is the one that remains. The number is read before its mark is
        // deleted. Only the attributed string is edited.
        for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
            element->sceneNumber = it->captured(text.string(), 1);
            text.deleteCharacters(it->range());
        }
    }
}

void FountainParser::findDualDialogueCharacterCues(const ElementList& elements, qsizetype from)
{
    // The last cue that could still be the left half of a pair. It starts empty, so a cue before
    // `from` is not paired with one after it.
    ElementPtr remembered;
    for (qsizetype index = from; index < elements.size(); ++index) {
        const ElementPtr& element = elements.at(index);
        switch (element->type) {
        case ElementType::characterCue:
            static const CharacterSet whitespaces = CharacterSet::whitespaces();
            if (whitespaces.trimmed(QStringView(element->text)).endsWith(u'^') && remembered) {
                element->type = ElementType::dualDialogueCharacterCue;
                remembered->type = ElementType::dualDialogueCharacterCue;
                deleteMatches(element->ownAttributedString(), dualDialogueCaret());
                // Both halves are used up, so a third cue with a caret cannot join this pair.
                remembered.reset();
            } else {
                // A caret with no partner before it changes nothing: the cue keeps its type and
                // its caret, and may itself be the left half for the next one.
                remembered = element;
            }
            break;
        case ElementType::dialogue:
        case ElementType::parenthetical:
        case ElementType::lineBreak:
        case ElementType::paragraphBreak:
        case ElementType::lyric:
            break;
        default:
            // Anything outside the speech, such as action or a scene header, parts the two cues.
            remembered.reset();
            break;
        }
    }
}

void FountainParser::extractTermsAndDefinitionsFromElements(const ElementList& elements, qsizetype from)
{
    for (qsizetype index = from; index < elements.size(); ++index) {
        const ElementPtr& element = elements.at(index);
        if (element->type != ElementType::termList)
            continue;
        // "Gaffer::Chief" gives the term "Gaffer" and the definition "Chief", which ends at the
        // first line end. A part that is missing leaves its field as it was.
        Scanner scanner(element->text);
        const std::optional<QString> term = scanner.scanUpToString(u"::");
        scanner.scanString(u"::");
        const std::optional<QString> definition = scanner.scanUpToString(u"\n");
        if (definition)
            element->definition = *definition;
        if (term && !term->isEmpty())
            element->term = *term;
    }
}

void FountainParser::mergeConsecutiveElements(ElementList& elements, qsizetype from)
{
    // One pass that moves the survivors forward over those merged away, so a long action
    // paragraph costs linear time and no element is copied. The element before `from` takes no
    // part: it is finished, and never a line that a later one joins.
    Element* previous = nullptr;
    // Set when a line break after action or lyric was taken out of the list. It comes back as "\n"
    // if a line of the same type follows, and is dropped otherwise. After dialogue a line break
    // stays an element, and so keeps the lines around it apart.
    bool lineBreakPending = false;
    qsizetype kept = from;
    for (qsizetype index = from; index < elements.size(); ++index) {
        ElementPtr& element = elements[index];
        if (previous && isScreenplayLine(element->type) && element->type == previous->type) {
            AttributedString& joined = previous->ownAttributedString();
            if (lineBreakPending) {
                previous->text += u'\n';
                joined.append(AttributedString(QStringLiteral("\n")));
            }
            previous->text += element->text;
            joined.append(*element->attributedString);
            // The range grows to the end of the joined line, line break included: "A" at 0 and "B"
            // at 2 give length 3. An end before the start gives 0.
            previous->range.length = std::max<qsizetype>(0, element->range.end() - previous->range.location);
            lineBreakPending = false;
            continue;
        }
        if (previous && (previous->type == ElementType::action || previous->type == ElementType::lyric)
            && element->type == ElementType::lineBreak) {
            lineBreakPending = true;
            continue;
        }
        // Points at the element itself, not at its place in the list, so it stays valid when the
        // pointer is moved forward below.
        previous = element.get();
        if (kept != index)
            elements[kept] = std::move(element);
        ++kept;
        lineBreakPending = false;
    }
    // Cuts off the places left over behind the last survivor.
    elements.resize(kept);
}

} // namespace tw
