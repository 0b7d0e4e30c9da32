/*
 * Covers a view with a translucent dark sheet and a centred status line, and records in two flags
 * whether it was ever shown and dismissed.
 */
#include "editor/ProgressOverlay.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tw {

ProgressOverlay::ProgressOverlay()
    : m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("progressOverlay"));
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0, 0, 0, 90));
    shade.setColor(QPalette::WindowText, Qt::white);
    setPalette(shade);
    auto* layout = new QVBoxLayout(this);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    QWidget::hide();
}

void ProgressOverlay::show(const QString& status, QWidget* view)
{
    m_label->setText(status);
    m_shown = true;
    // Without a view the text and the shown flag are still recorded, but nothing appears.
    if (!view)
        return;
    setParent(view);
    setGeometry(view->rect());
    // Needed even for a visible overlay, since setParent hides a widget.
    QWidget::show();
    raise();
}

void ProgressOverlay::dismiss()
{
    m_dismissed = true;
    QWidget::hide();
}

QString ProgressOverlay::statusText() const
{
    return m_label->text();
}

} // namespace tw
