/*
 * Shows one card as a rounded fill painted by the cell itself, with a label and a close button
 * laid over it as child widgets. The setters store colours and the selection; refresh() passes the
 * text colour from look() on to the children, and paintEvent() asks look() again for the fill and
 * opacity. Since look() works from the stored fields each time, no derived colour is kept.
 * resizeEvent() places the children.
 */
#include "sideboard/BinCellView.h"

#include "sideboard/model/BinModel.h"

#include "common/ColorHex.h"
#include "ui/GoalCancel.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tw {

namespace {

constexpr int closeButtonSize = 16;

} // namespace

BinCellView::BinCellView(QWidget* parent)
    : QWidget(parent)
    , m_activeBackgroundColor(colorFromHex(QStringLiteral("ffffff"), 1.0))
    , m_inactiveBackgroundColor(colorFromHex(QStringLiteral("ffffff"), 0.7))
    , m_activeTextColor(colorFromHex(QStringLiteral("555555"), 1.0))
    , m_inactiveTextColor(colorFromHex(QStringLiteral("b7b7b7"), 1.0))
    , m_textField(new QLabel(this))
    , m_closeButton(new GoalCancel(this))
{
    m_textField->setWordWrap(true);
    // Inside a table the label would take the list's text role; the card sets its own colour.
    m_textField->setForegroundRole(QPalette::WindowText);
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A label's default format guesses, and would render card text that resembles HTML as markup.
    m_textField->setTextFormat(Qt::PlainText);
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_closeButton->resize(closeButtonSize, closeButtonSize);
    m_closeButton->awakeFromNib();
    // Comes last because it writes to both the label and the close button.
    refresh();
}

void BinCellView::setActiveBackgroundColor(const QColor& color)
{
    m_activeBackgroundColor = color;
    update();
}

void BinCellView::setActiveTextColor(const QColor& color)
{
    m_activeTextColor = color;
    refresh();
}

void BinCellView::setInactiveBackgroundColor(const QColor& color)
{
    m_inactiveBackgroundColor = color;
    refresh();
}

void BinCellView::setInactiveTextColor(const QColor& color)
{
    m_inactiveTextColor = color;
    refresh();
}

void BinCellView::setSurfaceColor(const QColor& color)
{
    m_surfaceColor = color;
    refresh();
}

BinCardLook BinCellView::look() const
{
    return BinCardLook::forCard({ m_activeBackgroundColor, m_activeTextColor, m_inactiveBackgroundColor,
                                    m_inactiveTextColor, m_surfaceColor },
        m_selected);
}

void BinCellView::setSelected(bool selected)
{
    m_selected = selected;
    refresh();
}

QString BinCellView::objectValue() const
{
    return m_textField->text();
}

void BinCellView::setObjectValue(const QString& text)
{
    m_textField->setText(text);
}

void BinCellView::setTextFont(const QFont& font)
{
    m_textField->setFont(font);
}

void BinCellView::setCloseAction(std::function<void()> action)
{
    m_closeButton->setAction(std::move(action));
}

QRectF BinCellView::cardRect(const QRectF& bounds)
{
    // The right and bottom offsets are negative because adjusted() adds to each edge: a 200 by 50
    // cell gives a 180 by 40 card at (10, 5).
    return bounds.adjusted(10, 5, -10, -5);
}

void BinCellView::refresh()
{
    const BinCardLook drawn = look();
    QColor text = drawn.text;
    // The label paints itself, so the painter opacity set in paintEvent() does not reach it. The
    // fade is multiplied into the text's alpha instead: alpha 1.0 at opacity 0.6 becomes 0.6.
    text.setAlphaF(text.alphaF() * float(drawn.opacity));
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::WindowText, text);
    m_textField->setPalette(palette);
    m_closeButton->setActiveColor(drawn.text);
    m_closeButton->setInactiveColor(drawn.text);
    m_closeButton->setVisible(m_selected);
    m_closeButton->setEnabled(m_selected);
    update();
}

void BinCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The text runs 20 points in from the cell's left side, clear of the close glyph on the
    // right, and 10 from its top and bottom, as the row height assumes.
    m_textField->setGeometry(
        QRect(20, 10, int(BinModel::cardTextWidth(width())), std::max(height() - 20, 0)));
    // Keeps the glyph 4 points inside the card's top right corner. In a cell 200 wide, x is 200 -
    // 10 - 16 - 4 = 170, so the button ends at 186 and the card at 190.
    m_closeButton->move(width() - 10 - closeButtonSize - 4, 5 + 4);
}

void BinCellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const BinCardLook drawn = look();
    // Applies to the fill below, not to the child widgets.
    painter.setOpacity(drawn.opacity);
    QPainterPath card;
    card.addRoundedRect(cardRect(rect()), cornerRadius, cornerRadius);
    painter.fillPath(card, drawn.fill);
}

} // namespace tw
