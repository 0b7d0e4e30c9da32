#pragma once

#include "Parsers/TWDOutlineObject.h"
#include "platform/Range.h"
#include "sideboard/model/NavigatorRowStyle.h"
#include "ui/model/DelayedRowClick.h"
#include "ui/model/Theme.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace tw {

class CustomCellView;
class Document;
class NavigatorOutlineModel;
class NavigatorTableView;
class TimerScheduler;

// Data source and delegate of the navigator's table: turns the rows of a NavigatorOutlineModel
// into painted cells (indent, level lines, icon, styled text, the selection colour of the active
// row), sizes them to their wrapped text with cached heights, and acts on clicks.
//
// The table holds no widget per row: one cell of each form (see CustomCellView) is set up for a
// row when the row is painted. A reload compares the new rows with those shown and touches only
// the rows whose painted content (text, kind, level, active flag) changed; rows that only moved
// in the text are left alone. A new text size or column width measures every row again.
//
// A click shows the clicked row's selection colour for 0.1 s; then the row is cleared, active
// flags are dropped, highlight scans are held off and the window is asked to flash the item's
// range (the notification flashTextRangeInEditor, object: the table's window, user info
// {"object": the row dictionary}): the editor flashes it, or, while the window shows its
// preview, the preview turns to the range's page. The hold ends 0.7 s after the flash request. A
// Ctrl-click on an included file opens, in this application, only a file the document's own
// include bookmarks resolve to, and does not flash; web addresses are never opened from here.
//
// Main thread only. Timers run on the scheduler given at construction.
class NavigatorTableController : public QObject {
    Q_OBJECT

public:
    static constexpr double clickDelay = DelayedRowClick::delay;
    static constexpr double suppressionDelay = 0.7;

    NavigatorTableController(NavigatorOutlineModel* model, TimerScheduler* timers, QObject* parent = nullptr);
    ~NavigatorTableController() override;

    NavigatorTableView* tableView() const { return m_tableView.data(); }
    // Stores the table and configures it (no grid, no selection highlight of its own).
    void setTableView(NavigatorTableView* tableView);

    NavigatorOutlineModel* model() const { return m_model; }
    const QList<TWDOutlineObject>& items() const;
    bool suppressHighlighting() const;
    void setSuppressHighlighting(bool suppress);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color)
    {
        m_textColor = color;
        m_repaintAll = true;
    }
    QColor notesColor() const { return m_notesColor; }
    void setNotesColor(const QColor& color)
    {
        m_notesColor = color;
        m_repaintAll = true;
    }
    const std::shared_ptr<Theme>& theme() const { return m_theme; }
    void setTheme(const std::shared_ptr<Theme>& theme)
    {
        m_theme = theme;
        m_repaintAll = true;
    }
    // Whose include bookmarks a Ctrl-click resolves; held weakly.
    Document* document() const;
    void setDocument(Document* document);

    // Opens a resolved include file; the default opens it as a document of this application.
    void setIncludeOpener(std::function<void(const QString& path)> opener)
    {
        m_includeOpener = std::move(opener);
    }

    int numberOfRows() const;
    // "text" (tabs by level, then the text), "font" (FontSpec), "range" (Range) and
    // "attributedString" (AttributedString) of the row's item.
    QVariantMap rowDictionary(int row) const;
    // The row's font and styled text, by the current "SidebarTextSize".
    FontSpec fontForElement(const TWDOutlineObject& item) const;
    AttributedString attributedStringForElement(const TWDOutlineObject& item) const;
    qreal heightOfRow(int row);
    const NavigatorRowStyle& rowStyle() const { return m_style; }

    // The cell that paints the row, set up for it at the table's width; nullptr for no such row.
    // The cell is shared by the rows of its form and valid until the next call.
    CustomCellView* cellAt(int row) const;
    bool shouldSelectRow(int row);
    void tableViewSelectionDidChange();
    void tableViewColumnDidResize();

    // The row of the last item starting before the end of `range`; clears every active flag.
    std::optional<int> indexOfItemClosestToRange(Range range);
    void clearHighlighting();

    // Brings the table to the model's rows (see the class comment).
    void reloadData();
    // Rows whose cells were set up again by the reloads so far (for tests and diagnostics).
    quint64 rowsRefreshed() const { return m_rowsRefreshed; }
    void scrollRowToVisible(int row);

private:
    void configureCell(CustomCellView* cell, const TWDOutlineObject& item) const;
    // The colour a row's icon of `type` is painted in (ThemePalette::navigatorIcon as painted),
    // kept per kind of icon until the theme's colours change.
    QColor iconColor(TWDOutlineObjectType type, const QSize& size) const;
    void updateRow(int row);
    void removeAllSelectionColors();
    // What a click on a row does once its delay has passed.
    void actOnRow(int row);
    void openIncludedFile(const TWDOutlineObject& item);
    void invalidateRowHeightCacheAndReload();

    NavigatorOutlineModel* m_model;
    TimerScheduler* m_timers;
    NavigatorRowStyle m_style;
    QColor m_textColor = QColor(Qt::green);
    QColor m_notesColor = QColor(Qt::blue);
    QPointer<NavigatorTableView> m_tableView;
    std::shared_ptr<Theme> m_theme;
    QPointer<Document> m_document;
    std::function<void(const QString&)> m_includeOpener;

    // Icon colours as painted, by icon kind, and the colours and size they were worked out for.
    mutable QHash<int, QColor> m_iconColors;
    mutable QString m_iconColorsKey;

    // The painters of the two forms of row, never shown.
    std::unique_ptr<CustomCellView> m_plainCell;
    std::unique_ptr<CustomCellView> m_iconCell;
    // The rows as the table shows them, and what their heights were measured with.
    QList<TWDOutlineObject> m_shownRows;
    qint64 m_shownTextSize = -1;
    int m_shownWidth = -1;
    // The row showing the colour of a click until the click is acted on; -1 for none.
    int m_pressedRow = -1;
    // The colours changed: the next reload repaints every shown row.
    bool m_repaintAll = true;
    quint64 m_rowsRefreshed = 0;
    DelayedRowClick m_click;
};

} // namespace tw
