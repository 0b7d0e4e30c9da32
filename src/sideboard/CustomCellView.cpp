/*
 * Paints one navigator row by two routes that share paintContent(): paintEvent() when the cell is
 * a widget on screen, and paintCell() when a caller lends a painter and a rectangle. The drawing
 * reads the stored state afresh each time, so one cell can be set up for one row after another.
 * The tag icon is where the routes differ: a child widget in the first, drawn directly in the
 * second.
 */
#include "sideboard/CustomCellView.h"

#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "sideboard/NavCellIconView.h"
#include "sideboard/model/NavigatorRowStyle.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace tw {

namespace {

constexpr qreal textTopInset = NavigatorRowStyle::textInset;
constexpr qreal iconSize = 16.0;
constexpr qreal iconAdvance = 20.0;

} // namespace

CustomCellView::CustomCellView(bool withIcon, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (withIcon)
        m_iconView = new NavCellIconView(this);
    placeIcon();
}

void CustomCellView::setIndent(qreal indent)
{
    m_indent = indent;
    placeIcon();
    update();
}

void CustomCellView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void CustomCellView::setAttributedString(const AttributedString& text)
{
    m_text = text;
    update();
}

QList<qreal> CustomCellView::levelLinePositions() const
{
    if (!UserDefaults::standard().boolForKey(Global::UserDefaults::showNavLevel()))
        return {};
    return NavigatorRowStyle::levelLinePositions(m_level, m_iconView != nullptr);
}

void CustomCellView::placeIcon()
{
    // The widget needs whole pixels, hence toRect(); paintContent() draws the tag in the same
    // rectangle unrounded.
    if (m_iconView)
        m_iconView->setGeometry(QRectF(m_indent, textTopInset - 1, iconSize, iconSize).toRect());
}

void CustomCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeIcon();
}

void CustomCellView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // The icon's setColor() doesn't repaint, so update() must follow it. The child then paints
    // itself, which is why paintContent() gets false here: true would draw the tag twice.
    if (m_iconView) {
        m_iconView->setColor(m_iconColor);
        m_iconView->update();
    }
    paintContent(painter, rect(), false);
}

void CustomCellView::paintCell(QPainter& painter, const QRect& frame) const
{
    paintContent(painter, frame, true);
}

void CustomCellView::paintContent(QPainter& painter, const QRect& frame, bool withIcon) const
{
    painter.save();
    // Clips before translating, because `frame` is in the caller's coordinates; afterwards 0,0 is
    // the row's own corner.
    painter.setClipRect(frame);
    painter.translate(frame.topLeft());
    const int height = frame.height();
    painter.fillRect(QRect(0, 0, frame.width(), height), m_backgroundColor);
    for (const qreal x : levelLinePositions())
        painter.fillRect(QRectF(x, 0, 1, height), m_indicatorColor);
    if (withIcon && m_iconView)
        NavCellIconView::drawTag(
            painter, QRectF(m_indent, textTopInset - 1, iconSize, iconSize), m_iconView->type(), m_iconColor);

    if (!m_text.isEmpty()) {
        // The first character's font and colour serve for the whole text.
        const AttributedString::Attributes attributes = m_text.attributesAt(0);
        const FontSpec font = attributes.font().value_or(FontSpec::systemFont(11));
        const qreal lineHeight = NavigatorRowStyle::lineHeightForPointSize(font.pointSize());
        const qreal left = m_indent + (m_iconView ? iconAdvance : 0.0);
        // A frame 200 wide with indent 20 and an icon gives left 40 and width 200 - 40 - 10 = 150.
        // The floor of 1 keeps the width positive in a very narrow column.
        const qreal width = std::max<qreal>(1.0, frame.width() - left - 10.0);

        QTextLayout layout(m_text.string(), font.screenFont());
        NavigatorRowStyle::layOutLines(layout, width, lineHeight);
        painter.setPen(attributes.foregroundColor().value_or(QColor(Qt::black)));
        layout.draw(&painter, QPointF(left, textTopInset));
    }
    painter.restore();
}

} // namespace tw
