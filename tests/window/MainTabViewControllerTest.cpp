/*
 * Checks the controller that switches a window between its editor and preview tabs. A helper opens
 * a window on a given text and collects the controllers and the menu item the tests work with.
 * Switches are made through the menu item, the container or a notification, and the tests compare
 * the selected tab, the item's title and the place shown. Tests that look at preview pages first
 * wait until the document's current PDF is the one on display, since the build finishes some time
 * after the text is set.
 */
#include "window/MainTabViewController.h"

#include "app/MainMenuController.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/TextStorage.h"
#include "editor/EditorViewController.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/WindowController.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "ui/EditorButton.h"
#include "ui/PreviewButton.h"
#include "window/PreviewViewController.h"
#include "window/TWPDFView.h"

#include "DocumentWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScrollBar>

using namespace tw;

namespace MainTabViewControllerTests {

class MainTabViewControllerTest : public DocumentWindowFixture {
protected:
    // Removing the two preferences lets their built-in values apply, whatever an earlier test
    // stored. The scrolling test depends on this: it expects linked scrolling to work without
    // switching it on.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        PDFOutput::install();
        InsertionPoint::setFadeDuration(0);
        UserDefaults::standard().removeObject(Global::UserDefaults::linkScrolling());
        UserDefaults::standard().removeObject(Global::UserDefaults::PDFScaleFactor());
    }

    void TearDown() override
    {
        // A test below stores false here, and this keeps that from reaching later tests.
        UserDefaults::standard().removeObject(Global::UserDefaults::linkScrolling());
        DocumentWindowFixture::TearDown();
    }

    // Plain pointers into one open window, none of them owned. They are good only as long as the
    // fixture keeps that window, and a test that closes it has to guard those it still needs.
    struct Tabs {
        OpenWindow* window = nullptr;
        MainTabViewController* tabs = nullptr;
        EditorViewController* editor = nullptr;
        PreviewViewController* preview = nullptr;
        QAction* toggle = nullptr;
    };

    // Prepares mode and text before the window opens, so the tabs start with the finished
    // document, and returns once the editor has appeared. The checks are EXPECT because the fatal
    // ASSERT forms cannot be used in a function that returns a value.
    Tabs open(const QString& text = u"INT. HOUSE - DAY\n\nJohn waits."_qs)
    {
        std::unique_ptr<Document> document = Document::make();
        document->setMode(DocumentMode::fountain);
        document->textStorage()->setString(text);
        OpenWindow& window = openWindow(std::move(document));
        // Only the first two members are set here; the others stay null until they are filled in
        // below.
        Tabs tabs { &window, qobject_cast<MainTabViewController*>(window.container->tabViewController()) };
        EXPECT_TRUE(tabs.tabs);
        tabs.editor = tabs.tabs->editorViewController();
        tabs.preview = tabs.tabs->previewViewController();
        tabs.toggle = window.controller->menuController()->viewToggleMenuItem();
        EXPECT_TRUE(tabs.editor && tabs.preview && tabs.toggle);
        EXPECT_TRUE(TestSupport::waitFor([&] { return tabs.editor->isViewAppeared(); }));
        return tabs;
    }

    // Returns true once the preview shows the document's latest build, and false after 20000 ms,
    // so callers must assert the result. A finished build is not enough: the preview's model must
    // carry the same identifier, and the loaded PDF must have as many pages as the built one. The
    // null check on the PDF comes first because the page count is read through it.
    static bool waitForDisplayedBuild(const Tabs& tabs)
    {
        Document* document = tabs.window->document.get();
        PreviewViewController* preview = tabs.preview;
        return TestSupport::waitFor(
            [=] {
                return document->pdf() && !document->isBuildPending()
                    && preview->model().pdfIdentifier() == document->pdfIdentifier()
                    && preview->pdfDocument()->pageCount() == document->pdf()->pageCount();
            },
            20000);
    }

