#include "platform/widgets/SavePanel.h"

#include <QFileDialog>
#include <QFileInfo>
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

namespace {

// Qt's save dialog, which lets the request refuse a path before it asks whether to replace it.
class SavePanelDialog : public QFileDialog {
public:
    SavePanelDialog(QWidget* parent, std::function<bool(const QString&)> refuses)
        : QFileDialog(parent)
        , m_refuses(std::move(refuses))
    {
    }

    void accept() override
    {
        const QString chosen = selectedFiles().value(0);
        if (m_refuses && !chosen.isEmpty() && !QFileInfo(chosen).isDir() && m_refuses(chosen)) {
            done(QDialog::Accepted);
            return;
        }
        QFileDialog::accept();
    }

private:
    std::function<bool(const QString&)> m_refuses;
};

} // namespace

void SavePanel::begin(const Request& request, QWidget* window, Completion completion)
{
    if (const Runner& runner = installedRunner()) {
        runner(request, window, std::move(completion));
        return;
    }
    auto* dialog = new SavePanelDialog(window, request.refuses);
    if (request.refuses)
        dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (!request.directory.isEmpty())
        dialog->setDirectory(request.directory);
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
