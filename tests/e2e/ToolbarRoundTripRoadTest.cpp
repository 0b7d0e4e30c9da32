#include "LaunchedApplication.h"
#include "PendingEvents.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "documents/Document.h"
#include "pdf/PDFOutput.h"
#include "text/InsertionPoint.h"
#include "ui/DotView.h"
#include "ui/EditorButton.h"
#include "ui/PreviewButton.h"
#include "ui/model/OutlineItem.h"
#include "ui/model/ThemePickerModel.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"
#include "window/PreviewViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ToolbarRoundTripRoadTests {

// What the screen shows of `widget` once the repaints asked for so far are done (not a fresh
// rendering of it): stale drawing stays visible.
QImage onScreen(QWidget* widget)
{
    EXPECT_TRUE(deliverPendingEvents()) << "events never stop coming";
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int centre(const QWidget* widget)
{
    return widget->mapTo(widget->window(), widget->rect().center()).x();
}

int dotCentre(const MainContainerViewController* main)
{
    return centre(main->dotView());
}

// Moves the pointer onto the button through the window, as the mouse does, and clicks it there.
void clickThroughTheWindow(QWidget* button)
{
    QWidget* window = button->window();
    const QPoint centre = button->mapTo(window, button->rect().center());
    QTest::mouseMove(window, centre);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
}

// In every shipped theme: the Preview button, then the Editor button, clicked with the pointer,
// and the pointer moved away from the toolbar. What the screen shows under the Preview button
// is then what it showed before the round trip (no mark of its active or hovered state stays).
TEST(ToolbarRoundTripRoadTest, BackFromThePreviewThePreviewButtonLooksAsBefore)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"hall.fountain"_s);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, "INT. HALL - DAY\n\nANNA\nWhere were you?\n"));
    LaunchedApplication application(folder.filePath(u"caches"_s));
    const ShownDocument shown = ShownDocument::of(application.delegate.openFiles({ path }, true).value(0));
    ASSERT_TRUE(shown.view);
    MainContainerViewController* main = shown.split->mainContainer();
    auto* tabs = qobject_cast<MainTabViewController*>(main->tabViewController());
    ASSERT_TRUE(tabs && tabs->previewViewController());
    shown.window->resize(1000, 600);
    QWidget* away = shown.view->viewport();

    ThemePickerModel picker;
    for (const char* theme : { "Classic", "Graphite", "Midnight", "Parchment" }) {
        SCOPED_TRACE(theme);
        ASSERT_TRUE(picker.select(
            OutlineItem(OutlineItemType::Theme, QString::fromUtf8(theme), 0), shown.document, shown.window));
        QTest::mouseMove(away, away->rect().center());
        const QImage before = onScreen(main->previewButton());

        clickThroughTheWindow(main->previewButton());
        ASSERT_TRUE(TestSupport::waitFor(
            [&] {
                PreviewViewController* preview = tabs->previewViewController();
                return tabs->selectedTabViewItemIndex() == 1 && !preview->pdfFilePath().isEmpty()
                    && !shown.document->isBuildPending();
            },
            30000));
        clickThroughTheWindow(main->editorButton());
        ASSERT_TRUE(TestSupport::waitFor([&] { return tabs->selectedTabViewItemIndex() == 0; }));
        // The dot under the active button glides back under the Editor button.
        ASSERT_TRUE(TestSupport::waitFor([&] { return dotCentre(main) == centre(main->editorButton()); }));
        QTest::mouseMove(away, away->rect().center());
        const QImage after = onScreen(main->previewButton());
        EXPECT_EQ(after, before);
        if (after != before) {
            if (const QString shots = qEnvironmentVariable("TW_SHOTS_DIR"); !shots.isEmpty()) {
                before.save(
                    QDir(shots).filePath(u"preview-button-before-%1.png"_s.arg(QString::fromUtf8(theme))));
                after.save(
                    QDir(shots).filePath(u"preview-button-after-%1.png"_s.arg(QString::fromUtf8(theme))));
            }
        }
    }
    shown.document->close();
}

} // namespace ToolbarRoundTripRoadTests
