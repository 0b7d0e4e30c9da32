#include "ui/ThemeCellView.h"

#include "ui/ColorView.h"
#include "ui/PillTextField.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace tw {

ThemeCellView::ThemeCellView(QWidget* parent)
    : QWidget(parent)
    , m_title(QStringLiteral("Classic"))
    , m_titleLabel(new PillTextField(this))
    , m_colorBar(new ColorView(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 12, 3);
    layout->setSpacing(12);
    layout->addWidget(m_titleLabel, 1);
    layout->addWidget(m_colorBar, 0, Qt::AlignVCenter);
    m_colorBar->setFixedSize(90, 14);
    setAttribute(Qt::WA_Hover);
}

void ThemeCellView::setTitle(const QString& title)
{
    m_title = title;
    m_titleLabel->setText(title);
    m_colorBar->setTitle(title);
}

void ThemeCellView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_titleLabel->setHover(true);
}

void ThemeCellView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_titleLabel->setHover(false);
}

void ThemeCellView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace tw
