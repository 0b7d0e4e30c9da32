#pragma once

#include "platform/widgets/Alert.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <optional>

class QMessageBox;
class QWidget;

namespace tw {

class DocumentBase;

// Shows alerts without ever running a nested event loop: beginSheet() opens the alert and
// returns at once; the completion runs later, on the main thread, with the answer (see Alert
// for the numbering). With a window the alert is a window-modal sheet on it; without one it
// is application-modal.
//
// Tests install an answerer instead of showing dialogs: it sees each alert as it is begun and
// returns the answer, which is delivered from the event loop as a user's click would be; an
// answerer that returns no answer leaves the alert open until endAlert().
//
// An alert on a document's window holds that document's timed autosaves until it is answered
// (DocumentBase::holdAutosave): what the answer decides is not written over beforehand.
class AlertPresenter {
public:
    using Completion = std::function<void(int response)>;
    using Answerer = std::function<std::optional<int>(const Alert& alert)>;

    static AlertPresenter& shared();

    AlertPresenter() = default;
    AlertPresenter(const AlertPresenter&) = delete;
    AlertPresenter& operator=(const AlertPresenter&) = delete;
    ~AlertPresenter();

    // Returns an identifier for endAlert() and isOpen(), never 0. An alert with one button
    // that says exactly what an open one on the same window says is not shown again: the open
    // one's identifier is returned and both completions run with its answer.
    // Every alert window is titled with the application's name.
    quint64 beginSheet(const Alert& alert, QWidget* window, Completion completion);
    // Ends an open alert with `response`, running its completion. Ended or unknown ids do
    // nothing.
    void endAlert(quint64 id, int response);
    bool isOpen(quint64 id) const;

    void setAnswerer(Answerer answerer) { m_answerer = std::move(answerer); }
    bool hasAnswerer() const { return bool(m_answerer); }

private:
    struct OpenAlert {
        QPointer<QMessageBox> box;
        Completion completion;
        // What is shown, and where: a telling alert (one button) begun again while the same one
        // is open is not shown twice; its completion joins the open one's.
        Alert alert;
        QPointer<QWidget> window;
        // The document shown in the alert's window: its timed autosaves wait for the answer.
        QPointer<DocumentBase> heldDocument;
    };

    void showDialog(quint64 id, const Alert& alert, QWidget* window);
    void finish(quint64 id, int response);

    QHash<quint64, OpenAlert> m_open;
    quint64 m_nextId = 1;
    Answerer m_answerer;
};

} // namespace tw
