/*
 * Draws one line of three differently coloured words in a real text view, grabs the viewport as an
 * image and judges the colours by its pixels. Small predicates name a colour by the distance
 * between its channels, and a scan asks whether any pixel of a word's rectangle passes one. The
 * test looks at the same rectangles twice, first with the whole line selected and then with the
 * selection emptied, so the second look shows that the colour missing from the first was only
 * covered up, not removed from the text.
 */
#include "text/TWTextView.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/AttributedString.h"
#include "text/InsertionPoint.h"
#include "text/model/LineGeometry.h"
#include "text/model/TextEngine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

#include <functional>

using namespace tw;

namespace SelectedTextColoursTests {

// Whether any pixel of `area` in `image` passes `test`.
bool anyPixel(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test)
{
    // Clipping keeps pixelColor from being asked for points outside the image. If nothing is left,
    // the rectangle is empty, the loops don't run and the answer is false. QRect's right and
    // bottom are inclusive, hence the <= below.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (test(image.pixelColor(x, y)))
                return true;
        }
    }
    return false;
}

// The dark red used here, 139/0/0, leads by 139 on both channels. The selection colour,
// 207/228/247, gives -40 for red less blue and fails, as do greys, whose channels are equal.
bool reddish(const QColor& colour)
{
    return colour.red() - colour.blue() > 60 && colour.red() - colour.green() > 60;
}

// The pale yellow 240/230/140 leads blue by 100 and 90. Dark red fails on the second half, since
// its green and blue are both 0.
bool yellowish(const QColor& colour)
{
    return colour.red() - colour.blue() > 40 && colour.green() - colour.blue() > 40;
}

// Solid dark red has a lightness of about 69, so the limit of 60 lets the black text through but
// not that red.
bool dark(const QColor& colour)
{
    return colour.lightness() < 60;
}

// A whole selected line of three words: a dark red one, which reads on the pale selection and
// keeps its colour; a pale yellow one, which does not and is drawn in the selection's text
// colour; a plain one, in that colour too. The selection's colour fills behind all three.
TEST(SelectedTextColours, ColoursThatReadOnTheSelectionStayTheRestTakeItsTextColour)
{
    InsertionPoint::setFadeDuration(0);
    const std::unique_ptr<Document> document = Document::make();
    document->textStorage()->setString(QStringLiteral("REDWORD YELLOWWORD PLAINWORD"));
    TextEngine engine(document->textStorage(), document->undoManager());
    TWTextView view;
    view.resize(900, 200);
    view.setEngine(&engine);
    view.setEditorFont(FontSpec(QStringLiteral("Courier Prime"), 24));
    const QColor selection(0xcf, 0xe4, 0xf7);
    QPalette palette = view.palette();
    // Both groups get the same colours, so the result doesn't depend on whether the window is the
    // active one.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Highlight, selection);
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    view.setPalette(palette);
    // Ranges are a start and a length: the words begin at 0, 8 and 19 and are 7, 10 and 9 long, 28
    // characters with the two spaces.
    engine.addAttribute(
        AttributedString::Attributes::ForegroundColorKey, QColor(0x8b, 0x00, 0x00), Range(0, 7));
    engine.addAttribute(
        AttributedString::Attributes::ForegroundColorKey, QColor(0xf0, 0xe6, 0x8c), Range(8, 10));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setFocus();
    engine.setSelectedRange(Range(0, 28));
    QApplication::processEvents();

    const LineGeometry lines = view.lineGeometry();
    // The line rectangles don't include the container's side inset, so it is added to reach
    // viewport coordinates, which the grabbed image shares at a device pixel ratio of 1.
    const QPointF inset(view.textContainerInset().width(), 0);
    const QRect red = lines.boundingRect(Range(0, 7)).translated(inset).toRect();
    const QRect yellow = lines.boundingRect(Range(8, 10)).translated(inset).toRect();
    const QRect plain = lines.boundingRect(Range(19, 9)).translated(inset).toRect();
    const QImage image = view.viewport()->grab().toImage();

    EXPECT_TRUE(anyPixel(image, red, reddish)) << "the readable colour was lost";
    EXPECT_FALSE(anyPixel(image, yellow, yellowish)) << "the unreadable colour stayed";
    EXPECT_TRUE(anyPixel(image, yellow, dark));
    EXPECT_TRUE(anyPixel(image, plain, dark));
    for (const QRect& word : { red, yellow, plain }) {
        // One pixel in from the corner lies beside the glyph, where the fill must show exactly,
        // not blended with text.
        EXPECT_EQ(image.pixelColor(word.left() + 1, word.top() + 1), selection);
    }

    // Unselected, each word shows its own colour.
    engine.setSelectedRange(Range(28, 0));
    QApplication::processEvents();
    const QImage unselected = view.viewport()->grab().toImage();
    EXPECT_TRUE(anyPixel(unselected, yellow, yellowish));
    EXPECT_TRUE(anyPixel(unselected, red, reddish));
}

} // namespace SelectedTextColoursTests
