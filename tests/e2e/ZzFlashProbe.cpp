/*
 * Opens a file made from environment variables in the real application, clicks one navigator row
 * and records what the editor does. Scroll position and selection go to the log and two window
 * pictures are saved; the assertions cover only the set-up and the closing, so a pass says nothing
 * about the scrolling. The steps depend on order: the file and settings come first, then the
 * window, the navigator's rows, and the click.
 */
#include "LaunchedApplication.h"

#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/widgets/Window.h"
#include "sideboard/NavigatorTableController.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/NavigatorViewController.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainSplitViewController.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
using namespace tw;

TEST(ZzFlashProbe, Probe)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    const QString name = qEnvironmentVariable("PROBE_NAME", u"probe.md"_qs);
    const QString path = folder.filePath(name);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(qgetenv("PROBE_TEXT").replace("\\n", "\n"));
    }
    if (qEnvironmentVariableIsSet("PROBE_NOMARKUP"))
        UserDefaults::standard().set(u"Show Markup in Navigator"_qs, false);
    if (qEnvironmentVariableIsSet("PROBE_SIZE"))
        UserDefaults::standard().set(u"WindowHeight"_qs, 300);
    LaunchedApplication application(folder.filePath(u"caches"_qs));
    const QList<DocumentBase*> opened = application.delegate.openFiles({ path }, true);
    const QPointer<Document> document = qobject_cast<Document*>(opened.first());
    auto* windowController = qobject_cast<MainWindowController*>(document->windowControllers().first());
    const QPointer<Window> window = windowController->windowIfLoaded();
    ASSERT_TRUE(TestSupport::waitFor([&] { return window && window->isVisible(); }));
    auto* split = qobject_cast<MainSplitViewController*>(windowController->contentViewController());
    split->switchToPanel(MainSplitViewController::SideboardPanel::Navigator);
    auto* navigator = split->findChild<NavigatorViewController*>();
    auto* editor = split->findChild<EditorViewController*>();
    NavigatorTableView* table = navigator->tableView();
    // The default row, 1, is the second one, so at least two must exist; a higher PROBE_ROW is not
    // waited for.
    ASSERT_TRUE(TestSupport::waitFor([&] { return table->rowCount() > 1; }));
    QTest::qWait(500);
    const int row = qEnvironmentVariable("PROBE_ROW", u"1"_qs).toInt();
    for (const auto& item : navigator->tableController()->items())
        qInfo() << item.text << item.range.location << item.range.length;
    qInfo() << "scroll before" << editor->textView()->verticalScrollBar()->value();
    // visualRect answers in viewport coordinates, so the click goes to the viewport rather than
    // the table.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(table->model()->index(row, 0)).center());
    QTest::qWait(250);
    qInfo() << "scroll after" << editor->textView()->verticalScrollBar()->value() << editor->engine()->selectedRange().location;
    window->grab().save(u"/work/shots/fix-54/probe-during.png"_qs);
    // Puts the second picture about 1750 ms after the click, against 250 ms for the first.
    QTest::qWait(1500);
    window->grab().save(u"/work/shots/fix-54/probe-after.png"_qs);
    EXPECT_TRUE(window->performClose());
    UserDefaults::standard().removeObject(u"Show Markup in Navigator"_qs);
}
