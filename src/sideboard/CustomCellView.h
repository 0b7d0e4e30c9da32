#pragma once

#include "platform/AttributedString.h"
#include "sideboard/NavCellIconView.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace tw {

// One row of the navigator's table: the background (clear, or the selection colour of an active
// or clicked row), the level lines of the item's depth, an optional tag icon and the styled row
// text, inset by the item's indent. Cells do not take mouse events: clicks go to the table.
//
// The table does not hold a widget per row: its rows are painted by a cell of each form, set up
// for the row and drawn into the row's rectangle with paintCell().
class CustomCellView : public QWidget {
    Q_OBJECT

public:
    // `withIcon` makes the "IconNavCell" form, which carries a NavCellIconView.
    explicit CustomCellView(bool withIcon, QWidget* parent = nullptr);

    // The item's level plus one.
    qint64 level() const { return m_level; }
    void setLevel(qint64 level) { m_level = level; }
    // The leading inset of the text, in points.
    qreal indent() const { return m_indent; }
    void setIndent(qreal indent);
    QColor indicatorColor() const { return m_indicatorColor; }
    void setIndicatorColor(const QColor& color) { m_indicatorColor = color; }
    QColor backgroundColor() const { return m_backgroundColor; }
    // Stores the fill and repaints.
    void setBackgroundColor(const QColor& color);
    QColor iconColor() const { return m_iconColor; }
    void setIconColor(const QColor& color) { m_iconColor = color; }
    NavCellIconView* iconView() const { return m_iconView; }

    const AttributedString& attributedString() const { return m_text; }
    void setAttributedString(const AttributedString& text);

    // x positions of the level lines this cell draws now (13 points apart, shifted 5 to the
    // left; see NavigatorRowStyle): none while "ShowNavLevel" is off.
    QList<qreal> levelLinePositions() const;

    // Draws the cell into `frame` of `painter`: what the cell shows on screen at that size, its
    // tag icon included.
    void paintCell(QPainter& painter, const QRect& frame) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeIcon();
    // Background, level lines and text; the icon widget draws itself on screen.
    void paintContent(QPainter& painter, const QRect& frame, bool withIcon) const;

    qint64 m_level = 0;
    qreal m_indent = 0;
    QColor m_indicatorColor = QColor(Qt::gray);
    QColor m_backgroundColor = QColor(Qt::transparent);
    QColor m_iconColor = QColor(Qt::green);
    QPointer<NavCellIconView> m_iconView;
    AttributedString m_text;
};

} // namespace tw
