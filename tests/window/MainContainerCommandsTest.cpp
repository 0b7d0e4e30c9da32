/*
 * Exercises the commands of a document window's main container: its popovers, the sprint bar,
 * assembling, the sessions sheet and what happens to the document at close. The windows come from
 * DocumentWindowFixture, and the fixtures here add counters for touch bar updates and sounds, and
 * files on disk for the close tests. Popovers, toolbar and sprint bar work on shared state such as
 * the sprint timer, the settings and the notification center, so TearDown() puts back what could
 * reach the next test. Most checks follow a call directly, as the animations are scaled to zero.
 */
#include "DocumentWindowFixture.h"
#include "support/TestFiles.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/CharacterListItem.h"
#include "documents/DocumentTypes.h"
#include "documents/Session.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/WindowController.h"
#include "progress/SessionsViewController.h"
#include "progress/SprintBar.h"
#include "progress/SprintBarController.h"
#include "progress/SprintViewController.h"
#include "progress/model/SprintTimer.h"
#include "services/ServiceSettings.h"
#include "ui/SettingsButton.h"
#include "ui/TWPopover.h"
#include "ui/TemplateButton.h"
#include "ui/ThemesViewController.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"

#include <QApplication>
#include <QDateTime>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace MainContainerCommandsTests {

using namespace tw;

// The stylesheet label's colour in `container`'s theme as the label paints its title.
QColor labelColor(const MainContainerViewController& container, bool popoverShown)
{
    const TemplateButton* button = container.formatButton();
    const TextButton::StyledTitle& title = button->attributedTitle();
    const PaintedContrast::Glyph glyph
        = PaintedContrast::text(button->text(), title.font, int(title.alignment | Qt::AlignVCenter));
    return ThemePalette::stylesheetLabel(
        *container.theme(), popoverShown, glyph.size, glyph.drawing, button->devicePixelRatioF());
}

class MainContainerCommandsTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        // The base registers the default settings first; the setting below then turns toolbar
        // hiding on, which the popover test needs to see it suspended.
        DocumentWindowFixture::SetUp();
        SprintBarController::setAnimationDurationScale(0);
        UserDefaults::standard().set(Global::UserDefaults::autoHideToolbar(), true);
        NotificationCenter::defaultCenter().addObserver(NotificationName::updateTouchBars(), nullptr,
            &m_context, [this](const Notification&) { ++m_touchBarUpdates; });
        SoundPlayer::shared().setMonitor([this](const QString& name) { m_sounds.append(name); });
    }

    void TearDown() override
    {
        // Monitor and factory may refer to the fixture or to a test's locals, so they go before
        // the base class deletes the windows.
        SoundPlayer::shared().setMonitor({});
        MainContainerViewController::setTemplatePopoverContentFactory({});
        UserDefaults::standard().removeObject(ThemeController::currentThemeURLKey());
        // The timer is shared by all windows and tests. A sprint left running would start the next
        // test with an active bar.
        SprintTimer::sharedTimer().stop();
        DocumentWindowFixture::TearDown();
    }

    // A click as the user makes it: the pointer enters the bar, presses and releases.
    static void clickBar(QWidget* bar)
    {
        // The click itself sends a press and a release, so the enter event is sent separately
        // beforehand. It carries the centre of the bar in local and in global coordinates.
        const QPointF centre = QRectF(bar->rect()).center();
        QEnterEvent enter(centre, centre, bar->mapToGlobal(centre));
        QApplication::sendEvent(bar, &enter);
        QTest::mouseClick(bar, Qt::LeftButton, {}, centre.toPoint());
    }

    // The text is in place before a window opens on the document, so it is the content the window
    // starts with and not an edit made in it.
    static std::unique_ptr<Document> documentWithText(const QString& text)
    {
        auto document = Document::make();
        document->textStorage()->setString(text);
        return document;
    }

    // Besides serving as the observer's context, this plain object is used as a represented object
    // that is not a document.
    QObject m_context;
    int m_touchBarUpdates = 0;
    QStringList m_sounds;
};

