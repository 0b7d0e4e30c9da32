/*
 * Builds the tabbed content of a window from three child panes and registers the factories for the
 * windows that host it and the debug pane. loadView creates the panes over one shared UserDefaults
 * reference and puts their views in tabs; the button under the tabs leads to restoreDefaults,
 * which leaves the work to m_model. The store is held by reference, so it has to outlive the
 * controller.
 */
#include "app/preferences/PreferencesViewController.h"

#include "app/preferences/DebugPreferencesViewController.h"
#include "app/preferences/EditorPreferencesViewController.h"
#include "app/preferences/NavigatorPreferencesViewController.h"
#include "app/preferences/PrintPreferencesViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tw {

PreferencesViewController::PreferencesViewController(UserDefaults& defaults, QObject* parent)
    : ViewController(parent)
    , m_defaults(defaults)
    , m_model(defaults, NotificationCenter::defaultCenter())
{
}

void PreferencesViewController::registerScenes(SceneRegistry& registry)
{
    // The factory captures nothing, so it can run long after this call has returned; each run
    // builds a new window controller with its own content.
    registry.registerScene(QStringLiteral("Preferences"), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new PreferencesViewController(UserDefaults::standard()));
        controller->window()->setTitle(QStringLiteral("Preferences"));
        // release() hands the object from the typed pointer to a QObject one, so there is a single
        // owner at any moment.
        return std::unique_ptr<QObject>(controller.release());
    });
    registry.registerScene(QStringLiteral("DebugPreferences"), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        controller->setContentViewController(new DebugPreferencesViewController(UserDefaults::standard()));
        controller->window()->setTitle(QStringLiteral("Debug Preferences"));
        return std::unique_ptr<QObject>(controller.release());
    });
}

// The widgets start without a parent: the tab widget takes over the pane views, and the column
// layout gives the tabs and the button to `view`. The stretch factor of 1 lets the tabs take the
// spare height, and the stretch after the button keeps it at the leading edge.
void PreferencesViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    m_tabs = new QTabWidget;
    m_editor = new EditorPreferencesViewController(m_defaults);
    m_print = new PrintPreferencesViewController(m_defaults);
    m_navigator = new NavigatorPreferencesViewController(m_defaults);
    addChildViewController(m_editor);
    addChildViewController(m_print);
    addChildViewController(m_navigator);
    m_tabs->addTab(m_editor->view(), QStringLiteral("Editor"));
    m_tabs->addTab(m_print->view(), QStringLiteral("Print"));
    m_tabs->addTab(m_navigator->view(), QStringLiteral("Navigator"));
    column->addWidget(m_tabs, 1);

    auto* buttons = new QHBoxLayout;
    auto* restore = new QPushButton(QStringLiteral("Restore Defaults"));
    restore->setObjectName(QStringLiteral("restoreDefaults"));
    connect(restore, &QPushButton::clicked, this, &PreferencesViewController::restoreDefaults);
    buttons->addWidget(restore);
    buttons->addStretch(1);
    column->addLayout(buttons);
    setView(view);
}

// Half of the space left over on each axis becomes the origin: a 640 by 500 window on a 1440 by
// 900 screen goes to (400, 200). Without a window or a usable screen size the position is left
// alone.
void PreferencesViewController::viewWillAppear()
{
    Window* shown = window();
    const QRectF screen = Window::mainScreenFrame();
    if (!shown || screen.isEmpty())
        return;
    const QRectF frame = shown->frame();
    shown->setFrameOrigin(
        QPointF((screen.width() - frame.width()) * 0.5, (screen.height() - frame.height()) * 0.5));
}

void PreferencesViewController::restoreDefaults()
{
    m_model.restoreDefaults();
}

} // namespace tw
