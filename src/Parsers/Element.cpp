/*
 * Builds parsed elements, reads directives into keyword and value, and hands out an attributed
 * string that can be changed in place. All four constructors leave `attributedString` non-null,
 * either by making one or by sharing the one passed in. Sharing is undone on demand:
 * ownAttributedString() copies the object once a second pointer holds it, so an edit through it
 * stays with this element. parseKeywordAndValue() works from `text` alone and is a separate call;
 * no constructor makes it.
 */
#include "Parsers/Element.h"

#include "platform/CharacterSet.h"
#include "platform/Scanner.h"

#include <algorithm>

namespace tw {

Element::Element(ElementType elementType, const QString& elementText, Range elementRange)
    : text(elementText)
    , type(elementType)
    , range(elementRange)
    , attributedString(std::make_shared<AttributedString>(elementText))
{
}

// A null pointer is accepted and gives the same result as the three-argument constructor.
Element::Element(ElementType elementType, const QString& elementText, Range elementRange,
    std::shared_ptr<AttributedString> elementAttributedString)
    : text(elementText)
    , type(elementType)
    , range(elementRange)
    , attributedString(elementAttributedString ? std::move(elementAttributedString)
                                               : std::make_shared<AttributedString>(elementText))
{
}

Element::Element(const QUrl& pdfURL, Range elementRange)
    : type(ElementType::pdf)
    , range(elementRange)
    , url(pdfURL)
    , attributedString(std::make_shared<AttributedString>())
{
}

// `range` keeps its default here, so the place in the text has to be read from
// `childSectionHeader`.
Element::Element(const ElementPtr& tableOfContentsElement)
    : type(ElementType::toc)
    , attributedString(tableOfContentsElement ? tableOfContentsElement->attributedString
                                              : std::make_shared<AttributedString>())
    , childSectionHeader(tableOfContentsElement)
{
    // These two are copies of the header's present values, unlike the shared attributed string.
    // Once ownAttributedString() is called on the entry or the header, their strings part as well.
    if (tableOfContentsElement) {
        text = tableOfContentsElement->text;
        level = tableOfContentsElement->level;
    }
}

void Element::parseKeywordAndValue()
{
    if (type != ElementType::directive)
        return;

    // A colon ends a key but not a value, so "{{a: b:c}}" gives the value "b:c".
    static const CharacterSet keyStops = CharacterSet::fromCharacters(u":}");
    static const CharacterSet valueStops = CharacterSet::fromCharacters(u"\n}");

    Scanner scanner(text);
    scanner.setCharactersToBeSkipped(CharacterSet::whitespaces());
    scanner.scanString(u"{{");
    while (!scanner.isAtEnd()) {
        const qsizetype passStart = scanner.scanLocation();
        const std::optional<QString> key = scanner.scanUpToCharactersFromSet(keyStops);
        scanner.scanString(u":");
        const std::optional<QString> scannedValue = scanner.scanUpToCharactersFromSet(valueStops);
        const bool closed = scanner.scanString(u"\n").has_value() || scanner.scanString(u"}}").has_value();
        // An unclosed pair such as "{{a: b" is dropped. Keyword and value are stored
        // independently: "{{a: 1\nb}}" ends with keyword "b" and value "1", because the second
        // pass reads no value to replace the first.
        if (closed) {
            if (key && !key->isEmpty())
                keyword = key->toLower();
            if (scannedValue && !scannedValue->isEmpty())
                value = *scannedValue;
        }
        // A pass that reads nothing (a lone "}" as in "{{a}b}}") would repeat forever: the
        // pairs read so far are kept and the rest of the directive is ignored.
        if (scanner.scanLocation() == passStart)
            break;
    }
}

AttributedString& Element::ownAttributedString()
{
    // A count of one cannot grow behind this element's back: only its own pointer reaches it.
    if (!attributedString)
        attributedString = std::make_shared<AttributedString>();
    else if (attributedString.use_count() > 1)
        attributedString = std::make_shared<AttributedString>(*attributedString);
    // The reference goes stale when `attributedString` is next replaced, so it should not be kept
    // across another call.
    return *attributedString;
}

bool Element::isTypeOf(std::initializer_list<ElementType> types) const
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool Element::isTypeOf(const QList<ElementType>& types) const
{
    return types.contains(type);
}

QString Element::description() const
{
    QString result = u'{' + QString::number(range.location) + u',' + QString::number(range.length) + u'}'
        + elementTypeRawValue(type);
    if (itemNumber)
        result += u' ' + QString::number(*itemNumber);
    // The text goes in unescaped, so a block of several lines spreads over several log lines.
    result += u':' + text;
    return result;
}

} // namespace tw
