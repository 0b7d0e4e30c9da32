#include "platform/widgets/AlertPresenter.h"

#include "platform/DocumentBase.h"
#include "platform/Mnemonics.h"
#include "platform/widgets/Window.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace tw {

namespace {

DocumentBase* documentShownIn(QWidget* window)
{
    const auto* shown = window ? qobject_cast<Window*>(window->window()) : nullptr;
    const ViewController* content = shown ? shown->contentViewController() : nullptr;
    return content ? qobject_cast<DocumentBase*>(content->representedObject()) : nullptr;
}

} // namespace

AlertPresenter& AlertPresenter::shared()
{
    static AlertPresenter presenter;
    return presenter;
}

AlertPresenter::~AlertPresenter()
{
    // The shared presenter goes at exit, after the application object: a box still open then
    // can no longer be taken down (its window system is gone), so it is left to the process.
    if (!QCoreApplication::instance())
        return;
    for (const OpenAlert& open : std::as_const(m_open))
        delete open.box.data();
}

quint64 AlertPresenter::beginSheet(const Alert& alert, QWidget* window, Completion completion)
{
    QWidget* shownOn = window ? window->window() : nullptr;
    if (alert.effectiveButtonTitles().size() == 1 && !alert.accessoryView) {
        for (auto it = m_open.begin(); it != m_open.end(); ++it) {
            OpenAlert& open = it.value();
            if (open.window != shownOn || open.alert.accessoryView || open.alert.style != alert.style
                || open.alert.messageText != alert.messageText
                || open.alert.informativeText != alert.informativeText
                || open.alert.effectiveButtonTitles() != alert.effectiveButtonTitles())
                continue;
            if (completion) {
                open.completion
                    = [first = std::move(open.completion), second = std::move(completion)](int response) {
                          if (first)
                              first(response);
                          second(response);
                      };
            }
            return it.key();
        }
    }
    const quint64 id = m_nextId++;
    DocumentBase* document = documentShownIn(window);
    if (document)
        document->holdAutosave();
    m_open.insert(id, OpenAlert { nullptr, std::move(completion), alert, shownOn, document });
    if (m_answerer) {
        if (const std::optional<int> answer = m_answerer(alert)) {
            const int response = *answer;
            QTimer::singleShot(
                0, QCoreApplication::instance(), [this, id, response] { finish(id, response); });
        }
        return id;
    }
    showDialog(id, alert, window);
    return id;
}

void AlertPresenter::showDialog(quint64 id, const Alert& alert, QWidget* window)
{
    QWidget* parent = window ? window->window() : nullptr;
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    switch (alert.style) {
    case Alert::Style::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case Alert::Style::Informational:
        box->setIcon(QMessageBox::Information);
        break;
    case Alert::Style::Critical:
        box->setIcon(QMessageBox::Critical);
        break;
    }
    // Without a title the window manager calls the box "Untitled".
    box->setWindowTitle(QGuiApplication::applicationDisplayName());
    box->setText(alert.messageText);
    box->setInformativeText(alert.informativeText);
    const QStringList titles = alert.effectiveButtonTitles();
    // Each button answers its Alt-letter (Mnemonics); the alert's titles, which callers and
    // answerers match, stay as given.
    const QStringList shown = Mnemonics::assign(titles);
    for (int i = 0; i < titles.size(); ++i) {
        // One role for all keeps the buttons in the order they were given.
        QPushButton* button = box->addButton(shown[i], QMessageBox::ActionRole);
        button->setProperty("tw_alertResponse", Alert::firstButtonReturn + i);
        if (i == 0)
            box->setDefaultButton(button);
        if (titles[i] == QLatin1String("Cancel") && !box->escapeButton())
            box->setEscapeButton(button);
    }
    if (alert.accessoryView) {
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
            grid->addWidget(alert.accessoryView, grid->rowCount(), 0, 1, grid->columnCount());
    }
    m_open[id].box = box;
    QObject::connect(box, &QMessageBox::buttonClicked, box,
        [this, id](QAbstractButton* button) { finish(id, button->property("tw_alertResponse").toInt()); });
    QObject::connect(box, &QDialog::finished, box, [this, id] { finish(id, Alert::abortResponse); });
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    box->show();
    // A question waits for its answer: it comes to the front even where another of the
    // application's windows (the Characters window, a cheat sheet) covers the one it is about.
    box->raise();
    box->activateWindow();
}

void AlertPresenter::endAlert(quint64 id, int response)
{
    finish(id, response);
}

bool AlertPresenter::isOpen(quint64 id) const
{
    return m_open.contains(id);
}

void AlertPresenter::finish(quint64 id, int response)
{
    const auto found = m_open.find(id);
    if (found == m_open.end())
        return;
    OpenAlert open = std::move(found.value());
    m_open.erase(found);
    if (open.box) {
        // Not close(): a box without an escape button refuses to close. Its finished() signal
        // finds the alert already ended.
        open.box->hide();
        open.box->deleteLater();
    } else if (QWidget* accessory = open.alert.accessoryView; accessory && !accessory->parent()) {
        // An alert answered without being shown never took its accessory over; it goes with it.
        accessory->deleteLater();
    }
    if (open.completion)
        open.completion(response);
    if (open.heldDocument)
        open.heldDocument->releaseAutosave();
}

} // namespace tw
