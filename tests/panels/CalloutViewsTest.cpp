/*
 * Checks callout cards at three levels: one card controller, the tab controller that picks a
 * layout for each announced list, and the launch window with the application's shared manager.
 * Cards are written as JSON and decoded by the real parser, then either loaded straight into a
 * controller or announced by a manager. The base fixture replaces the shared opener, sound monitor
 * and animation scale and puts them back at the end, because these are visible to the whole
 * process. Windows are really shown, since appearing is what starts the loading and fading of
 * cards.
 */
#include "app/AppDelegate.h"
#include "app/ApplicationResources.h"
#include "app/launch/LaunchScreenViewController.h"
#include "panels/CalloutButton.h"
#include "panels/CalloutTabView.h"
#include "panels/CalloutTabViewController.h"
#include "panels/CalloutViewController.h"
#include "panels/model/CalloutTemplateManager.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "platform/widgets/Workspace.h"
#include "progress/model/SprintTimerAccess.h"
#include "services/UsageEventRecorder.h"

#include "support/LoopbackHttpServer.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace tw;

namespace CalloutViewsTests {

// Wraps one JSON object in brackets, since the parser takes a list. If decoding fails or gives
// another count, a failure is recorded and the test goes on with the first card or, if there is
// none, an empty one.
CalloutTemplate card(const char* json)
{
    const auto list = CalloutTemplate::listFromJSON(QByteArray("[") + json + "]");
    EXPECT_TRUE(list && list->size() == 1) << json;
    return list ? list->value(0) : CalloutTemplate();
}

QByteArray png(int width, int height)
{
    return TestSupport::pngBytes(width, height, Qt::darkMagenta);
}

// The text a field shows, or "(hidden)".
QString shown(const QLabel* field)
{
    // isHidden asks only whether the field itself was hidden, so this also works for a view that
    // was never put in a window. A field that is showing but empty gives "", which the tests tell
    // apart from "(hidden)".
    return field->isHidden() ? QStringLiteral("(hidden)") : field->text();
}

// An application delegate (for the getting-started window and the launch window), with what the
// desktop would open and what would sound recorded.
class CalloutViewsTest : public ::testing::Test {
protected:
    // The services are filled in before the delegate is built from them. They hold the addresses
    // of this fixture's members, so everything the delegate uses belongs to the test.
    CalloutViewsTest()
    {
        ApplicationResources::load();
        // A scale of 0 makes fades take no time. The setting is static, so the destructor sets it
        // back to 1.
        CalloutViewController::setAnimationDurationScale(0);
        m_services.defaults = &UserDefaults::standard();
        m_services.recorder = &m_recorder;
        m_services.sprintTimer = &m_sprint;
        m_services.alerts = &m_alerts;
        m_services.documents = &m_documents;
        m_services.cachesFolder = m_folder.filePath(QStringLiteral("caches"));
        m_delegate = std::make_unique<AppDelegate>(m_services);
        m_delegate->installDocumentWindows();
        // Records the address and reports success, so the code under test believes that the page
        // was opened while nothing reaches the desktop.
        Workspace::shared().setOpener([this](const QUrl& url) {
            m_opened.append(url.toString());
            return true;
        });
        SoundPlayer::shared().setMonitor([this](const QString& name) { m_sounds.append(name); });
    }

