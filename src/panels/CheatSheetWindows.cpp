/*
 * Keeps a process-wide table from scene name to window controller, so that a repeated request
 * finds the window already made. When the table has no live controller, show() builds one from the
 * registered scene, hands it to the application object and records it; closing its window
 * schedules its deletion.
 */
#include "panels/CheatSheetWindows.h"

#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace tw {

namespace {

constexpr int sheetWidth = 640;
constexpr int sheetHeight = 760;

// The pointers are weak: a deleted controller's entry reads as null, just like a missing one, so
// closing needs no removal here and the next insert() overwrites it.
QHash<QString, QPointer<WindowController>>& openSheets()
{
    static QHash<QString, QPointer<WindowController>> sheets;
    return sheets;
}

} // namespace

QString CheatSheetWindows::fountainStoryboard()
{
    return QStringLiteral("FountainCheatSheet");
}

QString CheatSheetWindows::markdownStoryboard()
{
    return QStringLiteral("MarkdownCheatSheet");
}

WindowController* CheatSheetWindows::windowController(const QString& storyboardName)
{
    return openSheets().value(storyboardName).data();
}

WindowController* CheatSheetWindows::show(const QString& storyboardName, const QString& title)
{
    if (WindowController* open = windowController(storyboardName)) {
        open->showWindow();
        return open;
    }
    std::unique_ptr<WindowController> made
        = SceneRegistry::shared().instantiateController<WindowController>(storyboardName);
    if (!made)
        return nullptr;
    WindowController* controller = made.release();
    // Left over at exit, it goes with the application object.
    controller->setParent(QCoreApplication::instance());
    if (Window* window = controller->window()) {
        window->setTitle(title);
        window->resize(sheetWidth, sheetHeight);
        QObject::connect(window, &Window::willClose, controller, &QObject::deleteLater);
    }
    // Recorded under the scene name, the key windowController() looks up.
    openSheets().insert(storyboardName, controller);
    controller->showWindow();
    return controller;
}

} // namespace tw
