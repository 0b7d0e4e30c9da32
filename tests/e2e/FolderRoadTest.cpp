#include "LaunchedApplication.h"

#include "app/AppDelegate.h"
#include "app/FolderWindowController.h"
#include "app/MainMenuController.h"
#include "documents/Document.h"
#include "documents/FolderDocument.h"
#include "platform/DocumentController.h"
#include "platform/widgets/SavePanel.h"
#include "platform/widgets/Window.h"
#include "window/BinderViewController.h"
#include "window/DocumentContainerViewController.h"
#include "window/FolderSplitViewController.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using namespace tw;
using namespace Qt::StringLiterals;

namespace FolderRoadTests {

// A folder named on the command line opens in a folder window; a click on a file shows it in
// the pane with the editor, and closing the window lets the folder go.
TEST(FolderRoadTest, AFolderOpensAsABinderAndItsFilesOpenInThePane)
{
    HideableToolbarView::setAnimationDurationScale(0);
    QTemporaryDir root;
    const QString project = root.filePath(u"Project"_s);
    ASSERT_TRUE(QDir().mkpath(project + u"/Act 1"_s));
    for (const auto& [name, text] : { std::pair { u"Scene 10.fountain"_s, "INT. TEN - DAY\n\nTen.\n" },
             std::pair { u"Scene 9.fountain"_s, "INT. NINE - DAY\n\nNine.\n" },
             std::pair { u".hidden.md"_s, "# Hidden\n" } }) {
        QFile file(project + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    LaunchedApplication application(root.filePath(u"caches"_s));
    const QList<DocumentBase*> opened = application.delegate.openFiles({ project }, true);
    ASSERT_EQ(opened.size(), 1);
    const QPointer<FolderDocument> folder = qobject_cast<FolderDocument*>(opened.constFirst());
    ASSERT_TRUE(folder);
    ASSERT_EQ(folder->windowControllers().size(), 1);
    const QPointer<FolderWindowController> controller
        = qobject_cast<FolderWindowController*>(folder->windowControllers().constFirst());
    ASSERT_TRUE(controller);
    Window* window = controller->windowIfLoaded();
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->isVisible(); }));
    EXPECT_EQ(window->title(), u"Project"_s);

    QTreeView* outline = controller->splitViewController()->binderViewController()->outlineView();
    QAbstractItemModel* model = outline->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.append(model->index(row, 0).data().toString());
    EXPECT_EQ(names, (QStringList { u"Act 1"_s, u"Scene 9.fountain"_s, u"Scene 10.fountain"_s }));

    const QRect rect = outline->visualRect(model->index(1, 0));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, rect.center());
    DocumentContainerViewController* pane = controller->documentPane();
    ASSERT_TRUE(pane->currentDocument());
    MainSplitViewController* split = pane->childViewController();
    ASSERT_TRUE(split && split->mainContainer());
    QPlainTextEdit* text = nullptr;
    ASSERT_TRUE(TestSupport::waitFor([&] {
        text = split->mainContainer()->view()->findChild<QPlainTextEdit*>();
        return text && text->isVisible() && text->toPlainText().contains(u"INT. NINE"_s);
    }));

    // File > Save As… acts on the document the pane shows: a copy under the new name, which the
    // pane then edits; the listed file stays as it was.
    const QString copy = root.filePath(u"Nine again.fountain"_s);
    SavePanel::setRunner([&](const SavePanel::Request& request, QWidget*, SavePanel::Completion done) {
        EXPECT_EQ(request.allowedExtension, u"fountain"_s);
        done(copy);
    });
    controller->menuController()->validateMenuItems();
    QAction* saveAs = controller->menuController()->itemTitled(u"Save As…"_s);
    ASSERT_TRUE(saveAs && saveAs->isEnabled());
    saveAs->trigger();
    SavePanel::setRunner({});
    EXPECT_EQ(pane->currentDocument()->filePath(), copy);
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("INT. NINE - DAY\n\nNine.\n"));
    QFile listed(project + u"/Scene 9.fountain"_s);
    ASSERT_TRUE(listed.open(QIODevice::ReadOnly));
    EXPECT_EQ(listed.readAll(), "INT. NINE - DAY\n\nNine.\n");

    window->performClose();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !folder && !controller; }));
    EXPECT_TRUE(DocumentController::shared().documents().isEmpty());
}

} // namespace FolderRoadTests
