// Mouse events go through the window, as the window system delivers them: to the widget under
// the pointer or the one holding the grab, with entries and exits.
#define QTEST_QPA_MOUSE_HANDLING

#include "ControlTestSupport.h"

#include "common/ColorHex.h"
#include "glyphery/CloseBtn.h"
#include "glyphery/LinksStyleKit.h"
#include "glyphery/SprintStyleKitCombined.h"
#include "glyphery/StyleKit.h"
#include "platform/widgets/AwakeFromNib.h"
#include "ui/BinButton.h"
#include "ui/CloseButton.h"
#include "ui/EditorButton.h"
#include "ui/ExportButton.h"
#include "ui/FilledCloseButton.h"
#include "ui/FilterButton.h"
#include "ui/FilterImagesButton.h"
#include "ui/FilterLinksButton.h"
#include "ui/FilterNotesButton.h"
#include "ui/FilterReferenceLinksButton.h"
#include "ui/FilterSectionHeaderButton.h"
#include "ui/GoalCancel.h"
#include "ui/LocationsButton.h"
#include "ui/NavButton.h"
#include "ui/NavShowHideButton.h"
#include "ui/PreviewButton.h"
#include "ui/ScratchpadButton.h"
#include "ui/SprintAnnounceButton.h"
#include "ui/StatisticsButton.h"
#include "ui/TwitterIconButton.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <functional>

using namespace tw;
using namespace ControlTest;

namespace {

using Routine = void (*)(const QRectF&, const QColor&);

// One row of the table test: how to make a button and which routine its picture must match. The
// routines share one signature, so a plain function pointer is enough.
struct IconCase {
    const char* name;
    std::function<ActivatableButton*(QWidget*)> make;
    Routine routine;
    bool fixedBlue; // paints "2faad1" whatever its state
};

// Returns a factory for `T`, which must derive from ActivatableButton. The button belongs to the
// parent passed in and is deleted with it.
template <typename T> std::function<ActivatableButton*(QWidget*)> maker()
{
    return [](QWidget* parent) { return new T(parent); };
}

// The rows hold factories rather than buttons because this array is built before main runs, and a
// QWidget can't be created until a QApplication exists. It also gives each case a fresh button
// with no hover or press left over.
const IconCase iconCases[] = {
    { "NavButton", maker<NavButton>(), StyleKit::drawNavigator, false },
    { "BinButton", maker<BinButton>(), StyleKit::drawBin, false },
    { "StatisticsButton", maker<StatisticsButton>(), StyleKit::drawStats, false },
    { "LocationsButton", maker<LocationsButton>(), StyleKit::drawAssets, false },
    { "ScratchpadButton", maker<ScratchpadButton>(), StyleKit::drawScratchpad, false },
    { "EditorButton", maker<EditorButton>(), StyleKit::drawEditor, false },
    { "PreviewButton", maker<PreviewButton>(), StyleKit::drawPreview, false },
    { "ExportButton", maker<ExportButton>(), StyleKit::drawExport, false },
    { "NavShowHideButton", maker<NavShowHideButton>(), StyleKit::drawShowHide, false },
    { "FilterSectionHeaderButton", maker<FilterSectionHeaderButton>(), StyleKit::drawFiltersection, false },
    { "FilterNotesButton", maker<FilterNotesButton>(), StyleKit::drawFilternotes, false },
    { "FilterLinksButton", maker<FilterLinksButton>(), LinksStyleKit::drawUrlTag, false },
    { "FilterReferenceLinksButton", maker<FilterReferenceLinksButton>(), LinksStyleKit::drawLinkTag, false },
    { "FilterImagesButton", maker<FilterImagesButton>(), LinksStyleKit::drawImgTag, false },
    { "CloseButton", maker<CloseButton>(), CloseBtn::drawCloseButton, false },
    { "GoalCancel", maker<GoalCancel>(), CloseBtn::drawCloseButton, false },
    { "SprintAnnounceButton", maker<SprintAnnounceButton>(), SprintStyleKitCombined::drawSprintAnnounceBtn,
        true },
};

} // namespace

