#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Window.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "text/model/TextFormatter.h"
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
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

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
    // Its window: found through the document, shown, titled, with a menu bar, the toolbar, the
    // sideboard slot and the editor slot showing the text.
    const ShownDocument shown = ShownDocument::of(opened.first());
    ASSERT_TRUE(shown.view);
    const QPointer<Document> document = shown.document;
    EXPECT_EQ(DocumentController::shared().documents(), QList<DocumentBase*>({ document.data() }));
    ASSERT_EQ(document->windowControllers().size(), 1);
    const QPointer<MainWindowController> controller = shown.controller;
    const QPointer<Window> window = shown.window;
    EXPECT_EQ(window->title(), u"screenplay.fountain");
    EXPECT_TRUE(controller->menuBar());
    MainSplitViewController* split = shown.split;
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

// A screenplay of about `scenes` × 330 characters, each scene numbered so that its place can be
// found.
QString longScript(int scenes)
{
    QString text = QStringLiteral("Title: Tides\nAuthor: Nobody\n\n");
    for (int scene = 1; scene <= scenes; ++scene) {
        text += QStringLiteral("INT. HARBOUR OFFICE %1 - NIGHT\n\n").arg(scene);
        text += QStringLiteral("Rain beats on the glass. A lamp flickers over **the ledger**.\n\n");
        text += QStringLiteral("MARA\n(quietly)\nNobody answers the radio any more.\n\n");
        text += QStringLiteral("JONAS\nThen we *wait* for the tide.\n\n");
        text += QStringLiteral("[[The ledger matters later.]]\n\n");
    }
    return text;
}

bool boldAt(const TextEngine& engine, qsizetype index)
{
    const std::optional<FontSpec> font = engine.attributesAt(index).font();
    return font && font->isBold();
}

// A script far longer than a screen opens with its top styled and the rest styled between
// events under a progress bar; keys typed meanwhile go in and are styled; when the bar goes, the
// text is styled exactly as one pass over the whole text styles it.
TEST(OpenDocumentRoadTest, ALongScriptIsStyledInPiecesWhileTheWindowTakesKeys)
{
    HideableToolbarView::setAnimationDurationScale(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tides.fountain"));
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, longScript(1800).toUtf8()));
    LaunchedApplication application(folder.filePath(QStringLiteral("caches")));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view);
    Document* document = shown.document;
    EditorViewController* editor = shown.editor;

    TextEngine* engine = editor->engine();
    ASSERT_TRUE(engine);
    const QString& text = engine->string();
    ASSERT_GT(text.size(), EditorViewController::WholeStylingLimit * 4);
    // The top is styled before the window first paints; the end waits its turn.
    ASSERT_TRUE(editor->isStylingInProgress());
    EXPECT_TRUE(boldAt(*engine, text.indexOf(u"INT. HARBOUR OFFICE 1 ")));
    const qsizetype lastScene = text.indexOf(u"INT. HARBOUR OFFICE 1800 ");
    EXPECT_FALSE(boldAt(*engine, lastScene));
    EXPECT_TRUE(editor->stylingProgressBar()->isVisible());

    // Keys typed in a part not styled yet: a new scene heading, styled with its paragraph.
    const qsizetype at = text.indexOf(u"INT. HARBOUR OFFICE 1500 ");
    engine->setSelectedRange(Range(at, 0));
    editor->textView()->setFocus();
    QTest::keyClicks(editor->textView(), QStringLiteral("EXT. PIER - DAY"));
    QTest::keyClick(editor->textView(), Qt::Key_Return);
    QTest::keyClick(editor->textView(), Qt::Key_Return);
    EXPECT_TRUE(engine->string().mid(at).startsWith(u"EXT. PIER - DAY\n\nINT. HARBOUR OFFICE 1500 "));
    EXPECT_TRUE(boldAt(*engine, at));
    EXPECT_TRUE(editor->isStylingInProgress());

    ASSERT_TRUE(TestSupport::waitFor([&] { return !editor->isStylingInProgress(); }, 60000));
    EXPECT_FALSE(editor->stylingProgressBar()->isVisible());
    EXPECT_TRUE(boldAt(*engine, engine->string().indexOf(u"INT. HARBOUR OFFICE 1800 ")));

    // The same as one pass over the whole text.
    const AttributedString pieces = engine->attributedSubstring(Range(0, engine->length()));
    editor->currentFormatter()->restyleAll();
    const AttributedString whole = engine->attributedSubstring(Range(0, engine->length()));
    EXPECT_TRUE(pieces == whole);

    // Closing lets the document, its window and its editor go.
    const QPointer<Document> closing = document;
    const QPointer<EditorViewController> closingEditor = editor;
    document->close();
    EXPECT_TRUE(TestSupport::waitFor([&] { return closing.isNull() && closingEditor.isNull(); }, 10000));
}

} // namespace
