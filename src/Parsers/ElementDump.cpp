/*
 * Turns parse and outline results into text that can be compared line by line. parseAndDump()
 * picks a parser by mode, writes the document-level blocks through the append helpers and then one
 * line for each element; outlineAndDump() does the same for outline items. Text taken from the
 * input passes through quoted(), which escapes line breaks, so a record cannot spill onto a second
 * line. Hash contents are sorted before printing, which keeps the output equal from run to run. No
 * state is kept between calls.
 */
#include "Parsers/ElementDump.h"

#include "Parsers/FountainParser.h"
#include "Parsers/MarkdownParser.h"
#include "Parsers/ParsedDocument.h"
#include "Parsers/TWDScriptOutliner.h"

#include <QStringList>
#include <algorithm>

namespace tw {

namespace {

QString rangeText(Range range)
{
    return u'{' + QString::number(range.location) + u',' + QString::number(range.length) + u'}';
}

// `range` is empty when the caller has none to show; the heading then stands without one.
void appendTitlePage(QString& out, const QMap<QString, QStringList>& titlePage, std::optional<Range> range)
{
    // A range other than the default is enough to print the heading, even when no entry was read.
    if (titlePage.isEmpty() && (!range || *range == Range()))
        return;
    out += QStringLiteral("title-page");
    if (range)
        out += u' ' + rangeText(*range);
    out += u'\n';
    // QMap iterates in key order, so the entries come out sorted and not in the order of the
    // source text.
    for (auto it = titlePage.cbegin(); it != titlePage.cend(); ++it) {
        QStringList values;
        for (const QString& value : it.value())
            values.append(ElementDump::quoted(value));
        out += QStringLiteral("  ") + ElementDump::quoted(it.key()) + u':';
        if (!values.isEmpty())
            out += u' ' + values.join(QStringLiteral(", "));
        out += u'\n';
    }
}

void appendDefinitions(QString& out, const QString& heading, const QHash<QString, QString>& definitions)
{
    if (definitions.isEmpty())
        return;
    // QHash has no fixed iteration order, and Qt normally seeds it differently in each process.
    // Sorting by QString's operator< compares code units, so the order does not depend on the
    // locale either.
    QStringList keys = definitions.keys();
    std::sort(keys.begin(), keys.end());
    out += heading + u'\n';
    for (const QString& key : std::as_const(keys))
        out += QStringLiteral("  ") + ElementDump::quoted(key) + QStringLiteral(" -> ")
            + ElementDump::quoted(definitions.value(key)) + u'\n';
}

void appendIncludeState(QString& out, bool hasIncludes, const std::optional<QString>& errorMessage)
{
    if (hasIncludes)
        out += QStringLiteral("has-includes\n");
    if (errorMessage)
        out += QStringLiteral("error ") + ElementDump::quoted(*errorMessage) + u'\n';
}

} // namespace

// Walks the text by UTF-16 unit. The named escapes come first, then whole surrogate pairs, and
// what is left is either escaped by number or copied. The backslash must itself be escaped, or a
// literal \n in the text would look the same as a line break.
QString ElementDump::quoted(const QString& text)
{
    QString out;
    // Room for the two quotes; each escape makes the string longer than this, and it then grows as
    // usual.
    out.reserve(text.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += QStringLiteral("\\\\");
            // Inside the switch, `continue` goes on with the next character of the loop, past the
            // checks below.
            continue;
        case u'"':
            out += QStringLiteral("\\\"");
            continue;
        case u'\n':
            out += QStringLiteral("\\n");
            continue;
        case u'\t':
            out += QStringLiteral("\\t");
            continue;
        case u'\r':
            out += QStringLiteral("\\r");
            continue;
        default:
            break;
        }
        // A complete pair is copied as it is, and the extra increment steps over its low half.
        // Without this the test below would escape both halves of every character beyond U+FFFF.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
            continue;
        }
        const bool control = u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029;
        if (control || c.isSurrogate())
            out += QStringLiteral("\\u{") + QString::number(u, 16).toUpper().rightJustified(4, u'0') + u'}';
        else
            out += c;
    }
    out += u'"';
    return out;
}

// The order of the fields is part of the format, so a new field or a changed order alters the
// dumps of existing cases.
QString ElementDump::dumpElement(const Element& element)
{
    QString out = elementTypeRawValue(element.type) + u' ' + rangeText(element.range);
    if (element.itemNumber)
        out += QStringLiteral(" item=") + QString::number(*element.itemNumber);
    if (element.level != 0)
        out += QStringLiteral(" level=") + QString::number(element.level);
    if (element.sceneNumber)
        out += QStringLiteral(" scene=") + quoted(*element.sceneNumber);
    if (!element.keyword.isEmpty())
        out += QStringLiteral(" keyword=") + quoted(element.keyword);
    // Tested for presence, not for content: a value that is set but empty prints as value="",
    // while an empty keyword is left out.
    if (element.value)
        out += QStringLiteral(" value=") + quoted(*element.value);
    if (!element.term.isEmpty())
        out += QStringLiteral(" term=") + quoted(element.term);
    if (!element.definition.isEmpty())
        out += QStringLiteral(" definition=") + quoted(element.definition);
    if (!element.url.isEmpty())
        out += QStringLiteral(" url=") + quoted(element.url.toString());
    if (element.title)
        out += QStringLiteral(" title=") + quoted(*element.title);
    // QSizeF::isNull() holds only when both sides are zero, so a size with one zero side is still
    // printed. QString::number() writes at most six significant digits here: 100.5 stays 100.5,
    // but 1234.567 becomes 1234.57.
    if (!element.imageSize.isNull())
        out += QStringLiteral(" image=") + QString::number(element.imageSize.width()) + u'x'
            + QString::number(element.imageSize.height());
    // -1 and "0" are the defaults set in Element, so these two tests must change together with
    // them.
    if (element.referencedPageIndex != -1)
        out += QStringLiteral(" page-index=") + QString::number(element.referencedPageIndex);
    if (element.referencedPageNumber != u"0")
        out += QStringLiteral(" page-number=") + quoted(element.referencedPageNumber);
    // Only the header's range is printed, which is enough to find its own line and avoids dumping
    // it again inside this one.
    if (element.childSectionHeader)
        out += QStringLiteral(" child=") + rangeText(element.childSectionHeader->range);
    if (!element.rowValues.isEmpty()) {
        QStringList cells;
        for (const QString& cell : element.rowValues)
            cells.append(quoted(cell));
        out += QStringLiteral(" row=[") + cells.join(QStringLiteral(", ")) + u']';
    }
    if (element.isHeaderRow)
        out += QStringLiteral(" header-row");
    out += QStringLiteral(" text=") + quoted(element.text);
    // A missing attributed string counts as empty text, so an element with text but no such object
    // prints shown="".
    const QString shown = element.attributedString ? element.attributedString->string() : QString();
    if (shown != element.text)
        out += QStringLiteral(" shown=") + quoted(shown);
    return out;
}

