#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <functional>

class QLabel;

namespace tw {

class GoalCancel;

// One bin card in the bin's table: a rounded card inset from the cell (10 points left and right,
// 5 above and below) with the card's text and a close button. The selected card is opaque and
// shows its close button; the others are drawn faded (alpha 0.6) without it.
//
// Only the active colours are drawn; the inactive ones and the border colour are kept for the
// theme. The text field and the card pass the pointer on to the table, so rows are selected and
// dragged by their cards; only the close button takes clicks itself.
class BinCellView : public QWidget {
    Q_OBJECT

public:
    explicit BinCellView(QWidget* parent = nullptr);

    QColor activeBackgroundColor() const { return m_activeBackgroundColor; }
    void setActiveBackgroundColor(const QColor& color);
    QColor inactiveBackgroundColor() const { return m_inactiveBackgroundColor; }
    void setInactiveBackgroundColor(const QColor& color) { m_inactiveBackgroundColor = color; }
    QColor activeTextColor() const { return m_activeTextColor; }
    void setActiveTextColor(const QColor& color);
    QColor inactiveTextColor() const { return m_inactiveTextColor; }
    void setInactiveTextColor(const QColor& color) { m_inactiveTextColor = color; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }

    bool selected() const { return m_selected; }
    void setSelected(bool selected);

    // The card's text, shown word-wrapped in `font` (sized in pixels from its points).
    QString objectValue() const;
    void setObjectValue(const QString& text);
    void setTextFont(const QFont& font);
    // The row shown, as the text field's tag.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QLabel* textField() const { return m_textField; }
    GoalCancel* closeButton() const { return m_closeButton; }
    // What the close button does.
    void setCloseAction(std::function<void()> action);

    // The opacity the whole cell is drawn at: 1 when selected, else 0.6.
    qreal alphaValue() const { return m_selected ? 1.0 : 0.6; }
    // The card inside a cell of `bounds`.
    static QRectF cardRect(const QRectF& bounds);
    static constexpr qreal cornerRadius = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QColor m_activeBackgroundColor;
    QColor m_inactiveBackgroundColor;
    QColor m_activeTextColor;
    QColor m_inactiveTextColor;
    QColor m_borderColor = Qt::black;
    bool m_selected = false;
    int m_tag = -1;
    QLabel* m_textField = nullptr;
    GoalCancel* m_closeButton = nullptr;
};

} // namespace tw
