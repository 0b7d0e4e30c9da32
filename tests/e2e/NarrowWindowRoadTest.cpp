#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/widgets/Window.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "ui/EditorButton.h"
#include "ui/PreviewButton.h"
#include "ui/SettingsButton.h"
#include "ui/TemplateButton.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace tw;

namespace NarrowWindowRoadTests {

namespace {

// The widest extent of the laid-out lines, in the view's viewport coordinates.
QPair<qreal, qreal> textExtent(TWTextView* view)
{
    qreal left = 1e9;
    qreal right = -1e9;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.textLength() == 0 || line.naturalTextWidth() <= 0)
                continue;
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + line.textStart());
            const qreal start = view->cursorRect(cursor).center().x();
            left = std::min(left, start);
            right = std::max(right, start + line.naturalTextWidth());
        }
    }
    return { left, right };
}

} // namespace

// At every width a window can take, the editor's text stays within the editor's viewport and
// the viewport within the window, and no two toolbar controls lie over each other.
TEST(NarrowWindowRoadTest, TextAndToolbarFitAtEveryWidth)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scene.fountain"));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path,
        "INT. LIGHTHOUSE - NIGHT\n\nRain against the glass. MARA climbs the last steps, counting each "
        "one under her breath as the wind howls.\n\nMARA\nIs anyone up here? I came all the way from the "
        "harbour because the lamp went dark again tonight.\n\nTOMAS\n(quietly, without turning round "
        "from the window)\nOnly me.\n\nCUT TO:\n"));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const ShownDocument lighthouse = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(lighthouse.view);
    const QPointer<Document> document = lighthouse.document;
    const QPointer<Window> window = lighthouse.window;
    MainSplitViewController* split = lighthouse.split;
    MainContainerViewController* container = lighthouse.container();
    TWTextView* view = lighthouse.view;

    // The smallest window is usable and no larger than 400 x 300 (with the sideboard collapsed;
    // an open one keeps its own room beside the editor).
    split->collapseSidebar();
    const QSize minimum = window->minimumSize();
    EXPECT_GT(minimum.width(), 0);
    EXPECT_LE(minimum.width(), 400);
    EXPECT_GT(minimum.height(), 0);
    EXPECT_LE(minimum.height(), 300);
    window->resize(200, 150);
    QApplication::processEvents();
    EXPECT_GE(window->width(), minimum.width());
    EXPECT_GE(window->height(), minimum.height());

    for (const int width : { 400, 520, 700, 1600 }) {
        SCOPED_TRACE(width);
        window->resize(width, 700);
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_EQ(window->width(), width);

        QWidget* viewport = view->viewport();
        const QRect inWindow(viewport->mapTo(window, QPoint()), viewport->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << "viewport " << inWindow.x() << "," << inWindow.y()
                                                       << " " << inWindow.width() << "x" << inWindow.height();
        EXPECT_GE(viewport->width(), 120) << "the editor keeps a usable width";
        const auto [left, right] = textExtent(view);
        EXPECT_GE(left, 0);
        EXPECT_LE(right, viewport->width() + 1) << "text runs past the viewport's right edge";

        const QWidget* bar = container->toolbar();
        QList<QWidget*> controls { container->editorButton(), container->previewButton(),
            container->formatButton(), container->themeButton(), container->sprintBarSlot() };
        QList<QRect> shown;
        for (QWidget* control : controls) {
            if (!control || !control->isVisible())
                continue;
            const QRect rect(control->mapTo(bar, QPoint()), control->size());
            EXPECT_TRUE(bar->rect().contains(rect))
                << control->objectName().toStdString() << " leaves the toolbar";
            for (const QRect& other : shown)
                EXPECT_FALSE(rect.intersects(other)) << control->objectName().toStdString() << " overlaps";
            shown.append(rect);
        }
        EXPECT_TRUE(container->editorButton()->isVisible());
        EXPECT_TRUE(container->previewButton()->isVisible());
    }

    // New windows open with the sideboard as it was left: open, as it was before.
    split->openSidebar();
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// The wide column (125 letters) in a window narrower than it: the lines wrap within the view.
TEST(NarrowWindowRoadTest, TheWideColumnInANarrowerWindowKeepsItsTextInView)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    UserDefaults::standard().set(Global::UserDefaults::columnWidthIndex(), 2);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wide.fountain"));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path,
        "EXT. CLIFFS - DAY\n\nThe wind tears at the grass along the whole length of the cliff path while "
        "the gulls wheel overhead and the sea booms far below, again and again and again.\n\nMARA\nWe "
        "should never have come up here in this weather, not with the light going and the tide "
        "turning.\n"));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    TWTextView* view = shown.view;
    window->resize(950, 700);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_LT(view->viewport()->width(), view->maxColumnWidth()) << "the column is wider than the view";
    const auto [left, right] = textExtent(view);
    EXPECT_GE(left, 0);
    EXPECT_LE(right, view->viewport()->width() + 1) << "text runs past the viewport's right edge";

    UserDefaults::standard().removeObject(Global::UserDefaults::columnWidthIndex());
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

} // namespace NarrowWindowRoadTests
