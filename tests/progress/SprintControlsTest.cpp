/*
 * Compares the sprint controls with their drawing routines pixel by pixel: each control is
 * rendered over white, and the expected picture is painted by calling the routine directly with
 * the same size and colours. A difference in rectangle, colour, paint order or state therefore
 * makes the images unequal. The last test pins the values that freshly built controls start with.
 */
#include "ui/ControlTestSupport.h"

#include "common/ColorHex.h"
#include "glyphery/DodarIzoriz2017.h"
#include "glyphery/SprintStyleKitCombined.h"
#include "progress/SprintBar.h"
#include "progress/SprintButton.h"
#include "progress/SprintGoStopButton.h"
#include "progress/SprintViewAllHistory.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace ControlTest;

namespace SprintControlsTests {

const QColor blue = colorFromHex(QStringLiteral("2faad1"), 1);
const QColor barColor(0x33, 0x66, 0x99);

// Takes the colour by value, so the shared constant passed in keeps its own alpha.
QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

TEST(SprintControlsTest, ButtonsPaintTheirRoutines)
{
    SprintButton icon;
    icon.resize(40, 30);
    icon.setInactiveColor(barColor);
    icon.awakeFromNib();
    EXPECT_EQ(renderOverWhite(icon), paintOverWhite({ 40, 30 }, [] {
        DodarIzoriz2017::drawDodarizorizStartIcon(QRectF(0, 0, 40, 30), barColor);
    }));

    SprintGoStopButton goStop;
    goStop.resize(113, 34);
    // The face follows timerActive alone, whatever the title says.
    goStop.setTitle(QStringLiteral("Stop"));
    // The title stays "Stop" through both rounds, so only the flag can account for a change of
    // face.
    for (bool active : { false, true }) {
        goStop.setTimerActive(active);
        const QImage expected = paintOverWhite({ 113, 34 }, [active] {
            SprintStyleKitCombined::drawSprintGoStopBtn(QRectF(0, 0, 113, 34), blue, Qt::white, active);
        });
        EXPECT_EQ(renderOverWhite(goStop), expected) << active;
        // Two empty pictures would also be equal, so this makes sure the routine really drew
        // something.
        EXPECT_FALSE(isBlank(expected));
    }

    SprintViewAllHistory viewAll;
    viewAll.resize(86, 21);
    EXPECT_EQ(renderOverWhite(viewAll), paintOverWhite({ 86, 21 }, [] {
        SprintStyleKitCombined::drawSprintViewAll(QRectF(0, 0, 86, 21), blue, Qt::black, Qt::black);
    }));
}

// One bar goes through all the faces, and each step keeps the state left by the one before, so
// moving or removing a step changes what the later ones test.
TEST(SprintControlsTest, BarFaces)
{
    SprintBar bar;
    bar.setInactiveColor(barColor);
    bar.awakeFromNib();
    // The texts are left empty, so the pictures compare with the drawing routines alone.
    bar.setTimeCompleted(QString());
    bar.setMessage(QString());

    // Collapsed: the start icon in the bar's colour.
    bar.resize(SprintBar::InactiveWidth, 40);
    EXPECT_EQ(renderOverWhite(bar), paintOverWhite({ 24, 40 }, [] {
        DodarIzoriz2017::drawDodarizorizStartIcon(QRectF(0, 0, 24, 40), barColor);
    }));

    // Running at half time: track, 92 points filled, the stop icon in white.
    bar.resize(SprintBar::ActiveWidth, 40);
    // The fill starts from the icon's 24 points and grows over the rest: 24 + (160 - 24) * 0.5 =
    // 92. At 100 percent the same sum gives the full 160.
    bar.setPercentComplete(50);
    bar.setIsActive(true);
    const auto track = [] {
        DodarIzoriz2017::drawDodarizorizBar(
            QRectF(0, 0, 160, 40), withAlpha(barColor, 0.1f), withAlpha(barColor, 0.9f));
    };
    // Order matters here: the fill covers part of the track, and the icon lies on top of the fill.
    EXPECT_EQ(renderOverWhite(bar), paintOverWhite({ 160, 40 }, [&] {
        track();
        DodarIzoriz2017::drawDodarizorizBar(QRectF(0, 0, 92, 40), barColor, barColor);
        DodarIzoriz2017::drawDodarizorizStopIcon(QRectF(0, 0, 24, 40), Qt::white);
    }));

    // Complete: the post icon at the right end and no start or stop icon.
    bar.setPercentComplete(100);
    // The bar is still active from the step before, so this also shows that the completed face
    // takes precedence over the stop icon.
    bar.setShowCompleted(true);
    EXPECT_EQ(renderOverWhite(bar), paintOverWhite({ 160, 40 }, [&] {
        track();
        DodarIzoriz2017::drawDodarizorizBar(QRectF(0, 0, 160, 40), barColor, barColor);
        // The icon's left edge is the bar's width less the icon's: 160 - 24 = 136.
        DodarIzoriz2017::drawDodarizorizTwitterIcon(QRectF(136, 0, 24, 40), Qt::white);
    }));

    // The texts show where the fields say.
    bar.setShowCompleted(false);
    // The message is still empty, so the time is the only thing that can make the two pictures
    // differ.
    bar.setTimeCompleted(QStringLiteral("12:34"));
    const QImage withTime = renderOverWhite(bar);
    bar.setTimeCompleted(QString());
    EXPECT_NE(withTime, renderOverWhite(bar));
}

TEST(SprintControlsTest, InitialValues)
{
    SprintBar bar;
    // A new bar starts half full and with both texts set, not blank, which is why the test of the
    // faces empties the texts before it compares pictures.
    EXPECT_EQ(bar.percentComplete(), 50);
    EXPECT_EQ(bar.timeCompleted(), QStringLiteral("0:00"));
    EXPECT_EQ(bar.message(), QStringLiteral("Great job!"));
    EXPECT_EQ(bar.iconWidth(), 24);
    EXPECT_EQ(bar.fontSize(), 12);
    EXPECT_EQ(bar.padding(), 10);
    SprintGoStopButton goStop;
    EXPECT_EQ(goStop.title(), QStringLiteral("Button"));
    // The two flags start with opposite values, so neither can be taken for the other.
    EXPECT_FALSE(goStop.timerActive());
    EXPECT_TRUE(goStop.timerStart());
}

} // namespace SprintControlsTests
