#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QEvent;

namespace tw {

class Document;
class Window;

// Controls one view (a QWidget) and the controllers of the views inside it.
//
// The view is made on first use: view() calls loadView() (which a subclass overrides to build
// its widgets and hand them to setView(); the default makes an empty QWidget) and then
// viewDidLoad(). The controller owns its view and deletes it with itself unless a parent widget
// has deleted it first.
//
// Appearance: the controller calls viewWillAppear() / viewDidAppear() when its view becomes
// visible on screen (its window is shown and neither the view nor an ancestor is hidden), and
// viewWillDisappear() / viewDidDisappear() when it stops being visible, driven by the view's
// show and hide events. A whole tree of controllers changes together and nests: a parent's
// will-call comes before its children's, its did-call after theirs (parent will, child will,
// child did, parent did), for appearing and disappearing alike. A controller hears each
// change once: appearing twice in a row or disappearing without having appeared gives no call.
// Collapsing a split item to zero size does not hide its view and so gives no calls.
//
// Represented object: the object the controller shows, held weakly (it reads as nullptr once the
// object is destroyed). The base class does not hand it to children; subclasses that do
// override setRepresentedObject().
//
// Child controllers are owned by their parent (as QObject children). The parent pointer is
// the controller that holds this one as a child, or nullptr.
//
// Main thread only.
class ViewController : public QObject {
    Q_OBJECT

public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The view, loaded on first call.
    QWidget* view();
    // The view if it has been loaded and still exists, else nullptr; never loads it.
    QWidget* viewIfLoaded() const;
    bool isViewLoaded() const;

    // True between viewWillAppear() and viewWillDisappear() as the controller drives them.
    bool isViewAppeared() const { return m_appeared; }

    // The window the view lies in, when that is one of our Windows; nullptr while the view is
    // not loaded or not inside a Window.
    Window* window() const;

    QObject* representedObject() const { return m_representedObject.data(); }
    virtual void setRepresentedObject(QObject* object);
    // The represented object when it is a Document, else nullptr.
    Document* document() const;

    ViewController* parentViewController() const { return m_parentController.data(); }
    QList<ViewController*> childViewControllers() const;
    // Takes ownership of `child` (removing it from a previous parent first).
    void addChildViewController(ViewController* child);
    void insertChildViewController(ViewController* child, int index);
    // Gives up `child`: the caller owns it afterwards. Its view stays where it is.
    void removeChildViewController(ViewController* child);
    // Detaches this controller from its parent; the caller owns it afterwards.
    void removeFromParentViewController();

    // The life-cycle hooks. Public because containers and a few controllers call a child's
    // hooks themselves around changes the platform does not report (a sidebar toggle).
    virtual void viewDidLoad() { }
    virtual void viewWillAppear() { }
    virtual void viewDidAppear() { }
    virtual void viewWillDisappear() { }
    virtual void viewDidDisappear() { }

Q_SIGNALS:
    void representedObjectChanged();

protected:
    // Builds the view and calls setView(). Overrides do not call the base.
    virtual void loadView();
    // Installs `view` as this controller's view (owned). Meant for loadView().
    void setView(QWidget* view);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Called after a child has been added or before it is removed, for containers that place
    // the child's view. A child that is deleted while it is a child is removed too; its view is
    // already gone then, and only its ViewController part is left to look at.
    virtual void childViewControllerAdded(ViewController* child) { Q_UNUSED(child) }
    virtual void childViewControllerRemoved(ViewController* child) { Q_UNUSED(child) }

private:
    void updateAppearance();
    bool isViewShowing() const;
    ViewController* rootController();
    static void synchronize(ViewController* from);

    QPointer<QWidget> m_view;
    QPointer<QObject> m_representedObject;
    QPointer<ViewController> m_parentController;
    QList<QPointer<ViewController>> m_children;
    bool m_loading = false;
    bool m_appeared = false;
};

} // namespace tw
