#pragma once

#include "documents/Milestone.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class QTableWidget;

namespace tw {

class Document;

// The statistics panel's milestones table: the document's five newest milestones, newest first,
// each with its ring and short goal label (a MilestoneView) in the "Ring" column, its date
// (medium style) in the "Date" column and its goal with the unit in the "Count" column. A
// placeholder shows instead when there are none.
//
// The table is a QTableWidget whose columns carry their identifier ("Date", "Count") as the
// header item's Qt::UserRole data. updateMilestones() rebuilds the list without touching the
// table; updateColors() takes the theme's colours and reloads the table, so the panel runs both
// in one pass. The document is held weakly: once it is gone the list stays empty. Main thread only.
class MilestonesTableViewController : public QObject {
    Q_OBJECT

public:
    // Makes the cell view for a cell identifier ("MilestoneDateCell", "MilestoneCountCell" or
    // empty); only a ColoredCellView is used.
    using CellViewFactory = std::function<QWidget*(const QString& identifier)>;

    explicit MilestonesTableViewController(QObject* parent = nullptr);

    static QString ringColumn(); // "Ring"
    static QString dateColumn(); // "Date"
    // The width and height of a ring's cell: the ring with a margin of 2 all round.
    static constexpr int ringCellSize = 31;
    static QString countColumn(); // "Count"

    QTableWidget* tableView() const { return m_tableView; }
    void setTableView(QTableWidget* table) { m_tableView = table; }
    QWidget* milestonesPlaceholder() const { return m_milestonesPlaceholder; }
    void setMilestonesPlaceholder(QWidget* placeholder) { m_milestonesPlaceholder = placeholder; }
    Document* document() const { return m_document.data(); }
    void setDocument(Document* document) { m_document = document; }

    QColor textColor() const { return m_textColor; }
    QColor countColor() const { return m_countColor; }
    const QList<Milestone>& dataSource() const { return m_dataSource; }

    void setCellViewFactory(CellViewFactory factory) { m_cellViewFactory = std::move(factory); }

    // Takes the colours of the document's theme and reloads the table; nothing without a document.
    void updateColors();
    // Rebuilds the list from the document (empty without one); the table is reloaded by
    // updateColors() or reloadData().
    void updateMilestones();
    // Fills the table's rows from the list.
    void reloadData();

    // The number of rows; hides the placeholder when there is one, shows it when there is none.
    int numberOfRows();
    // The values the row's cells show: "textColor" (the column's colour; red for an unknown
    // column), "date" and "count". Empty without a column or for a row outside the list.
    QVariantMap objectValue(const std::optional<QString>& column, int row) const;
    // The cell view of the column ("Date" → "MilestoneDateCell", "Count" → "MilestoneCountCell",
    // others the empty identifier); none without a column or when it is no ColoredCellView.
    // The caller owns what it gets.
    QWidget* viewFor(const std::optional<QString>& column, int row) const;

private:
    QString columnIdentifier(int column) const;

    QPointer<QTableWidget> m_tableView;
    QPointer<QWidget> m_milestonesPlaceholder;
    QPointer<Document> m_document;
    QColor m_textColor = Qt::green;
    QColor m_countColor = Qt::blue;
    QList<Milestone> m_dataSource;
    CellViewFactory m_cellViewFactory;
};

} // namespace tw