// Every pointer is dereferenced unchecked, so the list must not hold a null element.
QString ElementDump::dumpElements(const ElementList& elements)
{
    QString out;
    for (const ElementPtr& element : elements)
        out += dumpElement(*element) + u'\n';
    return out;
}

// In each branch the parser runs first and its members are read afterwards, since they hold the
// results of that parse. A parser or document is made anew for each call, so nothing carries over
// from an earlier text.
QString ElementDump::parseAndDump(const QString& text, ParsedDocumentType mode)
{
    QString out;
    if (mode == ParsedDocumentType::fountain) {
        FountainParser parser;
        const ElementList elements = parser.parse(AttributedString(text));
        appendTitlePage(out, parser.titlePage, parser.titlePageRange);
        appendDefinitions(out, QStringLiteral("link-references"), parser.linkReferences);
        appendIncludeState(out, parser.hasIncludes, parser.errorMessage);
        out += dumpElements(elements);
        return out;
    }

    if (mode == ParsedDocumentType::markdown) {
        MarkdownParser parser;
        AttributedString working(text);
        const ElementList elements = parser.parse(working);
        appendDefinitions(out, QStringLiteral("footnotes"), parser.footnotes);
        appendDefinitions(out, QStringLiteral("link-references"), parser.linkReferences);
        appendIncludeState(out, parser.hasIncludes, parser.errorMessage);
        out += dumpElements(elements);
        return out;
    }

    // Takes every mode other than Fountain and Markdown. No title-page range is passed on, so an
    // empty title page prints nothing at all.
    ParsedDocument document;
    document.type = mode;
    document.parse(AttributedString(text));
    appendTitlePage(out, document.titlePage, std::nullopt);
    // `footnotes` is optional here; an unset one and an empty one both print no block.
    if (document.footnotes)
        appendDefinitions(out, QStringLiteral("footnotes"), *document.footnotes);
    appendIncludeState(out, document.hasIncludes, document.errorMessage);
    out += dumpElements(document.elements);
    return out;
}

QString ElementDump::dumpOutline(const QList<TWDOutlineObject>& items)
{
    QString out;
    for (const TWDOutlineObject& item : items) {
        // The printed kinds are spelled out here rather than derived from the enumerator names, so
        // renaming an enumerator leaves the dumps alone. With no default case, compilers that
        // check enum switches can warn when a new kind is not handled; such an item would print no
        // kind.
        switch (item.type) {
        case TWDOutlineObjectType::none:
            out += QStringLiteral("none");
            break;
        case TWDOutlineObjectType::sectionHeader:
            out += QStringLiteral("section-header");
            break;
        case TWDOutlineObjectType::synopsis:
            out += QStringLiteral("synopsis");
            break;
        case TWDOutlineObjectType::sceneHeader:
            out += QStringLiteral("scene-heading");
            break;
        case TWDOutlineObjectType::note:
            out += QStringLiteral("note");
            break;
        case TWDOutlineObjectType::includedFile:
            out += QStringLiteral("included-file");
            break;
        case TWDOutlineObjectType::link:
            out += QStringLiteral("link");
            break;
        case TWDOutlineObjectType::referenceLink:
            out += QStringLiteral("reference-link");
            break;
        case TWDOutlineObjectType::image:
            out += QStringLiteral("image");
            break;
        }
        out += u' ' + rangeText(item.range) + QStringLiteral(" level=") + QString::number(item.level)
            + QStringLiteral(" indent=") + QString::number(item.indent()) + QStringLiteral(" text=")
            + quoted(item.text);
        // The raw text is compared with the display text before quoting, so a difference of a
        // single space is enough to print it.
        if (item.rawText != item.text)
            out += QStringLiteral(" raw=") + quoted(item.rawText);
        if (item.active)
            out += QStringLiteral(" active");
        out += u'\n';
    }
    return out;
}

QString ElementDump::outlineAndDump(const QString& text, std::optional<Range> selection)
{
    // Without a selection the setter is not called and the outliner keeps its initial one. A given
    // selection is set before the text is handed over, and the items are read last.
    TWDScriptOutliner outliner;
    if (selection)
        outliner.setSelectedRange(*selection);
    outliner.setAttributedString(AttributedString(text));
    return dumpOutline(outliner.items());
}

} // namespace tw
