/*
 * Appends the panel type's first usable extension to a chosen path whose last component does not
 * already end in one of the type's extensions.
 */
#include "platform/SaveFileName.h"

namespace tw {

QString SaveFileName::forType(const QString& chosen, const QStringList& typeExtensions)
{
    const QString fileName = chosen.mid(chosen.lastIndexOf(u'/') + 1);
    if (fileName.isEmpty() || fileName == u"." || fileName == u"..")
        return chosen;
    QString added;
    for (const QString& extension : typeExtensions) {
        // An empty extension would reduce the test below to "ends in a dot".
        if (extension.isEmpty())
            continue;
        if (fileName.endsWith(u'.' + extension, Qt::CaseInsensitive))
            return chosen;
        if (added.isEmpty())
            added = extension;
    }
    if (added.isEmpty())
        return chosen;
    return chosen.endsWith(u'.') ? chosen + added : chosen + u'.' + added;
}

} // namespace tw
