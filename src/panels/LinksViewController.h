#pragma once

#include "panels/LinkCellView.h"
#include "panels/LinksTableView.h"
#include "platform/SchedulerHolder.h"
#include "sideboard/SideboardChildViewController.h"
#include "ui/BorderedView.h"
#include "ui/CustomSearchField.h"
#include "ui/model/DelayedRowClick.h"

#include <QColor>
#include <QPointer>

#include <memory>
#include <optional>

namespace tw {

class ImageLinkView;

class LinksListModel;
class Pasteboard;

// The sideboard panel that lists the links of the document's text (inline links, reference uses
// and definitions). A search narrows the list; a click flashes the link's text in the editor
// (exactly its range), a Ctrl-click opens its address instead (web and mail addresses only; a
// link without an address beeps); dragging a row carries its Markdown; the export command opens
// the listed links as a new document.
//
// The list is LinksListModel's: it scans while the panel is on screen (on appearing and after
// every edit of the document) and keeps only the newest text's links. Main thread only.
class LinksViewController : public SideboardChildViewController {
    Q_OBJECT

public:
    static constexpr double clickDelay = DelayedRowClick::delay;

    // Click delays run on `timers` (see SchedulerHolder).
    explicit LinksViewController(TimerScheduler* timers = nullptr, QObject* parent = nullptr);
    // The sideboard's "Links" scene.
    static void registerScene(class SceneRegistry& registry);
    ~LinksViewController() override;

    LinksListModel* model() const { return m_model.get(); }
    LinksTableView* tableView() const { return m_tableView.data(); }
    CustomSearchField* searchField() const { return m_searchField.data(); }
    BorderedView* searchFieldContainer() const { return m_searchFieldContainer.data(); }
    // The cell of a loaded row, or nullptr.
    LinkCellView* cellAt(int row) const;

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

    // Rebuilds the rows from the model (keeping the selected row when it still exists).
    void reloadData();
    // The value of a row (see LinksListModel::rowValue); empty outside the rows.
    QVariantMap rowValue(int row) const;
    bool shouldSelectRow(int row);
    void tableViewSelectionDidChange();
    // Puts the row's Markdown on the pasteboard as plain text; false when there is no such row.
    bool writeRowToPasteboard(int row, Pasteboard& pasteboard) const;
    // The Delete key's command: the links listed here are the text's own, so it removes nothing.
    void deleteSelectedRow();
    void updateTheme();

    void updateColors() override;
    std::optional<QString> exportString() const override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

protected:
    void loadView() override;

private:
    void removeAllSelectionColors();
    // What a click on a row does once its delay has passed.
    void actOnRow(int row);
    void clearRow(int row);
    void removeObservers();
    // The colour of an image row's picture icon: the sidebar's idle icon colour, shaded further
    // where the icon, as painted, does not reach the control ratio on its row
    // (ThemePalette::linksPanelIcon); worked out again only when the theme's colours change.
    QColor imageIconColor(const ImageLinkView& icon);

    SchedulerHolder m_timers;
    std::unique_ptr<LinksListModel> m_model;
    DelayedRowClick m_click;
    QPointer<LinksTableView> m_tableView;
    QPointer<CustomSearchField> m_searchField;
    QPointer<BorderedView> m_searchFieldContainer;
    QColor m_textColor = QColor(Qt::red);
    QColor m_borderColor = QColor(Qt::green);
    quint64 m_updateSidebarObserver = 0;
    quint64 m_updateEditorObserver = 0;
    QString m_imageIconKey;
    QColor m_imageIconColor;
};

} // namespace tw
