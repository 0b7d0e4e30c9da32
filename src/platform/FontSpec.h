#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tw {

// Names a font as the application asks for it: a family as written in templates and settings
// ("Ledgerline Mono", not the installed stand-in), a size in points and the bold and italic
// traits. A value type; it becomes a QFont only when text is laid out or drawn, through
// FontResolver. An empty family means the system font.
class FontSpec {
public:
    // Font-trait masks with the platform's values, for applyFontTraits-style operations.
    enum Trait : unsigned {
        Italic = 0x1,
        Bold = 0x2,
        Unbold = 0x4,
        Unitalic = 0x01000000,
    };

    FontSpec() = default;
    FontSpec(const QString& family, qreal pointSize, bool bold = false, bool italic = false);

    static FontSpec systemFont(qreal pointSize);
    // The font of text that carries no font attribute: "Helvetica" 12.
    static FontSpec defaultFont();
    // The first family of `families` that exists at `pointSize`, else the system font of that
    // size: the lookup the templates and settings use for their fonts.
    static FontSpec firstExisting(const QStringList& families, qreal pointSize);

    const QString& family() const { return m_family; }
    bool isSystemFont() const { return m_family.isEmpty(); }
    qreal pointSize() const { return m_pointSize; }
    bool isBold() const { return m_bold; }
    bool isItalic() const { return m_italic; }
    // Italic | Bold as they apply.
    unsigned traits() const;

    FontSpec withPointSize(qreal pointSize) const;
    FontSpec withFamily(const QString& family) const;
    // Bold and Italic add a trait, Unbold and Unitalic take one away; other bits are ignored.
    FontSpec withTraits(unsigned traitMask) const;
    // A face between regular and bold, for text the design sets in a "medium" weight. Bold
    // outranks it; a family without such a face draws its nearest one.
    FontSpec withMediumWeight(bool medium = true) const;
    bool isMediumWeight() const { return m_medium; }

    // True for the system font and for families FontResolver can resolve.
    bool exists() const;
    // The installed family that draws this font.
    QString resolvedFamily() const;
    // The font to lay out and draw with; a missing family gives the system font of this size.
    QFont toQFont() const;
    // True when the installed face gives narrow, wide and punctuation letters ("i", "W", "m",
    // ".") one advance. Known once per family and traits; any thread.
    bool isMonospaced() const;
    // `font` (made from this one) set to be laid out without the shaping engine when this face
    // is monospaced: such a face has no kerning to apply, so its Latin text keeps the same glyphs
    // in the same places, and shaping is most of the cost of laying out a paragraph. Scripts
    // that need shaping are still shaped.
    QFont withoutShapingIfMonospaced(QFont font) const;
    // The font to draw this one in on screen, where one point is one device-independent pixel:
    // toQFont() sized in whole pixels (at least one), without shaping when the face is
    // monospaced. Every widget that draws a FontSpec uses it, so the editor and the side panels
    // agree; printing and PDF output lay out in points (TextMeasurer) and never use it. Not
    // cached; any thread.
    QFont screenFont() const;

    bool operator==(const FontSpec&) const = default;

private:
    QString m_family;
    qreal m_pointSize = 12;
    bool m_bold = false;
    bool m_italic = false;
    bool m_medium = false;
};

} // namespace tw
