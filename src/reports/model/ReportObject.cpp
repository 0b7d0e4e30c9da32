/*
 * Gives report objects their kind, frame and debug text. The list form of debugDescription() calls
 * the virtual one of each object, and a column calls the list form for its cells, so nested
 * objects print inside their parent.
 */
#include "reports/model/ReportObject.h"

#include <QStringList>

namespace tw {

QString reportObjectTypeName(ReportObjectType type)
{
    switch (type) {
    case ReportObjectType::text:
        return QStringLiteral("text");
    case ReportObjectType::image:
        return QStringLiteral("image");
    case ReportObjectType::horizontalLine:
        return QStringLiteral("horizontalLine");
    case ReportObjectType::row:
        return QStringLiteral("row");
    case ReportObjectType::column:
        return QStringLiteral("column");
    }
    // Reached only for a value outside the enum. With no default label, compilers can warn about a
    // kind left out above.
    return QString();
}

ReportObject::ReportObject(ReportObjectType type, const QRectF& frame)
    : m_type(type)
    , m_frame(frame)
{
}

ReportObject::~ReportObject() = default;

QString ReportObject::debugDescription() const
{
    // A rule might print as "(36, 20, 540, 1) [horizontalLine]".
    return QStringLiteral("(%1, %2, %3, %4) [%5]")
        .arg(m_frame.x())
        .arg(m_frame.y())
        .arg(m_frame.width())
        .arg(m_frame.height())
        .arg(reportObjectTypeName(m_type));
}

QString debugDescription(const ReportObjectList& objects)
{
    QStringList parts;
    for (const ReportObjectPtr& object : objects)
        parts.append(object ? object->debugDescription() : QStringLiteral("nil"));
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

} // namespace tw
