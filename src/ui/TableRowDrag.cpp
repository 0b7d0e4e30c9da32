/*
 * Marks row drags and recognises them at the drop. mark() stores an empty value, since
 * carriesRow() tests only that the format is present.
 */
#include "ui/TableRowDrag.h"

#include "ui/TableActionSource.h"

#include <QDropEvent>
#include <QMimeData>
#include <QString>

namespace tw {

const QString& TableRowDrag::mimeType()
{
    static const QString type = QStringLiteral("application/x-tarnwick-table-row");
    return type;
}

void TableRowDrag::mark(QMimeData& data)
{
    data.setData(mimeType(), QByteArray());
}

bool TableRowDrag::carriesRow(const QDropEvent& event)
{
    // A drag from another application has no source object here.
    return event.source() && event.mimeData() && event.mimeData()->hasFormat(mimeType());
}

TableActionSource* TableRowDrag::source(const QDropEvent& event)
{
    // Also null when the drag's source object is not a TableActionSource, so callers must check.
    return carriesRow(event) ? dynamic_cast<TableActionSource*>(event.source()) : nullptr;
}

Qt::DropAction TableRowDrag::dropActionFor(Qt::DropActions possible, Qt::DropAction proposed)
{
    // Copy and move allowed with move proposed gives a move; copy alone allowed gives a copy
    // whatever is proposed.
    if (possible == Qt::CopyAction || proposed == Qt::CopyAction)
        return Qt::CopyAction;
    return Qt::MoveAction;
}

} // namespace tw
