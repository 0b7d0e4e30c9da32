/*
 * Turns pointer events into the pill's hover state and the clicked() signal, handing each event to
 * QWidget first.
 */
#include "window/TemplateCellView.h"

#include "ui/PillTextField.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace tw {

TemplateCellView::TemplateCellView(QWidget* parent)
    : QWidget(parent)
    , m_titleLabel(new PillTextField(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->addWidget(m_titleLabel, 1);
    setAttribute(Qt::WA_Hover);
}

void TemplateCellView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_titleLabel->setHover(true);
}

void TemplateCellView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_titleLabel->setHover(false);
}

void TemplateCellView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // Qt delivers the release to the widget that took the press, so a drag ending outside the row
    // is ruled out by position.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace tw
