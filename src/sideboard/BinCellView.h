#pragma once

#include "sideboard/model/BinCardLook.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <functional>

class QLabel;

namespace tw {

class GoalCancel;

// One bin card in the bin's table: a rounded card inset from the cell (10 points left and right,
// 5 above and below) with the card's text and a close button. The selected card is opaque in the
// active colours and shows its close button; the others are drawn without it, faded (alpha 0.6)
// where faded text still reads, else opaque in the inactive colours (see BinCardLook). The
// border colour is kept for the theme. The text field and the card pass the pointer on to the table, so rows
// are selected and dragged by their cards; only the close button takes clicks itself.
class BinCellView : public QWidget {
    Q_OBJECT

public:
    explicit BinCellView(QWidget* parent = nullptr);

    QColor activeBackgroundColor() const { return m_activeBackgroundColor; }
    void setActiveBackgroundColor(const QColor& color);
    QColor inactiveBackgroundColor() const { return m_inactiveBackgroundColor; }
    void setInactiveBackgroundColor(const QColor& color);
    QColor activeTextColor() const { return m_activeTextColor; }
    void setActiveTextColor(const QColor& color);
    QColor inactiveTextColor() const { return m_inactiveTextColor; }
    void setInactiveTextColor(const QColor& color);
    // The colour behind the card (the sidebar's), which a faded card shows through.
    QColor surfaceColor() const { return m_surfaceColor; }
    void setSurfaceColor(const QColor& color);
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

    // How the card is drawn now: its fill, text colour and opacity.
    BinCardLook look() const;
    // The opacity the whole cell is drawn at: 1 when selected or drawn in the inactive colours,
    // else 0.6.
    qreal alphaValue() const { return look().opacity; }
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
    QColor m_surfaceColor = Qt::white;
    bool m_selected = false;
    int m_tag = -1;
    QLabel* m_textField = nullptr;
    GoalCancel* m_closeButton = nullptr;
};

} // namespace tw
