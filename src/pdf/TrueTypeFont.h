#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QRawFont;

namespace tw {

// A TrueType font (outlines in a 'glyf' table) read from its tables, for embedding in a PDF:
// metrics for the font descriptor, glyph advances, the character each glyph stands for and a
// subset program that keeps glyph numbers.
//
// Immutable once made, apart from the character map, which is built on first use under a lock:
// any number of threads may use one font at once.
class TrueTypeFont {
public:
    // The tables by tag ("head", "glyf", "cvt " ...).
    using Tables = std::map<QByteArray, QByteArray>;

    // None unless the tables make a usable TrueType font: head, hhea, hmtx, maxp, loca and glyf
    // present and consistent (every glyph's outline inside glyf).
    static std::shared_ptr<const TrueTypeFont> fromTables(Tables tables);
    // The tables of a font Qt resolved; none as above (a CFF-based OpenType font, for one).
    static std::shared_ptr<const TrueTypeFont> fromRawFont(const QRawFont& font);

    int glyphCount() const { return m_glyphCount; }
    int unitsPerEm() const { return m_unitsPerEm; }
    // The advance of `glyph` in font units (0 for a glyph the font does not have).
    int advance(quint32 glyph) const;

    // Descriptor metrics, in font units unless stated.
    int xMin() const { return m_xMin; }
    int yMin() const { return m_yMin; }
    int xMax() const { return m_xMax; }
    int yMax() const { return m_yMax; }
    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; } // negative below the baseline
    int capHeight() const { return m_capHeight; }
    int underlineThickness() const { return m_underlineThickness; }
    double italicAngle() const { return m_italicAngle; } // degrees
    bool isFixedPitch() const { return m_fixedPitch; }
    // The font's own style flags (OS/2 selection, else head's mac style).
    bool isBold() const { return m_bold; }
    bool isItalic() const { return m_italic; }
    // The PostScript name from the name table; empty when there is none.
    const QString& postScriptName() const { return m_postScriptName; }

    // For each glyph, the character whose character-map entry leads to it, the lowest such code
    // point (one in the Basic Multilingual Plane before any other); 0 for a glyph no character
    // reaches. Read from the Unicode subtables of format 4 and 12; built once per font.
    const std::vector<char32_t>& characters() const;

    // A font program with the same glyph numbers in which only the glyphs marked in `used`
    // (indexed by glyph number; glyph 0 always), and the components of composite glyphs among
    // them, keep their outlines, byte for byte; every other glyph is empty. Holds the tables a
    // PDF renderer needs (head, hhea, hmtx, maxp, loca, glyf and the hinting tables).
    QByteArray subset(const std::vector<bool>& used) const;

private:
    TrueTypeFont() = default;
    quint32 glyphOffset(int glyph) const;

    Tables m_tables;
    int m_glyphCount = 0;
    int m_unitsPerEm = 1000;
    int m_metricCount = 0;
    bool m_longOffsets = false;
    int m_xMin = 0, m_yMin = 0, m_xMax = 0, m_yMax = 0;
    int m_ascent = 0, m_descent = 0, m_capHeight = 0, m_underlineThickness = 0;
    double m_italicAngle = 0;
    bool m_fixedPitch = false;
    bool m_bold = false;
    bool m_italic = false;
    QString m_postScriptName;

    mutable std::once_flag m_charactersOnce;
    mutable std::vector<char32_t> m_characters;
};

} // namespace tw
