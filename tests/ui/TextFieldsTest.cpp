/*
 * Covers the text widgets: how the text view shares Tab, Return and Shift-Tab with its delegate,
 * when the search field rebuilds its styled placeholder, and which colours the header label and
 * the light field show. Keys are sent as events, and painted results are read back from pixels.
 * The order of calls matters for the placeholder: a new text is styled only at the next colour
 * call.
 */
#include "ControlTestSupport.h"

#include "platform/widgets/AwakeFromNib.h"
#include "ui/AquaTextField.h"
#include "ui/CustomHeaderLabel.h"
#include "ui/CustomSearchField.h"
#include "ui/FieldTextView.h"
#include "ui/FieldTextViewDelegate.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>

#include <memory>

using namespace tw;
using namespace ControlTest;

namespace {

// Counts the requests and moves no focus itself, so a test can tell what the view does on its own
// from what it leaves to the delegate.
class Form : public QObject, public FieldTextViewDelegate {
public:
    int moves = 0;
    void moveToNextField() override { ++moves; }
};

// Sends a press without a release, with exactly the text given: a tab while Control is held, or no
// text at all. sendEvent returns after delivery, so the effect can be checked on the next line.
void sendKey(QWidget& widget, int key, const QString& text, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &press);
}

} // namespace

TEST(FieldTextViewTest, TabAsksTheDelegateAndInsertsNothing)
{
    QWidget window;
    auto* field = new FieldTextView(&window);
    auto* other = new FieldTextView(&window);
    EXPECT_EQ(field->keyName(), u"unknown");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    auto form = std::make_unique<Form>();
    field->setFieldTextViewDelegate(form.get());

    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(form->moves, 1);
    EXPECT_EQ(field->toPlainText(), u"ab");
    EXPECT_TRUE(field->hasFocus()) << "the delegate moves the focus, not the view";
    // Modifiers are not looked at.
    sendKey(*field, Qt::Key_Tab, QStringLiteral("\t"), Qt::ControlModifier);
    EXPECT_EQ(form->moves, 2);

    // Return and keys without text are the text view's; Shift-Tab never reaches the delegate.
    QTest::keyClick(field, Qt::Key_Return);
    sendKey(*field, Qt::Key_Dead_Acute, QString());
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form->moves, 2);
    EXPECT_EQ(field->toPlainText(), u"ab\n");
    EXPECT_TRUE(other->hasFocus()) << "Shift-Tab moves the focus back, as in any text view";
    // Shift-Tab has left the focus on the other view; it has to come back here before the last Tab
    // can be shown to keep it.
    field->setFocus();

    // A delegate that is gone: Tab still inserts nothing and keeps the focus.
    form.reset();
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->toPlainText(), u"ab\n");
    EXPECT_TRUE(field->hasFocus());
}

TEST(CustomSearchFieldTest, PlaceholderTakesTheColourAtAlphaPointThree)
{
    CustomSearchField field;
    field.resize(160, 24);
    field.setPlaceholderTextColor(Qt::red);
    EXPECT_TRUE(field.placeholderAttributedString().text.isEmpty()) << "no placeholder: nothing styled";

    field.setPlaceholderString(QStringLiteral("Search"));
    field.setPlaceholderTextColor(QColor(0, 0, 255, 40)); // the alpha is replaced, not multiplied
    const CustomSearchField::StyledPlaceholder& styled = field.placeholderAttributedString();
    EXPECT_EQ(styled.text, u"Search");
    EXPECT_EQ(styled.color.rgb(), QColor(Qt::blue).rgb());
    // QColor stores alpha as an integer, so 0.3 does not come back exactly; a colour built from
    // the same value is rounded the same way.
    EXPECT_DOUBLE_EQ(styled.color.alphaF(), QColor::fromRgbF(0, 0, 1, 0.3).alphaF());
    EXPECT_EQ(styled.font.weight(), QFont::Light);
    EXPECT_EQ(styled.font.pixelSize(), 13);

    // The placeholder shows in that colour over the white background the wake gives.
    awakeViewsFromNib(&field);
    EXPECT_EQ(field.palette().color(QPalette::Base), QColor(Qt::white));
    const QImage image = renderOverWhite(field);
    bool blueish = false;
    for (int y = 0; y < image.height() && !blueish; ++y)
        for (int x = 0; x < image.width() / 2 && !blueish; ++x) {
            // Blue at alpha 0.3 over white keeps blue at 255 and takes red and green down to about
            // 255 * 0.7 = 178. The bounds shut out both the white background and solid blue, whose
            // red is 0. One matching pixel is enough, as the edges of glyphs blend further towards
            // white.
            const QColor c = image.pixelColor(x, y);
            blueish = c.blue() > 230 && c.red() < 215 && c.red() >= 150 && c.green() < 215;
        }
    EXPECT_TRUE(blueish) << "placeholder pixels are blue at about 0.3 over white";

    // A new text alone keeps the old styling until the colour is set again.
    field.setPlaceholderString(QStringLiteral("Find"));
    EXPECT_EQ(field.placeholderAttributedString().text, u"Search");
    field.setPlaceholderTextColor(Qt::green);
    EXPECT_EQ(field.placeholderAttributedString().text, u"Find");
}

TEST(TextFieldsTest, HeaderLineAndLightField)
{
    CustomHeaderLabel label;
    label.resize(50, 20);
    const QImage image = renderOverWhite(label);
    EXPECT_EQ(image.pixelColor(25, 19), QColor(128, 128, 128)) << "a grey line along the bottom";
    // Row 19 is the last of 20, so white at row 17 holds the line to two rows at most.
    EXPECT_EQ(image.pixelColor(25, 17), QColor(Qt::white));
    label.setBorderColor(Qt::red);
    EXPECT_EQ(renderOverWhite(label).pixelColor(25, 19), QColor(Qt::red));

    QWidget dark;
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, Qt::white);
    dark.setPalette(palette);
    // A child inherits the palette roles it has not set itself, so a field without colours of its
    // own would come out white on black here.
    auto* field = new AquaTextField(&dark);
    awakeViewsFromNib(&dark);
    dark.setPalette(palette);
    EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_FALSE(field->allowsVibrancy());
}
