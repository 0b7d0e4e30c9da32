#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QRawFont;

namespace tw {

// An OpenType font read from its tables, for embedding in a PDF: metrics for the font descriptor,
// glyph advances, the character each glyph stands for and a subset program that keeps glyph
// numbers. The outlines are TrueType ('glyf') or a CFF table of a font that is not CID-keyed.
//
// Immutable once made, apart from the character map, which is built on first use under a lock:
// any number of threads may use one font at once.
class OpenTypeFont {
public:
    // The tables by tag ("head", "glyf", "cvt " ...).
    using Tables = std::map<QByteArray, QByteArray>;

    // None unless the tables make a usable font: head, hhea, hmtx and maxp, and either loca and
    // glyf (every glyph's outline inside glyf) or a CFF table with one font, not CID-keyed,
    // with one charstring per glyph.
    static std::shared_ptr<const OpenTypeFont> fromTables(Tables tables);
    // The tables of a font Qt resolved; none as above.
    static std::shared_ptr<const OpenTypeFont> fromRawFont(const QRawFont& font);

    // Whether the outlines are CFF charstrings (embedded as an OpenType program) rather than
    // TrueType glyphs.
    bool hasCFFOutlines() const { return m_cff.has_value(); }
    int glyphCount() const { return m_glyphCount; }
    // Whether nearly every glyph that advances at all (95 in 100) advances by the same amount.
    bool isMonospaced() const;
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
    // The PostScript name from the name table; empty when there is none.
    const QString& postScriptName() const { return m_postScriptName; }

    // For each glyph, the character whose character-map entry leads to it, the lowest such code
    // point (one in the Basic Multilingual Plane before any other); 0 for a glyph no character
    // reaches. Read from the Unicode subtables of format 4 and 12; built once per font.
    const std::vector<char32_t>& characters() const;

    // A font program with the same glyph numbers in which only the glyphs marked in `used`
    // (indexed by glyph number; glyph 0 always), and the components of composite glyphs among
    // them, keep their outlines, byte for byte; every other glyph is empty. Holds the tables a
    // PDF renderer needs: head, hhea, hmtx, maxp and either loca, glyf and the hinting tables,
    // or CFF. A CFF glyph that borrows others (an accented character made of two glyphs of the
    // standard encoding) keeps every glyph instead.
    QByteArray subset(const std::vector<bool>& used) const;

private:
    // Where the parts of the CFF table are that a subset rewrites; offsets into the table.
    struct CFF {
        qsizetype topDictIndex = 0; // start of the Top DICT INDEX
        qsizetype afterTopDict = 0; // its end: the String INDEX starts here
        qsizetype afterGlobalSubrs = 0; // end of the Global Subr INDEX
        QByteArray topDict; // the one Top DICT
        qsizetype charset = 0; // offset, or 0..2 for a predefined charset
        qsizetype charsetEnd = 0;
        qsizetype charStrings = 0;
        qsizetype privateOffset = 0;
        qsizetype privateSize = 0;
        qsizetype privateEnd = 0; // end of the Private DICT and its local subroutines
        qsizetype localSubrs = 0; // absolute offset of the Local Subr INDEX, 0 for none
        std::vector<qsizetype> glyphs; // charstring boundaries, glyphCount + 1 entries
    };

    OpenTypeFont() = default;
    quint32 glyphOffset(int glyph) const;
    static std::optional<CFF> readCFF(const QByteArray& cff, int glyphCount);
    QByteArray subsetCFF(const std::vector<bool>& used) const;
    static QByteArray sfnt(const Tables& tables);

    Tables m_tables;
    // The advance widths of the horizontal metrics, read once: content streams ask for every glyph.
    std::vector<quint16> m_advances;
    int m_glyphCount = 0;
    int m_unitsPerEm = 1000;
    int m_metricCount = 0;
    bool m_longOffsets = false;
    int m_xMin = 0, m_yMin = 0, m_xMax = 0, m_yMax = 0;
    int m_ascent = 0, m_descent = 0, m_capHeight = 0, m_underlineThickness = 0;
    double m_italicAngle = 0;
    QString m_postScriptName;
    std::optional<CFF> m_cff;

    mutable std::once_flag m_charactersOnce;
    mutable std::vector<char32_t> m_characters;
};

} // namespace tw
