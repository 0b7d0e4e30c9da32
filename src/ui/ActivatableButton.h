#pragma once

#include "platform/widgets/AwakeFromNib.h"
#include "ui/model/ActivatableButtonModel.h"

#include <QColor>
#include <QRect>
#include <QWidget>

#include <functional>

namespace tw {

// Base of the icon and text action buttons: keeps the inactive, active and current drawing
// colours, the `active` flag its controller sets on the selected button of a row, a document
// mode and a row position, and sends its action on a mouse-up inside it (see
// ActivatableButtonModel for the colour and firing rules). It paints nothing itself; a subclass
// paints one graphic of the drawing library in `color()` through draw().
//
// Hover tracking is installed by awakeFromNib(), which the code that builds a scene calls (see
// awakeViewsFromNib): from then on the button tracks its bounds, as they are after each
// layout, until it is taken out of its parent; putting it into a parent again does not bring
// the tracking back. A button that is never woken never sees the pointer inside and so never
// fires on release.
//
// The enabled state is QWidget's: disabling repaints the button at alpha 0.5, and a disabled
// widget receives no pointer events, so its own state stays as it was.
class ActivatableButton : public QWidget, public AwakeFromNib {
    Q_OBJECT
    Q_PROPERTY(qint64 position READ position WRITE setPosition)
    Q_PROPERTY(QColor inactiveColor READ inactiveColor WRITE setInactiveColor)
    Q_PROPERTY(QColor activeColor READ activeColor WRITE setActiveColor)

public:
    explicit ActivatableButton(QWidget* parent = nullptr);

    ModeType mode() const { return m_model.mode(); }
    void setMode(ModeType mode);
    // Index of the panel the button selects within its row; setting it does nothing else.
    qint64 position() const { return m_position; }
    void setPosition(qint64 position) { m_position = position; }
    QColor inactiveColor() const { return m_model.inactiveColor(); }
    void setInactiveColor(const QColor& color);
    QColor activeColor() const { return m_model.activeColor(); }
    void setActiveColor(const QColor& color);
    bool active() const { return m_model.active(); }
    void setActive(bool active);
    // The colour draw() paints with.
    QColor color() const { return m_model.color(); }
    // The view's alpha: 1 while enabled, 0.5 while disabled.
    qreal alphaValue() const { return m_model.alpha(); }
    bool insideTarget() const { return m_model.insideTarget(); }
    // The tooltip a subclass computed on its last paint (empty for most).
    QString tooltipValue() const { return m_tooltipValue; }

    // The target and action in one: an empty function means no target, and then nothing is
    // sent. Called on the main thread, with the button still alive.
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    bool hasTarget() const { return bool(m_action); }

    // Sets the drawing colour to the inactive colour and installs hover tracking over the
    // current bounds, replacing any earlier tracking.
    void awakeFromNib() override;
    // Takes the button out of its parent; the hover tracking ends with it.
    void removeFromSuperview();
    bool hasTracking() const { return m_tracking; }

    QSize sizeHint() const override { return QSize(40, 40); }

protected:
    // Paints the graphic into `dirtyRect`, given in the button's y-up coordinates (origin at
    // the bottom left, as the drawing routines expect). A graphics context over the button is
    // current, at the button's alpha.
    virtual void draw(const QRectF& dirtyRect) = 0;

    // Pointer handling; subclasses may replace the press.
    virtual void mouseDown();
    virtual void mouseUp();
    void mouseEntered();
    void mouseExited();

    // Sets the drawing colour until the next refresh, and repaints.
    void setColor(const QColor& color);
    void setTooltipValue(const QString& value) { m_tooltipValue = value; }
    void sendAction();
    ActivatableButtonModel& model() { return m_model; }

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void trackPointer(bool inside);
    void refresh();

    ActivatableButtonModel m_model;
    qint64 m_position = 0;
    QString m_tooltipValue;
    std::function<void()> m_action;
    bool m_tracking = false;
    bool m_pointerInTrackingRect = false;
};

} // namespace tw
