/*
 * Walks a widget tree depth first and runs each AwakeFromNib widget's late set-up.
 */
#include "platform/widgets/AwakeFromNib.h"

#include <QWidget>

namespace tw {

namespace {

const char* const awokenProperty = "tw_awokenFromNib";

void wake(QWidget* widget)
{
    if (auto* control = dynamic_cast<AwakeFromNib*>(widget);
        control && !widget->property(awokenProperty).toBool()) {
        // Marked before the call, so an awakeFromNib() that wakes its own tree again does not run
        // twice.
        widget->setProperty(awokenProperty, true);
        control->awakeFromNib();
    }
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (auto* childWidget = qobject_cast<QWidget*>(child))
            wake(childWidget);
}

} // namespace

void awakeViewsFromNib(QWidget* root)
{
    if (root)
        wake(root);
}

} // namespace tw
