#pragma once

#include <QWidget>

class QHBoxLayout;

namespace tw {

class PillTextField;

// The row of one choice in a picker's outline: the choice's title on a pill. The pill turns grey
// while the pointer is over the row (blue wins while the row is the current choice; the owner
// sets that flag and the text colour); a left click released inside the row is reported through
// clicked(). Hover follows the row's current bounds, also after it is resized.
//
// Subclasses add their own views after the pill through rowLayout().
class PillCellView : public QWidget {
    Q_OBJECT

public:
    explicit PillCellView(QWidget* parent = nullptr);

    PillTextField* titleLabel() const { return m_titleLabel; }

Q_SIGNALS:
    void clicked();

protected:
    // The row's layout: the pill first, stretching; margins 8, 3, 8, 3.
    QHBoxLayout* rowLayout() const { return m_layout; }

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PillTextField* m_titleLabel;
    QHBoxLayout* m_layout;
};

} // namespace tw
