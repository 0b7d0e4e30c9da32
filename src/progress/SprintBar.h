#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// The sprint's progress bar in the document window's toolbar, which is also its sprint button.
// Collapsed (InactiveWidth wide) it shows the start icon; at ActiveWidth it shows the track, the
// filled share of the sprint, the remaining time and the start or stop icon, or, once complete,
// the message and the post icon. The window's controller sets the fields and asks for a repaint;
// the bar knows nothing of the timer. What is drawn where is SprintBarPlan.
class SprintBar : public ActivatableButton {
    Q_OBJECT

public:
    static constexpr int InactiveWidth = 24;
    static constexpr int ActiveWidth = 160;

    explicit SprintBar(QWidget* parent = nullptr);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    double percentComplete() const { return m_percentComplete; }
    void setPercentComplete(double percent) { m_percentComplete = percent; }
    QString timeCompleted() const { return m_timeCompleted; }
    void setTimeCompleted(const QString& text) { m_timeCompleted = text; }
    QString message() const { return m_message; }
    void setMessage(const QString& text) { m_message = text; }
    bool showCompleted() const { return m_showCompleted; }
    void setShowCompleted(bool show) { m_showCompleted = show; }
    bool timeVisible() const { return m_timeVisible; }
    void setTimeVisible(bool visible) { m_timeVisible = visible; }
    double iconCycle() const { return m_iconCycle; }
    void setIconCycle(double cycle) { m_iconCycle = cycle; }
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active) { m_isActive = active; }
    double iconWidth() const { return m_iconWidth; }
    void setIconWidth(double width) { m_iconWidth = width; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size) { m_fontSize = size; }
    double padding() const { return m_padding; }
    void setPadding(double padding) { m_padding = padding; }

    QSize sizeHint() const override { return QSize(InactiveWidth, 40); }

protected:
    void draw(const QRectF& dirtyRect) override;

private:
    QColor m_textColor = QColor(0x00, 0x7a, 0xff);
    double m_percentComplete = 50;
    QString m_timeCompleted = QStringLiteral("0:00");
    QString m_message = QStringLiteral("Great job!");
    bool m_showCompleted = false;
    bool m_timeVisible = false;
    double m_iconCycle = 1;
    bool m_isActive = false;
    double m_iconWidth = 24;
    double m_fontSize = 12;
    double m_padding = 10;
};

} // namespace tw
