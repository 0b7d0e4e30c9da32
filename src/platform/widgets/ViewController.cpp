#include "platform/widgets/ViewController.h"

#include "documents/Document.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/Window.h"

#include <QEvent>
#include <QWidget>

namespace tw {

namespace {

// Appearance is brought up to date for a whole controller tree at once. A hook that shows or
// hides views while that runs must not start a second pass inside the first, so such requests
// wait in this list and run once the current pass is over.
bool g_synchronizing = false;
QList<QPointer<ViewController>> g_pendingRoots;

// While a controller deletes its view, the hide events that deletion sends are not life-cycle
// changes: the controllers involved are going away.
int g_destroying = 0;

} // namespace

ViewController::ViewController(QObject* parent)
    : QObject(parent)
{
}

ViewController::~ViewController()
{
    if (m_view) {
        m_view->removeEventFilter(this);
        ++g_destroying;
        delete m_view.data();
        --g_destroying;
    }
    // A child deleted while its parent lives leaves the parent's containers too (its view is
    // gone already, so nothing of it shows or hears calls any more).
    if (ViewController* parent = m_parentController.data()) {
        parent->childViewControllerRemoved(this);
        parent->m_children.removeAll(this);
    }
}

QWidget* ViewController::view()
{
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        if (!m_view)
            setView(new QWidget);
        m_loading = false;
        // Scenes are built in code, so the controls in them are woken here, as loading an
        // interface file would: once the view is built, and again for what viewDidLoad added
        // (a control is woken only once).
        awakeViewsFromNib(m_view.data());
        viewDidLoad();
        if (m_view)
            awakeViewsFromNib(m_view.data());
    }
    return m_view.data();
}

QWidget* ViewController::viewIfLoaded() const
{
    return m_view.data();
}

bool ViewController::isViewLoaded() const
{
    return !m_view.isNull();
}

void ViewController::loadView()
{
    setView(new QWidget);
}

void ViewController::setView(QWidget* view)
{
    if (m_view == view)
        return;
    if (m_view)
        m_view->removeEventFilter(this);
    m_view = view;
    if (m_view)
        m_view->installEventFilter(this);
}

Window* ViewController::window() const
{
    if (!m_view)
        return nullptr;
    return qobject_cast<Window*>(m_view->window());
}

void ViewController::setRepresentedObject(QObject* object)
{
    if (m_representedObject == object)
        return;
    m_representedObject = object;
    Q_EMIT representedObjectChanged();
}

Document* ViewController::document() const
{
    return qobject_cast<Document*>(m_representedObject.data());
}

QList<ViewController*> ViewController::childViewControllers() const
{
    QList<ViewController*> result;
    for (const QPointer<ViewController>& child : m_children) {
        if (child)
            result.append(child.data());
    }
    return result;
}

void ViewController::addChildViewController(ViewController* child)
{
    insertChildViewController(child, int(m_children.size()));
}

void ViewController::insertChildViewController(ViewController* child, int index)
{
    if (!child || child == this)
        return;
    child->removeFromParentViewController();
    m_children.removeAll(nullptr);
    index = qBound(0, index, int(m_children.size()));
    m_children.insert(index, child);
    child->m_parentController = this;
    child->setParent(this);
    childViewControllerAdded(child);
}

void ViewController::removeChildViewController(ViewController* child)
{
    if (!child || child->m_parentController != this)
        return;
    childViewControllerRemoved(child);
    m_children.removeAll(child);
    child->m_parentController = nullptr;
    child->setParent(nullptr);
}

void ViewController::removeFromParentViewController()
{
    if (ViewController* parent = m_parentController.data())
        parent->removeChildViewController(this);
}

bool ViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        && g_destroying == 0)
        synchronize(this);
    return QObject::eventFilter(watched, event);
}

ViewController* ViewController::rootController()
{
    ViewController* root = this;
    while (ViewController* parent = root->m_parentController.data())
        root = parent;
    return root;
}

void ViewController::synchronize(ViewController* from)
{
    g_pendingRoots.append(from->rootController());
    if (g_synchronizing)
        return;
    g_synchronizing = true;
    while (!g_pendingRoots.isEmpty()) {
        const QPointer<ViewController> root = g_pendingRoots.takeFirst();
        if (root)
            root->updateAppearance();
    }
    g_synchronizing = false;
}

bool ViewController::isViewShowing() const
{
    // A view shows when its window is visible and no widget between the view and the window
    // has been hidden on purpose. Widgets that were never shown count as showing: while a
    // window opens, Qt clears their hidden flag one after another, and a tree must appear as
    // a whole when the first of its show events arrives.
    const QWidget* widget = m_view.data();
    if (!widget)
        return false;
    while (!widget->isWindow()) {
        if (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
        widget = widget->parentWidget();
    }
    return widget->isVisible();
}

void ViewController::updateAppearance()
{
    const QPointer<ViewController> self(this);
    const auto updateChildren = [this] {
        const QList<QPointer<ViewController>> children = m_children;
        for (const QPointer<ViewController>& child : children) {
            if (child)
                child->updateAppearance();
        }
    };
    const bool showing = isViewShowing();
    if (showing && !m_appeared) {
        m_appeared = true;
        viewWillAppear();
        if (!self)
            return;
        updateChildren();
        if (self)
            viewDidAppear();
    } else if (!showing && m_appeared) {
        m_appeared = false;
        viewWillDisappear();
        if (!self)
            return;
        updateChildren();
        if (self)
            viewDidDisappear();
    } else {
        updateChildren();
    }
}

} // namespace tw
