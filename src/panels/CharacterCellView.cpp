/*
 * Builds and fills one cell of the characters table. The identifier given to the constructor fixes
 * which child the cell has, a circle or a label, and setObjectValue() uses the same identifier to
 * pick keys from the row's map. One map can therefore be handed to all cells of a row.
 */
#include "panels/CharacterCellView.h"

#include "panels/CharacterHighlightView.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>

namespace tw {

const QString& CharacterCellView::characterCellIdentifier()
{
    static const QString identifier = QStringLiteral("CharacterCell");
    return identifier;
}

const QString& CharacterCellView::linesCellIdentifier()
{
    static const QString identifier = QStringLiteral("LinesCell");
    return identifier;
}

const QString& CharacterCellView::firstPageCellIdentifier()
{
    static const QString identifier = QStringLiteral("FirstPageCell");
    return identifier;
}

const QString& CharacterCellView::highlightCellIdentifier()
{
    static const QString identifier = QStringLiteral("HighlightCell");
    return identifier;
}

CharacterCellView::CharacterCellView(const QString& identifier, QWidget* parent)
    : QWidget(parent)
    , m_identifier(identifier)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    if (identifier == highlightCellIdentifier()) {
        m_highlightView = new CharacterHighlightView(this);
        m_highlightView->setFixedSize(12, 12);
        m_highlightView->setFilled(false);
        layout->addWidget(m_highlightView, 0, Qt::AlignCenter);
        // Returning here leaves m_textField null, which is how setObjectValue() recognises a cell
        // without text.
        return;
    }
    m_textField = new QLabel(this);
    // Inside a table a label takes the list's text role; a name is drawn in its own colour.
    if (identifier == characterCellIdentifier())
        m_textField->setForegroundRole(QPalette::WindowText);
    m_textField->setTextFormat(Qt::PlainText);
    // Long names wrap onto further lines; the number cells stay on one line and are right-aligned.
    m_textField->setWordWrap(identifier == characterCellIdentifier());
    if (identifier != characterCellIdentifier())
        m_textField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_textField, 1);
}

void CharacterCellView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void CharacterCellView::setObjectValue(const QVariantMap& value)
{
    if (!m_textField)
        return;
    if (m_identifier == linesCellIdentifier()) {
        // A missing key reads as an invalid variant, which converts to 0, so the cell shows "0"
        // and not a blank.
        m_textField->setText(QString::number(value.value(QStringLiteral("numberOfLines")).toLongLong()));
    } else if (m_identifier == firstPageCellIdentifier()) {
        m_textField->setText(QString::number(value.value(QStringLiteral("firstPage")).toLongLong()));
    } else {
        m_textField->setText(value.value(QStringLiteral("text")).toString());
        QPalette palette = m_textField->palette();
        // WindowText is the role the constructor gave the name label; a colour set under another
        // role would not show.
        palette.setColor(QPalette::WindowText, value.value(QStringLiteral("color")).value<QColor>());
        m_textField->setPalette(palette);
    }
    // Applies to the number cells as well. A map without a font leaves the label's current one in
    // place.
    const QVariant font = value.value(QStringLiteral("font"));
    if (font.canConvert<QFont>())
        m_textField->setFont(font.value<QFont>());
}

void CharacterCellView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Child widgets paint after their parent, so the fill ends up behind the text or circle.
    painter.fillRect(event->rect(), m_backgroundColor);
}

} // namespace tw
