#pragma once

#include "reports/model/ReportObjectType.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

namespace tw {

// One positioned element of a report page, in the PDF page's space (points, origin at the
// bottom-left corner, y upwards). What `frame` means depends on where the object sits:
// - directly in a page's object list (rows and rules): before pagination frame.y() is the gap
//   the object leaves below itself and frame.height() its height; pagination replaces frame.y()
//   with the absolute y of its bottom edge. frame.x() is absolute.
// - as a cell of a row or a column: x is added to the parent's x, y is subtracted from the row's
//   bottom edge (a positive y moves the cell down).
//
// Objects are made with their kind and frame and only ever handled through shared pointers;
// the presenters build them, the pages draw them. Main thread only.
class ReportObject {
public:
    virtual ~ReportObject();

    ReportObject(const ReportObject&) = delete;
    ReportObject& operator=(const ReportObject&) = delete;

    ReportObjectType type() const { return m_type; }
    const QRectF& frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }

    // For debugging only: the frame, a blank and the kind in square brackets.
    virtual QString debugDescription() const;

protected:
    ReportObject(ReportObjectType type, const QRectF& frame);

private:
    ReportObjectType m_type;
    QRectF m_frame;
};

using ReportObjectPtr = std::shared_ptr<ReportObject>;
using ReportObjectList = QList<ReportObjectPtr>;

// The debug descriptions of `objects`, in brackets and separated by commas.
QString debugDescription(const ReportObjectList& objects);

} // namespace tw
