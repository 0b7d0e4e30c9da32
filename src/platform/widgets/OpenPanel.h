#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

namespace tw {

// Asks which files (or folder) to open: a file dialog shown window-modal on a window
// (application-modal without one). begin() returns at once and never runs a nested event loop;
// the completion runs later, on the main thread, with the chosen paths, or with none when the
// user cancelled.
//
// With `canChooseDirectories` a folder is chosen by selecting it and pressing Open (a double
// click still goes into it); files are chosen as always.
//
// Tests install a runner, which receives every request in place of the dialog and answers
// through the completion.
class OpenPanel {
public:
    struct Request {
        QString title;
        QStringList nameFilters;
        bool canChooseDirectories = false;
    };
    using Completion = std::function<void(const QStringList& paths)>;
    using Runner = std::function<void(const Request& request, QWidget* window, Completion completion)>;

    OpenPanel() = delete;

    static void begin(const Request& request, QWidget* window, Completion completion);
    // The dialog begin() shows, not yet open; it deletes itself when closed and answers the
    // completion as it closes.
    static QFileDialog* makeDialog(const Request& request, QWidget* window, Completion completion);

    // Replaces the dialog for every later request; an empty runner brings the dialog back.
    static void setRunner(Runner runner);
};

} // namespace tw
