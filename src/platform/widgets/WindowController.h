#pragma once

#include "platform/widgets/ViewController.h"
#include "platform/widgets/Window.h"

#include <QObject>
#include <QPointer>

namespace tw {

// Owns one Window and the view controller that fills it.
//
// The window is made on first use: window() calls loadWindow() (which a subclass overrides to
// make a Window of its own class and hand it to setWindow(); the default makes a plain Window)
// and then windowDidLoad(). Setting a content view controller hands the controller to this
// object (the previous one is deleted) and puts its view into the window.
//
// The document, when there is one, is held weakly; the document keeps a list of its window
// controllers (DocumentBase::addWindowController) and the controller reaches it here.
//
// Deleting the window controller closes the window without asking, then deletes the content
// controller and the window. Main thread only.
class WindowController : public QObject {
    Q_OBJECT

public:
    explicit WindowController(QObject* parent = nullptr);
    ~WindowController() override;

    Window* window();
    Window* windowIfLoaded() const { return m_window.data(); }
    bool isWindowLoaded() const { return !m_window.isNull(); }

    ViewController* contentViewController() const { return m_contentViewController.data(); }
    // Takes ownership of `controller`.
    void setContentViewController(ViewController* controller);

    QObject* document() const { return m_document.data(); }
    void setDocument(QObject* document) { m_document = document; }

    // Loads the window if needed, shows it, raises it and makes it the active window.
    void showWindow();
    // Closes the window without asking its delegate (as the window's own close button would).
    void close();

protected:
    virtual void loadWindow();
    virtual void windowDidLoad() { }
    // Installs `window` (owned). Meant for loadWindow().
    void setWindow(Window* window);

private:
    QPointer<Window> m_window;
    QPointer<ViewController> m_contentViewController;
    QPointer<QObject> m_document;
    bool m_loading = false;
};

} // namespace tw
