#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Window.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"
#include "window/PreviewViewController.h"
#include "window/model/PreviewCache.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace PreviewRoadTests {

QString toolOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), arguments);
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Typing into the real editor and going to the Preview with the menu's toggle item shows the
// typed text in the PDF the preview opened from its cache file; quitting, and the next launch,
// clear the previews.
TEST(PreviewRoadTest, TypedTextReachesThePreviewsPDFAndTheCacheGoesAtQuit)
{
    if (QStandardPaths::findExecutable(u"pdftotext"_qs).isEmpty()
        || QStandardPaths::findExecutable(u"pdfinfo"_qs).isEmpty())
        GTEST_SKIP() << "pdftotext and pdfinfo are needed";
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"storm.fountain"_qs);
    ASSERT_NO_FATAL_FAILURE(
        TestSupport::writeFile(path, "Title: Storm\nAuthor: Ann Lee\n\nEXT. HARROW HILL - NIGHT\n\n"));
    const QString caches = folder.filePath(u"caches"_qs);
    InMemoryUsageEventRecorder recorder;
    IdleSprintTimer sprintTimer;
    auto delegate = std::make_unique<AppDelegate>(applicationServices(caches, &recorder, &sprintTimer));
    bool quit = false;
    delegate->setQuitHandler([&quit] { quit = true; });
    delegate->installDocumentWindows();
    delegate->didFinishLaunching();

    const QList<DocumentBase*> opened = delegate->openFiles({ path }, true);
    ASSERT_EQ(opened.size(), 1);
    const ShownDocument storm = ShownDocument::of(opened.first());
    ASSERT_TRUE(storm.view);
    const QPointer<Document> document = storm.document;
    const QPointer<Window> window = storm.window;
    MainTabViewController* tabs = storm.tabs();
    ASSERT_TRUE(tabs);
    EditorViewController* editor = tabs->editorViewController();
    PreviewViewController* preview = tabs->previewViewController();
    ASSERT_TRUE(editor == storm.editor && preview);

    storm.typeAtEnd(u"Lightning splits the old oak."_qs);
    ASSERT_TRUE(editor->engine()->string().endsWith(u"Lightning splits the old oak."));

    QAction* toggle = storm.menus()->viewToggleMenuItem();
    ASSERT_EQ(toggle->text(), u"Go to Preview");
    toggle->trigger();
    EXPECT_EQ(tabs->selectedTabViewItemIndex(), 1);
    EXPECT_EQ(toggle->text(), u"Go to Editor");
    ASSERT_TRUE(TestSupport::waitFor(
        [&] {
            return document->pdf() && !document->isBuildPending()
                && preview->model().pdfIdentifier() == document->pdfIdentifier()
                && !preview->pdfFilePath().isEmpty();
        },
        30000));

    // The cached file is the one on display: a title page and one body page, with the typed line.
    const QString shown = preview->pdfFilePath();
    EXPECT_EQ(QFileInfo(shown).absolutePath(), PreviewCache::folder(caches));
    EXPECT_EQ(preview->pdfDocument()->pageCount(), 2);
    EXPECT_TRUE(toolOutput(u"pdfinfo"_qs, { shown }).contains(QRegularExpression(u"Pages:\\s+2\\n"_qs)));
    const QString text = toolOutput(u"pdftotext"_qs, { shown, u"-"_qs });
    EXPECT_TRUE(text.contains(u"Lightning splits the old oak."_qs)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"EXT. HARROW HILL - NIGHT"_qs)) << text.toStdString();

    // Quitting clears the previews.
    delegate->terminate();
    EXPECT_TRUE(TestSupport::waitFor([&] { return quit; }));
    EXPECT_FALSE(QFileInfo::exists(PreviewCache::folder(caches)));
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
    delegate.reset();

    // What a crash left behind goes at the next launch.
    const QString stale = PreviewCache::newFilePath(caches);
    {
        QFile file(stale);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    AppDelegate next(applicationServices(caches, &recorder, &sprintTimer));
    next.didFinishLaunching();
    EXPECT_FALSE(QFileInfo::exists(stale));
}

} // namespace PreviewRoadTests