TEST_F(MainContainerCommandsTest, EachToolbarControlTogglesItsPopoverWhichHoldsTheToolbarInPlace)
{
    // The template chooser's content comes from whoever installs it; here a plain panel.
    QList<Document*> templateDocuments;
    // The factory notes the document it is called with. After the loop the list must hold the
    // window's document exactly once, as the template popover is opened once there.
    MainContainerViewController::setTemplatePopoverContentFactory([&](QWidget*, Document* document) {
        templateDocuments.append(document);
        auto* content = new ViewController;
        content->view()->setFixedSize(120, 80);
        return content;
    });
    OpenWindow& open = openWindow();
    MainContainerViewController* container = open.container;
    HideableToolbarView* toolbar = container->toolbar();
    ASSERT_TRUE(toolbar->allowHiding());
    // The stylesheet label's colours, shaded where its strokes as painted would not read on the
    // toolbar.
    const QColor primary = labelColor(*container, true);
    const QColor inactive = labelColor(*container, false);
    // With equal colours the highlight check of the template row could not tell an open popover
    // from a closed one.
    ASSERT_NE(primary, inactive);

    // Each row pairs the command that opens a popover with the getter for it and a test of the
    // control's highlight, so the three popovers go through the same checks.
    const struct {
        const char* name;
        void (MainContainerViewController::*open)();
        TWPopover* (MainContainerViewController::*popover)() const;
        std::function<bool()> highlighted;
    } kinds[] = {
        { "theme", &MainContainerViewController::openThemePopover, &MainContainerViewController::themePopover,
            [&] { return container->themeButton()->active(); } },
        { "template", &MainContainerViewController::openTemplatePopover,
            &MainContainerViewController::templatePopover,
            [&] { return container->formatButton()->textColor() == primary; } },
        { "sprint", &MainContainerViewController::openSprintPopover,
            &MainContainerViewController::sprintPopover,
            [&] { return container->sprintBarController()->bar()->active(); } },
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Reset for each popover, so the updates counted below belong to this round alone.
        m_touchBarUpdates = 0;
        (container->*kind.open)();
        // The popover is fetched after the command has run, so it need not exist before its first
        // opening.
        TWPopover* popover = (container->*kind.popover)();
        ASSERT_TRUE(popover);
        EXPECT_TRUE(popover->isShown());
        EXPECT_TRUE(container->popoverIsOpen());
        EXPECT_EQ(container->openPopover(), popover);
        EXPECT_FALSE(toolbar->allowHiding());
        EXPECT_TRUE(kind.highlighted());
        // While a popover is open no segue is let through, whatever its identifier; the same call
        // succeeds again after the close.
        EXPECT_FALSE(container->shouldPerformSegue(QStringLiteral("any")));
        // The notification is what typing in this window posts. With hiding turned on in SetUp()
        // it is the open popover that keeps the toolbar at full opacity.
        NotificationCenter::defaultCenter().post(NotificationName::textViewTextDidChange(), open.window);
        EXPECT_EQ(toolbar->alphaValue(), 1.0) << "typing does not hide the toolbar under a popover";

        // The same control again closes it.
        (container->*kind.open)();
        EXPECT_FALSE(popover->isShown());
        EXPECT_FALSE(container->popoverIsOpen());
        EXPECT_EQ(container->openPopover(), nullptr);
        EXPECT_TRUE(toolbar->allowHiding());
        EXPECT_FALSE(kind.highlighted());
        EXPECT_EQ(container->formatButton()->textColor(), inactive);
        EXPECT_GE(m_touchBarUpdates, 1) << "every open window posts it";
        EXPECT_TRUE(container->shouldPerformSegue(QStringLiteral("any")));
    }
    EXPECT_EQ(templateDocuments, QList<Document*>({ open.document.get() }));

    // The picker and the sprint panel get the window's document.
    container->openThemePopover();
    auto* picker = qobject_cast<ThemesViewController*>(container->themePopover()->contentViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->representedObject(), open.document.get());
    EXPECT_EQ(picker->parentWindow(), open.window.data());
    EXPECT_EQ(picker->outlineTypesToInclude(), QSet<OutlineItemType>({ OutlineItemType::Theme }));
    // Opening another popover while one shows closes the first, as a click outside it would.
    container->openSprintPopover();
    // Closing the theme popover must not undo what opening the sprint popover set: the container
    // still reports an open popover, now the sprint one, and the toolbar still may not hide.
    EXPECT_FALSE(container->themePopover()->isShown());
    EXPECT_EQ(container->openPopover(), container->sprintPopover());
    EXPECT_TRUE(container->popoverIsOpen());
    EXPECT_FALSE(toolbar->allowHiding());
    EXPECT_TRUE(qobject_cast<SprintViewController*>(container->sprintPopover()->contentViewController()));
    container->sprintPopover()->performClose();
    EXPECT_FALSE(container->popoverIsOpen());
}

