/*
 * Builds kerned fonts from a family that is chosen on first use.
 */
#include "glyphery/SystemFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace tw {

QString SystemFont::family()
{
    // The lambda runs on the first call only, so a QGuiApplication must exist by then for the font
    // database.
    static const QString found = [] {
        const QStringList installed = QFontDatabase::families();
        const QString preferred = QStringLiteral("Inter");
        return installed.contains(preferred) ? preferred : QStringLiteral("DejaVu Sans");
    }();
    return found;
}

QFont SystemFont::systemFont(qreal size, QFont::Weight weight)
{
    QFont font(family());
    font.setPointSizeF(size);
    font.setWeight(weight);
    font.setKerning(true);
    return font;
}

} // namespace tw
