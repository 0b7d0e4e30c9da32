/*
 * Exercises a button's logic without any widget: the tests feed the model pointer, press and state
 * changes, then read back its colour, its alpha and whether a release fires. A press switches to
 * the active colour, and the pointer's exit brings back the one the state calls for. Firing
 * depends on the enabled flag, on the target passed to the release and on the last entry or exit
 * the model accepted. A separate test checks the two colour sets for action buttons.
 */
#include "ui/model/ActivatableButtonModel.h"
#include "common/ColorHex.h"
#include "ui/model/ActionButtonStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tw;

// File-local names stay apart from the other tests built in the same unit.
namespace ActivatableButtonModelTests {

namespace {

// The colours a new model starts with: red while inactive, green while active or pressed. They are
// spelled out here so that a changed default fails the tests.
const QColor red = colorFromHex(QStringLiteral("cc0000"), 1);
const QColor green = colorFromHex(QStringLiteral("00cc00"), 1);

} // namespace

TEST(ActivatableButtonModel, RefreshFollowsActiveAndEnabled)
{
    ActivatableButtonModel model;
    EXPECT_EQ(model.color(), red);
    EXPECT_EQ(model.alpha(), 1.0);

    model.setActive(true);
    EXPECT_EQ(model.color(), green);
    // A new inactive colour is stored, but the active button keeps drawing in the active one.
    model.setInactiveColor(Qt::blue);
    EXPECT_EQ(model.color(), green);
    EXPECT_EQ(model.inactiveColor(), QColor(Qt::blue));

    model.setEnabled(false);
    // Disabling changes only the alpha; the colour goes on following the active state.
    EXPECT_EQ(model.alpha(), 0.5);
    EXPECT_EQ(model.color(), green);
    model.setActive(false);
    // The blue stored earlier shows only now, once the button is inactive.
    EXPECT_EQ(model.color(), QColor(Qt::blue));
    model.setEnabled(true);
    EXPECT_EQ(model.alpha(), 1.0);
}

TEST(ActivatableButtonModel, PressColourLastsUntilTheNextRefresh)
{
    ActivatableButtonModel model;
    // Without this entry the release below would not fire.
    model.pointerEntered();
    model.pressed();
    EXPECT_EQ(model.color(), green);
    EXPECT_TRUE(model.released(true));
    EXPECT_EQ(model.color(), green) << "a release does not restore the colour";
    model.pointerExited();
    EXPECT_EQ(model.color(), red);

    // On an active button the press and the exit both leave the active colour.
    model.setActive(true);
    model.pointerEntered();
    model.pressed();
    model.pointerExited();
    EXPECT_EQ(model.color(), green);
}

// The firing rule as a table of event sequences: a release fires only while enabled, with a
// target, and with the pointer last reported inside.
TEST(ActivatableButtonModel, FiringRule)
{
    using Step = std::function<void(ActivatableButtonModel&)>;
    const Step enter = [](ActivatableButtonModel& m) { m.pointerEntered(); };
    const Step exit = [](ActivatableButtonModel& m) { m.pointerExited(); };
    const Step press = [](ActivatableButtonModel& m) { m.pressed(); };
    const Step disable = [](ActivatableButtonModel& m) { m.setEnabled(false); };
    const Step enable = [](ActivatableButtonModel& m) { m.setEnabled(true); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool hasTarget;
        bool fires;
    };
    // Only the pointer's last accepted state counts, not the press. In "disabled inside, left,
    // enabled again" the exit comes while disabled and is ignored, so the pointer still counts as
    // inside and the release fires with no press at all. In the last case the entry is the ignored
    // event, so the pointer counts as outside and the later press does not help.
    const Case cases[] = {
        { "press and release inside", { enter, press }, true, true },
        { "never entered (no tracking)", { press }, true, false },
        { "no target", { enter, press }, false, false },
        { "press inside, move out", { enter, press, exit }, true, false },
        { "out and back in", { enter, press, exit, enter }, true, true },
        { "disabled", { enter, press, disable }, true, false },
        { "disabled inside, left, enabled again", { enter, disable, exit, enable }, true, true },
        { "entry while disabled ignored", { disable, enter, enable, press }, true, false },
    };
    for (const Case& c : cases) {
        ActivatableButtonModel model;
        for (const Step& step : c.steps)
            step(model);
        EXPECT_EQ(model.released(c.hasTarget), c.fires) << c.name;
    }
}

TEST(ActivatableButtonModel, DisabledButtonIgnoresPressesAndExits)
{
    ActivatableButtonModel model;
    // The entry comes while the button is still enabled, so that there is an inside state for the
    // ignored exit to leave untouched.
    model.pointerEntered();
    model.setEnabled(false);
    // False reports that the press was ignored, so the colour stays red and does not turn green.
    EXPECT_FALSE(model.pressed());
    EXPECT_EQ(model.color(), red);
    EXPECT_FALSE(model.pointerExited());
    EXPECT_TRUE(model.insideTarget()) << "exits while disabled are ignored";
}

// The text colour goes with the fill, white on a filled button and black on an outlined one, and
// both sets have a lighter active colour than inactive.
TEST(ActionButtonStyle, FilledAndOutlinedColours)
{
    const ActionButtonStyle filled = ActionButtonStyle::forFilled(true);
    EXPECT_EQ(hexString(filled.inactiveColor), u"#2faad1");
    EXPECT_EQ(hexString(filled.activeColor), u"#59bbda");
    EXPECT_EQ(filled.textColor, QColor(Qt::white));
    const ActionButtonStyle outlined = ActionButtonStyle::forFilled(false);
    EXPECT_EQ(hexString(outlined.inactiveColor), u"#58595b");
    EXPECT_EQ(hexString(outlined.activeColor), u"#aaaaaa");
    EXPECT_EQ(outlined.textColor, QColor(Qt::black));
}

} // namespace ActivatableButtonModelTests