TEST_F(MainContainerCommandsTest, TheTemplatePopoverHangsFromTheRightEndOfTheFormatButton)
{
    MainContainerViewController::setTemplatePopoverContentFactory([](QWidget*, Document*) {
        auto* content = new ViewController;
        content->view()->setFixedSize(40, 30);
        return content;
    });
    OpenWindow& open = openWindow();
    MainContainerViewController* container = open.container;
    container->openTemplatePopover();
    TWPopover* popover = container->templatePopover();
    ASSERT_TRUE(popover && popover->isShown());
    const QRect button = container->formatButton()->geometry();
    // The anchor lies 25 points in from the button's right end, at its lower edge. A button at
    // (100, 5) of size 90 by 20 gives (100 + 90 - 25, 5 + 20) = (165, 25) in the toolbar, which is
    // then mapped to the screen.
    const QPoint anchorCentre = container->toolbar()->mapToGlobal(
        QPoint(button.x() + button.width() - 25, button.y() + button.height()));
    const QRect frame = popover->frameGeometry();
    // Two points of slack take up the rounding of the centre of a frame with whole-number sides.
    EXPECT_NEAR(frame.center().x(), anchorCentre.x(), 2);
    EXPECT_GE(frame.top(), anchorCentre.y()) << "below the button";
    popover->performClose();
}

TEST_F(MainContainerCommandsTest, AThemePickedInOneWindowRecoloursOnlyThatWindow)
{
    OpenWindow& first = openWindow();
    OpenWindow& second = openWindow();
    const QString before = second.container->theme()->name();
    first.container->openThemePopover();
    auto* picker
        = qobject_cast<ThemesViewController*>(first.container->themePopover()->contentViewController());
    ASSERT_TRUE(picker);
    std::shared_ptr<OutlineItem> other;
    // The picker's rows are searched for a theme with another name than the current one; picking
    // the current theme again would leave nothing to compare.
    for (const ThemesViewController::Row& row : picker->rows()) {
        if (row.item->type() == OutlineItemType::Theme && row.item->title() != before) {
            other = row.item;
            break;
        }
    }
    ASSERT_TRUE(other) << "the shipped themes offer more than one";
    picker->rowClicked(other);

    EXPECT_EQ(first.container->theme()->name(), other->title());
    EXPECT_EQ(second.container->theme()->name(), before);
    EXPECT_TRUE(first.container->themePopover()->isShown()) << "the popover stays open after a pick";
    first.container->themePopover()->performClose();
    // Computed after the pick, so the label must have taken the new theme's inactive colour and
    // not have gone back to the old one.
    EXPECT_EQ(first.container->formatButton()->textColor(), labelColor(*first.container, false));
}

