/*
 * Hands a print request to the installed runner if there is one, and otherwise opens a
 * QPrintDialog whose finished signal answers the completion.
 */
#include "platform/widgets/PrintPanel.h"

#include <QPrintDialog>
#include <QPrinter>

namespace tw {

namespace {

PrintPanel::Runner& installedRunner()
{
    static PrintPanel::Runner runner;
    return runner;
}

} // namespace

void PrintPanel::setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}

void PrintPanel::begin(QPrinter& printer, QWidget* window, Completion completion)
{
    if (const Runner& runner = installedRunner()) {
        runner(printer, window, std::move(completion));
        return;
    }
    auto* dialog = new QPrintDialog(&printer, window);
    // Nothing keeps a pointer to the dialog once begin() returns, so it has to delete itself on
    // closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(
        dialog, &QPrintDialog::finished, dialog, [completion = std::move(completion)](int result) {
            if (completion)
                completion(result == QDialog::Accepted);
        });
    dialog->open();
}

} // namespace tw
