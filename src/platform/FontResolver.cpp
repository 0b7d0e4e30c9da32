#include "platform/FontResolver.h"

#include "platform/FontFaceRegistry.h"
#include "platform/LeanFontStart.h"
#include "platform/PlatformLog.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRawFont>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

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

// Faces tried, in order, for characters a family lacks. Each list keeps the look of its kind:
// monospaced text stays on the same 0.6 em grid (the Courier-metric faces first), so a Cyrillic or
// Greek name in a screenplay does not shift its column; the CJK faces follow. Amiri closes every
// list: DejaVu's oblique faces have no Arabic, and Amiri has slanted Arabic of its own.
constexpr const char16_t* monospacedFallbacks[]
    = { u"Nimbus Mono PS", u"Liberation Mono", u"DejaVu Sans Mono", u"Noto Sans Mono CJK JP", u"Amiri" };
constexpr const char16_t* serifFallbacks[]
    = { u"Liberation Serif", u"DejaVu Serif", u"DejaVu Sans", u"Noto Serif CJK JP", u"Amiri" };
constexpr const char16_t* sansFallbacks[]
    = { u"Liberation Sans", u"DejaVu Sans", u"Noto Sans CJK JP", u"Amiri" };

// Installed families drawn with serifs, for choosing the fallback list of a proportional family.
constexpr const char16_t* serifFamilies[] = { u"Liberation Serif", u"DejaVu Serif", u"Nimbus Roman", u"C059",
    u"P052", u"URW Bookman", u"Noto Serif CJK JP", u"Amiri" };

// True when `family` draws every character on one advance. Measured rather than taken from the
// font's own fixed-pitch flag, which not every monospaced face sets.
bool isMonospaced(const QString& family)
{
    QFont font(family);
    font.setPointSizeF(12);
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(u'M');
    return advance > 0 && metrics.horizontalAdvance(u'i') == advance
        && metrics.horizontalAdvance(u'.') == advance;
}

struct Cache {
    QMutex mutex;
    bool loaded = false;
    QSet<QString> installed;
    QHash<QString, QString> resolved;
    QHash<QString, QStringList> fallbacks;
    QSet<char32_t> covered;
    QSet<char32_t> reported;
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

void loadInstalled(Cache& c)
{
    if (c.loaded)
        return;
    FontFaceRegistry::registerCorrectedFaces();
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        c.installed.insert(stripFoundry(family));
    c.loaded = true;
}

// `family` followed by the installed faces of its kind that may draw what it lacks.
QStringList familiesWithFallbacks(const QString& family)
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    const auto known = c.fallbacks.constFind(family);
    if (known != c.fallbacks.constEnd())
        return known.value();
    loadInstalled(c);
    QStringList result { family };
    const auto addAll = [&](const auto& list) {
        for (const char16_t* name : list) {
            const QString candidate = QString::fromUtf16(name);
            if (c.installed.contains(candidate)) {
                if (!result.contains(candidate))
                    result.append(candidate);
            } else if (LeanFontStart::isActive() && LeanFontStart::installedInFullStart(candidate)) {
                LeanFontStart::reportInsufficient(QStringLiteral("fallback family %1").arg(candidate));
            }
        }
    };
    if (isMonospaced(family)) {
        addAll(monospacedFallbacks);
    } else if (std::find_if(std::begin(serifFamilies), std::end(serifFamilies),
                   [&](const char16_t* name) { return family == QStringView(name); })
        != std::end(serifFamilies)) {
        addAll(serifFallbacks);
    } else {
        addAll(sansFallbacks);
    }
    c.fallbacks.insert(family, result);
    return result;
}

