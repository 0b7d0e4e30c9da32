/*
 * Lists writing sessions in a read-only table with a Close button and ends the window that shows
 * them. Sessions may be set before or after the view is loaded: setSessions() stores them and
 * reloads, and loadView() reloads again once the table exists. Each row's text passes through
 * objectValue() and rowObject(), and close() works out from the window hierarchy how the view is
 * being shown.
 */
#include "progress/SessionsViewController.h"

#include "platform/widgets/Window.h"
#include "progress/model/DurationText.h"

#include <QDialog>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tw {

SessionsViewController::SessionsViewController(QObject* parent)
    : ViewController(parent)
{
}

void SessionsViewController::setParentWindow(QWidget* window)
{
    m_parentWindow = window;
}

void SessionsViewController::setSessions(const QList<std::shared_ptr<Session>>& sessions)
{
    m_sessions = sessions;
    reloadData();
}

QVariantMap SessionsViewController::rowObject(const Session& session, const QDateTime& now)
{
    const QLocale locale;
    const QString start = locale.toString(session.startDate.toLocalTime(), QLocale::ShortFormat);
    const QString end = session.endDate
        ? locale.toString(session.endDate->toLocalTime(), QLocale::ShortFormat)
        : QStringLiteral("*current");
    // An open session is measured up to `now`, a finished one up to its own end. The division
    // keeps fractions: 90500 ms become 90.5 seconds.
    const QDateTime until = session.endDate.value_or(now);
    const double seconds = double(session.startDate.msecsTo(until)) / 1000;
    return { { QStringLiteral("start"), start }, { QStringLiteral("end"), end },
        { QStringLiteral("duration"), DurationTransformer().transformedValue(seconds) } };
}

QVariantMap SessionsViewController::objectValue(int row, const QDateTime& now) const
{
    // A null entry in the list gives an empty map as well, so its row appears with three empty
    // cells instead of shifting the rows after it.
    if (row < 0 || row >= m_sessions.size() || !m_sessions.at(row))
        return {};
    return rowObject(*m_sessions.at(row), now);
}

void SessionsViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    m_tableView = new QTableWidget(0, 3, view);
    m_tableView->setObjectName(QStringLiteral("sessionsTable"));
    m_tableView->setHorizontalHeaderLabels(
        { QStringLiteral("Start"), QStringLiteral("End"), QStringLiteral("Duration") });
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    column->addWidget(m_tableView);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), view);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton, &QPushButton::clicked, this, &SessionsViewController::close);
    column->addWidget(closeButton, 0, Qt::AlignRight);
    setView(view);
    reloadData();
}

void SessionsViewController::reloadData()
{
    // The table does not exist before loadView(), which calls this method itself when it is done.
    if (!m_tableView)
        return;
    // Taken once, so that all open sessions in one reload are measured to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    m_tableView->setRowCount(numberOfRows());
    for (int row = 0; row < numberOfRows(); ++row) {
        const QVariantMap object = objectValue(row, now);
        int column = 0;
        // The order of the keys must match the header labels set in loadView(), as the column is
        // simply counted up. setItem() deletes the item it replaces, so repeated reloads do not
        // pile up items.
        for (const char* key : { "start", "end", "duration" })
            m_tableView->setItem(
                row, column++, new QTableWidgetItem(object.value(QString::fromLatin1(key)).toString()));
    }
}

void SessionsViewController::close()
{
    QWidget* shown = viewIfLoaded();
    if (!shown || !m_parentWindow)
        return;
    QWidget* own = shown->window();
    // When the view sits inside the parent window itself, there is no separate window to end, and
    // going on could close the parent.
    if (own == m_parentWindow->window())
        return;
    // A sheet begun on the parent window ends there; a window-modal dialog ends itself.
    auto* parent = qobject_cast<Window*>(m_parentWindow->window());
    // The comparison with attachedSheet() keeps the parent from ending a sheet that is not this
    // one. A window that is neither the attached sheet nor a QDialog is left as it is.
    if (auto* sheet = qobject_cast<Window*>(own); sheet && parent && parent->attachedSheet() == sheet)
        parent->endSheet(sheet);
    else if (auto* dialog = qobject_cast<QDialog*>(own))
        dialog->done(QDialog::Accepted);
}

} // namespace tw
