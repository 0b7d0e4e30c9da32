/*
 * Lays a title pill out across a row and passes the row's enter and leave events on to it as the
 * hover flag.
 */
#include "ui/PillCellView.h"

#include "ui/PillTextField.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace tw {

PillCellView::PillCellView(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new PillTextField(this))
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(8, 3, 8, 3);
    m_layout->addWidget(m_titleLabel, 1);
    setAttribute(Qt::WA_Hover);
}

void PillCellView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_titleLabel->setHover(true);
}

void PillCellView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_titleLabel->setHover(false);
}

void PillCellView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Qt sends the release to the widget that took the press, even when the pointer has left it,
    // so dragging off the row before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace tw
