/*
 * Checks where a popover goes and what it announces when it closes. The geometry is tested first
 * as plain rectangle arithmetic: placementArea picks the bounds, and placement puts the popover
 * beside its anchor within them. Later tests show real popovers in a host window, to check that
 * the menu bar stays clear and that every way of closing used here announces itself through the
 * signals and the notification center.
 */
#include "platform/widgets/Popover.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/ViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

using namespace tw;

TEST(PopoverTest, PlacementHangsOnThePreferredEdgeOrTheOtherWhenThereIsNoRoom)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(200, 100);
    struct Case {
        const char* what;
        QRect anchor;
        Popover::Edge edge;
        QPoint origin;
    };
    // A gap of 2 pixels separates popover and anchor. Below, x is 400 + (100 - 200) / 2 = 350 and
    // y is 300 + 20 + 2 = 322; above, y is 300 - 2 - 100 = 198. With the anchor at 750 the popover
    // would end at 872, past 800, so it flips to 750 - 2 - 100 = 648. In the last case centring
    // gives x = 20 - 100 = -80, which is moved to 0.
    const Case cases[] = {
        { "below, centred", QRect(400, 300, 100, 20), Popover::Edge::MaxY, QPoint(350, 322) },
        { "above, centred", QRect(400, 300, 100, 20), Popover::Edge::MinY, QPoint(350, 198) },
        { "right", QRect(400, 300, 100, 20), Popover::Edge::MaxX, QPoint(502, 260) },
        { "left", QRect(400, 300, 100, 20), Popover::Edge::MinX, QPoint(198, 260) },
        { "no room below: above", QRect(400, 750, 100, 20), Popover::Edge::MaxY, QPoint(350, 648) },
        { "no room above: below", QRect(400, 10, 100, 20), Popover::Edge::MinY, QPoint(350, 32) },
        { "no room left: right", QRect(50, 300, 20, 20), Popover::Edge::MinX, QPoint(72, 260) },
        { "kept inside the screen along the edge", QRect(0, 300, 40, 20), Popover::Edge::MaxY,
            QPoint(0, 322) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Popover::placement(c.anchor, size, c.edge, screen), c.origin) << c.what;
}

// A fault went: a popover near a window's edge hung out of the window.
TEST(PopoverTest, APopoverStaysInsideItsWindowAlongEachAxisWhereItFits)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect window(100, 50, 700, 500);
    struct Case {
        const char* what;
        QSize size;
        QRect area;
    };
    // Each axis is decided by itself: a width of 900 exceeds the window's 700, so x takes the
    // screen's range, while a height of 200 fits and y keeps the window's 50 and 500.
    const Case cases[] = {
        { "fits both ways", QSize(300, 200), window },
        { "too wide for the window", QSize(900, 200), QRect(0, 50, 1920, 500) },
        { "too tall for the window", QSize(300, 600), QRect(100, 0, 700, 1080) },
        { "too large both ways", QSize(900, 600), screen },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Popover::placementArea(window, screen, c.size), c.area) << c.what;
    EXPECT_EQ(Popover::placementArea(QRect(), screen, QSize(10, 10)), screen) << "no window";
    // Next to the format button at the window's right edge, the popover moves left into it.
    const QRect area = Popover::placementArea(window, screen, QSize(400, 300));
    // Centred on the anchor, x would be 780 - 200 = 580 and the right side 980; the window ends at
    // 800, so x becomes 400. Below the anchor y is 60 + 30 + 2 = 92, which fits already.
    const QPoint origin
        = Popover::placement(QRect(760, 60, 40, 30), QSize(400, 300), Popover::Edge::MaxY, area);
    EXPECT_TRUE(window.contains(QRect(origin, QSize(400, 300))));
}

// A fault went: the bin's card editor, shown beside a card near the top, covered the menu bar.
TEST(PopoverTest, APopoverShownInAWindowLeavesItsMenuBarClear)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* menus = new QMenuBar;
    menus->addMenu(QStringLiteral("File"));
    layout->setMenuBar(menus);
    auto* anchor = new QWidget;
    anchor->setFixedHeight(20);
    layout->addWidget(anchor);
    layout->addStretch(1);
    host.resize(600, 500);
    host.show();
    // Lets the layout place the menu bar and the anchor before their positions are used.
    QApplication::processEvents();

    auto* popover = new Popover(&host);
    popover->setContentViewController(new ViewController);
    popover->setContentSize(QSize(200, 300));
    // To the right of the anchor, centred on it: it would reach above the window's content.
    popover->show(QRect(0, 0, 40, 20), anchor, Popover::Edge::MaxX);
    // With a height of 300 centred on an anchor 20 high, the top would lie 140 pixels above the
    // anchor's top, so it has to be moved down to clear the menu bar.
    const int menusBottom = menus->mapToGlobal(QPoint(0, menus->height())).y();
    EXPECT_GE(popover->geometry().top(), menusBottom);
    EXPECT_LE(popover->geometry().bottom(), host.geometry().bottom());
    popover->performClose();
}

TEST(PopoverTest, ClosingAnnouncesItselfOncePerShowing)
{
    QWidget host;
    host.resize(300, 200);
    host.show();

    QStringList heard;
    auto* popover = new Popover(&host);
    popover->setContentViewController(new ViewController);
    popover->setContentSize(QSize(120, 80));
    QObject::connect(popover, &Popover::willClose, [&heard] { heard.append(QStringLiteral("willClose")); });
    QObject::connect(popover, &Popover::didClose, [&heard] { heard.append(QStringLiteral("didClose")); });
    QObject context;
    NotificationCenter::defaultCenter().addObserver(Popover::didCloseNotification(), popover, &context,
        [&heard](const Notification&) { heard.append(QStringLiteral("notification")); });

    popover->show(QRect(10, 10, 40, 20), &host, Popover::Edge::MaxY);
    EXPECT_TRUE(popover->isShown());
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->size(), QSize(120, 80));
    EXPECT_TRUE(popover->contentViewController()->isViewAppeared());

    popover->performClose();
    // The second close finds the popover already closed and must add nothing to the list.
    popover->performClose();
    EXPECT_EQ(heard,
        (QStringList {
            QStringLiteral("willClose"), QStringLiteral("didClose"), QStringLiteral("notification") }));
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(popover->contentViewController()->isViewAppeared());

    // Shown again, it closes again; a plain hide counts as a close too.
    heard.clear();
    popover->show(QRect(10, 10, 40, 20), &host, Popover::Edge::MaxY);
    popover->hide();
    // willClose, didClose and the notification, once more each.
    EXPECT_EQ(heard.size(), 3);
}
