#pragma once

#include "ui/PopUpButtonCell.h"

#include <QComboBox>

#include <memory>

namespace tw {

// A pop-up button that, when clicked with `acceptsFocus` on, first moves the keyboard focus to
// its parent, so a field being edited in the same window ends its editing before the menu
// opens. The button itself takes focus only by Tab. With a cell it paints the cell's outline
// and arrows and its title instead of the style's combo box.
class PopUpButton : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool acceptsFocus READ acceptsFocus WRITE setAcceptsFocus)

public:
    explicit PopUpButton(QWidget* parent = nullptr);
    ~PopUpButton() override;

    bool acceptsFocus() const { return m_acceptsFocus; }
    void setAcceptsFocus(bool accepts) { m_acceptsFocus = accepts; }

    void setCell(std::unique_ptr<PopUpButtonCell> cell);
    const PopUpButtonCell* cell() const { return m_cell.get(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_acceptsFocus = true;
    std::unique_ptr<PopUpButtonCell> m_cell;
};

} // namespace tw
