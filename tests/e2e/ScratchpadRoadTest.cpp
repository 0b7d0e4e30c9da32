#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/widgets/Window.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/ScratchpadTextView.h"
#include "sideboard/ScratchpadViewController.h"
#include "text/InsertionPoint.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainSplitViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace ScratchpadRoadTests {

// In a document window, a click on the empty scratchpad's "Click here to edit" starts a note:
// what is typed next becomes the document's scratch pad, and the script is left as it was.
TEST(ScratchpadRoadTest, ClickingClickHereToEditKeepsWhatIsTyped)
{
    HideableToolbarView::setAnimationDurationScale(0);
    InsertionPoint::setFadeDuration(0);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"notes.fountain"_qs);
    const QByteArray script = "INT. HOUSE - DAY\n\nA kettle sings.\n";
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path, script));
    LaunchedApplication application(folder.filePath(u"caches"_qs));
    const ShownDocument shown = ShownDocument::open(application.delegate, path);
    ASSERT_TRUE(shown.view && shown.editor->engine());
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    MainSplitViewController* split = shown.split;
    EditorViewController* editor = shown.editor;
    const QString text = editor->engine()->string();

    split->switchToPanel(MainSplitViewController::SideboardPanel::Scratchpad);
    auto* scratchpad = split->findChild<ScratchpadViewController*>();
    ASSERT_TRUE(scratchpad);
    ASSERT_TRUE(TestSupport::waitFor([&] { return scratchpad->isViewAppeared(); }));
    QLabel* label = scratchpad->placeholderView()->secondaryTextField();
    ASSERT_TRUE(TestSupport::waitFor([&] { return label->isVisible(); }));
    EXPECT_EQ(label->text(), u"Click here to edit");

    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    QTest::keyClicks(QApplication::focusWidget(), u"Call the agent"_qs);
    EXPECT_EQ(QApplication::focusWidget(), scratchpad->textView());
    EXPECT_EQ(document->scratchPad().string(), u"Call the agent");
    EXPECT_FALSE(scratchpad->placeholderView()->isVisible());
    EXPECT_EQ(editor->engine()->string(), text);

    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

} // namespace ScratchpadRoadTests
