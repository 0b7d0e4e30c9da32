#include "text/model/ParagraphLayout.h"
#include "documents/TextStorage.h"
#include "text/model/EditorFormats.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextLayout>

using namespace tw;

// An editor paragraph runs the way its first strong character does once it holds a right-to-left
// character: an all-Hebrew or all-Arabic line ends at its left, where its full stop stands, and a
// line that starts in Latin keeps its stop at the right. Every line still starts at the column's
// left edge, as its style aligns it.
TEST(ParagraphLayoutTest, AParagraphRunsTheWayItsFirstStrongCharacterDoes)
{
    constexpr qreal Left = 20;
    constexpr qreal Width = 400;
    const struct {
        QString text;
        Qt::LayoutDirection direction;
    } cases[] = {
        { QStringLiteral("שלום עולם."), Qt::RightToLeft },
        { QStringLiteral("مرحبا بالعالم."), Qt::RightToLeft },
        { QStringLiteral("123 שלום."), Qt::RightToLeft }, // digits are not strong
        { QStringLiteral("Hello שלום."), Qt::LeftToRight },
        { QStringLiteral("Hello world."), Qt::LeftToRight },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ParagraphLayout::direction(c.text), c.direction);
        TextStorage document;
        document.setDefaultFont(EditorFormats::screenFont(FontSpec(QStringLiteral("Courier"), 12)));
        document.setString(c.text);
        const QTextBlock block = document.firstBlock();
        QTextLayout& layout = *block.layout();
        ParagraphLayout::layout(
            layout, block.blockFormat(), Left, Width, 0, 0, ParagraphLayout::direction(block.text()));
        ASSERT_EQ(layout.lineCount(), 1);
        const QTextLine line = layout.lineAt(0);
        const int end = int(c.text.size());
        // The stop's two edges; the one that is the line's far end says where it stands.
        const qreal before = line.cursorToX(end - 1);
        const qreal after = line.cursorToX(end);
        const qreal width = line.naturalTextWidth();
        EXPECT_NEAR(line.x(), Left, 0.01);
        if (c.direction == Qt::RightToLeft) {
            EXPECT_NEAR(after, line.x(), 0.5);
            EXPECT_GT(before, after);
        } else {
            EXPECT_NEAR(after, line.x() + width, 0.5);
            EXPECT_LT(before, after);
        }
    }
}
