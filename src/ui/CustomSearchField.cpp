/*
 * Paints its own placeholder over an empty line edit and takes its colours from a theme. Setting
 * the placeholder colour builds a styled copy of the placeholder text, and painting prefers that
 * copy to the plain string. applyTheme() goes through the same colour setter, so it restyles the
 * placeholder too.
 */
#include "ui/CustomSearchField.h"

#include "ui/BorderedView.h"
#include "ui/model/ThemePalette.h"

#include "glyphery/SystemFont.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tw {

CustomSearchField::CustomSearchField(QWidget* parent)
    : QLineEdit(parent)
{
    setClearButtonEnabled(true);
}

void CustomSearchField::setPlaceholderTextColor(const QColor& color)
{
    m_placeholderTextColor = color;
    // The stored string comes first; without one, the text styled earlier is styled again. With
    // neither, only the colour is kept for later.
    if (!m_placeholderString.isEmpty())
        updatePlaceholderAttributedString(m_placeholderString);
    else if (!m_styled.text.isEmpty())
        updatePlaceholderAttributedString(m_styled.text);
    update();
}

void CustomSearchField::setPlaceholderString(const QString& text)
{
    m_placeholderString = text;
    update();
}

void CustomSearchField::updatePlaceholderAttributedString(const QString& text)
{
    QColor color = m_placeholderTextColor;
    // Replaces the colour's own alpha instead of scaling it, so opaque and half-clear colours both
    // end at 0.3.
    color.setAlphaF(0.3);
    // Sizes in points are pixels on screen (one point is one device-independent pixel).
    QFont font = SystemFont::systemFont(13, QFont::Light);
    font.setPixelSize(13);
    m_styled = { text, color, font };
}

void CustomSearchField::awakeFromNib()
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::white);
    setPalette(palette);
}

void CustomSearchField::applyTheme(const Theme& theme, BorderedView& container)
{
    const ThemePalette::SearchFieldColors colors = ThemePalette::searchField(theme);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, colors.text);
    palette.setColor(QPalette::Base, colors.fill);
    // Works on the local palette copy, so it has to come before setPalette().
    ThemePalette::applySelection(palette, theme);
    setPalette(palette);
    setPlaceholderTextColor(colors.placeholder);
    container.setBackgroundColor(colors.fill);
    container.setBorderColor(colors.border);
}

void CustomSearchField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    // The placeholder shows only while the field is empty, focused or not.
    if (!text().isEmpty() || (m_styled.text.isEmpty() && m_placeholderString.isEmpty()))
        return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Starts from the style's text area and takes off the text margins and 2 pixels on each side:
    // with no margins, a width of 100 leaves 96.
    const QRect area = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .marginsRemoved(textMargins())
                           .adjusted(2, 0, -2, 0);
    QPainter painter(this);
    if (!m_styled.text.isEmpty()) {
        painter.setFont(m_styled.font);
        painter.setPen(m_styled.color);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_styled.text);
    } else {
        // Before any styling the text uses the widget's own font and the palette's placeholder
        // colour.
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, m_placeholderString);
    }
}

} // namespace tw
