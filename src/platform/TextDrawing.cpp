#include "platform/TextDrawing.h"

#include "platform/TextMeasurer.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <vector>

namespace tw {

TextDrawing::Fonts::Entry& TextDrawing::Fonts::entry(const FontSpec& font)
{
    // Consecutive runs are mostly in one font, so the last one asked for is tried first.
    if (m_last < m_fonts.size() && m_fonts[m_last].spec == font)
        return m_fonts[m_last];
    for (std::size_t index = 0; index < m_fonts.size(); ++index) {
        if (m_fonts[index].spec == font) {
            m_last = index;
            return m_fonts[index];
        }
    }
    m_fonts.push_back(
        Entry { font, TextMeasurer::layoutFont(font), std::nullopt, std::nullopt, std::nullopt, {} });
    m_last = m_fonts.size() - 1;
    return m_fonts.back();
}

const QFont& TextDrawing::Fonts::font(const FontSpec& font)
{
    return entry(font).font;
}

const QRawFont& TextDrawing::Fonts::rawFont(const FontSpec& font)
{
    Entry& found = entry(font);
    if (!found.raw)
        found.raw = QRawFont::fromFont(found.font);
    return *found.raw;
}

QFont TextDrawing::Fonts::shapedFont(const FontSpec& font)
{
    Entry& found = entry(font);
    if (!found.shaped) {
        QFont shaped = found.font;
        shaped.setStyleStrategy(QFont::StyleStrategy(shaped.styleStrategy() & ~QFont::PreferNoShaping));
        found.shaped = shaped;
    }
    return *found.shaped;
}

QRawFont TextDrawing::Fonts::shapedRawFont(const FontSpec& font)
{
    Entry& found = entry(font);
    if (!found.shapedRaw)
        found.shapedRaw = QRawFont::fromFont(shapedFont(font));
    return *found.shapedRaw;
}

TextDrawing::Fonts::Face& TextDrawing::Fonts::face(const FontSpec& font, const QString& family)
{
    Entry& found = entry(font);
    for (Face& known : found.faces) {
        if (known.family == family)
            return known;
    }
    QFont single = found.font;
    single.setFamilies({ family });
    single.setStyleStrategy(
        QFont::StyleStrategy((single.styleStrategy() & ~QFont::PreferNoShaping) | QFont::NoFontMerging));
    found.faces.push_back(Face { family, single, QRawFont::fromFont(single) });
    return found.faces.back();
}

QFont TextDrawing::Fonts::faceFont(const FontSpec& font, const QString& family)
{
    return face(font, family).font;
}

QRawFont TextDrawing::Fonts::faceRawFont(const FontSpec& font, const QString& family)
{
    return face(font, family).raw;
}

TextDrawing::TextDrawing(const AttributedString& text, qreal width)
    : m_text(text)
    , m_width(width)
{
}

void TextDrawing::appendLine(const std::shared_ptr<const LineList>& lines, std::size_t index, qreal dy)
{
    if (!lines || index >= lines->size())
        return;
    if (m_owners.empty() || m_owners.back() != lines)
        m_owners.push_back(lines);
    m_lines.push_back(Placed { &lines->at(index), dy });
}

bool TextDrawing::matches(const AttributedString& text, qreal width) const
{
    return width == m_width && text == m_text;
}

void TextDrawing::draw(QPainter& painter, const QPointF& topLeft, Fonts& fonts, TextMarks* marks) const
{
    painter.save();
    QGlyphRun run;
    // The glyph run borrows the numbers and positions (setRawData), so no run copies them; the
    // painter is done with both when drawGlyphRun returns.
    std::vector<QPointF> positions;
    std::vector<quint32> reordered;
    std::optional<QColor> pen;
    for (const Placed& placed : m_lines) {
        const QPointF origin(topLeft.x(), topLeft.y() + placed.dy);
        for (const Fill& fill : placed.line->fills)
            painter.fillRect(fill.rect.translated(origin), fill.color);
        for (const Glyphs& glyphs : placed.line->glyphs) {
            const std::size_t count = std::min(glyphs.offsets.size(), std::size_t(glyphs.indexes.size()));
            positions.resize(count);
            for (std::size_t index = 0; index < count; ++index)
                positions[index] = QPointF(
                    glyphs.offsets[index], index < glyphs.rises.size() ? glyphs.rises[index] : 0.0f);
            const quint32* indexes = glyphs.indexes.constData();
            // Text extraction places a run's replacement text on the line of the run's first
            // glyph and ends it at its last: a mark drawn first, above or below its letter, set
            // the whole text off the line, so it came back as a word apart from its neighbours.
            // Glyphs may be drawn in any order, so a run with marks off the baseline is drawn
            // from its first glyph on the baseline to its last. Its text ends where the last
            // glyph drawn ends; a letter's marks take no room, so where the last letter's marks
            // come after it, a blank is drawn last at the letter's end (it draws nothing and
            // stands inside the run's replacement text, so it adds no character).
            const bool marked = marks && !glyphs.text.isEmpty();
            std::size_t drawnCount = count;
            if (!glyphs.rises.empty() && count > 1) {
                reordered.assign(glyphs.indexes.constBegin(), glyphs.indexes.constBegin() + qsizetype(count));
                const auto onBaseline = [&](std::size_t index) {
                    return index >= glyphs.rises.size() || glyphs.rises[index] == 0.0f;
                };
                std::size_t first = 0;
                while (first < count && !onBaseline(first))
                    ++first;
                std::size_t last = count - 1;
                while (last > first && !onBaseline(last))
                    --last;
                if (first < count) {
                    const quint32 lastGlyph = reordered[last];
                    const qreal lastX = positions[last].x();
                    const bool marksFollow = last + 1 < count;
                    const auto move = [&](std::size_t from, std::size_t to) {
                        const quint32 glyph = reordered[from];
                        const QPointF position = positions[from];
                        reordered.erase(reordered.begin() + std::ptrdiff_t(from));
                        positions.erase(positions.begin() + std::ptrdiff_t(from));
                        reordered.insert(reordered.begin() + std::ptrdiff_t(to), glyph);
                        positions.insert(positions.begin() + std::ptrdiff_t(to), position);
                    };
                    if (last != first)
                        move(last, count - 1);
                    move(first, 0);
                    const QRawFont& raw = fonts.rawFont(glyphs.font);
                    const quint32 blank = raw.glyphIndexesForString(QStringLiteral(" ")).value(0);
                    if (marked && (marksFollow || last == first) && blank != 0) {
                        const QList<QPointF> advances
                            = raw.advancesForGlyphIndexes({ lastGlyph, blank }, QRawFont::UseDesignMetrics);
                        if (advances.size() == 2) {
                            reordered.push_back(blank);
                            positions.emplace_back(lastX + advances.at(0).x() - advances.at(1).x(), 0.0);
                            ++drawnCount;
                        }
                    }
                }
                indexes = reordered.data();
            }
            run.setRawFont(fonts.rawFont(glyphs.font));
            run.setRawData(indexes, positions.data(), int(drawnCount));
            run.setUnderline(glyphs.underline);
            run.setStrikeOut(glyphs.strikeOut);
            // Fills leave the pen alone, so it only changes with the colour.
            if (pen != glyphs.color) {
                painter.setPen(glyphs.color);
                pen = glyphs.color;
            }
            if (marked)
                marks->begin(painter, glyphs);
            painter.drawGlyphRun(origin + glyphs.origin, run);
            if (marked)
                marks->end(painter);
        }
    }
    painter.restore();
}

} // namespace tw