TEST_F(MainContainerCommandsTest, TheSprintBarFollowsTheSharedTimerInEveryWindow)
{
    // Each document has its own text, so the lists of the timer show which window added what and
    // in which order.
    OpenWindow& first = openWindow(documentWithText(QStringLiteral("First document")));
    OpenWindow& second = openWindow(documentWithText(QStringLiteral("Second document")));
    OpenWindow& third = openWindow(documentWithText(QStringLiteral("Third document")));
    SprintBar* bar = first.container->sprintBarController()->bar();
    ASSERT_EQ(bar->width(), SprintBar::InactiveWidth);

    // From the start to the stop no event is processed, so only the changes made here reach
    // the windows (the timer's own ticks wait in the event loop).
    SprintTimer& timer = SprintTimer::sharedTimer();
    // The elapsed time holds the seconds that are left and runs down: 300 of 300 is the start and
    // 0 the end.
    timer.setDuration(300);
    timer.setElapsedTime(300);
    timer.start();
    // The first change after the start is enough to widen the bar and to collect the starting
    // texts, in the order the windows were opened.
    timer.setElapsedTime(299.9);
    EXPECT_EQ(bar->width(), SprintBar::ActiveWidth);
    EXPECT_EQ(first.container->sprintBarSlot()->width(), SprintBar::ActiveWidth);
    EXPECT_TRUE(bar->isActive());
    EXPECT_EQ(timer.startingStrings(),
        QStringList({ QStringLiteral("First document"), QStringLiteral("Second document"),
            QStringLiteral("Third document") }));

    // 299 seconds left are 4 minutes and 59 seconds; 1 of 300 seconds is done, which makes 100 /
    // 300, or about 0.33 percent.
    timer.setElapsedTime(299);
    EXPECT_EQ(bar->timeCompleted(), QStringLiteral("04:59"));
    EXPECT_NEAR(bar->percentComplete(), 100.0 / 300, 1e-9);
    EXPECT_TRUE(bar->timeVisible());

    // A window closed during the sprint adds its text at once.
    third.controller->close();
    EXPECT_EQ(timer.endingStrings(), QStringList({ QStringLiteral("Third document") }));

    // Changed in mid-sprint, so the ending text must be read at the end and not kept from the
    // start.
    first.document->textStorage()->setString(QStringLiteral("First document, longer"));
    timer.setElapsedTime(0);
    EXPECT_TRUE(bar->showCompleted());
    EXPECT_EQ(bar->percentComplete(), 100);
    EXPECT_TRUE(second.container->sprintBarController()->bar()->showCompleted());
    // The third window comes first because it added its text when it closed; the two windows still
    // open follow in their order, and the third is not added again.
    EXPECT_EQ(timer.endingStrings(),
        QStringList({ QStringLiteral("Third document"), QStringLiteral("First document, longer"),
            QStringLiteral("Second document") }));
    timer.stop(); // what the tick after the end does
    // Stopping the timer does not close a finished bar; it stays wide and completed until it is
    // used or a popover closes.
    EXPECT_TRUE(bar->showCompleted());
    EXPECT_EQ(bar->width(), SprintBar::ActiveWidth);

    // A click on the finished bar opens the post composer with the last sprint.
    UserDefaults& defaults = UserDefaults::standard();
    // The address of the post is built from these settings, which are removed again below.
    defaults.set(ServiceSettings::postComposerHostKey(), QStringLiteral("post.example.com"));
    defaults.set(ServiceSettings::webServiceHostKey(), QStringLiteral("https://www.example.org"));
    QStringList posts;
    SprintBarController* sprint = first.container->sprintBarController();
    // A fixed history makes the text independent of the sprint just run. 1530 seconds are 25.5
    // minutes, and the text names 25, so the fraction is cut off.
    sprint->model().setHistory([] { return QList<SprintRecord>({ SprintRecord { {}, 1530, 812 } }); });
    // The address is caught here and not opened in a browser. Its text is compared fully decoded,
    // so the escaping of spaces does not matter.
    sprint->setOpenURL([&](const QUrl& url) {
        posts.append(QUrlQuery(url).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded));
    });
    clickBar(bar);
    EXPECT_EQ(posts, QStringList({ QStringLiteral("Done! I wrote 812 words in this 25 minute.") }));
    // The click on the finished bar has also prepared its closing.
    EXPECT_TRUE(sprint->model().isCloseArmed());
    defaults.removeObject(ServiceSettings::postComposerHostKey());
    defaults.removeObject(ServiceSettings::webServiceHostKey());

    // Any popover closing closes a finished bar at once, in every window.
    first.container->openThemePopover();
    first.container->themePopover()->performClose();
    EXPECT_EQ(bar->width(), SprintBar::InactiveWidth);
    EXPECT_FALSE(bar->showCompleted());
    EXPECT_EQ(second.container->sprintBarController()->bar()->width(), SprintBar::InactiveWidth);

    // Idle again: a click opens the sprint popover.
    clickBar(bar);
    ASSERT_TRUE(first.container->sprintPopover());
    EXPECT_TRUE(first.container->sprintPopover()->isShown());
    // Still one post: once the bar is idle, the same click leads to the popover and no longer to
    // the composer.
    EXPECT_EQ(posts.size(), 1);
    first.container->sprintPopover()->performClose();
}

