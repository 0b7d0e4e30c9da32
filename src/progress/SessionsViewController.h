#pragma once

#include "documents/Session.h"
#include "platform/widgets/ViewController.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class QTableWidget;

namespace tw {

// The writing-sessions sheet: a table of sessions with their start, end and length, and a close
// button. Nothing records sessions yet, so the list it is given is empty in the application.
class SessionsViewController : public ViewController {
    Q_OBJECT

public:
    explicit SessionsViewController(QObject* parent = nullptr);

    const QList<std::shared_ptr<Session>>& sessions() const { return m_sessions; }
    void setSessions(const QList<std::shared_ptr<Session>>& sessions);
    void setParentWindow(QWidget* window);
    QTableWidget* tableView() const { return m_tableView; }

    int numberOfRows() const { return static_cast<int>(m_sessions.size()); }
    // "start", "end" ("*current" while open) and "duration" (minutes and seconds up to `now`).
    QVariantMap objectValue(int row, const QDateTime& now = QDateTime::currentDateTime()) const;
    static QVariantMap rowObject(const Session& session, const QDateTime& now);

    // Ends the sheet when it is shown as one over the parent window.
    void close();
    // Escape and Ctrl+W (DialogKeys): the Close button's close().
    Q_INVOKABLE bool cancelOperation()
    {
        close();
        return true;
    }

protected:
    void loadView() override;

private:
    void reloadData();

    QList<std::shared_ptr<Session>> m_sessions;
    QPointer<QWidget> m_parentWindow;
    QTableWidget* m_tableView = nullptr;
};

} // namespace tw
