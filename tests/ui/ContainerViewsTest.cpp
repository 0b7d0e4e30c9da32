/*
 * Renders container and split views over a white canvas and reads single pixels to see what each
 * one paints. White therefore means that nothing was drawn there, and a translucent colour shows
 * as a blend with white. The toolbar press test instead sends clicks and counts those that reach
 * the parent window.
 */
#include "ControlTestSupport.h"
#include "ui/BorderedView.h"
#include "ui/ContainerView.h"
#include "ui/DividerColorSplitView.h"
#include "ui/DividerlessSplitView.h"
#include "ui/PopUpContainerView.h"
#include "ui/ToolbarView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

using namespace tw;
using ControlTest::renderOverWhite;

namespace {

QColor centre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(ContainerViewTest, PaintsItsColourOnlyWhileItHasOne)
{
    ContainerView view;
    view.resize(40, 20);
    EXPECT_EQ(centre(renderOverWhite(view)), QColor(Qt::white));
    view.setBackgroundColor(QColor(0x20, 0x40, 0x60));
    EXPECT_EQ(centre(renderOverWhite(view)), QColor(0x20, 0x40, 0x60));
    view.setBackgroundColor(std::nullopt);
    EXPECT_EQ(centre(renderOverWhite(view)), QColor(Qt::white));

    // A popup's container draws nothing even with a colour.
    PopUpContainerView holder;
    holder.resize(40, 20);
    holder.setBackgroundColor(QColor(Qt::black));
    EXPECT_EQ(centre(renderOverWhite(holder)), QColor(Qt::white));
}

TEST(ContainerViewTest, AToolbarThatDrawsItsBackgroundLaysATranslucentColourOnTwice)
{
    ToolbarView toolbar;
    toolbar.resize(40, 20);
    toolbar.setBackgroundColor(QColor(0, 0, 0, 128));
    toolbar.setBorderColor(QColor(Qt::red)); // kept, never drawn
    // One layer of black at alpha 128 leaves 255 x 127 / 255 = 127 of the white.
    const QColor once = centre(renderOverWhite(toolbar));
    EXPECT_NEAR(once.red(), 127, 2);
    toolbar.setDrawsBackground(true);
    // The second layer takes the same share again: 127 x 127 / 255 is about 63. The tolerance of 2
    // allows for rounding in the blend.
    const QColor twice = centre(renderOverWhite(toolbar));
    EXPECT_NEAR(twice.red(), 63, 2);
    EXPECT_EQ(twice.red(), twice.green());
}

TEST(ContainerViewTest, AToolbarSwallowsPressesOnItsEmptyParts)
{
    // Qt hands a mouse press that a widget ignores on to its parent, so this counter rises if the
    // toolbar lets one through.
    struct PressCounter : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } window;
    window.resize(200, 100);
    auto* toolbar = new ToolbarView(&window);
    toolbar->setGeometry(0, 0, 200, 30);
    window.show();
    QTest::mouseClick(toolbar, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(window.presses, 0);
    // A press below the 30-pixel toolbar does count, which shows that the zero above comes from
    // the toolbar and not from a counter that never runs.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 60));
    EXPECT_EQ(window.presses, 1);
}

TEST(ContainerViewTest, ABorderedViewDrawsAHalfWhiteRoundedBorderOverItsBackground)
{
    BorderedView view;
    EXPECT_EQ(view.borderWidth(), 1.0);
    EXPECT_EQ(view.cornerRadius(), 5.0);
    EXPECT_EQ(view.borderColor(), QColor(255, 255, 255, 128));
    view.resize(60, 30);
    view.setBackgroundColor(QColor(Qt::black));
    const QImage image = renderOverWhite(view);
    EXPECT_EQ(centre(image), QColor(Qt::black));
    // Mid-edge: half white over black.
    EXPECT_NEAR(image.pixelColor(30, 0).red(), 128, 3);
    // The background's corner is not cut; the border's rounding leaves it black.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
}

TEST(SplitViewsTest, DividerColourAndThickness)
{
    DividerColorSplitView split;
    EXPECT_EQ(split.color(), QColor(Qt::red));
    split.addWidget(new QWidget);
    split.addWidget(new QWidget);
    split.resize(101, 40);
    split.setSizes({ 50, 50 });
    split.setColor(QColor(Qt::blue));
    EXPECT_EQ(split.dividerColor(), QColor(Qt::blue));
    const QImage image = renderOverWhite(split);
    // Handle 1 lies between the two widgets; QSplitter keeps handle 0 hidden. Its position is read
    // from the layout, so the check doesn't depend on how the sizes were shared out.
    const int dividerX = split.handle(1)->geometry().center().x();
    EXPECT_EQ(image.pixelColor(dividerX, 20), QColor(Qt::blue));

    DividerlessSplitView plain;
    EXPECT_EQ(plain.dividerThickness(), 0.0);
    EXPECT_EQ(plain.handleWidth(), 0);
    EXPECT_EQ(plain.dividerColor().alpha(), 0);
}
