#include "platform/widgets/OpenPanel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>

#include <optional>

using namespace tw;
using namespace Qt::StringLiterals;

// The file dialog answers with what Open chose: a selected folder itself when folders may be
// chosen (the dialog used to go into it, so a folder could not be opened), else files.
TEST(OpenPanelTest, OpenTakesTheSelectedFolderOnlyWhenFoldersMayBeChosen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"Season One"_s));
    {
        QFile file(folder.filePath(u"Pilot.fountain"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* name;
        bool folders;
        QString selected;
        std::optional<QStringList> answer; // none: the dialog stays open
    } cases[] = {
        { "a folder, folders allowed", true, u"Season One"_s,
            QStringList { folder.filePath(u"Season One"_s) } },
        { "a file, folders allowed", true, u"Pilot.fountain"_s,
            QStringList { folder.filePath(u"Pilot.fountain"_s) } },
        { "a file", false, u"Pilot.fountain"_s, QStringList { folder.filePath(u"Pilot.fountain"_s) } },
        { "a folder, files only", false, u"Season One"_s, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QStringList> answer;
        OpenPanel::Request request;
        request.canChooseDirectories = c.folders;
        const QPointer<QFileDialog> dialog
            = OpenPanel::makeDialog(request, nullptr, [&](const QStringList& paths) { answer = paths; });
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setDirectory(folder.path());
        dialog->selectFile(c.selected);
        static_cast<QDialog*>(dialog.data())->accept(); // as the dialog's Open button
        EXPECT_EQ(answer, c.answer);
        if (dialog && !c.answer) {
            dialog->reject();
            EXPECT_EQ(answer, QStringList()) << "cancelling answers with nothing";
        }
        delete dialog.data();
    }
}