TEST_F(MainContainerCommandsTest, AssembleBeepsWithoutADocumentOrWhenTheAssemblyFails)
{
    OpenWindow& open = openWindow();
    // A successful assembly would be seen in the shared controller's documents, so the count is
    // taken before and compared after both failures.
    const int documentsBefore = int(DocumentController::shared().documents().size());

    // The window still has its document, but the text to assemble is gone, which makes the
    // assembly itself fail.
    open.document->setTextStorage(nullptr);
    open.container->assemble();
    EXPECT_EQ(m_sounds, QStringList({ QStringLiteral("beep") }));

    open.container->setRepresentedObject(&m_context); // a represented object that is no document
    open.container->assemble();
    EXPECT_EQ(m_sounds, QStringList({ QStringLiteral("beep"), QStringLiteral("beep") }));
    EXPECT_EQ(DocumentController::shared().documents().size(), documentsBefore);
}

TEST_F(MainContainerCommandsTest, ShowSessionsNeedsADocument)
{
    OpenWindow& open = openWindow();
    EXPECT_TRUE(open.container->validateMenuItem(QStringLiteral("Show Sessions")));
    EXPECT_TRUE(open.container->validateMenuItem(QStringLiteral("Assemble")));
    open.container->setRepresentedObject(&m_context);
    EXPECT_FALSE(open.container->validateMenuItem(QStringLiteral("Show Sessions")));
    // Assemble stays enabled without a document, since the command answers that case with a beep;
    // Show Sessions is disabled instead.
    EXPECT_TRUE(open.container->validateMenuItem(QStringLiteral("Assemble")));
}

TEST_F(MainContainerCommandsTest, TheSessionsSheetListsTheDocumentsSessionsUntilClosed)
{
    OpenWindow& open = openWindow();
    auto session = std::make_shared<Session>();
    // The session began 90 seconds ago and is given no end, and the table lists it as the current
    // one.
    session->startDate = QDateTime::currentDateTime().addSecs(-90);
    open.document->setSessions({ session });
    open.split->showSessions();
    // Guarded, because the sheet's controller is deleted some time after Close, which the test
    // waits for.
    const QPointer<WindowController> sheet = open.split->sessionsWindowController();
    ASSERT_TRUE(sheet && sheet->windowIfLoaded());
    EXPECT_EQ(open.window->attachedSheet(), sheet->windowIfLoaded());
    auto* sessions = qobject_cast<SessionsViewController*>(sheet->contentViewController());
    ASSERT_TRUE(sessions);
    ASSERT_EQ(sessions->tableView()->rowCount(), 1);
    EXPECT_EQ(sessions->tableView()->item(0, 1)->text(), u"*current");

    // One sheet at a time; the sheet's Close button ends it.
    open.split->showSessions();
    // The second call finds the sheet still open and keeps its controller instead of starting
    // another.
    EXPECT_EQ(open.split->sessionsWindowController(), sheet.data());
    auto* close = sessions->viewIfLoaded()->findChild<QPushButton*>(QStringLiteral("closeButton"));
    ASSERT_TRUE(close);
    close->click();
    // The window is free of the sheet as soon as the click returns, while the controller goes
    // later.
    EXPECT_EQ(open.window->attachedSheet(), nullptr);
    EXPECT_TRUE(TestSupport::waitFor([&] { return sheet.isNull(); }));

    // With no document to list, the command opens no sheet at all.
    open.split->setRepresentedObject(nullptr);
    open.split->showSessions();
    EXPECT_EQ(open.window->attachedSheet(), nullptr);
}

