#pragma once

#include "platform/FontSpec.h"
#include "platform/NotificationCenter.h"
#include "sideboard/BinCellView.h"
#include "sideboard/BinNewItemButton.h"
#include "sideboard/BinQuickLookViewController.h"
#include "sideboard/SideboardChildViewController.h"
#include "sideboard/TWBinTableView.h"
#include "sideboard/model/BinModel.h"
#include "ui/TWPopover.h"
#include "ui/TableActionSource.h"

#include <QColor>
#include <QList>
#include <QPointer>

class QKeyEvent;

namespace tw {

// The sideboard's bin: the document's cards as a table of cards. Text is dragged in from the
// editor and out again, cards are reordered by dragging, the add button appends an empty card,
// a card is read and edited in a preview popover (space key or double click), and the Delete key
// or a card's close button removes it. Insertions and removals are undoable ("Binning"); the
// card list itself lives in the document (see BinModel).
//
// The export command opens all cards, separated by horizontal rules, as a new document.
// Main thread only.
class BinViewController : public SideboardChildViewController, public TableActionSource {
    Q_OBJECT

public:
    explicit BinViewController(QObject* parent = nullptr);
    ~BinViewController() override;

    static QString placeholderText();

    TWBinTableView* tableView() const { return m_tableView.data(); }
    BinNewItemButton* newBinItemButton() const { return m_newBinItemButton.data(); }
    BinModel& model() { return m_model; }
    const FontSpec& font() const { return m_font; }
    const FontSpec& currentFont() const { return m_currentFont; }
    int rowBeingDragged() const { return m_model.rowBeingDragged(); }
    QColor textColor() const { return m_textColor; }
    // The theme's text colour; the table reloads.
    void setTextColor(const QColor& color);
    BinCellView* selectedView() const { return m_selectedView.data(); }
    TWPopover* popover() const { return m_popover.data(); }
    BinQuickLookViewController* quicklookViewController() const { return m_quicklookViewController.data(); }

    QStringList binnedObjects() const { return m_model.binnedObjects(); }
    void setBinnedObjects(const QStringList& cards) { m_model.setBinnedObjects(cards); }

    void setRepresentedObject(QObject* object) override;

    void insertStringAtRow(const QString& text, int row) { m_model.insertStringAtRow(text, row); }
    void removeItemAtRow(int row);
    // Appends an empty card, selects and shows it, and opens its preview a moment later so it can
    // be typed at once.
    void addNewBinItem();
    void deleteSelectedRow();
    // The table's double click on `row` (-1 outside the rows).
    void doubleClickEvent(int row);
    // Shows the preview popover of `row` beside `view`; nothing while one is open.
    void openQuickLook(int row, BinCellView* view);
    void popoverDidClose();
    void removeDraggedRow() override;
    void reloadTable();
    void updateCurrentFont();
    void updateTheme();
    void forceDocumentReload(const Notification& notification);
    std::optional<QString> exportString() const override;
    void updateColors() override;

    // The selected row, -1 when none.
    int selectedRow() const;
    void selectRow(int row);
    // The cell of `row`, made when needed; nullptr for rows that do not exist.
    BinCellView* cellForRow(int row);
    qreal heightOfRow(int row) const;
    // The wait before a new card's preview opens (0.1 s; tests shorten it).
    void setQuickLookDelay(double seconds) { m_quickLookDelay = seconds; }

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

protected:
    void loadView() override;

private:
    void tableViewSelectionDidChange();
    void applyDrop(const TWBinTableView::Drop& drop);
    bool keyDown(QKeyEvent* event);
    void configureCell(BinCellView* cell, int row);
    void removeObservations();

    BinModel m_model;
    QPointer<TWBinTableView> m_tableView;
    QPointer<BinNewItemButton> m_newBinItemButton;
    FontSpec m_font;
    FontSpec m_currentFont;
    QColor m_textColor = Qt::red;
    QPointer<BinCellView> m_selectedView;
    QPointer<TWPopover> m_popover;
    QPointer<BinQuickLookViewController> m_quicklookViewController;
    QList<NotificationCenter::Token> m_observations;
    NotificationCenter::Token m_documentObservation = 0;
    double m_quickLookDelay = 0.1;
};

} // namespace tw
