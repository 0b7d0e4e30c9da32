#pragma once

#include "panels/HighlightColumn.h"
#include "panels/model/CharactersModel.h"
#include "platform/NotificationCenter.h"
#include "platform/SchedulerHolder.h"
#include "sideboard/SideboardChildViewController.h"
#include "ui/TWPopover.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QTableWidget>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tw {

class CharacterCellView;
class SceneRegistry;

// The content of the characters window: the speaking characters of one document (its
// represented object) with their number of cues, first page and highlight colour, taken from
// the document's last pagination (CharactersModel).
//
// The window follows the front document: the application hands it that document, then calls
// extractCharacters() and reloadData(). While on screen it re-extracts 0.1 s after the last of
// a burst of pagination notices, refreshes on updateSidebar and re-reads its font when the
// completion of its own window finishes. "LoadCharacters" (user info "document": a Document)
// and "UnloadCharacters" switch the document without extracting.
//
// A header click sorts by that column (again: the other direction) and saves the sort in
// "CharactersSortByKey" / "CharactersSortByDirection"; the saved sort is read when the view
// loads. A row click opens the colour popover (scene "ColorPicker") under the row's name cell;
// a click while it is open only refreshes. Closing the popover refreshes the rows and ignores
// the one pagination notice the colour change causes. The export opens the rows as a Markdown
// table in a new Markdown document.
//
// Without a document the rows stay counted but show no cells. Main thread only.
class CharactersViewController : public SideboardChildViewController {
    Q_OBJECT

public:
    static constexpr double reloadDelay = 0.1;
    // Column identifiers; any other column is the name column.
    static const QString& linesColumn(); // "Lines"
    static const QString& firstPageColumn(); // "FirstPage"
    static const QString& highlightColumn(); // "Highlight"
    static const QString& storyboardName(); // "Characters"
    static const QString& loadCharactersNotification(); // "LoadCharacters"
    static const QString& unloadCharactersNotification(); // "UnloadCharacters"

    // The reload delay runs on `timers` (see SchedulerHolder).
    explicit CharactersViewController(TimerScheduler* timers = nullptr, QObject* parent = nullptr);
    ~CharactersViewController() override;

    // Registers storyboard "Characters": its initial scene (a window controller whose content is
    // a CharactersViewController) and "ColorPicker".
    static void registerScenes(SceneRegistry& registry);

    const QList<CharacterData>& characters() const { return m_model.characters(); }
    const CharactersModel& model() const { return m_model; }
    QTableWidget* tableView() const { return m_tableView.data(); }
    HighlightColumn* headerView() const { return m_header.data(); }
    QFont currentFont() const { return m_currentFont; }
    qreal currentPointSize() const { return m_currentPointSize; }
    QColor textColor() const { return m_textColor; }
    QString placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString& text);
    bool suppressPagination() const { return m_suppressPagination; }
    TWPopover* colorPickerPopover() const { return m_colorPickerPopover.data(); }
    // The cell view of a shown cell, or nullptr.
    CharacterCellView* cellView(int row, int column) const;
    // The column showing `identifier`, or -1.
    int columnIndex(const QString& identifier) const;

    void extractCharacters();
    void reloadData();
    void updateCurrentFont();
    void loadCharacters(const Notification& notification);
    void unloadCharacters();
    void updateTableView(const Notification& notification);
    void delayedReload(const Notification& notification);
    void popoverDidClose();
    void closeCharactersWindow();
    void performClose() { closeCharactersWindow(); }

    // The row's value as the cells read it: "text", "color", "font", "numberOfLines",
    // "firstPage", "isHighlighted"; empty outside the rows.
    QVariantMap objectValue(int row) const;
    int heightOfRow(int row);
    // A click on a row; always false (rows are never selected).
    bool shouldSelectRow(int row);
    // The user's sort: the column's key, ascending unless it is already the sort key and ascending.
    void sortByColumn(int column);

    std::optional<QString> exportString() const override;
    // The table goes into a Markdown document in the "Modern Standard" stylesheet.
    void prepareExportDocument(Document& created) const override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void loadView() override;

private:
    // A name's cell without a highlight: white as the names are set on where that reads, else
    // the table's surface; the names' colour where it reads there, else the table's text colour.
    QColor cellBackgroundColor() const;
    QColor nameColor() const;
    void reloadTable();
    CharacterCellView* makeCellView(int row, int column);
    void updateViewForHighlightColor(CharacterCellView* view, const std::optional<QColor>& color);
    void refreshAfterPopover();
    void updateSortIndicator();
    void removeAppearanceObservers();
    QString sortKeyOfColumn(int column) const;

    SchedulerHolder m_timers;
    CharactersModel m_model;
    QHash<QString, int> m_cachedStringHeights;
    QPointer<TWPopover> m_colorPickerPopover;
    bool m_suppressPagination = false;
    QFont m_currentFont;
    qreal m_currentPointSize = 11;
    QColor m_textColor = QColor(Qt::red);
    QString m_placeholderText = QStringLiteral("Placeholder Text");
    QPointer<QTableWidget> m_tableView;
    QPointer<HighlightColumn> m_header;
    TimerScheduler::Handle m_reloadTimer = 0;
    NotificationCenter::Token m_loadObserver = 0;
    NotificationCenter::Token m_unloadObserver = 0;
    NotificationCenter::Token m_sidebarObserver = 0;
    NotificationCenter::Token m_autocompleteObserver = 0;
    NotificationCenter::Token m_paginateObserver = 0;
};

} // namespace tw
