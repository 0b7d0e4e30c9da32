/*
 * Classifies single lines of Fountain text by testing their marks in a fixed order, where the
 * first rule that holds decides. The cue test builds on that classification: a line must come out
 * as action before its name is examined. Lines inside a speech go through a separate, shorter set
 * of rules.
 */
#include "Parsers/FountainLineRules.h"

#include "platform/CharacterSet.h"
#include "platform/Regex.h"
#include "platform/Scanner.h"

#include <algorithm>

namespace tw {

namespace {

const Regex& termListMark()
{
    // The lookbehind lets a backslash escape the mark: "a :: b" matches, "a \:: b" does not.
    static const Regex regex(QStringLiteral(R"((?<!\\)::)"), Regex::AnchorsMatchLines);
    return regex;
}

bool isForcedHeading(const QString& line)
{
    return line.startsWith(u'.') && !line.startsWith(u"..") && !line.startsWith(u". ");
}

} // namespace

ElementType FountainLineRules::elementTypeForLine(const QString& line, TokenType previousTokenType)
{
    if (line.startsWith(u'~') && !line.startsWith(u"~~"))
        return ElementType::lyric;
    if (isForcedHeading(line))
        return ElementType::sceneHeader;
    if (line.startsWith(u'!'))
        return ElementType::action;
    // Must come before the transition rule, which also takes lines starting with ">".
    if (line.startsWith(u'>') && line.endsWith(u'<'))
        return ElementType::centered;
    // "\>" escapes the mark, but "\\>" is an escaped backslash followed by the mark.
    if (line.endsWith(u'>') && (!line.endsWith(u"\\>") || line.endsWith(u"\\\\>")))
        return ElementType::forcedRight;
    // "CUT TO:" right after a paragraph break is a transition; elsewhere it falls through to
    // action.
    if (previousTokenType == TokenType::paragraphBreak && (line.startsWith(u'>') || line.endsWith(u"TO:")))
        return ElementType::transition;
    if (line.startsWith(u'#'))
        return ElementType::sectionHeader;
    // Tested before the synopsis rule, since "===" also starts with "="; "=== x" fails here and
    // becomes a synopsis.
    if (matchPageBreak(line))
        return ElementType::pageBreak;
    if (line.startsWith(u'='))
        return ElementType::synopsis;
    if (matchSceneHeader(line))
        return ElementType::sceneHeader;
    // The regular expression can only match where "::" stands, so most lines skip it.
    if (line.contains(u"::") && termListMark().isMatched(line))
        return ElementType::termList;
    if (line.startsWith(u"[[") && line.endsWith(u"]]"))
        return ElementType::note;
    return ElementType::action;
}

bool FountainLineRules::matchPageBreak(const QString& line)
{
    if (!line.startsWith(u"==="))
        return false;
    return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c == u'='; });
}

bool FountainLineRules::matchSceneHeader(const QString& line)
{
    if (isForcedHeading(line))
        return true;

    static const CharacterSet emphasis = CharacterSet::fromCharacters(u"*_+");
    static const CharacterSet separators = CharacterSet::fromCharacters(u".-/\u2014");
    static const CharacterSet ends = CharacterSet::fromCharacters(u".-/\u2014 ");

    // Interior/exterior prefixes; a failed attempt leaves the scanner where it stopped.
    Scanner scanner(line);
    // Blanks are not in the skipped set, so "INT HOUSE" still has its blank for the last test,
    // while the asterisks of "**INT. HOUSE**" are passed over.
    scanner.setCharactersToBeSkipped(emphasis);
    const bool prefix = scanner.scanString(u"int") || scanner.scanString(u"ext")
        || (scanner.scanString(u"i") && scanner.scanCharactersFromSet(separators) && scanner.scanString(u"e"))
        || (scanner.scanString(u"e") && scanner.scanCharactersFromSet(separators)
            && scanner.scanString(u"i"));
    if (!prefix)
        return false;
    // Turns away words that merely begin with a prefix: in "Interior" an "e" follows "int".
    return scanner.scanCharactersFromSet(ends).has_value();
}

bool FountainLineRules::matchCharacterCue(const QString& line, TokenType previousTokenType)
{
    if (previousTokenType != TokenType::paragraphBreak || line.startsWith(u'!'))
        return false;
    // Action is the fallback kind, so this drops capitalised lines that another rule claims, such
    // as "CUT TO:" or "INT. HOUSE".
    if (elementTypeForLine(line, previousTokenType) != ElementType::action)
        return false;

    static const CharacterSet extensionMarks = CharacterSet::fromCharacters(u"(^");
    static const CharacterSet lowercase = CharacterSet::lowercaseLetters();
    Scanner scanner(line);
    const std::optional<QString> name = scanner.scanUpToCharactersFromSet(extensionMarks);
    if (!name)
        return false;
    // Only the name is checked, so "ANNA (quietly)" passes and "Anna" fails. The step is one code
    // point, which may take two UTF-16 units.
    for (qsizetype i = 0; i < name->size();) {
        int units = 1;
        const char32_t c = CharacterSet::codePointAt(*name, i, &units);
        if (c == U':' || lowercase.contains(c))
            return false;
        i += units;
    }
    return true;
}

bool FountainLineRules::isCharacterCue(const QString& line, TokenType previousTokenType)
{
    // The mark wins whatever the previous token is, and lets a name with small letters through, as
    // in "@Anna".
    return line.startsWith(u'@') || matchCharacterCue(line, previousTokenType);
}

ElementType FountainLineRules::elementTypeForDialogueLine(const QString& line)
{
    if (line.startsWith(u'!'))
        return ElementType::action;
    if (line.startsWith(u'~') && !line.startsWith(u"~~"))
        return ElementType::lyric;
    if (line.startsWith(u'('))
        return endsAsParenthetical(line) ? ElementType::parenthetical : ElementType::dialogue;
    return ElementType::dialogue;
}

bool FountainLineRules::endsAsParenthetical(const QString& line)
{
    static const CharacterSet blanks = CharacterSet::whitespacesAndNewlines();
    qsizetype end = line.size();
    while (end > 0 && blanks.contains(line.at(end - 1)))
        --end;
    // For an empty or blank line end is 0, so it must be tested before the character at end - 1 is
    // read.
    return end > 0 && line.at(end - 1) == u')';
}

} // namespace tw
