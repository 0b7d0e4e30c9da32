// Mouse events go through the window, as the window system delivers them: to the widget under
// the pointer or the one holding the grab, with entries and exits.
#define QTEST_QPA_MOUSE_HANDLING

#include "ControlTestSupport.h"

#include "glyphery/StyleKit.h"
#include "platform/widgets/AwakeFromNib.h"
#include "ui/PopUpButton.h"
#include "ui/PopUpButtonCell.h"
#include "ui/TemplateButton.h"
#include "ui/TextButton.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPainterPath>
#include <QTest>

using namespace tw;
using namespace ControlTest;

TEST(TextButtonTest, TitleStyling)
{
    TextButton button;
    button.setText(QStringLiteral("Classic"));
    awakeViewsFromNib(&button);
    TextButton::StyledTitle title = button.attributedTitle();
    EXPECT_EQ(title.text, u"Classic");
    EXPECT_EQ(title.color, QColor::fromRgbF(0, 1, 0));
    EXPECT_EQ(title.font.pixelSize(), 13);
    EXPECT_EQ(title.font.weight(), QFont::Light);
    EXPECT_EQ(title.alignment, Qt::AlignHCenter);

    // Size and weight alone wait for the next rebuild.
    button.setUseBold(true);
    button.setFontSize(20);
    EXPECT_EQ(button.attributedTitle().font.weight(), QFont::Light);
    button.setTitle(QStringLiteral("Manuscript"));
    EXPECT_EQ(button.attributedTitle().text, u"Manuscript");
    EXPECT_EQ(button.attributedTitle().font.weight(), QFont::Bold);
    EXPECT_EQ(button.attributedTitle().font.pixelSize(), 20);
    button.setTextColor(Qt::blue);
    EXPECT_EQ(button.attributedTitle().color, QColor(Qt::blue));
    button.setTitle(QString());
    EXPECT_TRUE(button.attributedTitle().text.isEmpty());

    // The template button's own rebuild runs on every road.
    TemplateButton templateButton;
    templateButton.setFontSize(20);
    templateButton.setUseBold(true);
    for (const auto& road : { std::function<void()>([&] { awakeViewsFromNib(&templateButton); }),
             std::function<void()>([&] { templateButton.setTitle(QStringLiteral("Screenplay")); }),
             std::function<void()>([&] { templateButton.setTextColor(Qt::red); }) }) {
        road();
        EXPECT_EQ(templateButton.attributedTitle().alignment, Qt::AlignRight);
        EXPECT_EQ(templateButton.attributedTitle().font.weight(), QFont::Light);
        EXPECT_EQ(templateButton.attributedTitle().font.pixelSize(), 13);
    }
}

// The cell draws the arrows at their place within the outline, then the outline, over what lies
// behind.
TEST(PopUpButtonTest, CellDrawsArrowsAndOutline)
{
    const QColor lightGrey = QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
    PopUpButtonCell cell;
    EXPECT_EQ(cell.arrowColor(), lightGrey);
    QImage drawn(120, 25, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        cell.drawBorderAndBackground(painter, QRectF(30, 40, 120, 25));
    }
    const QImage expected = paintOverWhite(
        { 120, 25 },
        [&] {
            StyleKit::drawDropDownArrows(QRectF(102, 7, 9, 12), lightGrey);
            QPainterPath outline;
            outline.addRoundedRect(QRectF(0.5, 0.5, 119, 24), 5, 5);
            GraphicsContext::current()->setStrokeColor(lightGrey);
            GraphicsContext::current()->stroke(outline);
        },
        1, true);
    EXPECT_EQ(drawn, expected);
    // The arrows lie inside the outline, clear of its right edge.
    bool arrowInk = false;
    for (int y = 7; y < 19; ++y)
        for (int x = 102; x < 111; ++x)
            arrowInk = arrowInk || drawn.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(arrowInk);
    for (int y = 6; y < 19; ++y)
        for (int x = 112; x < 118; ++x)
            EXPECT_EQ(drawn.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST(PopUpButtonTest, ClickEndsEditingElsewhereOnlyWhenItAcceptsFocus)
{
    for (bool accepts : { true, false }) {
        QWidget window;
        window.resize(200, 80);
        auto* field = new QLineEdit(&window);
        field->setGeometry(10, 10, 80, 24);
        auto* popUp = new PopUpButton(&window);
        popUp->addItems({ QStringLiteral("words"), QStringLiteral("pages") });
        popUp->setGeometry(100, 10, 90, 24);
        popUp->setAcceptsFocus(accepts);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        QTest::mouseClick(popUp, Qt::LeftButton, {}, QPoint(45, 12));
        // The open menu holds the keyboard; the window's own focus widget tells who lost it.
        EXPECT_EQ(window.focusWidget() == field, !accepts) << accepts;
        popUp->hidePopup();
    }
}
