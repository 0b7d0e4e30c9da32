/*
 * Shows sprint records in a read-only table of two columns, date and duration. The records come
 * from a source function and are copied into m_records by reloadData(), which runs when the view
 * is built and again before each showing. The cells are then filled from that copy through
 * objectValue(), so the row count and the cells agree even if the history changes meanwhile.
 */
#include "progress/SprintHistoryViewController.h"

#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "progress/model/SprintHistoryManager.h"
#include "progress/model/SprintHistoryTable.h"

#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tw {

// An empty source is replaced by one that reads the shared history at each call, so m_source can
// be called without a check.
SprintHistoryViewController::SprintHistoryViewController(Source source, QObject* parent)
    : ViewController(parent)
    , m_source(source ? std::move(source)
                      : Source([] { return SprintHistoryManager::sharedManager().sortedSprints(); }))
{
}

SprintHistoryViewController::~SprintHistoryViewController() = default;

void SprintHistoryViewController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(QStringLiteral("SprintHistory"), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new SprintHistoryViewController);
        if (Window* shown = controller->window())
            shown->resize(420, 480);
        // The pointer is released and wrapped again because the registry's factory returns a
        // QObject.
        return std::unique_ptr<QObject>(controller.release());
    });
}

QVariantMap SprintHistoryViewController::objectValue(int row) const
{
    // A row outside 0 to size - 1 gives an empty map instead of reaching past the list.
    if (row < 0 || row >= m_records.size())
        return {};
    return SprintHistoryTable::rowObject(m_records.at(row));
}

void SprintHistoryViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    m_tableView = new QTableWidget(0, 2, view);
    m_tableView->setObjectName(QStringLiteral("sprintHistoryTable"));
    m_tableView->setHorizontalHeaderLabels({ QStringLiteral("Date"), QStringLiteral("Duration") });
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_tableView);
    setView(view);
    reloadData();
}

void SprintHistoryViewController::viewWillAppear()
{
    reloadData();
}

void SprintHistoryViewController::reloadData()
{
    // The records are taken before the table is checked, so numberOfRows() and objectValue() are
    // current even while no view is loaded.
    m_records = m_source();
    if (!m_tableView)
        return;
    const QLocale locale;
    m_tableView->setRowCount(numberOfRows());
    for (int row = 0; row < numberOfRows(); ++row) {
        const QVariantMap object = objectValue(row);
        const QString date = locale.toString(
            object.value(QStringLiteral("date")).toDateTime().toLocalTime(), QLocale::ShortFormat);
        // A duration of 25 with the units "min" becomes "25 min".
        const QString length = QStringLiteral("%1 %2")
                                   .arg(object.value(QStringLiteral("duration")).toLongLong())
                                   .arg(object.value(QStringLiteral("units")).toString());
        // The table owns its items and deletes the one it replaces, so refilling a row leaks
        // nothing.
        m_tableView->setItem(row, 0, new QTableWidgetItem(date));
        m_tableView->setItem(row, 1, new QTableWidgetItem(length));
    }
}

} // namespace tw
