#include "ui/PickerOutlineView.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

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

// Up and Down hand over the choosable row next to the active one, passing over the others, and
// do nothing at either end; the list scrolls to show a row set a moment ago.
TEST(PickerOutlineView, ArrowKeysChooseTheNeighbouringChoosableRow)
{
    PickerOutlineView view(QMargins(8, 8, 8, 8));
    // Headings ("H") between choices, as the formats stand between stylesheets.
    const QStringList titles { "H", "a", "b", "H", "c", "H", "d" };
    const auto show = [&](const QString& active) {
        QList<std::shared_ptr<OutlineItem>> items;
        for (const QString& title : titles) {
            auto item = std::make_shared<OutlineItem>(
                title == u"H" ? OutlineItemType::Format : OutlineItemType::Template, title, 0);
            item->setActive(title == active);
            items.append(item);
        }
        view.setRows(items, [](const std::shared_ptr<OutlineItem>& item, QWidget* host) {
            auto* label = new QLabel(item->title(), host);
            label->setFixedHeight(30);
            return label;
        });
    };
    QString chosen;
    view.setKeyChoice([](const OutlineItem& item) { return item.type() == OutlineItemType::Template; },
        [&](const std::shared_ptr<OutlineItem>& item) { chosen = item->title(); });

    const struct {
        const char* active;
        Qt::Key key;
        const char* chosen;
    } cases[] = {
        { "a", Qt::Key_Down, "b" },
        { "b", Qt::Key_Down, "c" },
        { "c", Qt::Key_Up, "b" },
        { "c", Qt::Key_Down, "d" },
        { "d", Qt::Key_Down, "" },
        { "a", Qt::Key_Up, "" },
        { "", Qt::Key_Down, "a" },
        { "", Qt::Key_Up, "d" },
    };
    for (const auto& row : cases) {
        show(QString::fromLatin1(row.active));
        chosen.clear();
        QTest::keyClick(&view, row.key);
        EXPECT_EQ(chosen, QString::fromLatin1(row.chosen)) << row.active << " " << row.key;
    }

    // Rows set a moment ago, not yet laid out: the last one is brought whole into a view that
    // shows three of them.
    show(QStringLiteral("d"));
    view.resize(200, 8 + 3 * 30);
    view.fitHeight(8 + 3 * 30);
    view.show();
    QApplication::processEvents();
    show(QStringLiteral("d"));
    view.scrollToRow(view.activeRow());
    const QWidget* last = view.rows().last().view;
    const QRect inViewport(last->mapTo(view.viewport(), QPoint()), last->size());
    EXPECT_TRUE(view.viewport()->rect().contains(inViewport));
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

} // namespace PickerOutlineViewTests
