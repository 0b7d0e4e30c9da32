#pragma once

#include "platform/PrintInfo.h"

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace tw {

// Lets the user choose the paper of a document's print settings: the system's page setup dialog
// as a window-modal sheet on a window (application-modal without one), opened on `current`.
// It offers every standard paper, not only those of one printer (the settings are the
// document's, whatever it is later printed on); the pages stay upright and the templates keep
// the margins, so the dialog offers neither orientation nor margins. begin() returns at once;
// the completion runs later, on the main thread, with the chosen settings (the chosen paper,
// upright, without margins) or none when the user cancelled.
//
// Tests install a runner, which receives every request in place of the dialog on a printer set
// up with `current`, may choose a paper on it and answers through `done` (true for OK).
class PageSetupPanel {
public:
    using Completion = std::function<void(const std::optional<PrintInfo>& chosen)>;
    using Runner = std::function<void(QPrinter& printer, QWidget* window, std::function<void(bool)> done)>;

    PageSetupPanel() = delete;

    static void begin(const PrintInfo& current, QWidget* window, Completion completion);

    static void setRunner(Runner runner);
};

} // namespace tw
