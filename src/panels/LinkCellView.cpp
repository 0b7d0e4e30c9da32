/*
 * Builds a row widget whose optional glyph is settled once, by the identifier passed at
 * construction, and fills the row's background itself. The setters store a colour and request a
 * repaint, and paintEvent reads the stored background.
 */
#include "panels/LinkCellView.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tw {

LinkCellView::LinkCellView(const QString& identifier, QWidget* parent)
    : QWidget(parent)
{
    // LinksViewController::reloadData compares this name to decide whether a cell can be reused,
    // so it must stay the identifier the glyph was chosen by.
    setObjectName(identifier);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 2, 8, 2);
    row->setSpacing(6);
    if (identifier == u"RefCell" || identifier == u"RefLinkCell") {
        m_refTagView = new ReferenceTagView(this);
        m_refTagView->setFixedSize(16, 16);
        row->addWidget(m_refTagView, 0, Qt::AlignVCenter);
    } else if (identifier == u"ImageCell") {
        m_imageView = new ImageLinkView(this);
        m_imageView->setFixedSize(16, 16);
        row->addWidget(m_imageView, 0, Qt::AlignVCenter);
    }
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    m_textField = new QLabel(this);
    m_urlField = new QLabel(this);
    for (QLabel* label : { m_textField, m_urlField.data() }) {
        label->setTextFormat(Qt::PlainText);
        // An ignored width hint keeps a long title or address from widening the row.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(label);
    }
    row->addLayout(column, 1);
}

void LinkCellView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    if (m_refTagView)
        m_refTagView->setColor(color);
    update();
}

void LinkCellView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void LinkCellView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor);
}

} // namespace tw
