/*
 * Checks how a window's main container follows its buttons, the toolbar preference, typing and
 * hovering. The tests open windows through the shared fixture, drive them by direct calls, posted
 * notifications or a sent Qt event, and read the outcome from the container. For the buttons and
 * for typing, the object of a notification tells which window is meant, so tests with two windows
 * or a foreign sender check that the others stay as they are. A log of four notification names,
 * kept from setup on, shows what was posted in response.
 */
#include "DocumentWindowFixture.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/TabViewController.h"
#include "ui/EditorButton.h"
#include "ui/PreviewButton.h"
#include "ui/TemplateButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QStringList>

using namespace tw;

namespace {

class MainContainerViewControllerTest : public DocumentWindowFixture {
protected:
    // The observers are added before any window exists, so posts made while a window opens are
    // recorded too; the first test needs that for switchToEditor. Automatic hiding starts switched
    // off, and a test that needs it sets the preference itself.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        UserDefaults::standard().set(Global::UserDefaults::autoHideToolbar(), false);
        const QStringList names
            = { NotificationName::adjustTextViewUp(), NotificationName::adjustTextViewDown(),
                  NotificationName::switchToEditor(), NotificationName::switchToPreview() };
        for (const QString& name : names) {
            // The null object lets posts from every sender through; postsFor() separates them by
            // sender afterwards.
            NotificationCenter::defaultCenter().addObserver(
                name, nullptr, &m_context, [this](const Notification& notification) {
                    m_posts.append({ notification.name, notification.object });
                });
        }
    }

    // Gives the names recorded for one sender, in the order posted and cut to the part after the
    // last dot: "a.b.switchToEditor" would become "switchToEditor", and a name without a dot stays
    // whole.
    QStringList postsFor(QObject* object) const
    {
        QStringList names;
        for (const auto& post : m_posts) {
            if (post.second == object)
                names.append(post.first.section(u'.', -1));
        }
        return names;
    }

    QObject m_context;
    // Name and sender of each recorded post. The sender is compared as a pointer and never
    // dereferenced here.
    QList<QPair<QString, QObject*>> m_posts;
};

TEST_F(MainContainerViewControllerTest, AWindowOpensOnItsEditorTabWithTheStylesheetAsFormatTitle)
{
    OpenWindow& open = openWindow();
    EXPECT_EQ(open.container->activeButton(), open.container->editorButton());
    EXPECT_TRUE(open.container->editorButton()->active());
    EXPECT_FALSE(open.container->previewButton()->active());
    EXPECT_EQ(open.container->formatButton()->title(), templateTypeRawValue(open.document->templateType()));
    EXPECT_EQ(open.container->containerTopOffset(), 40);
    // Only membership is checked, which leaves room for other recorded posts made while the window
    // opened.
    EXPECT_TRUE(postsFor(open.window).contains(QStringLiteral("switchToEditor")));

    open.container->switchToPreview();
    EXPECT_EQ(open.container->activeButton(), open.container->previewButton());
    EXPECT_FALSE(open.container->editorButton()->active());
    EXPECT_EQ(open.container->tabViewController()->selectedTabViewItemIndex(), 1);
    open.container->switchToEditor();
    EXPECT_EQ(open.container->tabViewController()->selectedTabViewItemIndex(), 0);
}

TEST_F(MainContainerViewControllerTest, ButtonNotificationsOfAnotherWindowChangeNothing)
{
    // This reference is used after the second window has opened, so openWindow() must leave
    // earlier entries where they are.
    OpenWindow& first = openWindow();
    OpenWindow& second = openWindow();
    NotificationCenter::defaultCenter().post(NotificationName::activatePreviewButton(), second.window);
    EXPECT_EQ(first.container->activeButton(), first.container->editorButton());
    EXPECT_EQ(second.container->activeButton(), second.container->previewButton());
    EXPECT_EQ(first.container->tabViewController()->selectedTabViewItemIndex(), 0);
}

