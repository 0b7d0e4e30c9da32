/*
 * Builds a row of icon, name and close button and fills the background behind them. The button's
 * colours are brought up to date during painting, not when they are set.
 */
#include "panels/AssetCellView.h"

#include "panels/AssetIconView.h"
#include "panels/AssetNameField.h"
#include "ui/GoalCancel.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>

namespace tw {

namespace {

constexpr int iconSize = 16;
constexpr int closeButtonSize = 14;

} // namespace

AssetCellView::AssetCellView(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);
    m_iconView = new AssetIconView(this);
    m_iconView->setFixedSize(iconSize, iconSize);
    row->addWidget(m_iconView);
    m_nameField = new AssetNameField(this);
    // The stretch of 1 gives the name all spare width, which keeps the button at the right edge.
    row->addWidget(m_nameField, 1);
    auto* close = new GoalCancel(this);
    close->setFixedSize(closeButtonSize, closeButtonSize);
    close->setToolTip(tr("Delete"));
    row->addWidget(close);
    // Goes through the setter so that the first button starts hidden too; while hidden, it takes
    // no room in the layout.
    setCloseButton(close);
}

QString AssetCellView::identifier()
{
    return QStringLiteral("AssetCell");
}

void AssetCellView::setCloseButton(GoalCancel* button)
{
    // Only the pointer changes: the old button is not deleted, and the new one is not added to the
    // row.
    m_closeButton = button;
    if (button) {
        button->setEnabled(false);
        button->setHidden(true);
    }
}

void AssetCellView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void AssetCellView::paintEvent(QPaintEvent* event)
{
    if (m_closeButton) {
        if (m_closeButton->activeColor() != m_buttonColor)
            m_closeButton->setActiveColor(m_buttonColor);
        if (m_closeButton->inactiveColor() != m_buttonColor)
            m_closeButton->setInactiveColor(m_buttonColor);
    }
    // The icon, the name and the button are painted over the fill.
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor);
}

} // namespace tw
