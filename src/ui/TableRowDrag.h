#pragma once

#include <Qt>

class QDropEvent;
class QMimeData;
class QString;

namespace tw {

class TableActionSource;

// A table row dragged out as plain text (a card of the bin) and marked with a format of our own,
// so that the view it is dropped on knows the row's table may give the row up: after taking
// the text as a move, that view asks the table (its TableActionSource) to remove the row.
class TableRowDrag {
public:
    TableRowDrag() = delete;

    static const QString& mimeType(); // "application/x-tarnwick-table-row"
    static void mark(QMimeData& data);
    // Whether `event` drags a marked row out of a table of this application.
    static bool carriesRow(const QDropEvent& event);
    // The table such a drag came from; none for any other drag.
    static TableActionSource* source(const QDropEvent& event);
    // The operation for a drag that allows `possible` and proposes `proposed`: a copy when only
    // copying is allowed or a copy is asked for, a move otherwise.
    static Qt::DropAction dropActionFor(Qt::DropActions possible, Qt::DropAction proposed);
};

} // namespace tw
