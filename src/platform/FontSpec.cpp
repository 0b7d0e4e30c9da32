#include "platform/FontSpec.h"

#include "platform/FontResolver.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>

namespace tw {

FontSpec::FontSpec(const QString& family, qreal pointSize, bool bold, bool italic)
    : m_family(family)
    , m_pointSize(pointSize)
    , m_bold(bold)
    , m_italic(italic)
{
}

FontSpec FontSpec::systemFont(qreal pointSize)
{
    return FontSpec(QString(), pointSize);
}

FontSpec FontSpec::defaultFont()
{
    return FontSpec(QStringLiteral("Helvetica"), 12);
}

FontSpec FontSpec::firstExisting(const QStringList& families, qreal pointSize)
{
    const QString family = FontResolver::firstExisting(families);
    return family.isEmpty() ? systemFont(pointSize) : FontSpec(family, pointSize);
}

unsigned FontSpec::traits() const
{
    return (m_italic ? Italic : 0u) | (m_bold ? Bold : 0u);
}

FontSpec FontSpec::withPointSize(qreal pointSize) const
{
    FontSpec copy(*this);
    copy.m_pointSize = pointSize;
    return copy;
}

FontSpec FontSpec::withFamily(const QString& family) const
{
    FontSpec copy(*this);
    copy.m_family = family;
    return copy;
}

FontSpec FontSpec::withTraits(unsigned traitMask) const
{
    FontSpec copy(*this);
    if (traitMask & Bold)
        copy.m_bold = true;
    if (traitMask & Unbold)
        copy.m_bold = false;
    if (traitMask & Italic)
        copy.m_italic = true;
    if (traitMask & Unitalic)
        copy.m_italic = false;
    return copy;
}

bool FontSpec::exists() const
{
    return isSystemFont() || FontResolver::familyExists(m_family);
}

QString FontSpec::resolvedFamily() const
{
    const QString family = isSystemFont() ? QString() : FontResolver::resolveFamily(m_family);
    return family.isEmpty() ? FontResolver::systemFont(m_pointSize).family() : family;
}

bool FontSpec::isMonospaced() const
{
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QString key
        = m_family + QLatin1StringView(m_bold ? "|b" : "|") + QLatin1StringView(m_italic ? "i" : "");
    {
        const QMutexLocker lock(&mutex);
        const auto found = known.constFind(key);
        if (found != known.constEnd())
            return *found;
    }
    // Measured large, so that no rounding makes different advances look equal.
    const QFontMetricsF metrics(withPointSize(100).toQFont());
    const qreal width = metrics.horizontalAdvance(u'i');
    const bool monospaced = width > 0 && metrics.horizontalAdvance(u'W') == width
        && metrics.horizontalAdvance(u'm') == width && metrics.horizontalAdvance(u'.') == width;
    const QMutexLocker lock(&mutex);
    known.insert(key, monospaced);
    return monospaced;
}

QFont FontSpec::withoutShapingIfMonospaced(QFont font) const
{
    if (isMonospaced())
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

QFont FontSpec::toQFont() const
{
    QFont font
        = isSystemFont() ? FontResolver::systemFont(m_pointSize) : FontResolver::font(m_family, m_pointSize);
    font.setBold(m_bold);
    font.setItalic(m_italic);
    return font;
}

} // namespace tw