    // Builds 150 numbered paragraphs, 0 to 149, so that a place can be found by its number. The
    // tests need at least three pages from it and assert that before they use the third.
    static QString longScreenplay()
    {
        QString text;
        for (int i = 0; i < 150; ++i)
            text += QStringLiteral("Line %1 of a long night in the garden, with rain on every leaf.\n\n")
                        .arg(i);
        return text;
    }
};

TEST_F(MainTabViewControllerTest, TheToggleItemShowsTheOtherTabAndIsTitledAfterIt)
{
    // The local variable hides the method of the same name, so the call needs this->.
    Tabs open = this->open();
    EXPECT_EQ(open.tabs->tabViewItems().at(0).identifier, u"Editor");
    EXPECT_EQ(open.tabs->tabViewItems().at(1).identifier, u"Preview");
    EXPECT_EQ(open.tabs->selectedTabViewItemIndex(), 0);
    // The title names the tab a click would lead to, so it must change with every switch,
    // whichever way the switch was made.
    EXPECT_EQ(open.toggle->text(), u"Go to Preview");

    open.toggle->trigger();
    EXPECT_EQ(open.tabs->selectedTabViewItemIndex(), 1);
    EXPECT_EQ(open.toggle->text(), u"Go to Editor");
    EXPECT_TRUE(open.window->container->previewButton()->active());

    open.toggle->trigger();
    EXPECT_EQ(open.tabs->selectedTabViewItemIndex(), 0);
    EXPECT_EQ(open.toggle->text(), u"Go to Preview");
    EXPECT_TRUE(open.window->container->editorButton()->active());

    // The main container's buttons go through the notifications and retitle the item too.
    open.window->container->switchToPreview();
    EXPECT_EQ(open.tabs->selectedTabViewItemIndex(), 1);
    EXPECT_EQ(open.toggle->text(), u"Go to Editor");
}

TEST_F(MainTabViewControllerTest, NotificationsForAnotherWindowLeaveTheTabsAlone)
{
    Tabs first = open();
    Tabs second = open();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(NotificationName::switchToPreview(), second.window->window);
    EXPECT_EQ(second.tabs->selectedTabViewItemIndex(), 1);
    EXPECT_EQ(first.tabs->selectedTabViewItemIndex(), 0);
    // The first window already shows its editor, so what counts here is that the second stays on
    // its preview.
    center.post(NotificationName::switchToEditor(), first.window->window);
    EXPECT_EQ(second.tabs->selectedTabViewItemIndex(), 1);
}

