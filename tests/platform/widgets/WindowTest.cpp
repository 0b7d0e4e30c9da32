/*
 * Shows, closes, deletes and attaches windows, mostly through a WindowController, and checks which
 * callbacks follow, in what order and how often. In the close tests the callbacks append to one
 * string list, so a single comparison settles both order and count. The sheet test watches the
 * response handler instead, and the last test checks the flip between Qt's y-down coordinates and
 * y-up ones.
 */
#include "platform/widgets/Window.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/ViewController.h"
#include "platform/widgets/WindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include <optional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// Both roles sit in one object so that view and window callbacks land in the same list and their
// relative order can be compared.
class Journal : public ViewController, public WindowDelegate {
public:
    explicit Journal(QStringList* log)
        : m_log(log)
    {
    }
    bool allowClose = true;

    void viewDidAppear() override { m_log->append(u"didAppear"_s); }
    void viewDidDisappear() override { m_log->append(u"didDisappear"_s); }
    bool windowShouldClose(Window&) override
    {
        m_log->append(u"shouldClose"_s);
        return allowClose;
    }
    void windowWillClose(Window&) override { m_log->append(u"willClose"_s); }

private:
    // Borrowed, so the list must outlive the controller: deleting a controller whose window is
    // open still writes to it.
    QStringList* m_log;
};

} // namespace

TEST(WindowTest, TheDelegateMayRefuseAUserCloseButNotACloseFromTheController)
{
    QStringList log;
    WindowController controller;
    auto* content = new Journal(&log);
    controller.setContentViewController(content);
    controller.window()->setDelegate(content);
    controller.showWindow();
    ASSERT_EQ(log, QStringList { u"didAppear"_s });

    QObject context;
    NotificationCenter::defaultCenter().addObserver(Window::willCloseNotification(), controller.window(),
        &context, [&log](const Notification&) { log.append(u"notification"_s); });

    log.clear();
    content->allowClose = false;
    EXPECT_FALSE(controller.window()->performClose());
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(log, QStringList { u"shouldClose"_s });

    log.clear();
    // allowClose is still false here, so the window going away shows that close() does not ask the
    // delegate.
    controller.close();
    EXPECT_FALSE(controller.window()->isVisible());
    // The notification first, then the delegate, then the views go.
    EXPECT_EQ(log, (QStringList { u"notification"_s, u"willClose"_s, u"didDisappear"_s }));

    log.clear();
    content->allowClose = true;
    // The log is not cleared between showing and closing, so didAppear leads the list expected
    // below.
    controller.showWindow();
    EXPECT_TRUE(controller.window()->performClose());
    EXPECT_EQ(log,
        (QStringList {
            u"didAppear"_s, u"shouldClose"_s, u"notification"_s, u"willClose"_s, u"didDisappear"_s }));
}

TEST(WindowTest, DeletingAControllerWithItsWindowOpenClosesItOnce)
{
    QStringList log;
    auto* controller = new WindowController;
    auto* content = new Journal(&log);
    controller->setContentViewController(content);
    controller->showWindow();
    const QPointer<QWidget> view = content->view();
    delete controller;
    // No delegate was set, so only view callbacks are listed; a second close would show up as
    // another didDisappear.
    EXPECT_EQ(log, (QStringList { u"didAppear"_s, u"didDisappear"_s }));
    EXPECT_TRUE(view.isNull());
}

TEST(WindowTest, ASheetEndsOnceWithTheResponseItWasGiven)
{
    Window window;
    window.resize(400, 300);
    window.show();
    WindowController sheetController;
    Window* sheet = sheetController.window();

    // Empty until the handler runs, which keeps "no answer yet" apart from the answer 0.
    std::optional<int> response;
    EXPECT_TRUE(window.beginSheet(sheet, [&response](int answer) { response = answer; }));
    EXPECT_EQ(window.attachedSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // One sheet at a time.
    Window other;
    EXPECT_FALSE(window.beginSheet(&other));

    window.endSheet(sheet, 1);
    EXPECT_EQ(response, 1);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(window.attachedSheet(), nullptr);
    // The sheet is no longer attached, so the handler must not run again and the 2 is dropped.
    window.endSheet(sheet, 2);
    EXPECT_EQ(response, 1);

    // A sheet closed some other way ends with 0.
    response.reset();
    EXPECT_TRUE(window.beginSheet(sheet, [&response](int answer) { response = answer; }));
    sheetController.close();
    EXPECT_EQ(response, 0);
}

TEST(WindowTest, FramesAreYUpFromThePrimaryScreensBottom)
{
    const QRectF screen = Window::mainScreenFrame();
    ASSERT_FALSE(screen.isEmpty());
    // A rectangle at the top left of the screen in Qt's terms lies at the top in y-up terms.
    const QRectF topLeft = Window::fromQtGlobal(QRectF(0, 0, 100, 50));
    // The y-up value is screen height minus Qt's y minus the rectangle's height: on a screen 1080
    // high, 1080 - 0 - 50 = 1030, and the same sum turns 1030 back into 0.
    EXPECT_EQ(topLeft, QRectF(0, screen.height() - 50, 100, 50));
    EXPECT_EQ(Window::toQtGlobal(topLeft), QRectF(0, 0, 100, 50));
}
