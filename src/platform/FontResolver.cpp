#include "platform/FontResolver.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace {

// The family that stands in for the interface font of the original platform.
const QString& systemFamilyName()
{
    static const QString name = QStringLiteral("SF UI Display");
    return name;
}

struct StandIn {
    const char16_t* requested;
    const char16_t* installed;
};

// Metric-compatible replacements for families the documents and templates name but Linux
// machines do not have.
constexpr StandIn standIns[] = {
    { u"Ledgerline Mono", u"Courier Prime" },
    { u"Courier", u"Nimbus Mono PS" },
    { u"Times New Roman", u"Liberation Serif" },
    { u"Times", u"Liberation Serif" },
    { u"Arial", u"Liberation Sans" },
    { u"Helvetica", u"Liberation Sans" },
    { u"Helvetica Neue", u"Liberation Sans" },
    { u"Courier New", u"Liberation Mono" },
    { u"Menlo", u"DejaVu Sans Mono" },
    { u"Lucida Grande", u"DejaVu Sans" },
    { u"SF UI Display", u"Inter" },
    { u"Tarnwick Sans", u"Inter" },
    { u"Lato", u"Lato" },
    { u"Avenir Next Condensed", u"Nimbus Sans Narrow" },
};

struct Cache {
    QMutex mutex;
    bool loaded = false;
    QSet<QString> installed;
    QHash<QString, QString> resolved;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

// Qt lists a family that several foundries provide once per foundry, as "Family [Foundry]".
QString stripFoundry(const QString& family)
{
    const qsizetype bracket = family.indexOf(QLatin1String(" ["));
    if (bracket > 0 && family.endsWith(QLatin1Char(']')))
        return family.left(bracket);
    return family;
}

QFont makeFont(const QString& family, qreal pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize > 0 ? pointSize : 12.0);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

} // namespace

QString FontResolver::standInFamily(const QString& requested)
{
    for (const StandIn& entry : standIns) {
        if (requested == QStringView(entry.requested))
            return QString::fromUtf16(entry.installed);
    }
    return QString();
}

QString FontResolver::resolveFamily(const QString& requested)
{
    if (requested.isEmpty())
        return QString();
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    const auto known = c.resolved.constFind(requested);
    if (known != c.resolved.constEnd())
        return known.value();
    if (!c.loaded) {
        const QStringList families = QFontDatabase::families();
        for (const QString& family : families)
            c.installed.insert(stripFoundry(family));
        c.loaded = true;
    }
    QString result;
    if (c.installed.contains(requested)) {
        result = requested;
    } else {
        const QString standIn = standInFamily(requested);
        if (!standIn.isEmpty() && c.installed.contains(standIn))
            result = standIn;
    }
    c.resolved.insert(requested, result);
    return result;
}

bool FontResolver::familyExists(const QString& requested)
{
    return !resolveFamily(requested).isEmpty();
}

QString FontResolver::firstExisting(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        if (familyExists(candidate))
            return candidate;
    }
    return QString();
}

QFont FontResolver::font(const QString& requested, qreal pointSize)
{
    const QString family = resolveFamily(requested);
    if (family.isEmpty())
        return systemFont(pointSize);
    return makeFont(family, pointSize);
}

QFont FontResolver::systemFont(qreal pointSize)
{
    const QString family = resolveFamily(systemFamilyName());
    if (!family.isEmpty())
        return makeFont(family, pointSize);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize > 0 ? pointSize : 12.0);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void FontResolver::clearCache()
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.loaded = false;
    c.installed.clear();
    c.resolved.clear();
}
