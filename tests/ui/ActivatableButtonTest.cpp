// Mouse events go through the window, as the window system delivers them: to the widget under
// the pointer or the one holding the grab, with entries and exits.
#define QTEST_QPA_MOUSE_HANDLING

#include "ControlTestSupport.h"
#include "support/TestSupport.h"

#include "common/ColorHex.h"
#include "glyphery/CloseBtn.h"
#include "glyphery/LaunchScreen.h"
#include "glyphery/StyleKit.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/ViewController.h"
#include "ui/ActionButton.h"
#include "ui/GoalCancel.h"
#include "ui/NavButton.h"
#include "ui/PlaceholderActionButton.h"
#include "ui/SavePDFButton.h"
#include "ui/SettingsButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>

#include <memory>

using namespace tw;
using namespace ControlTest;

namespace {

const QColor red = colorFromHex(QStringLiteral("cc0000"), 1);
const QColor green = colorFromHex(QStringLiteral("00cc00"), 1);

// A shown window with one button at (10, 10), 40 × 40.
template <typename Button> struct Host {
    QWidget window;
    Button* button = new Button(&window);
    int fired = 0;

    Host()
    {
        window.resize(120, 80);
        button->setGeometry(10, 10, 40, 40);
        button->setAction([this] { ++fired; });
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        moveTo(QPoint(2, 2)); // the pointer starts outside the button
    }
    // Pointer moves in the window's coordinates, as the window system reports them.
    // A move to where the pointer already is would be dropped, so each arrives from one point
    // to the left.
    void moveTo(QPoint point)
    {
        QTest::mouseMove(&window, point - QPoint(1, 0));
        QTest::mouseMove(&window, point);
    }
    void press(QPoint point) { QTest::mousePress(&window, Qt::LeftButton, {}, point); }
    void release(QPoint point) { QTest::mouseRelease(&window, Qt::LeftButton, {}, point); }
    // A press delivered to the button at once, without running the event loop (QTest runs it).
    void pressNow()
    {
        const QPointF centre(20, 20);
        QMouseEvent event(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
};

const QPoint inside(30, 30);
const QPoint outside(100, 70);

} // namespace

// Each row: what happens to a button, then whether a mouse-up fires it and the colour left.
TEST(ActivatableButtonTest, MouseTable)
{
    enum Step { wake, moveIn, moveOut, press, release, releaseOutside, disable, enable, dropTarget };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int fired;
        QColor colour;
    };
    const Case cases[] = {
        { "click inside", { wake, moveIn, press, release }, 1, green },
        { "click, then leave", { wake, moveIn, press, release, moveOut }, 1, red },
        { "never woken: no tracking", { moveIn, press, release }, 0, green },
        { "press inside, leave, release", { wake, moveIn, press, moveOut, releaseOutside }, 0, red },
        { "leave and come back before release", { wake, moveIn, press, moveOut, moveIn, release }, 1, red },
        { "no target", { wake, moveIn, dropTarget, press, release }, 0, green },
        { "disabled", { wake, moveIn, disable, press, release }, 0, red },
        { "enabled again", { wake, moveIn, disable, enable, press, release }, 1, green },
        { "two clicks", { wake, moveIn, press, release, press, release }, 2, green },
    };
    for (const Case& c : cases) {
        Host<NavButton> host;
        for (Step step : c.steps) {
            switch (step) {
            case wake:
                awakeViewsFromNib(&host.window);
                break;
            case moveIn:
                host.moveTo(inside);
                break;
            case moveOut:
                host.moveTo(outside);
                break;
            case press:
                host.press(inside);
                break;
            case release:
                host.release(inside);
                break;
            case releaseOutside:
                host.release(outside);
                break;
            case disable:
                host.button->setEnabled(false);
                break;
            case enable:
                host.button->setEnabled(true);
                break;
            case dropTarget:
                host.button->setAction({});
                break;
            }
        }
        EXPECT_EQ(host.fired, c.fired) << c.name;
        EXPECT_EQ(host.button->color(), c.colour) << c.name;
    }
}

TEST(ActivatableButtonTest, ColoursAlphaAndTracking)
{
    Host<NavButton> host;
    EXPECT_EQ(host.button->color(), red);
    EXPECT_EQ(host.button->alphaValue(), 1.0);

    // Disabled: half alpha, colour still by `active`; painted at that alpha.
    host.button->setActive(true);
    host.button->setEnabled(false);
    EXPECT_EQ(host.button->alphaValue(), 0.5);
    EXPECT_EQ(host.button->color(), green);
    EXPECT_EQ(renderOverWhite(*host.button),
        paintOverWhite(
            { 40, 40 }, [] { StyleKit::drawNavigator(QRectF(0, 0, 40, 40), green); }, 0.5));
    host.button->setEnabled(true);
    EXPECT_EQ(host.button->alphaValue(), 1.0);

    // Pressing an active button and leaving keeps the active colour throughout.
    awakeViewsFromNib(&host.window);
    host.moveTo(inside);
    host.press(inside);
    host.moveTo(outside);
    EXPECT_EQ(host.button->color(), green);
    host.release(outside);
    EXPECT_EQ(host.fired, 0);

    // Out of its parent the button stops tracking, also when put back.
    host.button->setActive(false);
    host.button->removeFromSuperview();
    host.button->setParent(&host.window);
    host.button->setGeometry(10, 10, 40, 40);
    host.button->show();
    host.moveTo(inside);
    host.press(inside);
    host.release(inside);
    EXPECT_EQ(host.fired, 0);
    EXPECT_FALSE(host.button->insideTarget());
}

// A disabled button keeps the hover flag it had: exits are ignored while disabled.
TEST(ActivatableButtonTest, DisabledInsideKeepsTheHoverFlag)
{
    Host<NavButton> host;
    awakeViewsFromNib(&host.window);
    host.moveTo(inside);
    ASSERT_TRUE(host.button->insideTarget());
    host.button->setEnabled(false);
    host.moveTo(outside);
    EXPECT_TRUE(host.button->insideTarget());
    host.button->setEnabled(true);
    host.moveTo(inside);
    host.moveTo(outside);
    EXPECT_FALSE(host.button->insideTarget());
}

TEST(ActivatableButtonTest, PlaceholderFiresOnPressOnALaterTurn)
{
    Host<PlaceholderActionButton> host;
    host.pressNow();
    EXPECT_EQ(host.fired, 0) << "sent from the event loop, not inside the press";
    EXPECT_EQ(host.button->color(), host.button->inactiveColor());
    EXPECT_TRUE(TestSupport::waitFor([&] { return host.fired == 1; }));
    // Released outside, then a click through the window: the press alone fires, once.
    host.release(outside);
    host.press(inside);
    host.release(inside);
    EXPECT_TRUE(TestSupport::waitFor([&] { return host.fired == 2; }));

    // No target when the work runs: nothing is sent. Disabled: presses are ignored.
    host.pressNow();
    host.button->setAction({});
    host.button->setAction([&] { host.fired += 100; });
    host.button->setEnabled(false);
    host.pressNow();
    host.button->setEnabled(true);
    host.button->setAction({});
    // The presses' work runs from the main queue, before anything posted after it.
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_EQ(host.fired, 2);

    // A button gone before the work runs sends nothing.
    int lateFired = 0;
    auto* late = new PlaceholderActionButton(&host.window);
    late->setAction([&] { ++lateFired; });
    const QPointF centre(5, 5);
    QMouseEvent event(QEvent::MouseButtonPress, centre, late->mapToGlobal(centre), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(late, &event);
    delete late;
    ASSERT_TRUE(TestSupport::drainMainQueue());
    EXPECT_EQ(lateFired, 0);
}

TEST(ActivatableButtonTest, GoalCancelDrawsTheCloseGlyphAndPressesOnlyWhileEnabled)
{
    Host<GoalCancel> host;
    host.button->setInactiveColor(Qt::blue);
    host.button->setActiveColor(Qt::darkGreen);
    EXPECT_EQ(renderOverWhite(*host.button),
        paintOverWhite({ 40, 40 }, [] { CloseBtn::drawCloseButton(QRectF(0, 0, 40, 40), Qt::blue); }));
    host.button->setEnabled(false);
    host.press(inside);
    EXPECT_EQ(host.button->color(), QColor(Qt::blue));
    host.release(inside);
    host.button->setEnabled(true);
    awakeViewsFromNib(&host.window);
    host.moveTo(inside);
    host.press(inside);
    EXPECT_EQ(host.button->color(), QColor(Qt::darkGreen));
    EXPECT_EQ(renderOverWhite(*host.button),
        paintOverWhite({ 40, 40 }, [] { CloseBtn::drawCloseButton(QRectF(0, 0, 40, 40), Qt::darkGreen); }));
    host.release(inside);
    EXPECT_EQ(host.fired, 1);
}

TEST(ActivatableButtonTest, ActionButtonLooks)
{
    ActionButton button;
    button.resize(108, 27);
    button.setText(QStringLiteral("Open"));
    // Never styled: the base's red, caption in the drawing colour (textColor plays no part).
    EXPECT_EQ(button.color(), red);
    EXPECT_EQ(renderOverWhite(button), paintOverWhite({ 108, 27 }, [] {
        LaunchScreen::drawActionButton(
            QRectF(0, 0, 108, 27), red, Qt::black, QStringLiteral("Open"), false, 12);
    }));
    button.setIsFilled(true);
    EXPECT_EQ(hexString(button.color()), u"#2faad1");
    EXPECT_EQ(button.textColor(), QColor(Qt::white));
    button.setActive(true);
    EXPECT_EQ(hexString(button.color()), u"#59bbda");
    button.setIsFilled(false);
    EXPECT_EQ(button.color(), QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0));
    button.setActive(false);
    EXPECT_EQ(hexString(button.color()), u"#58595b");

    SavePDFButton save;
    save.setIsFilled(false);
    awakeViewsFromNib(&save);
    EXPECT_TRUE(save.isFilled());
    EXPECT_EQ(hexString(save.color()), u"#2faad1");
    EXPECT_EQ(save.textColor(), QColor(Qt::white));
}

TEST(ActivatableButtonTest, SettingsButtonFiresOnAnyReleaseWithATarget)
{
    Host<SettingsButton> host;
    awakeViewsFromNib(&host.window);
    const QColor grey = colorFromHex(QStringLiteral("808080"), 1);
    const QColor lilac = colorFromHex(QStringLiteral("ba9bc9"), 1);
    host.press(inside);
    EXPECT_EQ(host.button->color(), lilac);
    host.release(outside);
    EXPECT_EQ(host.fired, 1) << "no inside check";
    EXPECT_EQ(host.button->color(), grey);

    host.button->setAction({});
    host.press(inside);
    host.release(inside);
    EXPECT_EQ(host.button->color(), lilac) << "without a target the press colour stays";
    host.moveTo(outside);
    EXPECT_EQ(host.button->color(), grey);

    host.button->setActive(true);
    EXPECT_EQ(host.button->color(), lilac);
    EXPECT_EQ(renderOverWhite(*host.button),
        paintOverWhite(
            { 40, 40 }, [&] { StyleKit::drawSettings(QRectF(0, 0, 40, 40), lilac); }, 1, true));
}

namespace {

// A scene built in code: one button made while the view is built, one added once it loaded.
class ButtonScene : public ViewController {
public:
    NavButton* built = nullptr;
    NavButton* added = nullptr;

    void viewDidLoad() override
    {
        added = new NavButton(view());
        added->setGeometry(60, 10, 40, 40);
    }

protected:
    void loadView() override
    {
        auto* view = new QWidget;
        view->resize(120, 80);
        built = new NavButton(view);
        built->setGeometry(10, 10, 40, 40);
        setView(view);
    }
};

} // namespace

// Controls in a scene fire without the scene waking them itself: loading the view does it.
TEST(ActivatableButtonTest, ControlsOfAControllersViewAreWoken)
{
    ButtonScene scene;
    QWidget* view = scene.view();
    int fired = 0;
    scene.built->setAction([&] { ++fired; });
    scene.added->setAction([&] { fired += 10; });
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    for (const QPoint point : { QPoint(30, 30), QPoint(80, 30) }) {
        QTest::mouseMove(view, point - QPoint(1, 0));
        QTest::mouseMove(view, point);
        QTest::mousePress(view, Qt::LeftButton, {}, point);
        QTest::mouseRelease(view, Qt::LeftButton, {}, point);
    }
    EXPECT_EQ(fired, 11);
}
