#include "Parsers/MarkdownParser.h"

#include "Parsers/FountainParser.h"
#include "Parsers/MarkdownTokenizer.h"
#include "platform/CharacterSet.h"
#include "platform/Regex.h"
#include "platform/Scanner.h"

#include <algorithm>

namespace tw {

const QString MarkdownParser::footnotePattern = QStringLiteral(R"(\[\^([^\]\n]+)\]:[ ]*(.+)\n*)");

namespace {

// Every pattern below is compiled once. Patterns that rewrite element texts let "^" and "$"
// match at every line, as the string helpers do.

const Regex& pageBreakLine()
{
    static const Regex regex(QStringLiteral("^={3,}$"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& centeredMarks()
{
    static const Regex regex(QStringLiteral(R"((^>[ ]*)|([ ]*<$))"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& forcedRightMarks()
{
    static const Regex regex(QStringLiteral(R"([ ]*>)"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& codeOpeningBacktick()
{
    static const Regex regex(QStringLiteral("^`"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& codeClosingBacktick()
{
    static const Regex regex(QStringLiteral("`$"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& linkReference()
{
    static const Regex regex(QStringLiteral(R"(\[[^\^\]\n]+?\](\[([^\]\n]+?)\]))"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& imageReference()
{
    static const Regex regex(
        QStringLiteral(R"(!\[[^\^\]\n]+?\](\[([^\]\n]+?)\]))"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& listIndentation()
{
    static const Regex regex(QStringLiteral(R"(^(\t|[ ]{4})+)"), Regex::AnchorsMatchLines);
    return regex;
}

const CharacterSet& blanks()
{
    static const CharacterSet set = CharacterSet::whitespaces();
    return set;
}

// The position after the blanks and tabs at the start of `line`.
qsizetype leadingBlanks(const QString& line)
{
    qsizetype at = 0;
    while (at < line.size() && blanks().contains(line.at(at)))
        ++at;
    return at;
}

// True when `line`, apart from blanks and tabs anywhere, holds only characters of `marks` and
// at least three of them.
bool isRuleOf(const QString& line, QStringView marks)
{
    qsizetype count = 0;
    for (const QChar c : line) {
        if (blanks().contains(c))
            continue;
        if (!marks.contains(c))
            return false;
        ++count;
    }
    return count >= 3;
}

// After a run of `marker` (leading blanks and line ends skipped) and the blanks and tabs that
// follow it: the rest of `text`, and the length of the run.
QString textAfterMarkers(const QString& text, QStringView marker, qsizetype* count)
{
    Scanner scanner(text);
    scanner.setCaseSensitive(true);
    const std::optional<QString> run = scanner.scanCharactersFromSet(CharacterSet::fromCharacters(marker));
    scanner.setCharactersToBeSkipped(std::nullopt);
    scanner.scanCharactersFromSet(blanks());
    *count = run ? run->size() : 0;
    return text.mid(scanner.scanLocation());
}

QString withoutMatches(const QString& text, const Regex& regex)
{
    return regex.replacingMatches(text, QString());
}

ElementPtr paragraphBreak(Range range)
{
    return Element::create(ElementType::paragraphBreak, QStringLiteral(" "), range);
}

} // namespace

MarkdownParser::MarkdownParser() = default;

AttributedString MarkdownParser::extractContent(AttributedString& text)
{
    // Both kinds of definition hold "]:", so a text without it has none and skips the two
    // searches over the whole text.
    if (text.string().contains(u"]:")) {
        extractPattern(text, footnotePattern, footnotes, 1, 2);
        extractPattern(text, FountainParser::linkReferencePattern, linkReferences, 1, 2);
    }
    advanceProgress();
    return text;
}

QList<Token> MarkdownParser::tokenize(const AttributedString& text)
{
    MarkdownTokenizer tokenizer(text);
    tokenizer.tokenize(text);
    advanceProgress();
    return tokenizer.tokens();
}

ElementList MarkdownParser::analyzeTokens(const QList<Token>& input)
{
    const QList<Token> tokens = cleanWhitespaceAroundBoneyardTokens(input);
    ElementList elements;
    elements.reserve(tokens.size());
    // Starting as after a line feed makes a line feed at the very start a paragraph break.
    TokenType previous = TokenType::lineBreak;
    for (const Token& token : tokens) {
        switch (token.type) {
        case TokenType::text:
            elements.append(Element::create(elementTypeForLine(token.string()), token.string(), token.range));
            previous = TokenType::text;
            break;
        case TokenType::lineBreak:
            if (previous == TokenType::lineBreak || previous == TokenType::paragraphBreak)
                elements.append(paragraphBreak(token.range));
            else
                elements.append(Element::create(ElementType::lineBreak, QString(), token.range));
            previous = TokenType::lineBreak;
            break;
        case TokenType::paragraphBreak:
            elements.append(paragraphBreak(token.range));
            previous = TokenType::paragraphBreak;
            break;
        case TokenType::directive: {
            const ElementPtr element = Element::create(ElementType::directive, token.string(), token.range);
            element->parseKeywordAndValue();
            elements.append(element);
            previous = TokenType::directive;
            break;
        }
        case TokenType::imageInline:
        case TokenType::imageReference:
            elements.append(Element::create(ElementType::inlineImage, token.string(), token.range));
            previous = token.type;
            break;
        case TokenType::codeBlock:
            elements.append(Element::create(ElementType::codeBlock, token.string(), token.range));
            previous = TokenType::codeBlock;
            break;
        case TokenType::boneyard:
        case TokenType::note:
        case TokenType::htmlOpenTag:
        case TokenType::htmlCloseTag:
        case TokenType::htmlInline:
        case TokenType::htmlContent:
            // Comments never become elements; the other kinds are never produced.
            break;
        }
    }
    advanceProgress();
    return elements;
}

ElementType MarkdownParser::elementTypeForLine(const QString& line)
{
    // Prefix and suffix tests look at the line as it stands: an indented "#" or ">" is text.
    if (matchPageBreak(line))
        return ElementType::pageBreak;
    if (matchHorizontalRule(line))
        return ElementType::horizontalRule;
    if (line.startsWith(u'|') && line.endsWith(u'|'))
        return ElementType::tableRow;
    if (line.startsWith(u'#'))
        return ElementType::sectionHeader;
    if (matchUnorderdList(line))
        return ElementType::unorderedListItem;
    if (matchOrderedList(line))
        return ElementType::orderedListItem;
    if (line.startsWith(u'>'))
        return line.endsWith(u'<') ? ElementType::centered : ElementType::blockquote;
    if (line.endsWith(u'>'))
        return ElementType::forcedRight;
    if (line.startsWith(u'=') && !line.startsWith(u"=="))
        return ElementType::synopsis;
    if (matchTermList(line))
        return ElementType::termList;
    if (line.startsWith(u"[[") && line.endsWith(u"]]"))
        return ElementType::note;
    return ElementType::action;
}

bool MarkdownParser::matchPageBreak(const QString& line)
{
    // A match needs three "=" in a row, so other lines skip the search. The pattern's anchors
    // also match at line separators other than the line feed, which a line may still hold.
    return line.contains(u"===") && pageBreakLine().isMatched(line);
}

bool MarkdownParser::matchHorizontalRule(const QString& line)
{
    return isRuleOf(line, u"-*_");
}

bool MarkdownParser::matchUnorderdList(const QString& line)
{
    const QStringView rest = QStringView(line).mid(leadingBlanks(line));
    return rest.startsWith(u"- ") || rest.startsWith(u"* ") || rest.startsWith(u"\u2022 ")
        || rest.startsWith(u"+ ");
}

bool MarkdownParser::matchOrderedList(const QString& line)
{
    qsizetype at = leadingBlanks(line);
    const qsizetype digitsStart = at;
    while (at < line.size() && line.at(at) >= u'0' && line.at(at) <= u'9')
        ++at;
    return at > digitsStart && QStringView(line).mid(at).startsWith(u". ");
}

bool MarkdownParser::matchTermList(const QString& line)
{
    // The first "::" that is not preceded by a backslash; one at the very start counts.
    qsizetype from = 0;
    while (from < line.size()) {
        const qsizetype at = line.indexOf(u"::", from);
        if (at < 0)
            return false;
        if (at > 0 && line.at(at - 1) == u'\\') {
            from = at + 1;
            continue;
        }
        return true;
    }
    return false;
}

bool MarkdownParser::matchSetextHeader(const QString& line)
{
    return isRuleOf(line, u"-=");
}

ElementList MarkdownParser::postProcessElements(const ElementList& input)
{
    ElementList elements = input;
    importAdditionalDocuments(elements);
    elements = compressSetextHeaders(elements);
    elements = processElementStrings(elements);
    elements = replacelinkReferences(elements);
    elements = replaceImageReferences(elements);
    removeLineBreaksAfterBlockquotes(elements);
    mergeConsecutiveElements(elements);
    normalizeTableRowValueCounts(elements);
    markTableHeaders(elements);
    elements = extractTermsAndDefinitionsFromElements(elements);
    removeParagraphBreaksAfterNotes(elements);
    determineListLevels(elements);
    numberElements(elements);
    advanceProgress();
    return elements;
}

ElementList MarkdownParser::compressSetextHeaders(const ElementList& elements)
{
    ElementList result;
    result.reserve(elements.size());
    qsizetype i = 0;
    while (i < elements.size()) {
        const ElementPtr& element = elements.at(i);
        if (element->type == ElementType::action && i + 2 < elements.size()
            && elements.at(i + 1)->type == ElementType::lineBreak
            && matchSetextHeader(elements.at(i + 2)->text)) {
            // The underline (a page break, a rule, a synopsis or text) goes with the line feed.
            const QString& underline = elements.at(i + 2)->text;
            QString prefix;
            if (underline.startsWith(u'='))
                prefix = QStringLiteral("#");
            else if (underline.startsWith(u'-'))
                prefix = QStringLiteral("##");
            result.append(
                Element::create(ElementType::sectionHeader, prefix + element->text, element->range));
            i += 3;
            continue;
        }
        result.append(element);
        ++i;
    }
    return result;
}

ElementList MarkdownParser::processElementStrings(const ElementList& elements)
{
    static const CharacterSet hashes = CharacterSet::fromCharacters(u"#");

    ElementList result;
    result.reserve(elements.size());
    for (const ElementPtr& element : elements) {
        switch (element->type) {
        case ElementType::blockquote: {
            qsizetype markers = 0;
            const QString text = textAfterMarkers(element->text, u">", &markers);
            const ElementPtr quote = Element::create(ElementType::blockquote, text, element->range);
            quote->level = markers;
            result.append(quote);
            break;
        }
        case ElementType::sectionHeader: {
            qsizetype markers = 0;
            const QString rest = textAfterMarkers(element->text, u"#", &markers);
            const QString text = hashes.trimmed(blanks().trimmed(QStringView(rest))).toString();
            const ElementPtr header = Element::create(ElementType::sectionHeader, text, element->range);
            header->level = markers > 0 ? markers : 1;
            result.append(header);
            break;
        }
        case ElementType::synopsis: {
            qsizetype markers = 0;
            const QString text = textAfterMarkers(element->text, u"=", &markers);
            result.append(Element::create(ElementType::synopsis, text, element->range));
            break;
        }
        case ElementType::unorderedListItem:
            result.append(Element::create(ElementType::unorderedListItem, element->text, element->range));
            break;
        case ElementType::tableRow:
            element->rowValues = tableRowValues(element->text);
            result.append(element);
            break;
        case ElementType::centered:
            element->text = withoutMatches(element->text, centeredMarks());
            element->attributedString = std::make_shared<AttributedString>(element->text);
            result.append(element);
            break;
        case ElementType::forcedRight:
            // Every ">" goes, not only the closing one.
            element->text = withoutMatches(element->text, forcedRightMarks());
            element->attributedString = std::make_shared<AttributedString>(element->text);
            result.append(element);
            break;
        case ElementType::codeBlock:
            element->text
                = withoutMatches(withoutMatches(element->text, codeOpeningBacktick()), codeClosingBacktick());
            element->attributedString = std::make_shared<AttributedString>(element->text);
            result.append(element);
            break;
        default:
            result.append(element);
            break;
        }
    }
    return result;
}

QStringList MarkdownParser::tableRowValues(const QString& line)
{
    Scanner scanner(line);
    scanner.setCharactersToBeSkipped(std::nullopt);
    scanner.setCaseSensitive(true);
    scanner.scanString(u"|");
    scanner.scanCharactersFromSet(blanks());

    QStringList cells;
    while (!scanner.isAtEnd()) {
        // Two bars in a row hold no cell at all, so the cells after them move left.
        const std::optional<QString> cell = scanner.scanUpToString(u"|");
        if (cell)
            cells.append(blanks().trimmed(*cell));
        const bool bar = scanner.scanString(u"|").has_value();
        if (!cell && !bar)
            break;
    }
    return cells;
}

ElementList MarkdownParser::replacelinkReferences(const ElementList& elements) const
{
    replaceReferences(elements, linkReference());
    return elements;
}

ElementList MarkdownParser::replaceImageReferences(const ElementList& elements) const
{
    replaceReferences(elements, imageReference());
    return elements;
}

void MarkdownParser::replaceReferences(const ElementList& elements, const Regex& pattern) const
{
    // Without definitions nothing can be replaced, and a reference needs "][".
    if (linkReferences.isEmpty())
        return;
    for (const ElementPtr& element : elements) {
        if (!element->text.contains(u"]["))
            continue;
        const QString original = element->text;
        // (bracketed name, "(" target ")") per known reference, in text order.
        QList<std::pair<Range, QString>> replacements;
        for (const Regex::Match& match : pattern.matches(original)) {
            const auto target = linkReferences.constFind(match.captured(original, 2));
            if (target != linkReferences.cend())
                replacements.append({ match.range(1), u'(' + *target + u')' });
        }
        if (replacements.isEmpty())
            continue;

        // The replaced text is built in one pass: replacing in place, one reference after the
        // other, moves the rest of the text each time.
        QString text;
        qsizetype copied = 0;
        for (const auto& [bracketed, replacement] : std::as_const(replacements)) {
            text += QStringView(original).mid(copied, bracketed.location - copied);
            text += replacement;
            copied = bracketed.end();
        }
        text += QStringView(original).mid(copied);
        element->text = text;

        // An attributed string that is the plain text without attributes (what this parser
        // makes) is rebuilt; any other is edited at the same ranges, last first.
        AttributedString& shown = *element->attributedString;
        Range run;
        const bool plain = shown.string() == original
            && (original.isEmpty()
                || (shown.attributesAt(0, &run).isEmpty() && run.length == original.size()));
        if (plain) {
            shown = AttributedString(text);
            continue;
        }
        for (auto it = replacements.crbegin(); it != replacements.crend(); ++it)
            shown.replaceCharacters(it->first, it->second);
    }
}

void MarkdownParser::removeLineBreaksAfterBlockquotes(ElementList& elements)
{
    ElementList kept;
    kept.reserve(elements.size());
    bool afterQuote = false;
    for (const ElementPtr& element : std::as_const(elements)) {
        if (element->type == ElementType::lineBreak) {
            if (!afterQuote)
                kept.append(element);
            continue;
        }
        afterQuote = element->type == ElementType::blockquote;
        kept.append(element);
    }
    elements = kept;
}

void MarkdownParser::mergeConsecutiveElements(ElementList& elements)
{
    // One pass that keeps the survivors, instead of removing from the list in place, so a long
    // run of one kind costs linear time.
    ElementList kept;
    kept.reserve(elements.size());
    for (const ElementPtr& element : std::as_const(elements)) {
        if (kept.isEmpty() || element->type == ElementType::paragraphBreak
            || kept.last()->type != element->type) {
            kept.append(element);
            continue;
        }
        Element& previous = *kept.last();
        // Pieces of one action line (split by a comment) join directly; everything else is a
        // block of lines.
        const QString separator = element->type == ElementType::action ? QString() : QStringLiteral("\n");
        previous.text += separator + element->text;
        if (!separator.isEmpty())
            previous.attributedString->append(AttributedString(separator));
        previous.attributedString->append(*element->attributedString);
        // Elements of an included document all sit at their directive's range, so the end
        // never lies before the start; the clamp only guards that.
        previous.range.length = std::max<qsizetype>(
            0, (element->range.location - previous.range.location) + element->range.length);
    }
    elements = kept;
}

void MarkdownParser::normalizeTableRowValueCounts(ElementList& elements)
{
    ElementList table;
    qsizetype widest = 0;
    for (const ElementPtr& element : std::as_const(elements)) {
        if (element->type == ElementType::tableRow) {
            table.append(element);
            widest = std::max(widest, element->rowValues.size());
        } else if (element->type == ElementType::paragraphBreak) {
            insertBlankCellsInTableRow(table, widest);
            table.clear();
            widest = 0;
        }
    }
    if (widest > 0 && !table.isEmpty())
        insertBlankCellsInTableRow(table, widest);
}

void MarkdownParser::insertBlankCellsInTableRow(const ElementList& rows, qsizetype maxRowCount)
{
    for (const ElementPtr& row : rows) {
        while (row->rowValues.size() < maxRowCount)
            row->rowValues.append(QStringLiteral(" "));
    }
}

void MarkdownParser::markTableHeaders(ElementList& elements)
{
    static const CharacterSet dashes = CharacterSet::fromCharacters(u"-");
    auto isSeparatorRow = [](const Element& row) {
        for (const QString& cell : row.rowValues) {
            Scanner scanner(cell);
            scanner.scanCharactersFromSet(dashes);
            if (!scanner.isAtEnd())
                return false;
        }
        return true;
    };

    ElementPtr header;
    for (const ElementPtr& element : std::as_const(elements)) {
        if (element->type == ElementType::lineBreak)
            continue;
        if (element->type != ElementType::tableRow) {
            header.reset();
            continue;
        }
        if (!header) {
            header = element;
            continue;
        }
        // Every later row of dashes in the same table is emptied too.
        if (isSeparatorRow(*element)) {
            element->rowValues.clear();
            header->isHeaderRow = true;
        }
    }
}

ElementList MarkdownParser::extractTermsAndDefinitionsFromElements(const ElementList& elements)
{
    static const CharacterSet lineEnds = CharacterSet::newlines();
    for (const ElementPtr& element : elements) {
        if (element->type != ElementType::termList)
            continue;
        // Unlike line classification, an escaped "\::" separates here too.
        Scanner scanner(element->text);
        const std::optional<QString> term = scanner.scanUpToString(u"::");
        scanner.scanString(u"::");
        const std::optional<QString> definition = scanner.scanUpToCharactersFromSet(lineEnds);
        if (definition)
            element->definition = *definition;
        if (term && !term->isEmpty())
            element->term = *term;
    }
    return elements;
}

void MarkdownParser::removeParagraphBreaksAfterNotes(ElementList& elements)
{
    // Notes that classification took for action because of blanks around the brackets.
    ElementList kept;
    kept.reserve(elements.size());
    bool afterNote = false;
    for (const ElementPtr& element : std::as_const(elements)) {
        if (afterNote && element->type == ElementType::paragraphBreak) {
            afterNote = false;
            continue;
        }
        const QStringView text = blanks().trimmed(QStringView(element->text));
        afterNote = element->type == ElementType::action && text.startsWith(u"[[") && text.endsWith(u"]]");
        kept.append(element);
    }
    elements = kept;
}

void MarkdownParser::determineListLevels(const ElementList& elements)
{
    for (const ElementPtr& element : elements) {
        if (element->type != ElementType::orderedListItem && element->type != ElementType::unorderedListItem)
            continue;
        const std::optional<Regex::Match> match = listIndentation().firstMatch(element->text);
        if (!match) {
            element->level = 0;
            continue;
        }
        // Each unit is a tab or four blanks.
        QString indentation = match->captured(element->text);
        indentation.replace(QStringLiteral("    "), QStringLiteral("\t"));
        element->level = indentation.size();
        // Only the plain text loses the indentation; the attributed string keeps it.
        element->text = withoutMatches(element->text, listIndentation());
    }
}

} // namespace tw
