#pragma once

#include "LaunchedApplication.h"
#include "ShownDocument.h"
#include "support/TestFiles.h"

#include "documents/Document.h"
#include "platform/widgets/Window.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/SpellingState.h"
#include "text/model/TextEngine.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

namespace tw {

// The application as main() starts it with one document open in its window, the editor's caret
// blinking on the test's clock. Tests open their document, then drive the view.
class ClockedEditorTest : public ::testing::Test {
protected:
    // Writes `text` as `name` in the test's folder and opens it in the application.
    void openDocument(const QString& name, const QByteArray& text)
    {
        const QString path = folder.filePath(name);
        ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, text));
        application = std::make_unique<LaunchedApplication>(folder.filePath(QStringLiteral("caches")));
        const ShownDocument shown = ShownDocument::open(application->delegate, path);
        ASSERT_TRUE(shown.view && shown.editor->engine());
        document = shown.document;
        window = shown.window;
        view = shown.view;
        engine = shown.editor->engine();
        view->setTimerScheduler(&clock);
        // Opening checks the whole text's spelling off the main thread and repaints the editor
        // when that pass is in, which on a busy machine can come in the middle of a test that
        // watches what a blink or a key repaints: the tests begin once it is.
        ASSERT_TRUE(TestSupport::waitFor([&] { return !view->spelling()->isCheckingWholeText(); }, 60000));
        QApplication::processEvents();
    }

    void focus()
    {
        window->activateWindow();
        view->setFocus();
        ASSERT_TRUE(TestSupport::waitFor([&] { return view->hasFocus(); }));
    }

    void TearDown() override
    {
        InsertionPoint::setFadeDuration(0);
        InsertionPoint::setFadeClock(nullptr);
        if (!view || !document)
            return;
        view->setTimerScheduler(nullptr);
        document->updateChangeCount(DocumentBase::ChangeType::Cleared);
        EXPECT_TRUE(window->performClose());
        EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
    }

    QTemporaryDir folder;
    ManualTimerScheduler clock;
    std::unique_ptr<LaunchedApplication> application;
    QPointer<Document> document;
    QPointer<Window> window;
    QPointer<TWTextView> view;
    TextEngine* engine = nullptr;
};

} // namespace tw
