#pragma once

#include "documents/SprintRecord.h"
#include "platform/widgets/ViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <functional>

class QTableWidget;

namespace tw {

class SceneRegistry;

// The sprint history window (storyboard "SprintHistory"): every finished sprint, newest first,
// with its date and its length in whole minutes. The table is read from the history each time
// the view is about to show. Main thread only.
class SprintHistoryViewController : public ViewController {
    Q_OBJECT

public:
    // Gives the records newest first; the default reads the shared sprint history.
    using Source = std::function<QList<SprintRecord>()>;

    explicit SprintHistoryViewController(Source source = {}, QObject* parent = nullptr);
    ~SprintHistoryViewController() override;

    // Registers "SprintHistory": a window controller whose window shows this controller.
    static void registerScene(SceneRegistry& registry);

    QTableWidget* tableView() const { return m_tableView.data(); }
    int numberOfRows() const { return static_cast<int>(m_records.size()); }
    QVariantMap objectValue(int row) const;

    void viewWillAppear() override;

protected:
    void loadView() override;

private:
    void reloadData();

    Source m_source;
    QList<SprintRecord> m_records;
    QPointer<QTableWidget> m_tableView;
};

} // namespace tw
