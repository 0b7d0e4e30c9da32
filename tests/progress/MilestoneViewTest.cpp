#include "progress/MilestoneView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

using namespace tw;

namespace {

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// The view drawn into a white image, whole or only the part inside `region`.
QImage drawn(MilestoneView& view, const QRegion& region = {})
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QRegion part = region.isEmpty() ? QRegion(view.rect()) : region;
    // The part lands where it lies in the view.
    view.render(&image, part.boundingRect().topLeft(), part, QWidget::RenderFlags());
    return image;
}

} // namespace

// The ring sits in the top-left 27 × 27 points of the view in the platform red, its hole left
// as it was, with the label over it; a repaint of part of the view draws the ring in the same
// place (the frame is the view, never the repainted rectangle).
TEST(MilestoneViewTest, TheRingIsPinnedToTheViewAndTheLabelIsDrawnOverIt)
{
    MilestoneView view;
    view.resize(40, 40);
    const QImage plain = drawn(view);
    // The band's right-hand point, its left-hand point, and the hole above the label.
    EXPECT_TRUE(isRed(plain.pixel(26, 13)));
    EXPECT_TRUE(isRed(plain.pixel(0, 13)));
    EXPECT_EQ(plain.pixel(13, 5), qRgb(255, 255, 255));
    // Nothing outside the ring's square.
    EXPECT_EQ(plain.pixel(33, 33), qRgb(255, 255, 255));

    view.setText(QStringLiteral("1K"));
    const QImage labelled = drawn(view);
    int changed = 0;
    for (int y = 8; y < 19; ++y) {
        for (int x = 6; x < 21; ++x)
            changed += labelled.pixel(x, y) != plain.pixel(x, y);
    }
    EXPECT_GT(changed, 10);

    const QImage part = drawn(view, QRegion(20, 0, 20, 40));
    EXPECT_TRUE(isRed(part.pixel(26, 13)));
    EXPECT_EQ(part.pixel(33, 33), qRgb(255, 255, 255));
    EXPECT_EQ(part.pixel(2, 13), qRgb(255, 255, 255)); // outside the repainted part

    view.setColor(QColor(0, 0, 255));
    EXPECT_EQ(qBlue(drawn(view).pixel(26, 13)), 255);
}
