#include "platform/FontSpec.h"

#include "platform/FontResolver.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <iterator>
#include <optional>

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

FontSpec FontSpec::withMediumWeight(bool medium) const
{
    FontSpec copy(*this);
    copy.m_medium = medium;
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

namespace {

// The letters whose advances decide whether a face is monospaced: narrow, wide and punctuation.
constexpr char16_t probeLetters[] = u"iWm.";

// Whether the face `font` is drawn in gives the probe letters one advance, read from its own
// metrics tables in design units; none when the face lacks one of the letters (fallback faces
// would draw it) or its tables cannot be read. Asks only for the font engine that `font` itself
// uses, so a caller that goes on to lay text out in `font` loads no face for the question.
std::optional<bool> monospacedFromTables(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return std::nullopt;
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUtf16(probeLetters));
    if (glyphs.size() != qsizetype(std::size(probeLetters) - 1) || glyphs.contains(0u))
        return std::nullopt;
    // hhea: the number of full entries in hmtx at byte 34; hmtx: (advance, bearing) pairs, the
    // glyphs after the last entry sharing its advance.
    const QByteArray hhea = raw.fontTable("hhea");
    const QByteArray hmtx = raw.fontTable("hmtx");
    if (hhea.size() < 36)
        return std::nullopt;
    const quint32 entries = qFromBigEndian<quint16>(hhea.constData() + 34);
    if (entries == 0 || hmtx.size() < qsizetype(entries) * 4)
        return std::nullopt;
    const auto advance = [&](quint32 glyph) {
        return qFromBigEndian<quint16>(hmtx.constData() + std::min(glyph, entries - 1) * 4);
    };
    const quint16 width = advance(glyphs.first());
    return width > 0 && std::all_of(glyphs.cbegin(), glyphs.cend(), [&](quint32 glyph) {
        return advance(glyph) == width;
    });
}

// Whether `spec`'s face is monospaced, asked through `probe`, a font made from `spec`. Known once
// per family and traits.
bool monospacedThrough(const FontSpec& spec, const QFont& probe)
{
    static QMutex mutex;
    static QHash<QString, bool> known;
    const QString key = spec.family() + QLatin1StringView(spec.isBold() ? "|b" : "|")
        + QLatin1StringView(spec.isItalic() ? "i" : "") + QLatin1StringView(spec.isMediumWeight() ? "m" : "");
    {
        const QMutexLocker lock(&mutex);
        const auto found = known.constFind(key);
        if (found != known.constEnd())
            return *found;
    }
    std::optional<bool> monospaced = monospacedFromTables(probe);
    if (!monospaced) {
        // Measured large, so that no rounding makes different advances look equal; the fallback
        // faces take part as they do in a layout.
        const QFontMetricsF metrics(spec.withPointSize(100).toQFont());
        const qreal width = metrics.horizontalAdvance(probeLetters[0]);
        monospaced = width > 0;
        for (const QChar letter : QStringView(probeLetters).mid(1)) {
            if (metrics.horizontalAdvance(letter) != width)
                monospaced = false;
        }
    }
    const QMutexLocker lock(&mutex);
    known.insert(key, *monospaced);
    return *monospaced;
}

} // namespace

bool FontSpec::isMonospaced() const
{
    return monospacedThrough(*this, toQFont());
}

QFont FontSpec::withoutShapingIfMonospaced(QFont font) const
{
    // The face is asked through the font a monospaced face is laid out in, so that font's
    // engine is the one loaded for the question and is then used for the text.
    QFont unshaped = font;
    unshaped.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return monospacedThrough(*this, unshaped) ? unshaped : font;
}

QFont FontSpec::screenFont() const
{
    QFont screen = toQFont();
    screen.setPixelSize(std::max(1, qRound(m_pointSize)));
    return withoutShapingIfMonospaced(screen);
}

QFont FontSpec::toQFont() const
{
    QFont font
        = isSystemFont() ? FontResolver::systemFont(m_pointSize) : FontResolver::font(m_family, m_pointSize);
    font.setBold(m_bold);
    if (m_medium && !m_bold)
        font.setWeight(QFont::Medium);
    font.setItalic(m_italic);
    return font;
}

} // namespace tw
