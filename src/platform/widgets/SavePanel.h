#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace tw {

// Asks where to save a file: a save dialog shown as a window-modal sheet on a window (or
// application-modal without one). begin() returns at once and never runs a nested event loop;
// the completion runs later, on the main thread, with the chosen path, or with nothing when
// the user cancelled.
//
// The dialog is for one file type: `allowedExtension` (without its dot) and the type's
// `otherExtensions`. The path the completion gets is named for that type: a chosen name that
// does not end in one of its extensions gets `allowedExtension` added (SaveFileName::forType),
// and the question whether to replace an existing file concerns that final name, never the
// name as typed.
//
// Tests (and any other caller that must not show a dialog) install a runner, which receives
// every request in place of the dialog and answers through the completion, at once or later,
// with the path as chosen in the dialog: the completion gets it named for the type as well.
class SavePanel {
public:
    struct Request {
        QString allowedExtension;
        // Further extensions of the same type (Markdown's "markdown" and "mdown" beside "md"):
        // a chosen name that ends in one of them keeps it.
        QStringList otherExtensions;
        QString nameFieldValue;
        // The folder the dialog opens in; empty for the dialog's own choice.
        QString directory;
        // A path (named for the type) this answers true for ends the dialog at once, without the
        // question whether to replace an existing file: the completion gets it and refuses it
        // itself.
        std::function<bool(const QString& path)> refuses;

        // `extensions` of one type, the one to add first.
        void setTypeExtensions(const QStringList& extensions);
        // allowedExtension, then otherExtensions.
        QStringList typeExtensions() const;
    };
    using Completion = std::function<void(const std::optional<QString>& path)>;
    using Runner = std::function<void(const Request& request, QWidget* window, Completion completion)>;

    SavePanel() = delete;

    static void begin(const Request& request, QWidget* window, Completion completion);
    // The dialog begin() shows, not yet open (the runner is not asked); it deletes itself when
    // closed and answers the completion as it closes.
    static QFileDialog* makeDialog(const Request& request, QWidget* window, Completion completion);

    // The title of the button that replaces an existing file in the question the dialog asks.
    static QString replaceButtonTitle(); // "Replace"

    // Replaces the dialog for every later request; an empty runner brings the dialog back.
    static void setRunner(Runner runner);
    static bool hasRunner();
};

} // namespace tw
