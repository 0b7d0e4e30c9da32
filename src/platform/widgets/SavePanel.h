#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tw {

// Asks where to save a file: a save dialog shown as a window-modal sheet on a window (or
// application-modal without one). begin() returns at once and never runs a nested event loop;
// the completion runs later, on the main thread, with the chosen path, or with nothing when
// the user cancelled.
//
// The dialog allows exactly one file type (`allowedExtension`, without its dot) and offers
// `nameFieldValue` as the file's name. A chosen name without that extension gets it.
//
// Tests (and any other caller that must not show a dialog) install a runner, which receives
// every request in place of the dialog and answers through the completion, at once or later.
class SavePanel {
public:
    struct Request {
        QString allowedExtension;
        QString nameFieldValue;
        // The folder the dialog opens in; empty for the dialog's own choice.
        QString directory;
        // A chosen path this answers true for ends the dialog at once, without the question
        // whether to replace an existing file: the completion gets it and refuses it itself.
        std::function<bool(const QString& path)> refuses;
    };
    using Completion = std::function<void(const std::optional<QString>& path)>;
    using Runner = std::function<void(const Request& request, QWidget* window, Completion completion)>;

    SavePanel() = delete;

    static void begin(const Request& request, QWidget* window, Completion completion);

    // Replaces the dialog for every later request; an empty runner brings the dialog back.
    static void setRunner(Runner runner);
    static bool hasRunner();
};

} // namespace tw
