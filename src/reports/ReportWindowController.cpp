/*
 * Builds the report window, places it and gives it its closing keys. The data source sits in one
 * function-local static that setDataSource() replaces and the scene factory reads when it makes a
 * content controller, so a source has to be installed before the window that should use it is
 * made.
 */
#include "reports/ReportWindowController.h"

#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "reports/ReportViewController.h"

#include <QShortcut>

namespace tw {

namespace {

ReportDataSource& installedSource()
{
    static ReportDataSource source;
    return source;
}

} // namespace

ReportWindowController::ReportWindowController(QObject* parent)
    : WindowController(parent)
{
}

void ReportWindowController::setDataSource(ReportDataSource source)
{
    installedSource() = std::move(source);
}

const ReportDataSource& ReportWindowController::dataSource()
{
    return installedSource();
}

void ReportWindowController::registerScene(SceneRegistry& registry)
{
    registry.registerScene(QStringLiteral("ProgressReport"), QString(), [] {
        auto controller = std::make_unique<ReportWindowController>();
        controller->setContentViewController(new ReportViewController(dataSource()));
        return std::unique_ptr<QObject>(controller.release());
    });
}

QRectF ReportWindowController::placedFrame(const QRectF& screenFrame, const QRectF& visibleFrame)
{
    const QRectF area = visibleFrame.isEmpty() ? screenFrame : visibleFrame;
    // In y-up coordinates y is the bottom edge. A 1920 by 1080 screen with visible area (0, 40,
    // 1920, 1040) gives x = (1920 - 900) / 2 = 510 and y = 40 + 1040 - 800 = 280, so the top edge
    // lies at 1080.
    return QRectF(screenFrame.x() + (screenFrame.width() - windowSize.width()) * 0.5,
        area.y() + area.height() - windowSize.height(), windowSize.width(), windowSize.height());
}

void ReportWindowController::windowDidLoad()
{
    Window* reportWindow = windowIfLoaded();
    if (!reportWindow)
        return;
    // The window has no menu bar: Close and Escape close it here.
    // Every key the platform binds to Close (Ctrl+W, Ctrl+F4), and Escape.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    keys.append(QKeySequence(Qt::Key_Escape));
    for (const QKeySequence& key : std::as_const(keys)) {
        auto* shortcut = new QShortcut(key, reportWindow);
        shortcut->setContext(Qt::WindowShortcut);
        // The window is also the connection's context, so the captured pointer is not used after
        // the window is destroyed.
        connect(
            shortcut, &QShortcut::activated, reportWindow, [reportWindow] { reportWindow->performClose(); });
    }
    const QRectF screen = Window::mainScreenFrame();
    // Without a screen frame there is nothing to centre on, so only the size is set and the
    // position stays.
    if (screen.isEmpty()) {
        QRectF frame = reportWindow->frame();
        frame.setSize(windowSize);
        reportWindow->setFrame(frame);
        return;
    }
    reportWindow->setFrame(placedFrame(screen, Window::mainScreenVisibleFrame()));
}

} // namespace tw
