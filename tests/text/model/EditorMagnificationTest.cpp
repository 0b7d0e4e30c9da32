/*
 * Follows a zoom gesture from raw input to the stored font. An EditorMagnification object adds up
 * pinch changes or wheel angles and hands out whole steps, keeping the remainder for the next
 * call. A separate calculation turns a size and a number of steps into a new size within the
 * limits, or into nothing when the size would stay the same. The last test runs a step against
 * stored defaults and counts the notifications, which must come only when the stored font really
 * changes.
 */
#include "text/model/EditorMagnification.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "common/UserDefaultsHandler.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QTemporaryDir>

#include <vector>

using namespace tw;

namespace {

TEST(EditorMagnificationTest, PinchesAndWheelsGiveWholeSteps)
{
    // A pinch counts from its beginning; small changes add up to a step, and a reset forgets
    // what had not yet made one.
    const struct {
        const char* name;
        std::vector<qreal> changes; // NaN stands for a reset (a pinch beginning or ending)
        // One result for each entry of changes. A reset returns no step, so the loop records 0 for
        // it to keep the two lists in line.
        std::vector<int> steps;
    } pinches[] = {
        { "one wide spread", { 0.25 }, { 1 } },
        { "small spreads add up", { 0.08, 0.08, 0.08 }, { 0, 0, 1 } },
        { "closing shrinks", { -0.1, -0.15 }, { 0, -1 } },
        { "two steps at once", { 0.45 }, { 2 } },
        { "the rest stays for the next change", { 0.3, 0.15 }, { 1, 1 } },
        { "a new pinch starts afresh", { 0.15, NAN, 0.15 }, { 0, 0, 0 } },
        { "spread then close again", { 0.15, -0.15 }, { 0, 0 } },
        { "an unusable value changes nothing", { INFINITY, 0.25 }, { 0, 1 } },
    };
    // Sums matter, not single values: 0.08 three times reaches 0.24 and gives a step where 0.16
    // did not. After 0.3 has given its step, the rest lets 0.15 give another, though 0.15 alone
    // gives none in the row after it.
    for (const auto& pinch : pinches) {
        // A new object for each row, so that no remainder is carried from one gesture into the
        // next.
        EditorMagnification magnification;
        std::vector<int> steps;
        for (const qreal change : pinch.changes) {
            // NaN is unequal to everything, itself included, so the marker has to be found with
            // isnan and not by comparison.
            if (std::isnan(change)) {
                magnification.resetPinch();
                steps.push_back(0);
            } else {
                steps.push_back(magnification.pinchChanged(change));
            }
        }
        EXPECT_EQ(steps, pinch.steps) << pinch.name;
    }

    // A step is 120 units of angle. Four turns of 40 add up to 40, 80 and 120, which gives the
    // step and leaves nothing, so the fourth gives 0 again. A turn back of 60 cancels a forward 60
    // before any step is made.
    const struct {
        const char* name;
        std::vector<int> angles;
        std::vector<int> steps;
    } wheels[] = {
        { "a notch is a step", { 120, -120 }, { 1, -1 } },
        { "a fine wheel steps once a notch is full", { 40, 40, 40, 40 }, { 0, 0, 1, 0 } },
        { "a fast turn gives several", { 360 }, { 3 } },
        { "turning back undoes the partial notch", { 60, -60, -120 }, { 0, 0, -1 } },
    };
    for (const auto& wheel : wheels) {
        EditorMagnification magnification;
        std::vector<int> steps;
        for (const int angle : wheel.angles)
            steps.push_back(magnification.wheelTurned(angle));
        EXPECT_EQ(steps, wheel.steps) << wheel.name;
    }
}

TEST(EditorMagnificationTest, AStepIsOnePointWithinTheLimits)
{
    const struct {
        qreal size;
        int steps;
        // Empty when the size would not change, through zero steps or because it is at the limit
        // already. A step that would pass a limit from inside stops on it: 7 with -5 gives the
        // minimum.
        std::optional<qreal> result;
    } cases[] = {
        { 14, 1, 15 },
        { 14, -1, 13 },
        { 13.5, 1, 14.5 },
        { 14, 0, std::nullopt },
        { EditorMagnification::maximumPointSize, 1, std::nullopt },
        { EditorMagnification::minimumPointSize, -1, std::nullopt },
        { 7, -5, EditorMagnification::minimumPointSize },
        { 127, 3, EditorMagnification::maximumPointSize },
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorMagnification::steppedPointSize(c.size, c.steps), c.result)
            << c.size << " " << c.steps;
}

TEST(EditorMagnificationTest, AStepChangesTheStoredEditorFontAndTellsTheEditors)
{
    // The settings live in a temporary folder, away from the user's own. The folder is declared
    // before the defaults, so it is removed only after they are destroyed.
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    NotificationCenter center;
    int fontChanges = 0;
    center.addObserver(
        NotificationName::editorFontDidChange(), nullptr, [&](const Notification&) { ++fontChanges; });
    const QString& key = Global::UserDefaults::editorFont();

    // Without a stored font there is nothing to change and nothing is told.
    EXPECT_FALSE(EditorMagnification::stepEditorFont(1, defaults, center));
    // Something is stored now, but it does not read as a font, and that must count the same as
    // nothing stored. The zero below covers both refused steps.
    defaults.set(key, QByteArray(",,,"));
    EXPECT_FALSE(EditorMagnification::stepEditorFont(1, defaults, center));
    EXPECT_EQ(fontChanges, 0);

    // Family and bold are set so that the checks after the step can show that only the size was
    // changed, from 14 to 15.
    QFont font(QStringLiteral("Courier Prime"));
    font.setPointSizeF(14);
    font.setBold(true);
    defaults.set(key, UserDefaultsHandler::fontData(font));
    ASSERT_TRUE(EditorMagnification::stepEditorFont(1, defaults, center));
    std::optional<QFont> stored = UserDefaultsHandler::fontFromData(defaults.dataForKey(key));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pointSizeF(), 15);
    EXPECT_EQ(stored->family(), font.family());
    EXPECT_TRUE(stored->bold());
    EXPECT_EQ(fontChanges, 1);

    // At the limit the font stays and the editors are not asked to restyle.
    font.setPointSizeF(EditorMagnification::minimumPointSize);
    // Storing the font directly does not notify, and neither does the refused step after it, so
    // the count must still be 1.
    defaults.set(key, UserDefaultsHandler::fontData(font));
    EXPECT_FALSE(EditorMagnification::stepEditorFont(-1, defaults, center));
    EXPECT_EQ(UserDefaultsHandler::fontFromData(defaults.dataForKey(key))->pointSizeF(),
        EditorMagnification::minimumPointSize);
    EXPECT_EQ(fontChanges, 1);
}

} // namespace
