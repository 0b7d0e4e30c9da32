#include "ui/PassthroughView.h"
#include "ui/model/PassthroughHitTest.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QStringList>

using namespace tw;

TEST(PassthroughHitTestTest, TheFirstVisibleSubviewThatAnswersTakesTheClick)
{
    QStringList asked;
    const auto subview = [&asked](const char* name, bool hidden, QRectF frame) {
        return PassthroughHitTest::Subview { hidden, [&asked, name, frame](const QPointF& point) {
                                                asked.append(QString::fromUtf8(name));
                                                return frame.contains(point);
                                            } };
    };
    // Back to front: a hidden text field, a button, a label partly under... and over the button.
    const QList<PassthroughHitTest::Subview> subviews {
        subview("field", true, QRectF(0, 0, 100, 20)),
        subview("button", false, QRectF(10, 40, 80, 30)),
        subview("label", false, QRectF(50, 60, 100, 30)),
    };
    struct Case {
        QPointF point;
        int expected;
        QStringList asked;
    };
    const Case cases[] = {
        { { 20, 50 }, 1, { "button" } }, // on the button
        { { 5, 10 }, -1, { "button", "label" } }, // on the hidden field: hidden ones are never asked
        { { 70, 65 }, 1, { "button" } }, // where the label overlaps the button, the earlier one wins
        { { 120, 80 }, 2, { "button", "label" } }, // on the label alone
        { { 300, 300 }, -1, { "button", "label" } }, // empty area: nobody, not the overlay
    };
    for (const Case& c : cases) {
        asked.clear();
        EXPECT_EQ(PassthroughHitTest::pick(subviews, c.point), c.expected)
            << c.point.x() << "," << c.point.y();
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(PassthroughViewTest, ClicksReachVisibleChildrenOrWhatLiesBehind)
{
    QWidget panel;
    panel.resize(300, 200);
    auto* behind = new QWidget(&panel);
    behind->setGeometry(0, 0, 300, 200);
    auto* overlay = new PassthroughView(&panel);
    overlay->setGeometry(0, 0, 300, 200);
    auto* field = new QLabel(QStringLiteral("Nothing here yet."), overlay);
    field->setGeometry(10, 10, 200, 20);
    field->hide();
    auto* button = new QPushButton(QStringLiteral("Convert"), overlay);
    button->setGeometry(10, 50, 100, 30);
    auto* over = new QLabel(QStringLiteral("over"), overlay);
    over->setGeometry(60, 60, 100, 30);
    panel.show();

    EXPECT_EQ(overlay->hitTest(QPoint(20, 60)), button);
    EXPECT_EQ(overlay->hitTest(QPoint(100, 70)), button); // the later label is drawn over it there
    EXPECT_EQ(overlay->hitTest(QPoint(140, 85)), over);
    EXPECT_EQ(overlay->hitTest(QPoint(20, 15)), nullptr); // the hidden field
    EXPECT_EQ(overlay->hitTest(QPoint(250, 150)), nullptr);

    // Qt's delivery follows: the empty parts and the hidden field belong to the widget behind.
    EXPECT_EQ(panel.childAt(QPoint(250, 150)), behind);
    EXPECT_EQ(panel.childAt(QPoint(20, 15)), behind);
    EXPECT_EQ(panel.childAt(QPoint(20, 60)), button);

    // Showing the field makes it take clicks; hiding every child lets all clicks through.
    field->show();
    EXPECT_EQ(overlay->hitTest(QPoint(20, 15)), field);
    EXPECT_EQ(panel.childAt(QPoint(20, 15)), field);
    field->hide();
    button->hide();
    over->hide();
    EXPECT_EQ(panel.childAt(QPoint(20, 60)), behind);
    EXPECT_EQ(panel.childAt(QPoint(250, 150)), behind);
}
