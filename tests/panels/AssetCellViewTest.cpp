#include "panels/AssetCellView.h"

#include "glyphery/GraphicsContext.h"
#include "glyphery/LinksStyleKit.h"
#include "panels/AssetIconView.h"
#include "panels/AssetNameField.h"
#include "ui/GoalCancel.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace tw;

namespace AssetCellViewTests {

namespace {

// The glyph as its drawing routine paints it into a square of `side` points.
QImage drawnTag(AssetItemType type, const QColor& color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    GraphicsContext context(painter, side);
    GraphicsContext::Scope scope(context);
    const QRectF frame(0, 0, side, side);
    if (type == AssetItemType::file)
        LinksStyleKit::drawIncludeAliasTag(frame, color);
    else
        LinksStyleKit::drawImgTag(frame, color);
    return image;
}

QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

// The icon draws the tag of its item's type, in the active colour when the text uses the item.
TEST(AssetCellViewTest, IconDrawsTheTagOfItsTypeInTheColourOfItsUse)
{
    const QColor active(0x2f, 0xaa, 0xd1);
    const QColor inactive(0x99, 0x99, 0x99);
    const struct {
        AssetItemType type;
        bool used;
        QColor color;
    } cases[] = {
        { AssetItemType::image, true, active },
        { AssetItemType::image, false, inactive },
        { AssetItemType::file, true, active },
        { AssetItemType::file, false, inactive },
    };
    AssetIconView icon;
    icon.resize(20, 20);
    icon.setActiveColor(active);
    icon.setInactiveColor(inactive);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.type == AssetItemType::file ? "file" : "image") << c.used);
        icon.setType(c.type);
        icon.setIsUsed(c.used);
        EXPECT_EQ(icon.drawingColor(), c.color);
        const QImage expected = drawnTag(c.type, c.color, 20);
        EXPECT_EQ(rendered(icon), expected);
        // The other type's glyph differs, so the comparison tells the tags apart.
        EXPECT_NE(expected,
            drawnTag(
                c.type == AssetItemType::file ? AssetItemType::image : AssetItemType::file, c.color, 20));
    }
}

TEST(AssetCellViewTest, NewCellHidesItsCloseButtonAndPaintsItsColours)
{
    AssetCellView cell;
    cell.resize(200, 40);
    EXPECT_FALSE(cell.closeButton()->isEnabled());
    EXPECT_TRUE(cell.closeButton()->isHidden());
    // Any close button given later starts hidden too.
    auto* replacement = new GoalCancel(&cell);
    replacement->show();
    cell.setCloseButton(replacement);
    EXPECT_TRUE(replacement->isHidden());
    EXPECT_FALSE(replacement->isEnabled());

    // The background fills the cell under its subviews; the close button takes the cell's
    // button colour when the cell paints (a theme change reaches it at the next paint).
    cell.setBackgroundColor(QColor(0x30, 0x60, 0x90));
    cell.setButtonColor(QColor(240, 240, 240));
    const QImage image = rendered(cell);
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), QColor(0x30, 0x60, 0x90));
    EXPECT_EQ(replacement->activeColor(), QColor(240, 240, 240));
    EXPECT_EQ(replacement->inactiveColor(), QColor(240, 240, 240));

    // The name field paints no background, also while it has the focus.
    AssetNameField* field = cell.nameField();
    EXPECT_FALSE(field->hasFrame());
    EXPECT_EQ(field->palette().color(QPalette::Base).alpha(), 0);
}

} // namespace AssetCellViewTests
