#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace tw {

// Draws the rows of a folder window's outline: the selected row filled with the bin's active
// background colour of the current theme (looked up afresh at each draw, so a theme picked in
// any window shows at once), then the item's name in `textColor`, folder rows ("HeaderCell") in
// the bold face, file rows ("DataCell") in the regular one.
class FolderRowView : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FolderRowView(QObject* parent = nullptr);
    ~FolderRowView() override;

    void setTextColor(const QColor& color) { m_textColor = color; }
    QColor textColor() const { return m_textColor; }

    // The selection colour of the current theme.
    static QColor selectionColor();
    // The text of a selected row, read on selectionColor(): the row's text colour where it reads
    // there, else the theme's text for the bin's active background.
    QColor selectedTextColor() const;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor m_textColor = QColor(Qt::black);
};

} // namespace tw
