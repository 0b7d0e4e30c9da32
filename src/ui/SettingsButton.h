#pragma once

#include "platform/widgets/AwakeFromNib.h"

#include <QColor>
#include <QPushButton>

#include <functional>

namespace tw {

// The gear button of the document window's toolbar that opens the theme popover. The window
// sets `active` while the popover is open. A press turns the gear to the active colour; a
// release sends the action when there is one (wherever the pointer is) and recolours by
// `active`; without an action the press colour stays until the pointer leaves. Leaving always
// recolours by `active`. There is no alpha rule for the enabled state.
//
// The gear is drawn in the push button's top-down coordinates.
class SettingsButton : public QPushButton, public AwakeFromNib {
    Q_OBJECT
    Q_PROPERTY(QColor inactiveColor READ inactiveColor WRITE setInactiveColor)
    Q_PROPERTY(QColor activeColor READ activeColor WRITE setActiveColor)

public:
    explicit SettingsButton(QWidget* parent = nullptr);

    QColor inactiveColor() const { return m_inactiveColor; }
    void setInactiveColor(const QColor& color);
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor& color);
    bool active() const { return m_active; }
    void setActive(bool active);
    QColor color() const { return m_color; }
    QString tooltipValue() const { return QString(); }

    // Target and action; empty means no target.
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    bool hasTarget() const { return bool(m_action); }

    // Sets the drawing colour to the inactive colour and starts reacting to the pointer.
    void awakeFromNib() override;

    QSize sizeHint() const override { return QSize(40, 40); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void recolour();

    QColor m_inactiveColor;
    QColor m_activeColor;
    QColor m_color;
    bool m_active = false;
    bool m_tracking = false;
    std::function<void()> m_action;
};

} // namespace tw
