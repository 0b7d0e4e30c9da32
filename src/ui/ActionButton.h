#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// A rounded text button, outlined or filled, painted by the launch window's action-button
// routine. Outlined, its caption is written in the drawing colour and `textColor` plays no
// part. Setting `isFilled` (to either value) applies that look's colours through the base's
// setters; until the first assignment the base's default colours stay.
class ActionButton : public ActivatableButton {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(bool isFilled READ isFilled WRITE setIsFilled)

public:
    explicit ActionButton(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    // In points.
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    bool isFilled() const { return m_isFilled; }
    void setIsFilled(bool filled);

    QSize sizeHint() const override { return QSize(108, 27); }

protected:
    void draw(const QRectF& dirtyRect) override;

private:
    QString m_text = QStringLiteral("Button");
    QColor m_textColor = Qt::black;
    double m_fontSize = 12;
    bool m_isFilled = false;
};

} // namespace tw
