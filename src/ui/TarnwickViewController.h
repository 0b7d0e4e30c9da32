#pragma once

#include "platform/NotificationCenter.h"
#include "platform/widgets/ViewController.h"
#include "ui/Themeable.h"
#include "ui/model/Theme.h"

#include <memory>

namespace tw {

// Base of the controllers that paint with their document's theme (the editor, the document
// window's main container, the sideboard and its panels).
//
// theme() starts as a built-in "Default" theme and becomes the document's own theme object at
// each colour update, so from the first update on the controller and its document share one
// object that theme changes alter in place.
//
// While the view is showing (viewWillAppear to viewDidDisappear) the controller follows
// documentThemeDidChange for its own document; a controller whose view is hidden when the theme
// changes catches up in viewWillAppear, which always runs the colour update.
//
// When the view loads, the controller starts listening for windows closing: a close of the
// window its view is in makes it let go of its document (represented object nullptr) and stop
// listening; other windows closing leave it alone. Registered before the view is in a window,
// it hears every window close and sorts them out itself.
//
// Subclasses override updateColors() to repaint, calling the base first. Main thread only.
class TarnwickViewController : public ViewController, public Themeable {
    Q_OBJECT

public:
    explicit TarnwickViewController(QObject* parent = nullptr);
    ~TarnwickViewController() override;

    const std::shared_ptr<Theme>& theme() const { return m_theme; }

    // Takes the document's current theme into theme(); without a document nothing changes.
    virtual void updateColors();
    // A window is closing (the will-close notification, object: the window).
    virtual void windowWillClose(const Notification& notification);

    Document* themedDocument() const override { return document(); }
    void themeDidChange() override { updateColors(); }

    NotificationCenter::Token windowObserver() const { return m_windowObserver; }

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void setupWindowObserver();
    void removeWindowObserver();

    NotificationCenter::Token m_windowObserver = 0;
    std::shared_ptr<Theme> m_theme;
};

} // namespace tw
