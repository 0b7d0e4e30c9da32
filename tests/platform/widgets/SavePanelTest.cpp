#include "platform/widgets/SavePanel.h"

#include "platform/widgets/Alert.h"
#include "platform/widgets/AlertPresenter.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

QFileDialog* shownSaveDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

} // namespace

// The dialog itself, with no runner: it answers with the name the file is written under, and
// the question whether to replace a file concerns that name. Qt's own question asked about the
// name as typed: "dock.fountain" in a panel for ".tarnwick" files asked to replace the Fountain
// script, and the name written, with no extension added, was the script's.
TEST(SavePanelTest, TheDialogAnswersANameOfItsTypeAndAsksAboutReplacingThatName)
{
    QTemporaryDir folder;
    TestSupport::writeFile(folder.filePath(u"dock.fountain"_s), "INT. DOCK - NIGHT\n");
    TestSupport::writeFile(folder.filePath(u"pier.fountain.tarnwick"_s), "PK");
    const struct {
        const char* name;
        QString typed;
        QString reply; // the button the question is answered with; empty: no question expected
        std::optional<QString> answer; // none: the dialog stays open
    } cases[] = {
        { "a file of another type is not asked about", u"dock.fountain"_s, QString(),
            folder.filePath(u"dock.fountain.tarnwick"_s) },
        { "the name written is asked about; Cancel keeps the dialog", u"pier.fountain"_s, u"Cancel"_s,
            std::nullopt },
        { "the name written is asked about; Replace takes it", u"pier.fountain"_s, u"Replace"_s,
            folder.filePath(u"pier.fountain.tarnwick"_s) },
        { "a name of the type in other letters is kept", u"quay.TARNWICK"_s, QString(),
            folder.filePath(u"quay.TARNWICK"_s) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Alert> asked;
        AlertPresenter::shared().setAnswerer([&](const Alert& alert) -> std::optional<int> {
            asked.append(alert);
            return alert.responseForButton(c.reply);
        });
        SavePanel::Request request;
        request.allowedExtension = u"tarnwick"_s;
        request.directory = folder.path();
        request.nameFieldValue = c.typed;
        std::optional<std::optional<QString>> answer;
        SavePanel::begin(request, nullptr, [&](const std::optional<QString>& path) { answer = path; });
        const QPointer<QFileDialog> dialog = shownSaveDialog();
        ASSERT_TRUE(dialog);

        // A question of Qt's own runs an event loop of its own: noted and declined here.
        QStringList ownQuestions;
        QTimer declineOwnQuestions;
        declineOwnQuestions.setInterval(0);
        QObject::connect(&declineOwnQuestions, &QTimer::timeout, [&ownQuestions] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ownQuestions.append(box->text());
                box->reject();
            }
        });
        declineOwnQuestions.start();
        static_cast<QDialog*>(dialog.data())->accept(); // as the dialog's Save button
        // The answerer's reply comes from the event loop, as a click would.
        QApplication::processEvents();
        QApplication::processEvents();
        declineOwnQuestions.stop();

        EXPECT_EQ(ownQuestions, QStringList());
        if (c.reply.isEmpty()) {
            EXPECT_TRUE(asked.isEmpty());
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked.first().messageText,
                u"“pier.fountain.tarnwick” already exists. Do you want to replace it?"_s);
        }
        if (c.answer) {
            ASSERT_TRUE(answer);
            EXPECT_EQ(*answer, c.answer);
        } else {
            EXPECT_FALSE(answer);
            ASSERT_TRUE(dialog && dialog->isVisible());
            dialog->reject();
            ASSERT_TRUE(answer);
            EXPECT_FALSE(*answer) << "cancelling answers with nothing";
        }
        if (dialog && dialog->isVisible())
            dialog->reject();
        AlertPresenter::shared().setAnswerer({});
    }
    EXPECT_EQ(TestSupport::readFile(folder.filePath(u"dock.fountain"_s)), "INT. DOCK - NIGHT\n");
}
