#pragma once

#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "platform/DocumentController.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/OpenPanel.h"
#include "platform/widgets/PrintPanel.h"
#include "platform/widgets/SavePanel.h"
#include "text/InsertionPoint.h"
#include "window/HideableToolbarView.h"

#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include <gtest/gtest.h>

namespace tw {

// The application as main() starts it, in a folder of its own, with the alerts and the save
// panel in the test's hands: every alert is recorded and answered with the next of `answers`
// (none left: no answer), every save panel request recorded and answered with the next of
// `panelAnswers` (none left: cancelled). Untitled autosave copies go to `autosaveFolder()`.
// Whatever is still open at the end goes without questions or copies.
class AnsweredApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HideableToolbarView::setAnimationDurationScale(0);
        InsertionPoint::setFadeDuration(0);
        ASSERT_TRUE(folder.isValid());
        DocumentController::shared().setAutosaveFolder(autosaveFolder());
        application.emplace(folder.filePath(QStringLiteral("caches")));
        AlertPresenter::shared().setAnswerer([this](const Alert& alert) -> std::optional<int> {
            alerts.append(alert);
            if (answers.isEmpty())
                return std::nullopt;
            return alert.responseForButton(answers.takeFirst());
        });
        SavePanel::setRunner([this](const SavePanel::Request& request, QWidget*, SavePanel::Completion done) {
            panelRequests.append(request);
            done(panelAnswers.isEmpty() ? std::nullopt : std::optional<QString>(panelAnswers.takeFirst()));
        });
    }

    void TearDown() override
    {
        for (DocumentBase* document : DocumentController::shared().documents()) {
            document->discardAutosavedContents();
            document->updateChangeCount(DocumentBase::ChangeType::Cleared);
            document->close();
        }
        QApplication::processEvents();
        AlertPresenter::shared().setAnswerer({});
        SavePanel::setRunner({});
        OpenPanel::setRunner({});
        PrintPanel::setRunner({});
        application.reset();
        DocumentController::shared().setAutosaveFolder(QString());
        DocumentController::shared().setAutosaveDelay(0);
    }

    // Writes `bytes` to `name` in the test's folder (or to `name` itself where it is an absolute
    // path) and returns its path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(folder.path()).filePath(name);
        TestSupport::writeFile(path, bytes);
        return path;
    }

    QString autosaveFolder() const { return folder.filePath(QStringLiteral("autosave")); }

    // The clock of autosaves and file checks: it moves only when the test advances it.
    ManualTimerScheduler& clock() { return application->autosaveClock; }

    ShownDocument open(const QString& path)
    {
        const QList<DocumentBase*> opened = application->delegate.openFiles({ path }, true);
        EXPECT_EQ(opened.size(), 1);
        return opened.isEmpty() ? ShownDocument() : ShownDocument::of(opened.first());
    }

    QTemporaryDir folder;
    std::optional<LaunchedApplication> application;
    QList<Alert> alerts;
    QStringList answers;
    QList<SavePanel::Request> panelRequests;
    QStringList panelAnswers;
};

} // namespace tw
