#pragma once

#include "platform/AttributedString.h"
#include "platform/FontSpec.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace tw {

// Text as it was laid out when it was measured, kept so that it can be drawn without being laid
// out again: for each line, the fills behind its runs and its glyphs in their fonts and colours
// at the positions the layout gave them. Drawing paints exactly what measuring measured, at the
// same width and with the same breaks.
//
// The recorded lines hold plain values only (font specifications, glyph numbers, positions),
// never a font object: fonts belong to the thread that resolved them, and a text measured on one
// thread is drawn on another. Drawing resolves each font once per Fonts cache, on its own thread.
//
// A TextDrawing is made once, then only read: any number of threads may draw it at once, each
// with a Fonts cache of its own.
class TextDrawing {
public:
    // A background behind the characters of a run on one line, in text-area coordinates.
    struct Fill {
        QRectF rect;
        QColor color;
    };
    // Glyphs of one run on one line, all in one font: the run's own, or for characters it
    // lacks, the face the layout fell back to, named so that it resolves to that same face.
    // `origin` is the baseline origin of the first glyph in text-area coordinates (y
    // downwards), for a run with a baseline offset on its raised baseline; each glyph stands
    // `offsets` from there, along the baseline. Offsets are multiples of 1/64 point, which a
    // float holds exactly, and take a quarter of the room of points. `rises` is empty when every
    // glyph stands on the baseline; otherwise it holds how far below it (y downwards) each glyph
    // stands, which only runs that carry their characters may have (marks set above or below
    // their letter).
    //
    // `text` holds the characters the glyphs stand for, in reading order, when the face's
    // character map cannot tell them: the glyphs run right to left, take contextual forms or
    // ligatures the map does not name, or stand in another order than their characters (a vowel
    // sign drawn before its consonant). It is empty when reading the glyphs back through the
    // character map gives the text.
    struct Glyphs {
        FontSpec font;
        QPointF origin;
        QColor color;
        bool underline = false;
        bool strikeOut = false;
        bool rightToLeft = false;
        // A right-to-left run that no right-to-left letter stands left of on its line.
        bool opensRightToLeft = false;
        QList<quint32> indexes;
        std::vector<float> offsets;
        std::vector<float> rises;
        QString text;
    };
    // What one laid-out line draws.
    struct Line {
        QList<Fill> fills;
        QList<Glyphs> glyphs;
    };
    using LineList = std::vector<Line>;

    // One thread's fonts: each font specification resolved once, for laying text out
    // (TextMeasurer::layoutFont()) and as the raw font its glyphs are drawn in. Resolving is
    // slow and Qt's fonts belong to the thread that resolved them, so each thread that measures
    // or draws many texts keeps one cache, never shared.
    class Fonts {
    public:
        const QFont& font(const FontSpec& font);
        const QRawFont& rawFont(const FontSpec& font);
        // The font laid out with the shaping engine even when font() leaves it out (a
        // monospaced face): for text with combining marks or in a script that joins, reorders or
        // runs right to left.
        QFont shapedFont(const FontSpec& font);
        QRawFont shapedRawFont(const FontSpec& font);
        // The font drawn in the one face `family` (its own or one of its fallback faces),
        // shaped, with no fallback: for a letter and its marks that must stay in one face.
        QFont faceFont(const FontSpec& font, const QString& family);
        QRawFont faceRawFont(const FontSpec& font, const QString& family);

    private:
        struct Face {
            QString family;
            QFont font;
            QRawFont raw;
        };
        struct Entry {
            FontSpec spec;
            QFont font;
            std::optional<QRawFont> raw;
            std::optional<QFont> shaped;
            std::optional<QRawFont> shapedRaw;
            std::vector<Face> faces;
        };
        Face& face(const FontSpec& font, const QString& family);
        Entry& entry(const FontSpec& font);

        std::vector<Entry> m_fonts;
        std::size_t m_last = 0;
    };

    // Told, while a drawing is painted, where each run that carries its characters (Glyphs::text)
    // begins and ends, so that a PDF painter can give the run its replacement text.
    class TextMarks {
    public:
        virtual ~TextMarks() = default;
        virtual void begin(QPainter& painter, const Glyphs& glyphs) = 0;
        virtual void end(QPainter& painter) = 0;
    };

    // `text` and `width` are what the lines were laid out for; matches() compares them.
    TextDrawing(const AttributedString& text, qreal width);

    // Appends line `index` of `lines`, moved down by `dy` from where it was laid out. The
    // drawing keeps `lines` alive.
    void appendLine(const std::shared_ptr<const LineList>& lines, std::size_t index, qreal dy);

    // Whether this drawing is of `text` laid out at `width`: the same characters and attributes.
    bool matches(const AttributedString& text, qreal width) const;
    // What the lines were laid out for.
    const AttributedString& text() const { return m_text; }
    qreal width() const { return m_width; }
    qsizetype lineCount() const { return qsizetype(m_lines.size()); }

    // Draws the lines with the text area's top-left corner at `topLeft` (y downwards), on a
    // painter at 72 dpi, telling `marks` (when given) about the runs that carry their
    // characters. Leaves the painter's state as it found it.
    void draw(QPainter& painter, const QPointF& topLeft, Fonts& fonts, TextMarks* marks = nullptr) const;

    // Calls `visit(line, dy)` for every line in drawing order: the line as it was laid out and
    // how far down from there it is drawn. For writers that draw the record themselves.
    template <typename Visit> void forEachLine(Visit&& visit) const
    {
        for (const Placed& placed : m_lines)
            visit(*placed.line, placed.dy);
    }

private:
    struct Placed {
        const Line* line;
        qreal dy;
    };

    AttributedString m_text;
    qreal m_width;
    std::vector<std::shared_ptr<const LineList>> m_owners;
    std::vector<Placed> m_lines;
};

} // namespace tw