TEST_F(MainContainerViewControllerTest, TypingHidesTheToolbarAndHoverBringsItBack)
{
    OpenWindow& open = openWindow();
    HideableToolbarView* toolbar = open.container->toolbar();

    // Hiding not allowed: typing leaves the toolbar where it is.
    NotificationCenter::defaultCenter().post(NotificationName::textViewTextDidChange(), open.window);
    EXPECT_EQ(toolbar->alphaValue(), 1.0);

    UserDefaults::standard().set(Global::UserDefaults::autoHideToolbar(), true);
    EXPECT_TRUE(toolbar->allowHiding());
    // Drops what was recorded so far, so the exact lists below hold only the posts caused by
    // hiding and showing.
    m_posts.clear();
    // Another window's typing is not ours.
    NotificationCenter::defaultCenter().post(NotificationName::textViewTextDidChange(), &m_context);
    EXPECT_EQ(toolbar->alphaValue(), 1.0);
    // Hiding must be complete when post() returns, since opacity, offset and posts are checked
    // next without waiting.
    NotificationCenter::defaultCenter().post(NotificationName::textViewTextDidChange(), open.window);
    EXPECT_EQ(toolbar->alphaValue(), 0.0);
    EXPECT_EQ(open.container->containerTopOffset(), 0);
    EXPECT_EQ(postsFor(open.window), QStringList({ QStringLiteral("adjustTextViewDown") }));

    // Sending the event straight to the toolbar needs no real pointer. Showing may take a while,
    // so the test polls for full opacity. The log is not cleared in between, which is why the last
    // list holds both names in order.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(toolbar, &enter);
    ASSERT_TRUE(TestSupport::waitFor([&] { return toolbar->alphaValue() == 1.0; }, 2000));
    EXPECT_EQ(open.container->containerTopOffset(), 40);
    EXPECT_EQ(postsFor(open.window),
        QStringList({ QStringLiteral("adjustTextViewDown"), QStringLiteral("adjustTextViewUp") }));
}

TEST_F(MainContainerViewControllerTest, AnOpenPopoverKeepsTheToolbarFromHiding)
{
    // Set before the window opens, so a new toolbar must pick the preference up by itself; the
    // typing test changes it on an open window instead.
    UserDefaults::standard().set(Global::UserDefaults::autoHideToolbar(), true);
    OpenWindow& open = openWindow();
    HideableToolbarView* toolbar = open.container->toolbar();
    ASSERT_TRUE(toolbar->allowHiding());

    open.container->openThemePopover();
    EXPECT_TRUE(open.container->popoverIsOpen());
    EXPECT_FALSE(toolbar->allowHiding());
    NotificationCenter::defaultCenter().post(NotificationName::textViewTextDidChange(), open.window);
    EXPECT_EQ(toolbar->alphaValue(), 1.0);
    // The preference changing meanwhile does not switch hiding back on.
    UserDefaults::standard().set(Global::UserDefaults::autoHideToolbar(), true);
    EXPECT_FALSE(toolbar->allowHiding());

    Popover* popover = open.container->view()->findChild<Popover*>();
    ASSERT_TRUE(popover);
    // Closing has to give the permission to hide back: the same typing post that left the opacity
    // at 1.0 above now takes it to 0.0.
    popover->performClose();
    EXPECT_FALSE(open.container->popoverIsOpen());
    EXPECT_TRUE(toolbar->allowHiding());
    NotificationCenter::defaultCenter().post(NotificationName::textViewTextDidChange(), open.window);
    EXPECT_EQ(toolbar->alphaValue(), 0.0);
}

TEST_F(MainContainerViewControllerTest, ResetPaginationFromAnyWindowAsksEveryDocumentForAPDF)
{
    OpenWindow& first = openWindow();
    OpenWindow& second = openWindow();
    int firstRequests = 0;
    int secondRequests = 0;
    QObject::connect(first.document.get(), &Document::rebuildRequested, &m_context, [&] { ++firstRequests; });
    QObject::connect(
        second.document.get(), &Document::rebuildRequested, &m_context, [&] { ++secondRequests; });
    // One post naming the first window must reach both documents, exactly once each. Unlike the
    // button notifications, this one is not filtered by window.
    NotificationCenter::defaultCenter().post(NotificationName::resetPagination(), first.window);
    EXPECT_EQ(firstRequests, 1);
    EXPECT_EQ(secondRequests, 1);
}

} // namespace
