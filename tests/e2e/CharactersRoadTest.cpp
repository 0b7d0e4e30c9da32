/*
 * Two end-to-end tests run the application on Fountain files written to a temporary folder and
 * follow the character list from the laid-out pages to the windows that show it. The first goes
 * through the menu to the Characters window and the gender sheet and compares both with the cues
 * in the text. The second opens two screenplays, closes the one being listed and expects the list
 * to move to the other. Both wait for the page build before reading characters, and both end by
 * closing what they opened and waiting until guarded pointers turn null, which shows that the
 * objects were really destroyed.
 */
#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/MainMenuController.h"
#include "app/MainWindowController.h"
#include "documents/Document.h"
#include "panels/CharacterCellView.h"
#include "panels/CharactersViewController.h"
#include "panels/GenderViewController.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "window/HideableToolbarView.h"
#include "window/MainSplitViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

using namespace tw;
using namespace Qt::StringLiterals;

namespace CharactersRoadTests {

// A screenplay opened in its window: the Characters command shows the speakers of the laid-out
// pages, and Gender Analysis opens its sheet on the window with the counts of the text.
TEST(CharactersRoadTest, TheCharactersWindowAndTheGenderSheetShowTheOpenScreenplay)
{
    HideableToolbarView::setAnimationDurationScale(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(u"hall.fountain"_s);
    // ANNA has three cues, two of them with an extension, and BEN has one, marked with ^ as dual
    // dialogue. The === lines force page breaks, so the cues are spread over three pages and have
    // to be gathered into one entry per name.
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(path,
        "INT. HALL - DAY\n\nANNA\nWhere were you?\n\nBEN ^\nOut.\n\n===\n\n"
        "ANNA (V.O.)\nStill here.\n\n===\n\nANNA (CONT'D)\nGone now.\n"));
    // Declared after the folder, so it is destroyed first: the caches directory inside the folder
    // still exists while the application shuts down.
    LaunchedApplication application(folder.filePath(u"caches"_s));
    AppDelegate& delegate = application.delegate;
    const ShownDocument shown = ShownDocument::open(delegate, path);
    ASSERT_TRUE(shown.view);
    // Guarded pointers, because the end of the test waits for the document to be deleted; a plain
    // pointer would dangle instead of turning null.
    const QPointer<Document> document = shown.document;
    const QPointer<Window> window = shown.window;
    ASSERT_TRUE(
        TestSupport::waitFor([&] { return document->cuesOnPages() && !document->isBuildPending(); }, 30000));

    MainMenuController* menus = shown.menus();
    // Has to come before the isEnabled() checks, which read the state that validation leaves on
    // the actions.
    menus->validateMenuItems();
    QAction* characters = menus->itemTitled(u"Characters"_s);
    ASSERT_TRUE(characters && characters->isEnabled());
    characters->trigger();
    ASSERT_TRUE(delegate.charactersWindowController());
    auto* list = qobject_cast<CharactersViewController*>(
        delegate.charactersWindowController()->contentViewController());
    ASSERT_TRUE(list);
    ASSERT_TRUE(TestSupport::waitFor([&] { return list->isViewAppeared(); }));
    EXPECT_EQ(list->document(), document.data());
    // The 3 matches ANNA's plain, (V.O.) and (CONT'D) cues. Neither the extensions nor BEN's ^
    // become part of a name, otherwise there would be more than two entries.
    const QList<CharacterData> expected = { { u"ANNA"_s, 3, 1, false }, { u"BEN"_s, 1, 1, false } };
    EXPECT_EQ(list->characters(), expected);
    ASSERT_TRUE(list->cellView(0, 0));
    EXPECT_EQ(list->cellView(0, 0)->textField()->text(), u"ANNA");

    QAction* gender = menus->itemTitled(u"Gender Analysis"_s);
    ASSERT_TRUE(gender && gender->isEnabled());
    gender->trigger();
    MainSplitViewController* split = shown.split;
    ASSERT_TRUE(split && split->genderWindowController());
    auto* sheet
        = qobject_cast<GenderViewController*>(split->genderWindowController()->contentViewController());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(TestSupport::waitFor([&] { return sheet->isViewAppeared(); }));
    EXPECT_EQ(window->attachedSheet(), split->genderWindowController()->windowIfLoaded());
    // The text gives nobody a gender, so both speakers count as unspecified, and so do all their
    // cues: 3 for ANNA plus 1 for BEN makes 4.
    EXPECT_EQ(sheet->unspecifiedCharacterCount()->text(), u"2");
    EXPECT_EQ(sheet->dialogueUnspecifiedCount()->text(), u"4");
    // Taken before the sheet closes, since closing lets the controller go. The sheet must be
    // detached at once, while the controller's deletion may take up to three seconds.
    const QPointer<WindowController> sheetController = split->genderWindowController();
    sheet->close();
    EXPECT_FALSE(window->attachedSheet());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !sheetController; }, 3000));

    // Closing the characters window lets it go; the command makes a new one.
    const QPointer<WindowController> charactersController = delegate.charactersWindowController();
    charactersController->windowIfLoaded()->close();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !charactersController; }, 3000));

    // With its change count cleared the document reads as unedited when the window is asked to
    // close.
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
}

