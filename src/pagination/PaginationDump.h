#pragma once

#include <QString>

namespace tw {

class Paginator;

// A stable text form of a finished pagination, for golden tests and tw-paginate:
//
//   page <n> number="<page number>" break-location=<location> [pdf="<file name>"#<index>]
//     directive "<keyword>"="<value>"
//     <kind> {<x>, <y>, <width>, <height>} {<location>,<length>} [continuous] "<text>"
//       [page="…"]  [term="…" definition="…"]  [cells=["…", …]]
//     footnote {<x>, <y>, <width>, <height>} "<text>"
//   locations-of-page-breaks: <location> …
//
// Pages count from 1; `break-location` is the page's PageBreakLocation; `page` is the number
// of the page a table-of-contents entry's header landed on. Frames are in points in
// the text block, with at most two decimals. Texts are the formatted texts, quoted as
// ElementDump::quoted does; with a positive `textHeadLength` each is cut to that many
// characters followed by "…". The format changes only deliberately: golden files depend on it.
class PaginationDump {
public:
    PaginationDump() = delete;

    static QString dump(const Paginator& paginator, qsizetype textHeadLength = 0);
    // `value` with at most two decimals and no trailing zeros ("12", "7.2", "-0.5").
    static QString number(qreal value);
};

} // namespace tw
