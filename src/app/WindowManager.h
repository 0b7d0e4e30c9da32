#pragma once

#include "platform/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace tw {

class WindowController;

// Opens one kind of auxiliary window (report, feedback, support, release notes): each open()
// makes a new window controller from the initial scene of its storyboard, gives the window its
// title, brings it to the front and keeps that controller, and only that one, until its window
// closes. A storyboard with no window controller opens nothing and changes nothing. Each
// controller (also one the manager no longer keeps) is deleted when its window closes.
class WindowManager : public QObject {
    Q_OBJECT

public:
    WindowManager(QString storyboardName, QString title, QObject* parent = nullptr);
    ~WindowManager() override;

    void open();

    WindowController* windowController() const { return m_windowController.data(); }
    QString storyboardName() const { return m_storyboardName; }
    QString title() const { return m_title; }
    bool isObservingWindow() const { return m_windowObserver != 0; }

private:
    void forget();

    QString m_storyboardName;
    QString m_title;
    QPointer<WindowController> m_windowController;
    NotificationCenter::Token m_windowObserver = 0;
};

} // namespace tw
