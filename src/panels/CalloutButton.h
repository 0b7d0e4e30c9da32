#pragma once

#include "ui/ActivatableButton.h"

#include <QString>

namespace tw {

// The button of a callout card: an outlined call-to-action button whose outline and caption are
// both drawn in the button's current colour (which follows hover and press), never filled.
class CalloutButton : public ActivatableButton {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit CalloutButton(QWidget* parent = nullptr);

    // The caption; "Button" until set. Setting it does not repaint: the card marks the button
    // for redisplay once it has set everything.
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

    QSize sizeHint() const override { return QSize(168, 36); }

protected:
    void draw(const QRectF& dirtyRect) override;

private:
    QString m_text = QStringLiteral("Button");
};

} // namespace tw
