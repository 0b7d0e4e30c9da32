#include "panels/CharacterHighlightView.h"

#include "common/ColorHex.h"
#include "glyphery/CharacterHighlightStyleKit.h"

namespace tw {

CharacterHighlightView::CharacterHighlightView(QWidget* parent)
    : ActivatableButton(parent)
    , m_strokeColor(colorFromHex(QStringLiteral("b5b5b5"), 1))
{
}

void CharacterHighlightView::setStrokeColor(const QColor& color)
{
    m_strokeColor = color;
    update();
}

void CharacterHighlightView::setShouldClear(bool clear)
{
    m_shouldClear = clear;
    update();
}

void CharacterHighlightView::setFillColor(const QColor& color)
{
    m_fillColor = color;
    update();
}

void CharacterHighlightView::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

void CharacterHighlightView::draw(const QRectF& dirtyRect)
{
    // Always the whole circle: a partial repaint drawing into its own rectangle would paint a
    // small circle into a corner of the view.
    Q_UNUSED(dirtyRect)
    const QRectF bounds(0, 0, width(), height());
    if (m_shouldClear)
        CharacterHighlightStyleKit::drawHighlightclear(bounds, m_strokeColor);
    else if (m_filled)
        CharacterHighlightStyleKit::drawHighlightcirclefull(bounds, m_fillColor);
    else
        CharacterHighlightStyleKit::drawHighlightcircleempty(bounds, m_strokeColor);
}

} // namespace tw
