#include "LaunchedApplication.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Window.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace tw;

namespace {

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The road main() takes: the shared document controller, the delegate's launch steps, and the
// files named on the command line opened each in its own window.
TEST(OpenDocumentRoadTest, AFountainFileOpensInItsWindowAndClosingItLetsTheDocumentGo)
{
    HideableToolbarView::setAnimationDurationScale(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screenplay.fountain"));
    ASSERT_TRUE(QFile::copy(TestSupport::dataPath(QStringLiteral("pdf/render/screenplay.fountain")), path));
    const QByteArray before = digest(path);

    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    AppDelegate& delegate = application.delegate;

    const QList<DocumentBase*> opened = delegate.openFiles({ path }, true);
    ASSERT_EQ(opened.size(), 1);
    const QPointer<Document> document = qobject_cast<Document*>(opened.first());
    ASSERT_TRUE(document);
    EXPECT_EQ(DocumentController::shared().documents(), QList<DocumentBase*>({ document.data() }));

    // Its window: found through the document, shown, titled, with a menu bar, the toolbar, the
    // sideboard slot and the editor slot showing the text.
    ASSERT_EQ(document->windowControllers().size(), 1);
    const QPointer<MainWindowController> controller
        = qobject_cast<MainWindowController*>(document->windowControllers().first());
    ASSERT_TRUE(controller);
    const QPointer<Window> window = controller->windowIfLoaded();
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->isVisible(); }));
    EXPECT_EQ(window->title(), u"screenplay.fountain");
    EXPECT_TRUE(controller->menuBar());
    auto* split = qobject_cast<MainSplitViewController*>(controller->contentViewController());
    ASSERT_TRUE(split);
    ASSERT_EQ(split->splitViewItems().size(), 2);
    MainContainerViewController* container = split->mainContainer();
    ASSERT_TRUE(container);
    EXPECT_TRUE(TestSupport::waitFor([&] { return container->toolbar()->isVisible(); }));
    auto* text = container->view()->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->toPlainText().contains(u"INT."));

    // Opening the same file again brings the same window forward.
    EXPECT_EQ(delegate.openFiles({ path }, true), QList<DocumentBase*>({ document.data() }));
    EXPECT_EQ(document->windowControllers().size(), 1);

    // Closing the window as the user would ends the document.
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document && !controller; }, 3000));
    EXPECT_TRUE(DocumentController::shared().documents().isEmpty());
    EXPECT_EQ(digest(path), before) << "closing an unchanged document leaves its file alone";
}

} // namespace
