#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace tw {

// Lets the user choose a printer and its settings for `printer`: the system's print dialog as
// a window-modal sheet on a window (application-modal without one). begin() returns at once;
// the completion runs later, on the main thread, with true when the user chose to print (the
// printer then holds the choices) and false when the user cancelled.
//
// Tests install a runner, which receives every request in place of the dialog, may set the
// printer up (a PDF file as its output, say) and answers through the completion.
class PrintPanel {
public:
    using Completion = std::function<void(bool accepted)>;
    using Runner = std::function<void(QPrinter& printer, QWidget* window, Completion completion)>;

    PrintPanel() = delete;

    // `printer` must outlive the completion.
    static void begin(QPrinter& printer, QWidget* window, Completion completion);

    static void setRunner(Runner runner);
};

} // namespace tw
