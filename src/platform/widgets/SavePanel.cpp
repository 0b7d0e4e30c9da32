#include "platform/widgets/SavePanel.h"

#include <QFileDialog>
#include <QPointer>

namespace tw {

namespace {

SavePanel::Runner& installedRunner()
{
    static SavePanel::Runner runner;
    return runner;
}

} // namespace

void SavePanel::setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}

bool SavePanel::hasRunner()
{
    return bool(installedRunner());
}

void SavePanel::begin(const Request& request, QWidget* window, Completion completion)
{
    if (const Runner& runner = installedRunner()) {
        runner(request, window, std::move(completion));
        return;
    }
    auto* dialog = new QFileDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    const QString extension = request.allowedExtension;
    if (!extension.isEmpty()) {
        dialog->setNameFilter(QStringLiteral("*.") + extension);
        dialog->setDefaultSuffix(extension);
    }
    dialog->selectFile(request.nameFieldValue);
    QObject::connect(dialog, &QFileDialog::finished, dialog,
        [dialog = QPointer<QFileDialog>(dialog), completion = std::move(completion)](int result) {
            std::optional<QString> path;
            if (dialog && result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
                path = dialog->selectedFiles().constFirst();
            if (path && path->isEmpty())
                path.reset();
            if (completion)
                completion(path);
        });
    dialog->open();
}

} // namespace tw
