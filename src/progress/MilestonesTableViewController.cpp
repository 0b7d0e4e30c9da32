/*
 * Shows a document's newest milestones in a table widget that others create and pass in.
 * updateMilestones() copies the list into m_dataSource, updateColors() derives the two text
 * colours from the theme, and reloadData() builds a widget for each cell from both. Date and count
 * cells come from a replaceable factory through viewFor() and get their text and colour from
 * objectValue(), while ring cells are built directly. Since updateColors() ends with a reload,
 * calling updateMilestones() first puts new milestones and new colours on screen in one pass.
 */
#include "progress/MilestonesTableViewController.h"

#include "documents/Document.h"
#include "progress/MilestoneView.h"
#include "progress/model/StatisticsPanelModel.h"
#include "reports/model/ReportLayout.h"
#include "ui/ColoredCellView.h"
#include "ui/model/ColorContrast.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemeController.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace tw {

namespace {

// A coloured cell holding one line of text, as the milestone cells show it.
QWidget* makeCell(const QString& identifier)
{
    // The empty identifier stands for a column that is neither date nor count. The plain widget
    // made for it fails the cast in viewFor(), is deleted there, and the cell stays empty.
    if (identifier.isEmpty())
        return new QWidget;
    auto* cell = new ColoredCellView;
    cell->setObjectName(identifier);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(4, 0, 4, 0);
    auto* label = new QLabel(cell);
    label->setTextFormat(Qt::PlainText);
    // Inside a table the label would take the list's text role; the cell sets its own colour.
    label->setForegroundRole(QPalette::WindowText);
    if (identifier == QStringLiteral("MilestoneCountCell"))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(label);
    return cell;
}

} // namespace

// makeCell is the default factory; setCellViewFactory() replaces it, and an empty function makes
// viewFor() return null for each column.
MilestonesTableViewController::MilestonesTableViewController(QObject* parent)
    : QObject(parent)
    , m_cellViewFactory(makeCell)
{
}

QString MilestonesTableViewController::ringColumn()
{
    return QStringLiteral("Ring");
}

QString MilestonesTableViewController::dateColumn()
{
    return QStringLiteral("Date");
}

QString MilestonesTableViewController::countColumn()
{
    return QStringLiteral("Count");
}

void MilestonesTableViewController::updateColors()
{
    Document* shown = m_document.data();
    if (!shown)
        return;
    const std::shared_ptr<Theme> theme = ThemeController::forDocument(*shown)->currentTheme();
    // Without a theme the previous colours stay in use, and the table is still reloaded below.
    if (theme) {
        m_textColor = theme->sidebarTextColor();
        // The count keeps the theme's accent where it reads on the sidebar, else the sidebar's text.
        m_countColor = ColorContrast::readable(
            theme->themeSecondaryColor(), theme->sidebarTextColor(), theme->sidebarBackgroundColor());
        if (m_milestonesPlaceholder) {
            QPalette palette = m_milestonesPlaceholder->palette();
            palette.setColor(QPalette::WindowText, m_textColor);
            m_milestonesPlaceholder->setPalette(palette);
        }
    }
    reloadData();
}

void MilestonesTableViewController::updateMilestones()
{
    // Cleared first, so that a document that has been destroyed leaves no old milestones behind.
    // The table keeps its former rows until the next reload.
    m_dataSource.clear();
    if (Document* shown = m_document.data())
        m_dataSource = StatisticsPanelModel::newestMilestones(shown->milestones());
}

