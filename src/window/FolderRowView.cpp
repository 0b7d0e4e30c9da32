/*
 * Paints an outline row from its model index: selection fill first, then the icon, then the name,
 * so that each layer lies on the one before. The theme is looked up while painting, which leaves
 * the text colour as the only state kept here.
 */
#include "window/FolderRowView.h"

#include "platform/widgets/Workspace.h"
#include "ui/model/ColorContrast.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"
#include "window/model/BinderOutlineModel.h"

#include <QPainter>
#include <QStyle>

namespace tw {

FolderRowView::FolderRowView(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

FolderRowView::~FolderRowView() = default;

QColor FolderRowView::selectionColor()
{
    ThemeController controller;
    controller.loadCurrentTheme();
    return controller.currentTheme()->binActiveBackgroundColor();
}

QColor FolderRowView::selectedTextColor() const
{
    ThemeController controller;
    controller.loadCurrentTheme();
    const Theme& theme = *controller.currentTheme();
    return ColorContrast::readable(
        m_textColor, ThemePalette::chosenRowText(theme), theme.binActiveBackgroundColor());
}

QIcon FolderRowView::iconForRow(const QModelIndex& index)
{
    const QString path = index.data(BinderOutlineModel::IconPathRole).toString();
    // Without a file to ask about, the row is taken for text.
    return path.isEmpty() ? Workspace::shared().iconForFileType(QStringLiteral("txt"))
                          : Workspace::shared().iconForFile(path);
}

void FolderRowView::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (selected)
        painter->fillRect(option.rect, selectionColor());
    const bool folder = index.data(BinderOutlineModel::IsFolderRole).toBool();
    const QIcon icon = iconForRow(index);
    const int iconSize = 16;
    // QRect::center() rounds down for even heights, and the 1 makes up for it: in a row 24 high
    // starting at 0 the centre is 11, the icon covers 4 to 19 and 4 pixels stay free above and
    // below.
    const QRect iconRect(
        option.rect.left() + 4, option.rect.center().y() - iconSize / 2 + 1, iconSize, iconSize);
    icon.paint(painter, iconRect);
    QFont font = option.font;
    font.setBold(folder);
    painter->setFont(font);
    painter->setPen(selected ? selectedTextColor() : m_textColor);
    // The left edge moves in by 25, as the icon's last pixel lies 19 from the row's left and 6 are
    // added. A row 200 wide leaves 171 for the name.
    const QRect textRect = option.rect.adjusted(iconRect.right() + 6 - option.rect.left(), 0, -4, 0);
    // Measured in the font already set bold for folders; the regular face is narrower and would
    // let long folder names overrun.
    const QString text = QFontMetrics(font).elidedText(
        index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
    painter->restore();
}

QSize FolderRowView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(BinderOutlineModel::rowHeight);
    return size;
}

} // namespace tw