    ~CalloutViewsTest() override
    {
        // The shared opener and monitor captured this fixture, so they are replaced before it
        // goes. The new opener refuses everything, so a late request still opens nothing.
        Workspace::shared().setOpener([](const QUrl&) { return false; });
        SoundPlayer::shared().setMonitor({});
        CalloutTabViewController::setIndexSource({});
        CalloutViewController::setAnimationDurationScale(1);
        m_delegate.reset();
        // Objects given to deleteLater would otherwise wait for an event loop that may not run
        // again, so they are deleted here, while the fixture's members still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Shows `controller` in an offscreen window of its own.
    Window& showInWindow(ViewController& controller)
    {
        // The controller stays with the caller, and in the tests it is destroyed before the
        // window, which lasts as long as the fixture. A second call replaces the window. Returning
        // only after the view has appeared means that a card set earlier has had its chance to
        // load.
        m_window = std::make_unique<Window>();
        m_window->resize(300, 420);
        m_window->setContentViewController(&controller);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        EXPECT_TRUE(TestSupport::waitFor([&] { return controller.isViewAppeared(); }));
        return *m_window;
    }

    QTemporaryDir m_folder;
    InMemoryUsageEventRecorder m_recorder;
    IdleSprintTimer m_sprint;
    AlertPresenter m_alerts;
    DocumentController m_documents;
    // Declared after the members it points to and before the delegate. Keep this order: members
    // are destroyed from last to first, so the delegate must not outlive them.
    AppDelegate::Services m_services;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<Window> m_window;
    QStringList m_opened;
    QStringList m_sounds;
};

// An absent text hides its field, and so does an empty one, except for the body: "body":"" leaves
// the field showing with no text, while a card without a body hides it.
TEST_F(CalloutViewsTest, ACardFillsItsFieldsFromItsTemplate)
{
    struct Case {
        const char* json;
        const char* headline;
        const char* subheadline;
        const char* body;
        const char* button;
        const char* price; // the price field started as "old"
        bool image;
    };
    const Case cases[] = {
        { R"({"headline":"Write daily","subheadline":"Habits","body":"Start small.","buttonTitle":"Learn more"})",
            "Write daily", "Habits", "Start small.", "Learn more", "(hidden)", false },
        { R"({"headline":"","subheadline":"","body":"","buttonTitle":"","price":"$5"})", "(hidden)",
            "(hidden)", "", "(hidden)", "$5", false },
        // An image ends the filling: the price field keeps what it had.
        { R"({"headline":"Pro","imageURL":"https://example.invalid/a.png","price":"$9"})", "Pro", "(hidden)",
            "(hidden)", "(hidden)", "old", true },
        // An image address that is no web address hides the image; the price is filled.
        { R"({"imageURL":"file:///etc/passwd","price":"$9"})", "(hidden)", "(hidden)", "(hidden)", "(hidden)",
            "$9", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        CalloutViewController controller(CalloutViewController::Layout::Image);
        // Asking for the view builds it, so the fields used below exist.
        controller.view();
        EXPECT_EQ(controller.contentAlpha(), 0.0);
        // The price field starts with a text of its own, so that three outcomes can be told apart:
        // filled ("$5"), hidden because the card has no price, and left untouched ("old") because
        // an image ended the filling early.
        controller.priceField()->setText(QStringLiteral("old"));
        controller.priceField()->show();
        controller.loadTemplate(card(c.json));
        EXPECT_EQ(shown(controller.headlineField()), QString::fromUtf8(c.headline));
        EXPECT_EQ(shown(controller.subheadlineField()), QString::fromUtf8(c.subheadline));
        EXPECT_EQ(shown(controller.bodyField()), QString::fromUtf8(c.body));
        // The button is no label, so the helper for fields cannot take it and the same test for
        // hidden is written out.
        EXPECT_EQ(controller.mainButton()->isHidden() ? QStringLiteral("(hidden)")
                                                      : controller.mainButton()->text(),
            QString::fromUtf8(c.button));
        EXPECT_EQ(shown(controller.priceField()), QString::fromUtf8(c.price));
        EXPECT_EQ(!controller.imageView()->isHidden(), c.image);
    }
}

// The order of choice is a web address first, then a known action, then the beep. A file address
// together with getting-started therefore opens the window instead of beeping, while an unknown
// action such as rate-us beeps.
TEST_F(CalloutViewsTest, TheButtonOpensOnlyWebAddressesElseGettingStartedElseBeeps)
{
    struct Case {
        const char* json;
        const char* opened; // "" when the desktop is asked nothing
        bool gettingStarted;
        bool beeps;
    };
    // The javascript entry needs the raw string delimiter j, because its text contains a closing
    // parenthesis followed by a quote, which would end a plain raw string too early.
    const Case cases[] = {
        { R"({"buttonURL":"https://example.org/buy","buttonAction":"getting-started"})",
            "https://example.org/buy", false, false },
        { R"({"buttonURL":"http://example.org/news"})", "http://example.org/news", false, false },
        { R"({"buttonAction":"getting-started"})", "", true, false },
        { R"({})", "", false, true },
        { R"({"buttonAction":"rate-us"})", "", false, true },
        // Addresses from the network that are no web pages never reach the desktop.
        { R"({"buttonURL":"file:///etc/passwd","buttonAction":"getting-started"})", "", true, false },
        { R"j({"buttonURL":"javascript:alert(1)"})j", "", false, true },
        { R"({"buttonURL":"mailto:someone@example.org"})", "", false, true },
        { R"({"buttonURL":"/usr/bin/xterm"})", "", false, true },
    };
    auto* controller = new CalloutViewController(CalloutViewController::Layout::Plain);
    const std::unique_ptr<CalloutViewController> owner(controller);
    showInWindow(*controller);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        m_opened.clear();
        m_sounds.clear();
        CalloutTemplate shownCard = card(c.json);
        // The cases carry no button title, and a card without one hides its button, so a title is
        // added to make the button clickable.
        shownCard.buttonTitle = QStringLiteral("Press");
        // Both calls are needed: setting the template decides what a click does, and loading it
        // fills the fields and shows the button.
        controller->setCalloutTemplate(shownCard);
        controller->loadTemplate(shownCard);
        // Lets the layout settle, since the click position is worked out from the button's
        // geometry.
        QApplication::processEvents();
        CalloutButton* button = controller->mainButton();
        ASSERT_TRUE(button->isVisible());
        // A click as the user makes it: the pointer comes in over the window, presses and lets go.
        QWidget* top = button->window();
        const QPoint centre = button->rect().center();
        QTest::mouseMove(top, button->mapTo(top, centre) - QPoint(1, 0));
        QTest::mouseMove(top, button->mapTo(top, centre));
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
        // Joining the list catches a second opening too: two addresses would give one longer
        // string that matches no case.
        EXPECT_EQ(m_opened.join(u' '), QString::fromUtf8(c.opened));
        EXPECT_EQ(m_delegate->gettingStartedWindowController() != nullptr, c.gettingStarted);
        EXPECT_EQ(m_sounds.contains(QStringLiteral("beep")), c.beeps);
        // Removes the window so that the next case starts without one; otherwise the check for
        // null would fail from then on. Deleting null does nothing, so the other cases need no
        // test.
        delete m_delegate->gettingStartedWindowController();
    }
    // Without a card the button does nothing at all.
    m_opened.clear();
    m_sounds.clear();
    controller->setCalloutTemplate(std::nullopt);
    // Called directly, since there is no card to click on. It must not even beep, unlike a card
    // whose button has nothing to do.
    controller->triggerButtonAction();
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_sounds.isEmpty());
    EXPECT_EQ(m_delegate->gettingStartedWindowController(), nullptr);
}

// The controller animates once for the first card it appears with. After that fade, a new card
// changes neither texts nor opacity until the card is taken away.
TEST_F(CalloutViewsTest, ACardFadesInOnceAndThenKeepsItsTexts)
{
    auto* controller = new CalloutViewController(CalloutViewController::Layout::Plain);
    const std::unique_ptr<CalloutViewController> owner(controller);
    // The spy is set up before the window is shown, so it also counts a fade that starts too
    // early.
    QSignalSpy faded(controller, &CalloutViewController::fadedIn);

    // Appearing without a card leaves it transparent and ready to animate.
    Window& window = showInWindow(*controller);
    EXPECT_EQ(controller->contentAlpha(), 0.0);
    EXPECT_TRUE(controller->shouldAnimate());

    controller->setCalloutTemplate(card(R"({"headline":"First","body":"One"})"));
    // The window is already showing, so setting a card brings no new appearance by itself; the
    // call stands in for one.
    controller->viewDidAppear();
    EXPECT_EQ(shown(controller->headlineField()), u"First");
    // Even with no duration the signal may come from a later turn of the event loop, so it is
    // awaited.
    ASSERT_TRUE(faded.wait(2000));
    EXPECT_EQ(controller->contentAlpha(), 1.0);
    EXPECT_FALSE(controller->shouldAnimate());

    // Another card for a card that has faded in: the texts stay, nothing fades again.
    controller->setCalloutTemplate(card(R"({"headline":"Second"})"));
    controller->viewDidAppear();
    // Hiding and showing adds a genuine second appearance to the one called by hand, and neither
    // may bring in "Second".
    window.hide();
    window.show();
    EXPECT_TRUE(TestSupport::waitFor([&] { return controller->isViewAppeared(); }));
    EXPECT_EQ(shown(controller->headlineField()), u"First");
    EXPECT_EQ(controller->contentAlpha(), 1.0);
    // A fade is started from the main queue after the card appears: none was.
    ASSERT_TRUE(TestSupport::drainMainQueue());
    for (const QPropertyAnimation* animation : controller->findChildren<QPropertyAnimation*>())
        EXPECT_NE(animation->state(), QAbstractAnimation::Running);
    EXPECT_EQ(faded.size(), 1);

    // Without a card it starts over.
    controller->setCalloutTemplate(std::nullopt);
    controller->viewDidAppear();
    EXPECT_TRUE(controller->shouldAnimate());
}

// A tab controller on a manager of its own, whose list comes from a file of the test (no
// service host is set, so nothing is sent).
class CalloutTabTest : public CalloutViewsTest {
protected:
    // The controller gets its manager before it is shown, so its first appearance already looks at
    // the test's list and not at the shared manager.
    CalloutTabTest()
    {
        m_controller = new CalloutTabViewController;
        m_owner.reset(m_controller);
        m_controller->setTemplateManager(&m_manager);
    }

    // Makes `json` the manager's list and announces it.
    void announce(const QByteArray& json)
    {
        QFile file(listPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
        ASSERT_TRUE(m_manager.loadDefaultJSON());
    }
    CalloutViewController* shownCard() const
    {
        // The cast gives null when the selected tab's controller is of another class, so callers
        // check the result before using it.
        return qobject_cast<CalloutViewController*>(m_controller->selectedViewController());
    }
    QString listPath() const { return m_folder.filePath(QStringLiteral("list.json")); }

    // The order matters: the manager takes the defaults by reference and so comes after them, and
    // the controller's owner comes last so that the controller is destroyed before its manager.
    // The folder belongs to the base class and therefore exists already when the paths are built.
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    CalloutTemplateManager m_manager { nullptr, m_defaults, m_folder.filePath(QStringLiteral("JSON")),
        listPath() };
    CalloutTabViewController* m_controller = nullptr;
    std::unique_ptr<CalloutTabViewController> m_owner;
};

// The layout follows from the card: a picture address selects the third tab even if there is a
// price, a price alone the second, and neither the first. Empty strings count as absent, so a card
// with an empty image and price gets the first tab.
TEST_F(CalloutTabTest, EachAnnouncementShowsACardInItsLayoutAndAnEmptyListTheBlankTab)
{
    // Before anything is announced (the list file is missing): the blank tab.
    showInWindow(*m_controller);
    EXPECT_EQ(m_controller->selectedTabIdentifier(), u"CalloutTemplateBlank");
    EXPECT_EQ(m_controller->calloutTabView()->backgroundColor(), QColor(Qt::white));

    quint32 drawn = 0;
    // Replaces the choice of card with a fixed one. With three cards and drawn set to 1 the second
    // card, "Priced", is shown; a number beyond the list falls back to 0. The count must be above
    // zero, so the check inside fails if an empty list ever asks for an index.
    CalloutTabViewController::setIndexSource([&](quint32 count) {
        EXPECT_GT(count, 0u);
        return drawn < count ? drawn : 0;
    });
    struct Case {
        const char* list;
        quint32 index;
        const char* tab;
        const char* headline;
    };
    const Case cases[] = {
        { R"([{"headline":"Plain"}])", 0, "CalloutTemplate1", "Plain" },
        { R"([{"headline":"A"},{"headline":"Priced","price":"$4"},{"headline":"C"}])", 1, "CalloutTemplate2",
            "Priced" },
        { R"([{"headline":"Pictured","imageURL":"https://example.invalid/p.png","price":"$4"}])", 0,
            "CalloutTemplate3", "Pictured" },
        { R"([{"headline":"Empty texts","imageURL":"","price":""}])", 0, "CalloutTemplate1", nullptr },
        { "[]", 0, "CalloutTemplateBlank", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        drawn = c.index;
        announce(c.list);
        // Checked without waiting: an announcement made on the main thread has to switch the tab
        // before announce returns.
        EXPECT_EQ(m_controller->selectedTabIdentifier(), QString::fromUtf8(c.tab));
        // Cases without an expected headline test only the choice of tab.
        if (!c.headline)
            continue;
        CalloutViewController* card = shownCard();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->calloutTemplate()->headline, QString::fromUtf8(c.headline));
        EXPECT_EQ(shown(card->headlineField()), QString::fromUtf8(c.headline));
        EXPECT_TRUE(TestSupport::waitFor([&] { return card->contentAlpha() == 1.0; }));
    }
}

// Compares painted pixels instead of the stored colour. The point lies 4 pixels in from the
// corner, where the blank tab is expected to leave the background visible.
TEST_F(CalloutTabTest, TheTabViewPaintsItsBackgroundUnderTheBlankTab)
{
    showInWindow(*m_controller);
    CalloutTabView* tabs = m_controller->calloutTabView();
    const QPoint corner(4, 4);
    EXPECT_EQ(tabs->grab().toImage().pixelColor(corner), QColor(Qt::white));
    // Set by name to go through Qt's property system. If the class did not declare the property,
    // Qt would only attach a dynamic one and the pixel would stay white.
    tabs->setProperty("backgroundColor", QColor(200, 40, 30));
    EXPECT_EQ(tabs->grab().toImage().pixelColor(corner), QColor(200, 40, 30));
}

TEST_F(CalloutTabTest, AnAnnouncementFromAnotherThreadIsHandledOnTheMainThread)
{
    showInWindow(*m_controller);
    announce(R"([{"headline":"Late"}])");
    ASSERT_EQ(m_controller->selectedTabIdentifier(), u"CalloutTemplate1");
    // Goes back to the blank tab by hand, so that the return of the card can only come from the
    // worker's post. The list still holds its single card, so the result does not depend on which
    // index is drawn.
    m_controller->setSelectedTabViewItemIndex(
        m_controller->indexOfTabViewItem(CalloutTabViewController::blankTabIdentifier()));

    std::unique_ptr<QThread> worker(QThread::create(
        [] { NotificationCenter::defaultCenter().post(CalloutTemplateManager::readyNotificationName()); }));
    worker->start();
    // Waiting for the thread blocks the main thread without running its event loop. Work queued by
    // the post is therefore still pending, which is why the blank tab must be showing right after
    // it. The waitFor below then lets the queue run.
    ASSERT_TRUE(worker->wait(5000));
    // The worker's post touched no widget; the main thread shows the card on its next turn.
    EXPECT_EQ(m_controller->selectedTabIdentifier(), u"CalloutTemplateBlank");
    EXPECT_TRUE(
        TestSupport::waitFor([&] { return m_controller->selectedTabIdentifier() == u"CalloutTemplate1"; }));
}

// The launch window's callout column, on the application's own manager: a fresh cache is read
// when the window appears, and every later announcement changes the card.
TEST_F(CalloutViewsTest, TheLaunchWindowShowsTheCachedCardAndFollowsEachNewList)
{
    CalloutTemplateManager& manager = CalloutTemplateManager::shared();
    // The file object ends with the call, so the list is completely written before anything reads
    // it.
    const auto writeCache = [&](const QByteArray& json) {
        QFile file(manager.jsonURL());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    };
    // A local server supplies the picture, so the test loads it over HTTP without needing a
    // network.
    LoopbackHttpServer images;
    images.body = png(40, 20);
    writeCache(R"([{"headline":"From the cache","price":"$3","buttonTitle":"Buy"}])");
    // A date ten seconds back makes the cache count as fresh. It is set, like the file, before the
    // window opens, because the cache is read when the window appears.
    UserDefaults::standard().set(
        CalloutTemplateManager::cacheDateKey(), QDateTime::currentDateTimeUtc().addSecs(-10));

    m_delegate->openLaunchScreen();
    WindowController* window = m_delegate->launchScreenWindowController();
    ASSERT_TRUE(window);
    auto* launch = qobject_cast<LaunchScreenViewController*>(window->contentViewController());
    ASSERT_TRUE(launch && launch->calloutTabViewController());
    CalloutTabViewController* tabs = launch->calloutTabViewController();
    // The cached card has a price and no picture, so the second layout is expected.
    EXPECT_TRUE(TestSupport::waitFor([&] { return tabs->selectedTabIdentifier() == u"CalloutTemplate2"; }));
    auto* priced = qobject_cast<CalloutViewController*>(tabs->selectedViewController());
    ASSERT_TRUE(priced);
    EXPECT_EQ(shown(priced->headlineField()), u"From the cache");
    EXPECT_EQ(shown(priced->priceField()), u"$3");
    EXPECT_TRUE(TestSupport::waitFor([&] { return priced->contentAlpha() == 1.0; }));
    EXPECT_TRUE(priced->mainButton()->isVisible());

    // A new list with a picture: the card's layout changes and the picture comes over the web.
    const QString imageURL = images.url(QStringLiteral("/cards/pen.png")).toString();
    writeCache(
        QStringLiteral(R"([{"headline":"Pictured","imageURL":"%1","price":"$7"}])").arg(imageURL).toUtf8());
    // Fetches the third tab's controller before that tab is selected, so that the spy is listening
    // when the picture starts to load. If there is no such tab, value() gives an empty entry,
    // which the assertion catches instead of a read out of range.
    auto* pictured = qobject_cast<CalloutViewController*>(
        tabs->tabViewItems()
            .value(tabs->indexOfTabViewItem(QStringLiteral("CalloutTemplate3")))
            .viewController);
    ASSERT_TRUE(pictured);
    QSignalSpy imageLoaded(pictured, &CalloutViewController::imageLoadFinished);
    // Reading the cache announces the list at once, so the tab and the headline are checked
    // directly; only the picture has to be awaited.
    manager.readTemplatesFromCache();
    EXPECT_EQ(tabs->selectedTabIdentifier(), u"CalloutTemplate3");
    EXPECT_EQ(shown(pictured->headlineField()), u"Pictured");
    ASSERT_TRUE(imageLoaded.wait(5000));
    EXPECT_TRUE(imageLoaded.first().first().toBool());
    EXPECT_FALSE(pictured->imageView()->pixmap().isNull());
    // The card does carry a price, "$7", but a picture ends the filling before the price is
    // reached, so the field stays hidden as it began.
    EXPECT_EQ(shown(pictured->priceField()), u"(hidden)");
    // value(0) gives an empty request if none arrived, so the comparison fails instead of reading
    // past the end.
    EXPECT_EQ(images.requests().value(0).path, "/cards/pen.png");

    // An empty list brings the blank tab back.
    writeCache("[]");
    manager.readTemplatesFromCache();
    EXPECT_EQ(tabs->selectedTabIdentifier(), u"CalloutTemplateBlank");

    // The cache file and its date belong to the shared manager and the standard defaults, so they
    // are removed; otherwise later tests would find a fresh cache holding an empty list.
    m_delegate->closeLaunchScreen();
    QFile::remove(manager.jsonURL());
    UserDefaults::standard().removeObject(CalloutTemplateManager::cacheDateKey());
}

} // namespace CalloutViewsTests
