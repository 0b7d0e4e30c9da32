/*
 * Adds a fixed-size colour bar to the pill row and passes each new title to both the label and the
 * bar.
 */
#include "ui/ThemeCellView.h"

#include "ui/ColorView.h"
#include "ui/PillTextField.h"

#include <QHBoxLayout>

namespace tw {

ThemeCellView::ThemeCellView(QWidget* parent)
    : PillCellView(parent)
    , m_title(QStringLiteral("Classic"))
    , m_colorBar(new ColorView(this))
{
    rowLayout()->setContentsMargins(8, 3, 12, 3);
    rowLayout()->setSpacing(12);
    // Stretch 0 gives the bar no claim on spare width.
    rowLayout()->addWidget(m_colorBar, 0, Qt::AlignVCenter);
    m_colorBar->setFixedSize(90, 14);
}

void ThemeCellView::setTitle(const QString& title)
{
    m_title = title;
    titleLabel()->setText(title);
    m_colorBar->setTitle(title);
}

} // namespace tw
