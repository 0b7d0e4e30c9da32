#pragma once

#include <QPushButton>

namespace tw {

// The popover's link to the whole sprint history: the view-all glyph and label in the blue
// "2faad1" and black, drawn y-up over the button's area; clicking sends clicked() as any push
// button.
class SprintViewAllHistory : public QPushButton {
    Q_OBJECT

public:
    explicit SprintViewAllHistory(QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(86, 21); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tw
