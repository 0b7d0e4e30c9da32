#pragma once

#include "Parsers/Element.h"
#include "Parsers/ParsedDocumentType.h"
#include "Parsers/TWDOutlineObject.h"
#include "platform/Range.h"

#include <QList>
#include <QString>
#include <optional>

namespace tw {

// A stable text form of parse results, for golden tests and inspection. One line per element:
//
//   <raw value> {<location>,<length>} [item=N] [level=N] [scene="…"] [keyword="…"] [value="…"]
//       [term="…"] [definition="…"] [url="…"] [title="…"] [image=WxH] [page-index=N]
//       [page-number="…"] [child={loc,len}] [row=["…", …]] [header-row] text="…" [shown="…"]
//
// Fields appear only when they differ from their defaults; `shown` is the attributed string's
// text, printed only when it differs from `text`. Strings are quoted with \\, \", \n, \t, \r
// and \u{XXXX} for other control characters and lone surrogates; everything else stays as it
// is. The document-level results (title page, link references, footnotes, include state)
// come first, each block only when it is not empty. The format changes only deliberately:
// case files depend on it.
class ElementDump {
public:
    ElementDump() = delete;

    static QString quoted(const QString& text);
    static QString dumpElement(const Element& element);
    static QString dumpElements(const ElementList& elements);

    // Parses `text` as `mode` and dumps everything the parse produced. Fountain and Markdown
    // text is parsed with the parser itself, so the dump also shows the title-page range (Fountain),
    // the footnotes (Markdown) and the link references; raw text goes through ParsedDocument.
    static QString parseAndDump(const QString& text, ParsedDocumentType mode);

    // One line per outline item:
    //
    //   <kind> {<location>,<length>} level=N indent=N text="…" [raw="…"] [active]
    //
    // kind: none, section-header, synopsis, scene-heading, note, included-file, link,
    // reference-link or image; `raw` only when it differs from the display text.
    static QString dumpOutline(const QList<TWDOutlineObject>& items);
    // Outlines `text` as it stands (line ends not cleaned) with every kind shown, mark-up
    // stripped and, when given, the selection, and dumps the items.
    static QString outlineAndDump(const QString& text, std::optional<Range> selection = std::nullopt);
};

} // namespace tw
