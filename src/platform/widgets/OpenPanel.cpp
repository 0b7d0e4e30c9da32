#include "platform/widgets/OpenPanel.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

namespace tw {

namespace {

OpenPanel::Runner& installedRunner()
{
    static OpenPanel::Runner runner;
    return runner;
}

// Qt's own file dialog, which opens a selected folder instead of going into it when the
// request allows folders.
class OpenPanelDialog : public QFileDialog {
public:
    OpenPanelDialog(QWidget* parent, const OpenPanel::Request& request, OpenPanel::Completion completion)
        : QFileDialog(parent, request.title)
        , m_canChooseDirectories(request.canChooseDirectories)
        , m_completion(std::move(completion))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFiles);
        // The desktop's dialog would not let the selected folder through.
        if (m_canChooseDirectories)
            setOption(QFileDialog::DontUseNativeDialog);
        if (!request.nameFilters.isEmpty())
            setNameFilters(request.nameFilters);
        setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        // A selected folder opens as a folder window through the Open button; a folder's name
        // typed in the name field and Return go into it, as in any file dialog.
        if (m_canChooseDirectories && chosen.size() == 1 && !typedInNameField()) {
            const QFileInfo folder(chosen.constFirst());
            if (folder.isDir() && QDir(folder.absoluteFilePath()) != directory()) {
                m_folder = folder.absoluteFilePath();
                done(QDialog::Accepted);
                return;
            }
        }
        QFileDialog::accept();
    }

    void done(int result) override
    {
        QStringList paths;
        if (result == QDialog::Accepted)
            paths = m_folder.isEmpty() ? selectedFiles() : QStringList { m_folder };
        paths.removeAll(QString());
        OpenPanel::Completion completion = std::move(m_completion);
        m_completion = {};
        QFileDialog::done(result);
        if (completion)
            completion(paths);
    }

private:
    // Return in the name field accepts the dialog while the field has the focus; a click on
    // the Open button moves the focus to the button.
    bool typedInNameField() const
    {
        const auto* field = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
        return field && field->window() == this && !field->text().isEmpty();
    }

    bool m_canChooseDirectories = false;
    QString m_folder;
    OpenPanel::Completion m_completion;
};

} // namespace

void OpenPanel::setRunner(Runner runner)
{
    installedRunner() = std::move(runner);
}

QFileDialog* OpenPanel::makeDialog(const Request& request, QWidget* window, Completion completion)
{
    return new OpenPanelDialog(window, request, std::move(completion));
}

void OpenPanel::begin(const Request& request, QWidget* window, Completion completion)
{
    if (const Runner& runner = installedRunner()) {
        runner(request, window, std::move(completion));
        return;
    }
    makeDialog(request, window, std::move(completion))->open();
}

} // namespace tw
