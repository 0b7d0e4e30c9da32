#include "window/model/PDFPageLayout.h"

#include <gtest/gtest.h>

using namespace tw;

namespace PDFPageLayoutTests {

const QSizeF letter(612, 792);

PDFPageLayout::Settings settings(qreal zoom, bool fitWidth, int viewportWidth)
{
    PDFPageLayout::Settings result;
    result.pixelsPerPoint = 1.0;
    result.zoomFactor = zoom;
    result.fitWidth = fitWidth;
    result.viewportWidth = viewportWidth;
    result.margins = QMargins(12, 12, 12, 12);
    result.spacing = 16;
    return result;
}

TEST(PDFPageLayoutTest, PagesStackInOneCentredColumnAtTheZoom)
{
    PDFPageLayout layout;
    // A letter page, a landscape page of an included PDF, a damaged size, and letter again.
    layout.setPageSizes({ letter, QSizeF(792, 612), QSizeF(0, -3), letter });
    layout.layOut(settings(0.5, false, 1000));
    const struct {
        int page;
        QRect rect;
    } cases[] = {
        { 0, QRect(347, 12, 306, 396) },
        { 1, QRect(302, 12 + 396 + 16, 396, 306) },
        // The damaged size counts as the first page's.
        { 2, QRect(347, 12 + 396 + 16 + 306 + 16, 306, 396) },
        { 3, QRect(347, 12 + 396 + 16 + 306 + 16 + 396 + 16, 306, 396) },
        { 4, QRect() },
        { -1, QRect() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.pageRect(c.page), c.rect) << "page " << c.page;
    EXPECT_EQ(layout.documentSize(), QSize(1000, 12 + 396 * 3 + 306 + 16 * 3 + 12));
}

TEST(PDFPageLayoutTest, FittingTheWidthGivesTheWidestPageTheViewportBetweenTheMargins)
{
    PDFPageLayout layout;
    layout.setPageSizes({ letter, QSizeF(792, 612) });
    const struct {
        int viewportWidth;
        qreal zoom;
    } cases[] = {
        { 816, 1.0 },
        { 420, 0.5 },
        // No viewport yet: the factor stands.
        { 0, 2.0 },
    };
    for (const auto& c : cases) {
        layout.layOut(settings(2.0, true, c.viewportWidth));
        EXPECT_DOUBLE_EQ(layout.effectiveZoom(), c.zoom) << c.viewportWidth;
        if (c.viewportWidth > 0) {
            EXPECT_EQ(layout.pageRect(1).left(), 12) << c.viewportWidth;
            EXPECT_EQ(layout.pageRect(1).right(), c.viewportWidth - 13) << c.viewportWidth;
        }
    }
    // Zoomed wider than the viewport, the column keeps its margins and grows past it.
    layout.layOut(settings(2.0, false, 300));
    EXPECT_EQ(layout.pageRect(1).left(), 12);
    EXPECT_EQ(layout.documentSize().width(), 12 + 1584 + 12);
}

TEST(PDFPageLayoutTest, RowsFindTheirPagesAndGapsBelongToThePageAbove)
{
    PDFPageLayout layout;
    layout.setPageSizes(QList<QSizeF>(3000, letter));
    layout.layOut(settings(1.0, false, 800));
    // Page k spans 12 + 808 k ... 12 + 808 k + 791; the 16 rows after it are a gap.
    const struct {
        int y;
        int page;
    } rows[] = {
        { 0, 0 }, // the top margin
        { 12, 0 },
        { 803, 0 },
        { 819, 0 }, // the gap after page 0
        { 820, 1 },
        { 12 + 808 * 2999, 2999 },
        { 10'000'000, 2999 },
        { -5, 0 },
    };
    for (const auto& row : rows)
        EXPECT_EQ(layout.pageAt(row.y), row.page) << row.y;

    const struct {
        int top;
        int bottom;
        std::pair<int, int> pages;
    } bands[] = {
        { 0, 900, { 0, 2 } },
        { 804, 820, { 0, 0 } }, // the whole gap: nothing to draw
        { 803, 804, { 0, 1 } }, // the last row of page 0
        { 808 * 1500, 808 * 1500 + 900, { 1500, 1502 } }, // from the gap above page 1500
        { 12 + 808 * 2999 + 100, 12 + 808 * 3000 + 500, { 2999, 3000 } },
        { 5, 5, { 0, 0 } },
    };
    for (const auto& band : bands)
        EXPECT_EQ(layout.pagesBetween(band.top, band.bottom), band.pages) << band.top << "-" << band.bottom;

    EXPECT_EQ(PDFPageLayout().pageAt(0), -1);
    EXPECT_EQ(PDFPageLayout().pagesBetween(0, 100), std::make_pair(0, 0));
}

TEST(PDFPageLayoutTest, ARowKeepsItsPlaceInThePagesAcrossLayouts)
{
    PDFPageLayout before;
    before.setPageSizes({ letter, QSizeF(792, 612), letter, letter });
    before.layOut(settings(1.0, true, 636));
    PDFPageLayout after = before;
    after.layOut(settings(1.0, true, 1036));
    ASSERT_GT(after.pageRect(2).height(), before.pageRect(2).height());

    // Rows in a page keep their share of it; rows in a gap or margin keep their distance above
    // the page below them, since gaps do not scale.
    const QRect page2 = before.pageRect(2);
    const QRect wider2 = after.pageRect(2);
    const struct {
        int row;
        int expected;
    } rows[] = {
        { page2.top(), wider2.top() },
        { page2.top() + page2.height() / 2, wider2.top() + wider2.height() / 2 },
        { page2.top() - 5, wider2.top() - 5 }, // in the gap above page 2
        { before.pageRect(1).bottom() + 1, after.pageRect(1).bottom() + 1 }, // the gap's first row
        { 3, 3 }, // the top margin
        { before.pageRect(3).bottom(), after.pageRect(3).bottom() },
    };
    for (const auto& row : rows) {
        const PDFPageLayout::Place place = before.placeAt(row.row);
        EXPECT_EQ(before.rowOf(place), row.row) << row.row;
        EXPECT_NEAR(after.rowOf(place), row.expected, 1) << row.row;
    }
    // A place past the pages of a shorter layout falls on its last page.
    PDFPageLayout shorter;
    shorter.setPageSizes({ letter });
    shorter.layOut(settings(1.0, true, 636));
    EXPECT_EQ(shorter.rowOf(before.placeAt(page2.top())), shorter.pageRect(0).top());
    EXPECT_EQ(PDFPageLayout().rowOf(before.placeAt(page2.top())), 0);
    EXPECT_EQ(PDFPageLayout().placeAt(10).page, -1);
}

} // namespace PDFPageLayoutTests