TEST_F(MainTabViewControllerTest, LinkedScrollingCarriesTheTopOfEachTabToTheOther)
{
    Tabs open = this->open(longScreenplay());
    // Read back from the document, so the offsets found below count in the stored text.
    const QString text = open.window->document->textStorage()->string();
    TWTextView* view = open.editor->textView();
    ASSERT_TRUE(view);

    // Editor to preview: the location at the top of the editor picks the page.
    const qsizetype middle = text.indexOf(u"Line 80 ");
    // An empty range serves as a bare location. Pending events are run before the top is read, so
    // the scrolling has taken effect.
    view->scrollRangeToTop(Range(middle, 0));
    QApplication::processEvents();
    const Range top = open.editor->rangeAtTopOfEditor();
    EXPECT_EQ(top.location, middle);
    open.window->container->switchToPreview();
    // The preview must hold the location as soon as the switch returns. The page can be checked
    // only after the wait, when the PDF is loaded and the page breaks are known.
    EXPECT_EQ(open.preview->rangeAtTopOfScreen(), std::optional<Range>(top));
    ASSERT_TRUE(waitForDisplayedBuild(open));
    const QList<qint64> starts = open.preview->model().locationsOfPageBreaks();
    ASSERT_GE(starts.size(), 3);
    EXPECT_EQ(open.preview->pdfView()->pageNavigator()->currentPage(),
        open.preview->model().pageIndexForLocation(top.location));

    // With the PDF already there, the next switch opens it at the editor's page at once.
    open.window->container->switchToEditor();
    const qsizetype later = text.indexOf(u"Line 115 ");
    view->scrollRangeToTop(Range(later, 0));
    QApplication::processEvents();
    open.window->container->switchToPreview();
    EXPECT_EQ(open.preview->pdfView()->pageNavigator()->currentPage(),
        open.preview->model().pageIndexForLocation(later));
    // Shows that the page really moved on. If both lines fell on one page, the check before this
    // would pass even if the preview had stayed put.
    EXPECT_GT(open.preview->pdfView()->pageNavigator()->currentPage(),
        open.preview->model().pageIndexForLocation(top.location));

    // Preview to editor: the start of the page on screen comes to the top of the editor.
    open.preview->jumpToPageAtIndex(2);
    open.window->container->switchToEditor();
    QApplication::processEvents();
    EXPECT_EQ(open.editor->rangeAtTopOfEditor().location, starts.at(2));
    // The first page begins the text.
    open.window->container->switchToPreview();
    open.preview->jumpToPageAtIndex(0);
    open.window->container->switchToEditor();
    QApplication::processEvents();
    EXPECT_EQ(open.editor->rangeAtTopOfEditor().location, 0);

    // Switched off: the preview gets no location and the editor stays where it is.
    UserDefaults::standard().set(Global::UserDefaults::linkScrolling(), false);
    // Puts the editor at a place other than the start of the third page, so the final check can
    // tell staying put from following the preview.
    view->scrollRangeToTop(Range(middle, 0));
    QApplication::processEvents();
    open.window->container->switchToPreview();
    // Earlier switches left a location in the preview, so it must be cleared here and not merely
    // left unchanged.
    EXPECT_FALSE(open.preview->rangeAtTopOfScreen());
    open.preview->jumpToPageAtIndex(2);
    open.window->container->switchToEditor();
    QApplication::processEvents();
    EXPECT_EQ(open.editor->rangeAtTopOfEditor().location, middle);
}

TEST_F(MainTabViewControllerTest, AFlashMovesThePreviewOnlyWhileItShows)
{
    Tabs open = this->open(longScreenplay());
    open.window->container->switchToPreview();
    ASSERT_TRUE(waitForDisplayedBuild(open));
    const QList<qint64> starts = open.preview->model().locationsOfPageBreaks();
    ASSERT_GE(starts.size(), 3);
    // Starts from a known page, so that both the flash that is ignored and the one that moves the
    // preview can be told by the page number.
    open.preview->jumpToPageAtIndex(0);
    // The details travel one level down, under the key "object" of the notification's own map.
    const auto flash = [&](const QVariantMap& object) {
        NotificationCenter::defaultCenter().post(
            NotificationName::flashTextRangeInEditor(), open.window->window, { { u"object"_qs, object } });
    };
    // Without a "range" entry the preview must stay on its page.
    flash({ { u"other"_qs, 1 } });
    EXPECT_EQ(open.preview->pdfView()->pageNavigator()->currentPage(), 0);
    // Begins three characters into the third page and covers four: with a page start of 4000 it
    // would be 4003 to 4006. The location lies inside the page, so the preview has to look up the
    // page that contains it.
    flash({ { u"range"_qs, QVariant::fromValue(Range(starts.at(2) + 3, 4)) } });
    EXPECT_EQ(open.preview->pdfView()->pageNavigator()->currentPage(), 2);
}

TEST_F(MainTabViewControllerTest, ClosingTheWindowTakesTheDocumentFromBothTabs)
{
    Tabs open = this->open();
    ASSERT_EQ(open.editor->representedObject(), open.window->document.get());
    ASSERT_EQ(open.preview->representedObject(), open.window->document.get());
    // QPointer turns null when its object is destroyed. Taken before the close, the two show that
    // both controllers are still alive afterwards, so reading them is valid and a null document
    // means it was taken away.
    const QPointer<EditorViewController> editor = open.editor;
    const QPointer<PreviewViewController> preview = open.preview;
    open.window->window->closeWithoutAsking();
    ASSERT_TRUE(editor && preview);
    EXPECT_EQ(editor->representedObject(), nullptr);
    EXPECT_EQ(preview->representedObject(), nullptr);
}

} // namespace MainTabViewControllerTests