QFont makeFont(const QString& family, qreal pointSize)
{
    QFont font(family);
    font.setFamilies(familiesWithFallbacks(family));
    font.setPointSizeF(pointSize > 0 ? pointSize : 12.0);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    // No ligatures: a ligature glyph has no character of its own in the font's character map, so
    // the words it sits in could not be searched or copied from a PDF ("ti" came back as a
    // blank). Any letter spacing other than exactly 100% makes the shaper leave the optional
    // ligatures out; this one is too small to move a glyph. Scripts that need their ligatures
    // (Arabic, Indic) keep them.
    font.setLetterSpacing(QFont::PercentageSpacing, 100.0001);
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
    loadInstalled(c);
    QString result;
    if (c.installed.contains(requested)) {
        result = requested;
    } else {
        const QString standIn = standInFamily(requested);
        if (!standIn.isEmpty() && c.installed.contains(standIn))
            result = standIn;
    }
    if (result.isEmpty() && LeanFontStart::isActive()
        && (LeanFontStart::installedInFullStart(requested)
            || (!standInFamily(requested).isEmpty()
                && LeanFontStart::installedInFullStart(standInFamily(requested)))))
        LeanFontStart::reportInsufficient(QStringLiteral("family %1").arg(requested));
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
    // The platform's interface font is a fontconfig alias, which the lean start's configuration
    // has no rules to resolve as the full one does.
    LeanFontStart::reportInsufficient(QStringLiteral("no family for the system font"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize > 0 ? pointSize : 12.0);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void FontResolver::loadInstalledFamilies()
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    loadInstalled(c);
}

void FontResolver::clearCache()
{
    Cache& c = cache();
    QMutexLocker lock(&c.mutex);
    c.loaded = false;
    c.installed.clear();
    c.resolved.clear();
    c.fallbacks.clear();
}

namespace {

// True when the face of `family` in `font`'s style has a glyph for `codePoint`. Each face is
// opened once for all threads.
bool faceHasCharacter(const QFont& font, const QString& family, char32_t codePoint)
{
    static QMutex mutex;
    static QHash<QString, QRawFont> faces;
    const QString key = family + u'|' + QString::number(font.weight()) + u'|'
        + QString::number(int(font.style())) + u'|' + QString::number(font.stretch());
    QMutexLocker lock(&mutex);
    auto face = faces.find(key);
    if (face == faces.end()) {
        QFont single = font;
        single.setFamilies({ family });
        single.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
        face = faces.insert(key, QRawFont::fromFont(single));
    }
    return face->supportsCharacter(codePoint);
}

} // namespace

void FontResolver::requireOwnFaces(QStringView text, const QFont& font)
{
    if (!LeanFontStart::isActive())
        return;
    // The characters known to be in one of a font's own families: a bit per character of the
    // basic plane, a set for the rest. Per thread, so layout threads never wait on each other;
    // a thread meets few fonts, and mostly the one it met last.
    struct Known {
        QFont font;
        std::vector<bool> basic = std::vector<bool>(0x10000, false);
        QSet<char32_t> other;
    };
    thread_local std::vector<std::unique_ptr<Known>> knownFonts;
    thread_local Known* last = nullptr;
    if (!last || !(last->font == font)) {
        const auto found = std::find_if(knownFonts.begin(), knownFonts.end(),
            [&](const std::unique_ptr<Known>& known) { return known->font == font; });
        if (found != knownFonts.end()) {
            last = found->get();
        } else {
            knownFonts.push_back(std::make_unique<Known>());
            last = knownFonts.back().get();
            last->font = font;
        }
    }
    Known& known = *last;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i].unicode();
        if (codePoint < 0x10000) {
            if (known.basic[codePoint])
                continue;
        } else if (known.other.contains(codePoint)) {
            continue;
        }
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
            if (known.other.contains(codePoint))
                continue;
        }
        // Qt looks no face up for line and paragraph ends, and controls draw nothing.
        bool drawn = codePoint < 0x20 || (codePoint >= 0x7f && codePoint < 0xa0) || codePoint == 0x2028
            || codePoint == 0x2029 || codePoint == 0xfffc;
        const QStringList families
            = font.families().isEmpty() ? QStringList { font.family() } : font.families();
        for (qsizetype f = 0; !drawn && f < families.size(); ++f)
            drawn = faceHasCharacter(font, families.at(f), codePoint);
        if (!drawn) {
            LeanFontStart::reportInsufficient(QStringLiteral("U+%1 is in none of %2")
                                                  .arg(unsigned(codePoint), 4, 16, QLatin1Char('0'))
                                                  .arg(families.join(u", ")));
            continue;
        }
        if (codePoint < 0x10000)
            known.basic[codePoint] = true;
        else
            known.other.insert(codePoint);
    }
}

void FontResolver::reportMissingGlyphs(const QString& text, const QFont& font)
{
    Cache& c = cache();
    std::optional<QFontMetricsF> metrics;
    for (const char32_t codePoint : text.toUcs4()) {
        // Controls, blanks and the object-replacement character of attachments draw nothing.
        if (codePoint < 0x20 || codePoint == 0x7f || codePoint == 0xfffc || QChar::isSpace(codePoint)
            || QChar::category(codePoint) == QChar::Other_Format)
            continue;
        {
            QMutexLocker lock(&c.mutex);
            if (c.covered.contains(codePoint) || c.reported.contains(codePoint))
                continue;
        }
        if (!metrics)
            metrics.emplace(font);
        const bool drawable = metrics->inFontUcs4(codePoint);
        QMutexLocker lock(&c.mutex);
        if (drawable) {
            c.covered.insert(codePoint);
        } else if (!c.reported.contains(codePoint)) {
            c.reported.insert(codePoint);
            qCWarning(platformLog, "No installed font has a glyph for U+%04X; it prints as an empty box.",
                unsigned(codePoint));
        }
    }
}

} // namespace tw
