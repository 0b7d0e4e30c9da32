#pragma once

#include "ui/ActivatableButton.h"

namespace tw {

// An invisible click target with the base's behaviour: it paints nothing. Its three colours
// are kept for scenes that set them; nothing reads them.
class FilterButton : public ActivatableButton {
    Q_OBJECT
    Q_PROPERTY(QColor textColor MEMBER m_textColor)
    Q_PROPERTY(QColor borderColor MEMBER m_borderColor)
    Q_PROPERTY(QColor backgroundColor MEMBER m_backgroundColor)

public:
    using ActivatableButton::ActivatableButton;

    QColor textColor() const { return m_textColor; }
    QColor borderColor() const { return m_borderColor; }
    QColor backgroundColor() const { return m_backgroundColor; }

protected:
    void draw(const QRectF&) override { }

private:
    QColor m_textColor = QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
    QColor m_borderColor = QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
    QColor m_backgroundColor = QColor::fromRgbF(1, 1, 1);
};

} // namespace tw
