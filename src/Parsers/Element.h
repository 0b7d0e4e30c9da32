#pragma once

#include "Parsers/ElementType.h"
#include "platform/AttributedString.h"
#include "platform/Range.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <initializer_list>
#include <memory>
#include <optional>

namespace tw {

class Element;

// Elements are shared objects: the parsers rewrite them in place while making them, a parse
// through a FountainParseCache hands out the unchanged elements of the parse before it (every
// later step, the paginator's page references included, changes copies), and a contents entry
// refers to the section header it lists. Attributed strings are shared: see ownAttributedString().
using ElementPtr = std::shared_ptr<Element>;
using ElementList = QList<ElementPtr>;

// One block of parsed text (a scene header, a line of dialogue, a paragraph, a directive ...).
//
// `range` points into the parser's working copy of the text: the document text after newline
// cleaning and after link-reference definitions were cut out. `text` may still carry mark-up;
// `attributedString` is the rendered form that formatters and printers use. Fields that a kind
// does not use keep their defaults.
class Element {
public:
    // A block of `type` whose attributed string holds `text` without attributes.
    Element(ElementType type, const QString& text, Range range);
    // An included PDF file.
    Element(const QUrl& pdfURL, Range range);
    // A table-of-contents entry for `tableOfContentsElement` (a section header). The entry
    // shares the header's attributed-string object, so later changes to the header show in it.
    explicit Element(const ElementPtr& tableOfContentsElement);

    // A block of `type` whose attributed string is `attributedString` itself (not a copy).
    Element(ElementType type, const QString& text, Range range,
        std::shared_ptr<AttributedString> attributedString);

    static ElementPtr create(ElementType type, const QString& text, Range range)
    {
        return std::make_shared<Element>(type, text, range);
    }
    static ElementPtr create(ElementType type, const QString& text, Range range,
        std::shared_ptr<AttributedString> attributedString)
    {
        return std::make_shared<Element>(type, text, range, std::move(attributedString));
    }

    // Reads "{{key: value}}" (also several "key: value" lines between the braces) from `text`
    // into `keyword` (lower-cased) and `value`; the last pair wins for each. Does nothing unless
    // this is a directive.
    void parseKeywordAndValue();

    // The attributed string to change in place. The object may be shared (a parse kept for the
    // next build hands its elements' strings to every build's copies), so a shared one is
    // replaced by a copy of its own first; a missing one by an empty string.
    AttributedString& ownAttributedString();

    bool isTypeOf(std::initializer_list<ElementType> types) const;
    bool isTypeOf(const QList<ElementType>& types) const;

    // "{location,length}" + raw value + (" " + item number) + ":" + text, for logs.
    QString description() const;

    QString text;
    ElementType type = ElementType::action;
    Range range;
    qint64 level = 0;
    std::optional<QString> sceneNumber;
    // Carried for completeness; nothing sets or reads it.
    std::optional<QString> title;
    // The file of an included PDF; empty when absent.
    QUrl url;
    QSizeF imageSize { 0, 0 };
    QString term;
    QString definition;
    QString keyword;
    std::optional<QString> value;
    std::shared_ptr<AttributedString> attributedString;
    ElementPtr childSectionHeader;
    qint64 referencedPageIndex = -1;
    QString referencedPageNumber = QStringLiteral("0");
    std::optional<qint64> itemNumber;
    QStringList rowValues;
    bool isHeaderRow = false;
};

} // namespace tw
