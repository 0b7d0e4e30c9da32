#include "ui/PickerOutlineView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>

using namespace tw;

namespace PickerOutlineViewTests {

// A picker list that does not fit ends at a whole row and scrolls; one that fits shows whole.
TEST(PickerOutlineView, AListTooTallForItsRoomEndsAtAWholeRow)
{
    const QList<int> rows { 24, 30, 30, 30, 24, 30 }; // 168, with margins 8 + 8: 184
    const struct {
        int available;
        int height;
    } cases[] = {
        { 400, 184 },
        { 184, 184 },
        // Rows end at 32, 62, 92, 122, 146 and 176 (below the top margin of 8).
        { 183, 176 },
        { 121, 92 },
        { 92, 92 },
        // Never less than one row.
        { 10, 32 },
    };
    for (const auto& row : cases)
        EXPECT_EQ(PickerOutlineView::fittedHeight(rows, 8, 8, row.available), row.height) << row.available;
}

TEST(PickerOutlineView, FittingShowsTheScrollBarOnlyWhileRowsAreOutOfSight)
{
    PickerOutlineView view(QMargins(8, 8, 8, 8));
    QList<std::shared_ptr<OutlineItem>> items;
    for (int index = 0; index < 10; ++index)
        items.append(nullptr);
    view.setRows(items, [](const std::shared_ptr<OutlineItem>&, QWidget* host) {
        auto* label = new QLabel(QStringLiteral("Stylesheet"), host);
        label->setFixedHeight(30);
        return label;
    });
    view.fitHeight(200);
    EXPECT_EQ(view.height(), 8 + 6 * 30);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    view.fitHeight(1000);
    EXPECT_EQ(view.height(), 8 + 10 * 30 + 8);
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

} // namespace PickerOutlineViewTests
