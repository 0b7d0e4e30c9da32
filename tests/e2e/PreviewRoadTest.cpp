#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "documents/TemplateType.h"
#include "editor/EditorViewController.h"
#include "pdf/BuildPDFOperation.h"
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
#include "window/TWPDFView.h"
#include "window/model/PreviewCache.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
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

// The application started on its real road, its caches in `folder`, with the file at `path` open
// in its window.
struct OpenedFile {
    OpenedFile(const QTemporaryDir& folder, const QString& path)
        : delegate(std::make_unique<AppDelegate>(
            applicationServices(folder.filePath(u"caches"_qs), &recorder, &sprintTimer)))
    {
        delegate->setQuitHandler([] {});
        delegate->installDocumentWindows();
        delegate->didFinishLaunching();
        shown = ShownDocument::open(*delegate, path);
    }
    InMemoryUsageEventRecorder recorder;
    IdleSprintTimer sprintTimer;
    std::unique_ptr<AppDelegate> delegate;
    ShownDocument shown;
};

// A Markdown file whose paragraph of 40 references has notes that fill whole pages after it: with
// the caret clicked into the paragraph after those notes, brought to the top of the editor, the
// switch to the preview shows the page that prints that paragraph.
TEST(PreviewRoadTest, TheSwitchToThePreviewFindsTheParagraphAfterPagesOfNotes)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"harbour.md"_qs);
    QString text;
    for (int paragraph = 1; paragraph <= 6; ++paragraph)
        text += u"Harbour paragraph %1 tells of the boats that ride at anchor in the bay.\n\n"_qs.arg(
            paragraph);
    for (int tag = 1; tag <= 40; ++tag)
        text += u"word%1[^%1] "_qs.arg(tag);
    text += u"\n\nAfterwards the harbour falls quiet.\n\n"_qs;
    // Enough text below it for the editor to bring the paragraph to its top.
    for (int paragraph = 1; paragraph <= 80; ++paragraph)
        text += u"Evening line %1 of the quiet harbour.\n\n"_qs.arg(paragraph);
    for (int tag = 1; tag <= 40; ++tag)
        text += u"[^%1]: Note %1 tells at length of the harbour, of its boats, its nets, its gulls and its "
                "tides, so that it runs over several lines of the page.\n"_qs.arg(tag);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, text.toUtf8()));
    const OpenedFile opened(folder, path);
    const ShownDocument& harbour = opened.shown;
    ASSERT_TRUE(harbour.view);
    const QPointer<Document> document = harbour.document;
    EXPECT_EQ(document->templateType(), TemplateType::Modern);
    MainTabViewController* tabs = harbour.tabs();
    ASSERT_TRUE(tabs);
    PreviewViewController* preview = tabs->previewViewController();
    ASSERT_TRUE(preview);

    // The caret goes into the paragraph with a click, once it stands at the top of the editor.
    const qsizetype after = harbour.text().indexOf(u"Afterwards"_qs);
    ASSERT_GT(after, 0);
    harbour.window->activateWindow();
    harbour.view->setFocus();
    harbour.view->scrollRangeToTop(Range(after, 0));
    QApplication::processEvents();
    QTextCursor cursor = harbour.view->textCursor();
    cursor.setPosition(int(after + 5));
    const QRect caret = harbour.view->cursorRect(cursor);
    QTest::mouseClick(harbour.view->viewport(), Qt::LeftButton, Qt::NoModifier, caret.center());
    EXPECT_EQ(harbour.view->textCursor().position(), after + 5);
    EXPECT_EQ(harbour.editor->rangeAtTopOfEditor().location, after);

    harbour.menus()->viewToggleMenuItem()->trigger();
    ASSERT_EQ(tabs->selectedTabViewItemIndex(), 1);
    ASSERT_TRUE(TestSupport::waitFor(
        [&] {
            return document->pdf() && !document->isBuildPending()
                && preview->model().pdfIdentifier() == document->pdfIdentifier()
                && !preview->pdfFilePath().isEmpty();
        },
        60000));
    QPdfDocument* shown = preview->pdfDocument();
    ASSERT_TRUE(shown);
    // The layout this is for: pages of notes only stand between the references and the paragraph.
    int printing = -1;
    int notesOnly = 0;
    for (int page = 0; page < shown->pageCount(); ++page) {
        const QString pageText = shown->getAllText(page).text();
        if (pageText.contains(u"Afterwards the harbour"_qs))
            printing = page;
        notesOnly += pageText.contains(u"Note "_qs) && !pageText.contains(u"Harbour paragraph"_qs)
                && !pageText.contains(u"word"_qs) && !pageText.contains(u"Afterwards"_qs)
            ? 1
            : 0;
    }
    ASSERT_GT(printing, 0);
    EXPECT_GT(notesOnly, 0);
    EXPECT_EQ(preview->pdfView()->pageNavigator()->currentPage(), printing);

    EXPECT_TRUE(harbour.window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 5000));
}