// Adds real files to the command tests. Documents are read through a document controller of the
// fixture's own, so the shared one does not take part in loading them.
class MainContainerCloseTest : public MainContainerCommandsTest {
protected:
    void SetUp() override
    {
        MainContainerCommandsTest::SetUp();
        DocumentTypes::registerAllTypes(m_documents);
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // Writes into the temporary folder and replaces a file of the same name. The file is
        // closed on return, so its bytes can be read back by the caller at once.
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    static QByteArray readFile(const QString& path) { return TestSupport::readFile(path); }

    std::unique_ptr<Document> openFile(const QString& path)
    {
        Error error;
        // The controller returns the base type, so ownership is released and taken up again under
        // the derived one. A failed read is reported here and gives null, for which openWindow()
        // would make a new document.
        std::unique_ptr<DocumentBase> made
            = m_documents.makeDocument(path, DocumentTypes::fountain(), &error);
        EXPECT_TRUE(made) << error.localizedDescription.toStdString();
        return std::unique_ptr<Document>(qobject_cast<Document*>(made.release()));
    }

    QTemporaryDir m_folder;
    DocumentController m_documents;
};

TEST_F(MainContainerCloseTest, ClosingSavesTheDocumentAndThenReleasesItsState)
{
    const QString path = writeFile(QStringLiteral("script.fountain"), "INT. HALL - DAY\n\nOld text.\n");
    OpenWindow& open = openWindow(openFile(path));
    Document* document = open.document.get();
    // The file is read inside the signal handler, which is the only place that shows whether the
    // write came before the signal.
    std::vector<std::pair<bool, QByteArray>> seenAtSignal;
    // Declared after the list the handler fills and so destroyed before it; the connection ends
    // with the receiver, although the window lives on until TearDown().
    QObject receiver;
    QObject::connect(open.container, &MainContainerViewController::documentSavedOnClose, &receiver,
        [&](Document* saved, bool ok) {
            EXPECT_EQ(saved, document);
            // Whoever releases more does it now: the file is already written.
            seenAtSignal.emplace_back(ok, readFile(path));
        });
    document->textStorage()->setString(QStringLiteral("INT. HALL - DAY\n\nNew text.\n"));
    // Given an entry so that the empty list after the close shows a release and not a list that
    // was empty all along.
    document->setCharactersList({ CharacterListItem() });
    ASSERT_TRUE(document->isDocumentEdited());

    open.controller->close();
    ASSERT_EQ(seenAtSignal.size(), 1u);
    EXPECT_TRUE(seenAtSignal.front().first);
    // Only the beginning is compared, which leaves room for what the document writes after its
    // text.
    EXPECT_TRUE(seenAtSignal.front().second.startsWith("INT. HALL - DAY\n\nNew text.\n"));
    EXPECT_FALSE(document->isDocumentEdited());
    // The window's entry in the fixture still owns the document, so it can be asked after the
    // close although its text and pages are gone.
    EXPECT_EQ(document->textStorage(), nullptr);
    EXPECT_FALSE(document->cuesOnPages());
    EXPECT_EQ(document->pdf(), nullptr);
    EXPECT_TRUE(document->charactersList().isEmpty());
    EXPECT_FALSE(document->isBuildPending());
}

TEST_F(MainContainerCloseTest, AFileOfTheOwnFormatIsWrittenOnEveryCloseAPlainTextFileOnlyWhenChanged)
{
    // The own-format file is written by the document class itself, so the controller can read it
    // back below like any saved file.
    auto own = Document::make<TarnwickZipDocument>();
    own->textStorage()->setString(QStringLiteral("Own format."));
    const QString ownPath = m_folder.filePath(QStringLiteral("own.tarnwick"));
    Error error;
    ASSERT_TRUE(own->writeToPath(ownPath, DocumentTypes::tarnwick(), &error))
        << error.localizedDescription.toStdString();
    const QString plainPath = writeFile(QStringLiteral("plain.fountain"), "Plain text.\n");
    // Both files are dated two days back, so a write at close shows in the modification time
    // without any waiting.
    const QDateTime past = QDateTime::currentDateTime().addDays(-2);

    const struct {
        QString path;
        QString type;
        bool written;
    } cases[] = {
        { ownPath, DocumentTypes::tarnwick(), true },
        { plainPath, DocumentTypes::fountain(), false },
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.path.toStdString());
        std::unique_ptr<DocumentBase> made = m_documents.makeDocument(example.path, example.type, &error);
        ASSERT_TRUE(made) << error.localizedDescription.toStdString();
        {
            // A file time can be set only on an open file; opening for reading and writing keeps
            // the contents. The block closes the file before the window is opened.
            QFile file(example.path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
        }
        OpenWindow& open = openWindow(std::unique_ptr<Document>(qobject_cast<Document*>(made.release())));
        ASSERT_FALSE(open.document->isDocumentEdited());
        open.controller->close();
        // An untouched file stays at `past`, a rewritten one is about two days later. The 60
        // seconds leave room for file systems that store coarse times.
        const bool written = QFileInfo(example.path).lastModified() > past.addSecs(60);
        EXPECT_EQ(written, example.written);
        // The text is released in both cases: an unchanged plain file needs no write to count as
        // saved.
        EXPECT_EQ(open.document->textStorage(), nullptr);
    }
}

TEST_F(MainContainerCloseTest, ADocumentThatCouldNotBeSavedKeepsItsTextAndItsFile)
{
    const QString path = writeFile(QStringLiteral("script.fountain"), "INT. HALL - DAY\n\nText.\n");
    OpenWindow& open = openWindow(openFile(path));
    Document* document = open.document.get();
    // The file changed under the document into something it cannot read: saving over it is
    // refused from now on.
    const QByteArray unreadable("bad \xc3\x28 bytes \xff");
    writeFile(QStringLiteral("script.fountain"), unreadable);
    Error error;
    // The failed revert leaves the old text in memory and marks the document, which is what makes
    // the save at close refuse.
    ASSERT_FALSE(document->revertToContentsOf(path, DocumentTypes::fountain(), &error));
    ASSERT_TRUE(document->lastReadFailed());
    // With a change counted, the close has something to save and cannot pass the document over as
    // unchanged.
    document->updateChangeCount(DocumentBase::ChangeType::Done); // the user typed on
    QList<bool> results;
    QObject receiver;
    QObject::connect(open.container, &MainContainerViewController::documentSavedOnClose, &receiver,
        [&](Document*, bool ok) { results.append(ok); });
    QStringList alerts;
    // The answerer notes the message and presses the first button, so the alert does not hold up
    // the close. It refers to a local list and is taken out straight after.
    AlertPresenter::shared().setAnswerer([&](const Alert& alert) -> std::optional<int> {
        alerts.append(alert.messageText);
        return Alert::firstButtonReturn;
    });

    open.controller->close();
    AlertPresenter::shared().setAnswerer({});
    // The signal is sent for a failed save too, exactly once, and its flag tells receivers not to
    // release anything.
    EXPECT_EQ(results, QList<bool>({ false }));
    EXPECT_EQ(alerts, QStringList({ QStringLiteral("The document “script.fountain” could not be saved.") }))
        << "the failure is told, not passed over";
    EXPECT_EQ(readFile(path), unreadable);
    ASSERT_NE(document->textStorage(), nullptr) << "nothing is released without a save";
    EXPECT_EQ(document->textStorage()->string(), QStringLiteral("INT. HALL - DAY\n\nText.\n"));
}

TEST_F(MainContainerCloseTest, AnUntitledDocumentWithoutChangesLeavesNoAutosaveCopy)
{
    OpenWindow& open = openWindow(documentWithText(QStringLiteral("Nothing typed")));
    Document* document = open.document.get();
    open.controller->close();
    // Closing releases the text as after a save, but writes no copy, as there was neither a file
    // nor a change to keep.
    EXPECT_TRUE(document->autosavedContentsPath().isEmpty());
    EXPECT_EQ(document->textStorage(), nullptr);
}

} // namespace MainContainerCommandsTests
