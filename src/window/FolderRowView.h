#pragma once

#include <QColor>
#include <QIcon>
#include <QStyledItemDelegate>

namespace tw {

// Draws the rows of a folder window's outline: the selected row filled with the bin's active
// background colour of the current theme (looked up afresh at each draw, so a theme picked in
// any window shows at once), then the row's icon (iconForRow) and the item's name in
// `textColor`, folder rows ("HeaderCell") in the bold face, file rows ("DataCell") in the
// regular one.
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
    // The icon drawn before the row's name: the desktop's icon for the file or folder the row's
    // bookmark resolves to (Workspace::iconForFile); a text file's icon where the bookmark is
    // missing or no longer resolves.
    static QIcon iconForRow(const QModelIndex& index);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor m_textColor = QColor(Qt::black);
};

} // namespace tw
