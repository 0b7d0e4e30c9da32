/*
 * Splits text at pairs of line feeds into action and paragraph-break elements whose ranges follow
 * one another: "A\n\nB" gives (0,1), (1,2) and (3,1).
 */
#include "Parsers/RawParser.h"

#include "platform/Scanner.h"

namespace tw {

RawParser::RawParser() = default;

ElementList RawParser::parse(const AttributedString& text)
{
    ElementList elements;
    Scanner scanner(text.string());
    // Nothing may be skipped, or leading blanks and line feeds would drop out of the paragraphs
    // and their ranges.
    scanner.setCharactersToBeSkipped(std::nullopt);
    scanner.setCaseSensitive(true);
    while (!scanner.isAtEnd()) {
        const qsizetype start = scanner.scanLocation();
        if (const std::optional<QString> paragraph = scanner.scanUpToString(u"\n\n"))
            elements.append(Element::create(
                ElementType::action, *paragraph, Range(start, scanner.scanLocation() - start)));
        const qsizetype breakStart = scanner.scanLocation();
        if (scanner.scanString(u"\n\n"))
            elements.append(
                Element::create(ElementType::paragraphBreak, QStringLiteral("\n"), Range(breakStart, 2)));
    }
    advanceProgress(5);
    return elements;
}

} // namespace tw