// The Characters window follows the screenplay in front: when the window of the screenplay it
// shows closes, the list moves to the screenplay still open.
TEST(CharactersRoadTest, ClosingTheShownScreenplaysWindowMovesTheListToTheOneStillOpen)
{
    HideableToolbarView::setAnimationDurationScale(0);
    PDFOutput::install();
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& text) {
        const QString path = folder.filePath(name);
        TestSupport::writeFile(path, text);
        return path;
    };
    const QString staying = write(u"staying.fountain"_s, "INT. HALL - DAY\n\nANNA\nWhere were you?\n");
    const QString leaving = write(u"leaving.fountain"_s, "EXT. YARD - NIGHT\n\nCARL\nOut here.\n");
    LaunchedApplication application(folder.filePath(u"caches"_s));
    AppDelegate& delegate = application.delegate;
    // The results are matched to the paths by position: index 0 is the screenplay that stays,
    // index 1 the one that leaves.
    const QList<DocumentBase*> opened = delegate.openFiles({ staying, leaving }, true);
    ASSERT_EQ(opened.size(), 2);
    const ShownDocument keptShown = ShownDocument::of(opened.at(0));
    const ShownDocument closingShown = ShownDocument::of(opened.at(1));
    ASSERT_TRUE(keptShown.view && closingShown.view);
    const QPointer<Document> kept = keptShown.document;
    const QPointer<Document> closing = closingShown.document;
    const QPointer<Window> closingWindow = closingShown.window;
    // The list is made from the laid-out pages.
    for (const QPointer<Document>& document : { kept, closing })
        ASSERT_TRUE(TestSupport::waitFor(
            [&] { return document->cuesOnPages() && !document->isBuildPending(); }, 30000));

    delegate.openCharactersPanel();
    ASSERT_TRUE(delegate.charactersWindowController());
    auto* list = qobject_cast<CharactersViewController*>(
        delegate.charactersWindowController()->contentViewController());
    ASSERT_TRUE(list);
    // Points the list at the leaving screenplay explicitly, so the test doesn't depend on which
    // window came to the front. The characters are then extracted directly, because the next check
    // reads them without waiting.
    list->setRepresentedObject(closing.data());
    list->extractCharacters();
    ASSERT_EQ(list->characters().size(), 1);
    EXPECT_EQ(list->characters().first().name, u"CARL");

    closing->updateChangeCount(DocumentBase::ChangeType::Cleared);
    EXPECT_TRUE(closingWindow->performClose());
    ASSERT_TRUE(TestSupport::waitFor([&] { return !closing; }, 3000));
    // The list has to hold the remaining screenplay's characters as soon as it reports that
    // document: CARL gives way to ANNA with no further wait.
    ASSERT_TRUE(TestSupport::waitFor([&] { return list->document() == kept.data(); }, 3000));
    ASSERT_EQ(list->characters().size(), 1);
    EXPECT_EQ(list->characters().first().name, u"ANNA");

    const QPointer<WindowController> charactersController = delegate.charactersWindowController();
    charactersController->windowIfLoaded()->close();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !charactersController; }, 3000));
    kept->updateChangeCount(DocumentBase::ChangeType::Cleared);
    ASSERT_TRUE(keptShown.window);
    EXPECT_TRUE(keptShown.window->performClose());
    EXPECT_TRUE(TestSupport::waitFor([&] { return !kept; }, 3000));
}

} // namespace CharactersRoadTests
