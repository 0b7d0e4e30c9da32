#pragma once

#include "sideboard/BottomBarView.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/TWScrollView.h"
#include "ui/ActivatableButton.h"
#include "ui/TarnwickViewController.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QString>

#include <optional>

namespace tw {

class BorderedView;
class CustomSearchField;

class DocumentController;

// Base of the sideboard's panels. It gives each panel
// - a PlaceholderView laid over the whole panel (above everything the panel builds) that the
//   panel fills with its message and shows while it has nothing to show;
// - optional parts the panel connects in loadView(): a TWScrollView whose scrollingEnabled is
//   true exactly while the panel is on screen, a BottomBarView and an export button (see
//   makeBottomBar());
// - the theme colours of these parts (subclasses that repaint more call updateColors() first);
// - the export command: exportString() (the empty string unless a panel says more) opens as a
//   new untitled document of the panel's document's file type and mode ("Markdown" in markdown
//   mode without a document), text exactly the string, window opened with the sideboard
//   collapsed. No string (nullopt) exports nothing.
//
// Panels are made with a default constructor taking the parent QObject (the host makes them
// through the scene registry, storyboard "Sideboard"). Main thread only.
class SideboardChildViewController : public TarnwickViewController {
    Q_OBJECT

public:
    explicit SideboardChildViewController(QObject* parent = nullptr);
    ~SideboardChildViewController() override;

    TWScrollView* scrollView() const { return m_scrollView.data(); }
    BottomBarView* bottomBarView() const { return m_bottomBarView.data(); }
    ActivatableButton* exportButton() const { return m_exportButton.data(); }
    PlaceholderView* placeholderView() const { return m_placeholderView.data(); }

    // The panels' text size in points from "SidebarTextSize" (see SideboardRules).
    static double sidebarTextPointSize();

    // The text the export command opens; nullopt means nothing to export.
    virtual std::optional<QString> exportString() const;
    // The export command (the export button's action): exportString() in a new untitled
    // document, prepared by prepareExportDocument(), shown without a sidebar.
    void exportContents();
    // Gives the export's document its type and mode before the text goes in: those of the panel's
    // document, or Markdown without one.
    virtual void prepareExportDocument(Document& created) const;
    // Where exports make their document; the shared controller unless a test sets another
    // (nullptr restores the shared one).
    static void setDocumentControllerForExport(DocumentController* controller);
    // The controller exports make their document with (see above).
    static DocumentController& documentControllerForExport();

    void updateColors() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

protected:
    // Colours the vertical scroller of `view` for the shown document's theme (light or dark), as
    // the panels' lists show it; nothing without a document or a view.
    void applyScrollerColors(QAbstractScrollArea* view);

    void setScrollView(TWScrollView* view) { m_scrollView = view; }
    void setBottomBarView(BottomBarView* view) { m_bottomBarView = view; }
    void setExportButton(ActivatableButton* button) { m_exportButton = button; }
    // Makes the panels' search box: a frameless field with the placeholder "Search" in a
    // bordered box 26 points high. Returns the box; `field` receives the field.
    static BorderedView* makeSearchBox(QWidget* parent, CustomSearchField** field);
    // Makes the usual bottom bar (30 points high) with an export button at its right end that
    // runs exportContents(), connects both, and returns the bar for the panel's layout.
    BottomBarView* makeBottomBar(QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void configurePlaceholderView();

    QPointer<TWScrollView> m_scrollView;
    QPointer<BottomBarView> m_bottomBarView;
    QPointer<ActivatableButton> m_exportButton;
    QPointer<PlaceholderView> m_placeholderView;
};

} // namespace tw