// Each button's picture equals its drawing routine painted directly over its bounds (y-up), in
// the inactive colour when normal and hovered and the active colour when pressed.
TEST(IconButtonsTest, EachPaintsItsRoutineInEachState)
{
    const QColor inactive(0x33, 0x66, 0x99), activeColour(0xcc, 0x44, 0x11);
    const QColor blue = colorFromHex(QStringLiteral("2faad1"), 1);
    for (const IconCase& c : iconCases) {
        QWidget window;
        window.resize(80, 60);
        ActivatableButton* button = c.make(&window);
        // Width and height differ, so a routine given swapped or squared bounds would not match.
        button->setGeometry(10, 10, 40, 30);
        button->setInactiveColor(inactive);
        button->setActiveColor(activeColour);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Waking the views starts the button's pointer tracking; without it the move onto the
        // button would not set the hover flag checked below.
        awakeViewsFromNib(&window);
        // Two moves, because one to where the pointer already is would be dropped. Both points lie
        // outside the button, so the first picture is taken without hover and the later move is a
        // real entry.
        QTest::mouseMove(&window, QPoint(1, 1));
        QTest::mouseMove(&window, QPoint(2, 2));

        // Paints the reference picture for one state. A fixedBlue row ignores `colour`, so its
        // normal, hovered and pressed pictures are all expected to be the same.
        const auto expected = [&](const QColor& colour) {
            return paintOverWhite(
                { 40, 30 }, [&] { c.routine(QRectF(0, 0, 40, 30), c.fixedBlue ? blue : colour); });
        };
        EXPECT_EQ(renderOverWhite(*button), expected(inactive)) << c.name << " normal";
        QTest::mouseMove(&window, QPoint(30, 25));
        ASSERT_TRUE(button->insideTarget()) << c.name;
        EXPECT_EQ(renderOverWhite(*button), expected(inactive)) << c.name << " hover";
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(30, 25));
        EXPECT_EQ(renderOverWhite(*button), expected(activeColour)) << c.name << " pressed";
        // Two empty images would also compare equal, so this makes sure that the routine draws
        // something.
        EXPECT_FALSE(isBlank(renderOverWhite(*button))) << c.name;
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(30, 25));
    }
}

// A partial repaint lays the icon out in the repainted area, not in the bounds.
TEST(IconButtonsTest, PartialRepaintPassesThePartialRectangle)
{
    NavButton button;
    button.resize(40, 40);
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The region is in widget coordinates, with y pointing down: the top left quarter of the
    // button.
    button.render(&image, QPoint(), QRegion(0, 0, 20, 20), QWidget::DrawChildren);

    QImage expected(40, 40, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        // The clip is set before the context flips the y axis, so it uses the same top-down
        // coordinates as the region above.
        painter.setClipRect(0, 0, 20, 20);
        // The flip uses the full height of 40, not the 20 of the repainted part.
        GraphicsContext context(painter, 40);
        GraphicsContext::Scope scope(context);
        // The top 20 rows run from y 20 to 40 once y points up, hence the rectangle's y of 20.
        StyleKit::drawNavigator(QRectF(0, 20, 20, 20), button.color());
    }
    EXPECT_EQ(image, expected);
}

TEST(IconButtonsTest, TooltipsNameTheShortcutOnceDrawn)
{
    StatisticsButton statistics;
    LocationsButton locations;
    for (ActivatableButton* button :
        { static_cast<ActivatableButton*>(&statistics), static_cast<ActivatableButton*>(&locations) }) {
        button->resize(40, 40);
        EXPECT_TRUE(button->toolTip().isEmpty());
        // Painting sets the tooltip, so this text must be gone after the render below.
        button->setToolTip(QStringLiteral("set elsewhere"));
        renderOverWhite(*button);
    }
    EXPECT_EQ(statistics.toolTip(), u"Statistics Ctrl+3");
    EXPECT_EQ(statistics.tooltipValue(), u"Statistics Ctrl+3");
    EXPECT_EQ(locations.toolTip(), u"Assets Ctrl+4");
}

TEST(IconButtonsTest, PushButtonIconsAndTheInvisibleFilter)
{
    TwitterIconButton twitter;
    twitter.setText(QStringLiteral("Tweet"));
    // The caption set above must not show: the expected picture holds the icon alone.
    twitter.resize(30, 20);
    const QColor grey = QColor::fromRgbF(0.5, 0.5, 0.5);
    EXPECT_EQ(renderOverWhite(twitter), paintOverWhite({ 30, 20 }, [&] {
        SprintStyleKitCombined::drawTwitterIcon(QRectF(0, 0, 30, 20), grey);
    }));
    // Being held down changes neither the grey nor the rest of the picture.
    twitter.setDown(true);
    EXPECT_EQ(renderOverWhite(twitter), paintOverWhite({ 30, 20 }, [&] {
        SprintStyleKitCombined::drawTwitterIcon(QRectF(0, 0, 30, 20), grey);
    }));

    // The close glyph at 40% black over the push button's own picture.
    FilledCloseButton close;
    QPushButton plain;
    // Both buttons get the same text and size, so their push button pictures agree and the glyph
    // is the one difference left.
    for (QPushButton* button : { static_cast<QPushButton*>(&close), &plain }) {
        button->setText(QStringLiteral("x"));
        button->resize(24, 24);
    }
    // The plain picture comes first because the glyph is translucent and blends with what lies
    // under it. This context takes no height, so the glyph is drawn top-down, unlike the Twitter
    // icon.
    QImage expected = renderOverWhite(plain);
    {
        QPainter painter(&expected);
        GraphicsContext context(painter);
        GraphicsContext::Scope scope(context);
        CloseBtn::drawCloseButton(QRectF(0, 0, 24, 24), QColor::fromRgbF(0, 0, 0, 0.4));
    }
    EXPECT_EQ(renderOverWhite(close), expected);

    FilterButton filter;
    filter.resize(20, 20);
    // Active is the state in which other buttons change colour; this one must still leave the
    // canvas pure white, which is also the background colour it reports.
    filter.setActive(true);
    EXPECT_TRUE(isBlank(renderOverWhite(filter)));
    EXPECT_EQ(filter.backgroundColor(), QColor(Qt::white));
}
