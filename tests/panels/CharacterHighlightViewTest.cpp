/*
 * Renders the highlight circle and the column's header image into transparent images and probes
 * single pixels, then checks the two name fields of the rename sheet. The circle tests go through
 * a real widget render, so they cover the precedence between the clear and filled states as
 * painted, not just the stored flags. The rename sheet needs its name set before its view is first
 * asked for, because the test reads the field straight after loading.
 */
#include "panels/CharacterHighlightView.h"

#include "panels/CharacterRenameViewController.h"
#include "panels/HighlightColumn.h"
#include "panels/HighlightImage.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace CharacterHighlightViewTests {

// DrawChildren is passed alone, without DrawWindowBackground, so the widget's background is not
// painted over the transparent fill. That is what lets a caller read alpha 0 as "nothing was drawn
// here".
QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(CharacterHighlightView, DrawsAFilledAnEmptyOrASlashedCircle)
{
    struct Case {
        const char* what;
        bool shouldClear;
        bool filled;
        // The ink at the centre (a pixel the slash crosses too) and inside the rim off the slash;
        // an invalid colour means no ink.
        QColor centre;
        QColor inside;
    };
    const QColor stroke(0xb5, 0xb5, 0xb5);
    const QList<Case> cases = {
        { "filled", false, true, Qt::red, Qt::red },
        { "empty", false, false, QColor(), QColor() },
        { "clear wins over filled", true, true, stroke, QColor() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterHighlightView circle;
        circle.resize(40, 40);
        circle.setFillColor(Qt::red);
        circle.setShouldClear(c.shouldClear);
        circle.setFilled(c.filled);
        EXPECT_EQ(circle.strokeColor(), stroke);
        const QImage image = rendered(circle);
        // In a 40 by 40 widget (19,20) lies next to the centre and (20,8) twelve pixels above it.
        // The slashed circle must show the stroke colour at the first point and nothing at the
        // second, which proves that the red fill was left out.
        for (const auto& [point, ink] :
            { std::pair { QPoint(19, 20), c.centre }, std::pair { QPoint(20, 8), c.inside } }) {
            const QColor seen = image.pixelColor(point);
            if (!ink.isValid()) {
                EXPECT_EQ(seen.alpha(), 0) << point.x() << "," << point.y();
                // An invalid QColor still has an rgb value, so the colour comparison below must be
                // skipped for it.
                continue;
            }
            EXPECT_GT(seen.alpha(), 0) << point.x() << "," << point.y();
            EXPECT_EQ(seen.rgb(), ink.rgb()) << point.x() << "," << point.y();
        }
    }
}

TEST(CharacterHighlightView, TheHeaderImageIsAGreyCircleFourteenPointsIn)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        const QRectF destination = HighlightColumn::imageDestination(QRect(0, 0, 40, 20));
        // The 12 by 12 box is centred vertically, (20 - 12) / 2 = 4, and starts at the left edge.
        // The drawing sits 14 further right: the box's centre is x 6, so the circle's centre lands
        // on x 20, where the probe below finds grey.
        EXPECT_EQ(destination, QRectF(0, 4, 12, 12));
        HighlightImage::draw(painter, destination);
    }
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(6, 10).alpha(), 0) << "nothing at the destination's own x";
}

TEST(CharacterRenameViewController, ShowsTheOriginalNameOnLoad)
{
    CharacterRenameViewController sheet;
    sheet.setOriginalName(u"ANNA"_s);
    sheet.view();
    EXPECT_EQ(sheet.originalNameField()->text(), u"ANNA");
    EXPECT_TRUE(sheet.newNameField()->text().isEmpty());
    CharacterRenameViewController unnamed;
    unnamed.view();
    EXPECT_TRUE(unnamed.originalNameField()->text().isEmpty());
}

} // namespace CharacterHighlightViewTests
