#pragma once

#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "app/FolderWindowController.h"
#include "documents/FolderDocument.h"
#include "editor/EditorViewController.h"
#include "platform/DocumentController.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/OpenPanel.h"
#include "platform/widgets/PrintPanel.h"
#include "platform/widgets/SavePanel.h"
#include "text/InsertionPoint.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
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
        closeAllDocuments();
        AlertPresenter::shared().setAnswerer({});
        SavePanel::setRunner({});
        OpenPanel::setRunner({});
        PrintPanel::setRunner({});
        application.reset();
        DocumentController::shared().setAutosaveFolder(QString());
        DocumentController::shared().setAutosaveDelay(0);
    }

    // Lets every open document go without questions or autosave copies, with the documents the
    // folder windows' panes show.
    static void closeAllDocuments()
    {
        for (DocumentBase* document : DocumentController::shared().documents()) {
            if (auto* folderDocument = qobject_cast<FolderDocument*>(document)) {
                for (QObject* object : folderDocument->windowControllers())
                    if (auto* controller = qobject_cast<FolderWindowController*>(object))
                        if (Document* shown = controller->documentPane()->currentDocument())
                            shown->updateChangeCount(DocumentBase::ChangeType::Cleared);
            }
            document->discardAutosavedContents();
            document->updateChangeCount(DocumentBase::ChangeType::Cleared);
            document->close();
        }
        QApplication::processEvents();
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

    // A folder opened as a binder, in its window: the pane that shows the chosen file and the
    // outline of the folder's files.
    struct FolderWindow {
        QPointer<FolderDocument> folder;
        QPointer<FolderWindowController> controller;
        QPointer<Window> window;
        QPointer<DocumentContainerViewController> pane;
        QPointer<QTreeView> outline;
    };

    // Opens the folder at `path` and waits for its window; the pane's timed saves run on clock().
    FolderWindow openFolderWindow(const QString& path)
    {
        FolderWindow shown;
        const QList<DocumentBase*> opened = application->delegate.openFiles({ path }, true);
        EXPECT_EQ(opened.size(), 1);
        shown.folder = qobject_cast<FolderDocument*>(opened.value(0));
        if (!shown.folder || shown.folder->windowControllers().isEmpty())
            return shown;
        shown.controller
            = qobject_cast<FolderWindowController*>(shown.folder->windowControllers().constFirst());
        if (!shown.controller)
            return shown;
        shown.window = shown.controller->windowIfLoaded();
        EXPECT_TRUE(TestSupport::waitFor([&] { return shown.window && shown.window->isVisible(); }));
        shown.pane = shown.controller->documentPane();
        shown.pane->setTimerScheduler(clock());
        shown.outline = shown.controller->splitViewController()->binderViewController()->outlineView();
        return shown;
    }

    // The outline's row named `name`; invalid (and a failure) when there is none.
    static QModelIndex folderRow(const FolderWindow& shown, const QString& name)
    {
        QAbstractItemModel* model = shown.outline->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == name)
                return model->index(row, 0);
        }
        ADD_FAILURE() << "no row " << name.toStdString();
        return {};
    }

    // Clicks the outline's row named `name`, as the user chooses a file to show.
    static void clickFolderRow(const FolderWindow& shown, const QString& name)
    {
        const QModelIndex row = folderRow(shown, name);
        if (row.isValid())
            QTest::mouseClick(
                shown.outline->viewport(), Qt::LeftButton, {}, shown.outline->visualRect(row).center());
    }

    // The editor of the document the pane shows, as it is now: null while none is on screen. It
    // only looks, so a wait's predicate may use it.
    static TWTextView* shownPaneEditor(const FolderWindow& shown)
    {
        MainSplitViewController* split = shown.pane ? shown.pane->childViewController() : nullptr;
        auto* editor = split && split->mainContainer()
            ? split->mainContainer()->findChild<EditorViewController*>()
            : nullptr;
        TWTextView* view = editor && editor->isViewAppeared() ? editor->textView() : nullptr;
        return view && view->isVisible() ? view : nullptr;
    }

    // The editor of the document the pane shows, once it is on screen. It waits: a wait's
    // predicate uses shownPaneEditor() instead.
    static TWTextView* paneEditor(const FolderWindow& shown)
    {
        TWTextView* view = nullptr;
        EXPECT_TRUE(TestSupport::waitFor([&] {
            view = shownPaneEditor(shown);
            return view != nullptr;
        }));
        return view;
    }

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
