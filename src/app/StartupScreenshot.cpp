#include "app/StartupScreenshot.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace tw {

StartupScreenshot::StartupScreenshot(QString path, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
{
}

bool StartupScreenshot::installFromEnvironment(QObject* parent)
{
    const QString path = qEnvironmentVariable("TARNWICK_SCREENSHOT");
    if (path.isEmpty())
        return false;
    auto* helper = new StartupScreenshot(path, parent);
    qApp->installEventFilter(helper);
    return true;
}

bool StartupScreenshot::eventFilter(QObject* watched, QEvent* event)
{
    // Counted from the first paint inside a shown window, not from its showing: a long document's
    // window shows before it paints, and a picture taken in between is black.
    if (!m_scheduled && event->type() == QEvent::Paint) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window()->isVisible()) {
            m_scheduled = true;
            // Give the window manager-less X server a moment to show the rest of the window.
            QTimer::singleShot(800, this, &StartupScreenshot::capture);
        }
    }
    return QObject::eventFilter(watched, event);
}

void StartupScreenshot::capture()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
    if (picture.isNull()) {
        // Platforms without a screen grab (offscreen) still get a picture of the window.
        if (QWidget* window = QApplication::activeWindow() ? QApplication::activeWindow()
                                                           : QApplication::topLevelWidgets().value(0))
            picture = window->grab();
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const bool saved = !picture.isNull() && picture.save(m_path, "PNG");
    std::fprintf(stderr, saved ? "Screenshot saved to %s\n" : "Could not save a screenshot to %s\n",
        qPrintable(m_path));
    QCoreApplication::exit(saved ? 0 : 1);
}

} // namespace tw
