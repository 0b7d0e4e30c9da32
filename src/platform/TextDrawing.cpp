#include "platform/TextDrawing.h"

#include "platform/TextMeasurer.h"

#include <QGlyphRun>
#include <QPainter>

namespace tw {

TextDrawing::Fonts::Entry& TextDrawing::Fonts::entry(const FontSpec& font)
{
    for (Entry& known : m_fonts) {
        if (known.spec == font)
            return known;
    }
    m_fonts.push_back(Entry { font, TextMeasurer::layoutFont(font), std::nullopt });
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

void TextDrawing::draw(QPainter& painter, const QPointF& topLeft, Fonts& fonts) const
{
    painter.save();
    QGlyphRun run;
    QList<QPointF> positions;
    for (const Placed& placed : m_lines) {
        const QPointF origin(topLeft.x(), topLeft.y() + placed.dy);
        for (const Fill& fill : placed.line->fills)
            painter.fillRect(fill.rect.translated(origin), fill.color);
        for (const Glyphs& glyphs : placed.line->glyphs) {
            run.setRawFont(fonts.rawFont(glyphs.font));
            run.setGlyphIndexes(glyphs.indexes);
            positions.resize(qsizetype(glyphs.offsets.size()));
            for (std::size_t index = 0; index < glyphs.offsets.size(); ++index)
                positions[qsizetype(index)] = QPointF(glyphs.offsets[index], 0);
            run.setPositions(positions);
            run.setUnderline(glyphs.underline);
            run.setStrikeOut(glyphs.strikeOut);
            painter.setPen(glyphs.color);
            painter.drawGlyphRun(origin + glyphs.origin, run);
        }
    }
    painter.restore();
}

} // namespace tw
