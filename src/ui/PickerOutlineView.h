#pragma once

#include "ui/model/OutlineItem.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QVBoxLayout;

namespace tw {

// The outline of a picker popover (the theme picker, the stylesheet chooser): one widget per
// row of an outline tree, every item expanded, stacked from the top in a scroll area with no
// frame and no horizontal scroll bar. The owner makes the row widgets; this view keeps them in
// order, each with the item it shows.
//
// The pickers' popovers have a fixed light look whatever the desktop's colours
// (lightPalette()).
class PickerOutlineView : public QScrollArea {
    Q_OBJECT

public:
    struct Row {
        std::shared_ptr<OutlineItem> item;
        QPointer<QWidget> view;
    };
    using RowFactory = std::function<QWidget*(const std::shared_ptr<OutlineItem>& item, QWidget* host)>;
    using RowFilter = std::function<bool(const OutlineItem& item)>;
    using RowAction = std::function<void(const std::shared_ptr<OutlineItem>& item)>;

    // `margins`: around the rows, inside the scrolled area.
    explicit PickerOutlineView(const QMargins& margins, QWidget* parent = nullptr);

    const QList<Row>& rows() const { return m_rows; }
    // The margins given at construction.
    QMargins rowMargins() const;

    // Replaces every row: the old views are hidden and deleted later (a rebuild may run from a
    // row's own click), and `makeRow` makes a view for each item in order, parented to `host`.
    void setRows(const QList<std::shared_ptr<OutlineItem>>& items, const RowFactory& makeRow);

    // The height that shows rows of `rowHeights` (in order, between `top` and `bottom` margins)
    // in at most `available` pixels: all of them when they fit; else it ends at the bottom of the
    // last row that fits whole, so no row shows cut (at least one row, however small `available`).
    static int fittedHeight(const QList<int>& rowHeights, int top, int bottom, int available);
    // Fits the view to at most `available` pixels (fittedHeight() of its rows); while rows lie
    // out of sight the vertical scroll bar shows, so the list visibly scrolls. Fit after the rows
    // are set: the height follows the rows present.
    void fitHeight(int available);

    // The index of the first row whose item is active (the current choice), or -1.
    qsizetype activeRow() const;
    // Scrolls as little as needed for the row at `index` to show whole (rows set but not yet laid
    // out are laid out first). An index out of range does nothing.
    void scrollToRow(qsizetype index);

    // Up and Down pass `choose` the row before or after the active one (from the bottom or the
    // top when none is active), skipping rows that `choosable` refuses; at either end of the list
    // nothing happens. Without a choice set the keys scroll the list.
    void setKeyChoice(RowFilter choosable, RowAction choose);

    // The fixed look of a picker popover: light grey window, near-black text, grey placeholder.
    static QPalette lightPalette();
    // A section heading of a picker: `text` in 11-pixel semibold, slightly spaced, in the
    // placeholder colour of `palette`, at the bottom left of a row `height` pixels high, 8 in
    // from the left and `bottomMargin` above the bottom.
    static QLabel* sectionHeading(
        const QString& text, int height, int bottomMargin, const QPalette& palette, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_host;
    QVBoxLayout* m_layout;
    QList<Row> m_rows;
    RowFilter m_choosable;
    RowAction m_choose;
};

} // namespace tw