// Keys typed in the middle of a long script in the real window: each background build takes
// over what the build before it made, and the file it leaves is the one a build from nothing
// makes of the same text, byte for byte, after a word, after a new paragraph (which adds a page
// and renumbers every item after it) and after deleting both.
TEST(PreviewRoadTest, EditsMidScriptLeaveThePDFOfABuildFromNothing)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"harbour.fountain"_qs);
    QString script = u"Title: Harbour\nAuthor: Ann Lee\n\n"_qs;
    for (int scene = 1; scene <= 90; ++scene) {
        script += u"INT. NET LOFT %1 - NIGHT\n\nThe lamps swing over wet rope and the tide comes in under "
                  u"the boards. "
                  "Scene %1.\n\nMARA\n(low)\nThey will not wait for the morning, not this time, not with the "
                  "boats already out past the breakwater.\n\nJONAS ^\nThen we go now.\n\n"_qs.arg(scene);
    }
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, script.toUtf8()));
    const OpenedFile opened(folder, path);
    const ShownDocument& harbour = opened.shown;
    ASSERT_TRUE(harbour.view);
    const QPointer<Document> document = harbour.document;

    // What a build from nothing makes of the editor's text now: the file and where its pages
    // begin in the text.
    struct Made {
        QByteArray bytes;
        QList<qint64> breaks;
    };
    const auto fromNothing = [&document] {
        BuildPDFOperation::Input input
            = BuildPDFOperation::Input::fromDocument(*document, PDFOutput::paperSize(*document));
        input.paginatorReceiver = nullptr;
        input.reuse = nullptr;
        auto build = std::make_shared<BuildPDFOperation>(std::move(input));
        build->start();
        const PDFBuildResults results = build->results();
        return Made { results.pdf ? results.pdf->dataRepresentation().value_or(QByteArray()) : QByteArray(),
            results.locationsOfPageBreaks };
    };
    const auto settlesOn = [&document](const Made& expected) {
        return TestSupport::waitFor(
            [&] {
                return document && !document->isBuildPending() && document->pdf()
                    && document->locationsOfPageBreaks() == expected.breaks
                    && document->pdf()->dataRepresentation().value_or(QByteArray()) == expected.bytes;
            },
            60000);
    };
    ASSERT_TRUE(settlesOn(fromNothing()));

    harbour.window->activateWindow();
    harbour.view->setFocus();
    const qsizetype at = harbour.text().indexOf(u"Scene 40."_qs) + 8;
    ASSERT_GT(at, 8);
    QTextCursor cursor = harbour.view->textCursor();
    cursor.setPosition(int(at));
    harbour.view->setTextCursor(cursor);
    const QString word = u" Gulls."_qs;
    const QString paragraph
        = u"\n\nThe boards creak as the water rises and the lamps go out one by one along "
          "the loft, until only the one over the door is left burning."_qs;
    const struct {
        const char* name;
        QString keys;
        qsizetype deletions;
    } steps[] = {
        { "a word", word, 0 },
        { "a new paragraph", paragraph, 0 },
        { "both deleted", QString(), word.size() + paragraph.size() },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const QStringList lines = step.keys.split(u'\n');
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (line > 0)
                QTest::keyClick(harbour.view, Qt::Key_Return);
            QTest::keyClicks(harbour.view, lines.at(line));
        }
        for (qsizetype deleted = 0; deleted < step.deletions; ++deleted)
            QTest::keyClick(harbour.view, Qt::Key_Backspace);
        QTest::keyClick(harbour.view, Qt::Key_Escape);
        EXPECT_TRUE(settlesOn(fromNothing()));
    }
    EXPECT_EQ(harbour.text(), script);

    EXPECT_TRUE(harbour.window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 5000));
}

} // namespace PreviewRoadTests
