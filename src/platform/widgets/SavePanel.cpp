#include "platform/widgets/SavePanel.h"

#include "platform/SaveFileName.h"
#include "platform/widgets/Alert.h"
#include "platform/widgets/AlertPresenter.h"

#include <QDir>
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

QString finalPath(const SavePanel::Request& request, const QString& chosen)
{
    return SaveFileName::forType(chosen, request.typeExtensions());
}

// Qt's save dialog, which answers with the name the file is written under and asks whether
// to replace an existing file about that name. Qt's own question (and a desktop dialog's)
// concerns the name as typed, before the type's extension is added: for "dock.fountain" in a
// dialog for ".tarnwick" files it would ask about the Fountain file, which is not written, and
// let an existing "dock.fountain.tarnwick" be written over unasked. So the dialog is always
// Qt's widget dialog, which lets the name be seen before it closes, with its own question off.
class SavePanelDialog : public QFileDialog {
public:
    SavePanelDialog(QWidget* parent, SavePanel::Request request, SavePanel::Completion completion)
        : QFileDialog(parent)
        , m_request(std::move(request))
        , m_completion(std::move(completion))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        if (!m_request.directory.isEmpty())
            setDirectory(m_request.directory);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
        QStringList extensions = m_request.typeExtensions();
        extensions.removeAll(QString());
        if (!extensions.isEmpty()) {
            setNameFilter(QStringLiteral("*.") + extensions.join(QStringLiteral(" *.")));
            setDefaultSuffix(extensions.constFirst());
        }
        selectFile(m_request.nameFieldValue);
    }

    void accept() override
    {
        if (m_asking)
            return;
        const QString chosen = selectedFiles().value(0);
        // A folder's name goes into the folder, as in any file dialog.
        if (chosen.isEmpty() || QFileInfo(chosen).isDir()) {
            QFileDialog::accept();
            return;
        }
        const QFileInfo target(finalPath(m_request, chosen));
        if (m_request.refuses && m_request.refuses(target.filePath())) {
            done(QDialog::Accepted);
            return;
        }
        if (!target.exists() && !target.isSymLink()) {
            QFileDialog::accept();
            return;
        }
        askToReplace(target);
    }

    void done(int result) override
    {
        std::optional<QString> path;
        if (result == QDialog::Accepted) {
            if (const QString chosen = selectedFiles().value(0); !chosen.isEmpty())
                path = finalPath(m_request, chosen);
        }
        SavePanel::Completion completion = std::move(m_completion);
        m_completion = {};
        QFileDialog::done(result);
        if (completion)
            completion(path);
    }

private:
    void askToReplace(const QFileInfo& target)
    {
        Alert alert;
        alert.messageText
            = QStringLiteral("“%1” already exists. Do you want to replace it?").arg(target.fileName());
        alert.informativeText = QStringLiteral(
            "The folder “%1” holds a file of that name. Replacing it writes over what it holds.")
                                    .arg(QDir(target.absolutePath()).dirName());
        alert.buttonTitles = { QStringLiteral("Cancel"), SavePanel::replaceButtonTitle() };
        m_asking = true;
        const QPointer<SavePanelDialog> self(this);
        AlertPresenter::shared().beginSheet(alert, this, [self](int response) {
            if (!self)
                return;
            self->m_asking = false;
            // With the dialog's own question off, this accepts the name as it stands.
            if (response == Alert::firstButtonReturn + 1)
                self->QFileDialog::accept();
        });
    }

    SavePanel::Request m_request;
    SavePanel::Completion m_completion;
    bool m_asking = false;
};

} // namespace

void SavePanel::Request::setTypeExtensions(const QStringList& extensions)
{
    allowedExtension = extensions.value(0);
    otherExtensions = extensions.mid(1);
}

QStringList SavePanel::Request::typeExtensions() const
{
    return QStringList { allowedExtension } + otherExtensions;
}

QString SavePanel::replaceButtonTitle()
{
    return QStringLiteral("Replace");
}

void SavePanel::setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}

bool SavePanel::hasRunner()
{
    return bool(installedRunner());
}

QFileDialog* SavePanel::makeDialog(const Request& request, QWidget* window, Completion completion)
{
    return new SavePanelDialog(window, request, std::move(completion));
}

void SavePanel::begin(const Request& request, QWidget* window, Completion completion)
{
    if (const Runner& runner = installedRunner()) {
        // The runner answers as the dialog's name field does; the completion gets the name the
        // dialog would answer with.
        runner(request, window,
            [request, completion = std::move(completion)](const std::optional<QString>& path) {
                if (completion)
                    completion(path ? std::optional<QString>(finalPath(request, *path)) : std::nullopt);
            });
        return;
    }
    makeDialog(request, window, std::move(completion))->open();
}

} // namespace tw
