/*
 * Keeps a styled copy of the title and uses it for both measuring and painting. The setters for
 * title and colour call the virtual configureButtonTitle(), which passes a new StyledTitle to
 * setAttributedTitle(). A subclass can therefore restyle the button by overriding that one step.
 */
#include "ui/TextButton.h"

#include "glyphery/SystemFont.h"

#include <QFontMetrics>
#include <QPainter>

namespace tw {

TextButton::TextButton(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
}

QFont TextButton::systemFont(double size, QFont::Weight weight)
{
    QFont font = SystemFont::systemFont(size, weight);
    // Rounds to whole pixels: 12.6 gives 13, while 0.3 gives 0 and is raised to 1, because Qt
    // refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, qRound(size)));
    return font;
}

void TextButton::setTitle(const QString& title)
{
    setText(title);
    configureButtonTitle();
}

void TextButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    configureButtonTitle();
}

void TextButton::configureButtonTitle()
{
    setAttributedTitle({ text(), m_textColor, systemFont(m_fontSize, m_useBold ? QFont::Bold : QFont::Light),
        Qt::AlignHCenter });
}

void TextButton::setAttributedTitle(const StyledTitle& title)
{
    m_attributedTitle = title;
    // A new text or font changes sizeHint(), so the layout has to be told as well as the painting.
    updateGeometry();
    update();
}

QSize TextButton::sizeHint() const
{
    const QFontMetrics metrics(m_attributedTitle.font);
    return QSize(metrics.horizontalAdvance(m_attributedTitle.text) + 12, metrics.height() + 8);
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(m_attributedTitle.font);
    painter.setPen(m_attributedTitle.color);
    painter.drawText(rect(), int(m_attributedTitle.alignment | Qt::AlignVCenter), m_attributedTitle.text);
}

} // namespace tw