void MilestonesTableViewController::reloadData()
{
    QTableWidget* table = m_tableView.data();
    // Called before the check for a table because it also shows or hides the placeholder, which
    // must be right even when no table is set.
    const int rows = numberOfRows();
    if (!table)
        return;
    table->clearContents();
    table->setRowCount(rows);
    // The table is as tall as its rows; the placeholder takes its place when there are none.
    table->setHidden(rows == 0);
    // Row heights plus the frame at top and bottom: five rows with a section size of 31 and a
    // frame width of 1 give 5 * 31 + 2 * 1 = 157.
    table->setFixedHeight(rows * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth());
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QString identifier = columnIdentifier(column);
            // The ring cell bypasses the factory, since a MilestoneView in a holder is no
            // ColoredCellView and viewFor() would reject it. The margins of 2 around the ring of
            // 27 add up to ringCellSize, 31.
            if (identifier == ringColumn()) {
                auto* holder = new QWidget;
                auto* layout = new QHBoxLayout(holder);
                layout->setContentsMargins(2, 2, 2, 2);
                auto* ring = new MilestoneView(holder);
                ring->setFixedSize(MilestoneView::ringSize, MilestoneView::ringSize);
                ring->setText(StatisticsPanelModel::milestoneShortLabel(m_dataSource.at(row)));
                ring->setTextColor(m_textColor);
                layout->addWidget(ring, 0, Qt::AlignLeft | Qt::AlignVCenter);
                table->setCellWidget(row, column, holder);
                continue;
            }
            QWidget* cell = viewFor(identifier, row);
            if (!cell)
                continue;
            const QVariantMap value = objectValue(identifier, row);
            // The static_cast relies on viewFor() returning nothing but null or a ColoredCellView;
            // loosening the check there would break this line.
            auto* colored = static_cast<ColoredCellView*>(cell);
            colored->setTextColor(value.value(QStringLiteral("textColor")).value<QColor>());
            // A cell from another factory may have no label; it then gets the colour but no text.
            if (auto* label = cell->findChild<QLabel*>()) {
                const QString key
                    = identifier == countColumn() ? QStringLiteral("count") : QStringLiteral("date");
                label->setText(value.value(key).toString());
                // The label paints with its own palette's WindowText, the role makeCell() gave it,
                // so the cell's colour has to be copied into that palette.
                QPalette palette = label->palette();
                palette.setColor(QPalette::WindowText, colored->textColor());
                label->setPalette(palette);
            }
            // The table takes ownership of the widget here, which settles the ownership that
            // viewFor() handed to this method.
            table->setCellWidget(row, column, cell);
        }
    }
}

int MilestonesTableViewController::numberOfRows()
{
    const int rows = int(m_dataSource.size());
    // Asking for the count has this side effect each time, so the placeholder follows the list
    // even when the table is not reloaded.
    if (m_milestonesPlaceholder)
        m_milestonesPlaceholder->setHidden(rows > 0);
    return rows;
}

QVariantMap MilestonesTableViewController::objectValue(const std::optional<QString>& column, int row) const
{
    // An index outside the list or a missing column gives an empty map, whose values read as empty
    // text and an invalid colour.
    if (!column || row < 0 || row >= m_dataSource.size())
        return {};
    const Milestone& milestone = m_dataSource.at(row);
    QColor color = Qt::red;
    if (*column == dateColumn())
        color = m_textColor;
    else if (*column == countColumn())
        color = m_countColor;
    return {
        { QStringLiteral("textColor"), color },
        { QStringLiteral("date"), ReportLayout::mediumDate(milestone.date) },
        { QStringLiteral("count"), StatisticsPanelModel::milestoneCountString(milestone) },
    };
}

QWidget* MilestonesTableViewController::viewFor(const std::optional<QString>& column, int row) const
{
    Q_UNUSED(row)
    if (!column || !m_cellViewFactory)
        return nullptr;
    QString identifier;
    if (*column == dateColumn())
        identifier = QStringLiteral("MilestoneDateCell");
    else if (*column == countColumn())
        identifier = QStringLiteral("MilestoneCountCell");
    QWidget* view = m_cellViewFactory(identifier);
    // The cast also fails for a null view, and deleting null does nothing, so a factory that
    // returns null needs no case of its own. A rejected widget has no other owner and must be
    // deleted here.
    if (!qobject_cast<ColoredCellView*>(view)) {
        delete view;
        return nullptr;
    }
    return view;
}

QString MilestonesTableViewController::columnIdentifier(int column) const
{
    // Columns are recognised by the header item's data, not by position, so they can be arranged
    // in another order. Without a table or header item the identifier is empty, which matches no
    // known column, and the cell stays empty.
    const QTableWidgetItem* header = m_tableView ? m_tableView->horizontalHeaderItem(column) : nullptr;
    return header ? header->data(Qt::UserRole).toString() : QString();
}

} // namespace tw
