#include "window/TWPDFView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfWriter>
#include <QScrollBar>

#include <memory>

using namespace tw;

namespace TWPDFViewTests {

const QSizeF letter(612, 792);
const QSizeF landscape(792, 612);

// A PDF whose page `i` has size `sizes[i]` (points), each page a black block on white.
QByteArray pdfWithPages(const QList<QSizeF>& sizes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF());
        QPainter painter;
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            writer.setPageSize(QPageSize(sizes.at(i), QPageSize::Point));
            if (i == 0)
                painter.begin(&writer);
            else
                writer.newPage();
            painter.fillRect(QRectF(50, 50, 300, 300), Qt::black);
        }
    }
    return buffer.data();
}

class TWPDFViewTest : public ::testing::Test {
protected:
    void load(const QList<QSizeF>& sizes)
    {
        m_buffer.setData(pdfWithPages(sizes));
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
        ASSERT_TRUE(TestSupport::waitFor([&] { return m_document.status() == QPdfDocument::Status::Ready; }));
        ASSERT_EQ(m_document.pageCount(), sizes.size());
    }

    // `count` Letter pages in a view that fits their width, with gaps and margins.
    void showFittedLetterPages(int count)
    {
        load(QList<QSizeF>(count, letter));
        view->setPageSpacing(16);
        view->setDocumentMargins(QMargins(12, 12, 12, 12));
        view->setZoomMode(TWPDFView::ZoomMode::FitToWidth);
        view->resize(420, 600);
        view->show();
        view->setDocument(&m_document);
    }

    // The view's top row, as the page's top comes to rest after a jump.
    int restingTop(int page) const
    {
        return std::max(0, view->layout().pageRect(page).top() - view->documentMargins().top());
    }

    QBuffer m_buffer;
    QPdfDocument m_document;
    std::unique_ptr<TWPDFView> view = std::make_unique<TWPDFView>();
};

TEST_F(TWPDFViewTest, ProvisionalSizesGiveWayToTheRealOnesWithoutMovingThePageOnScreen)
{
    const QList<QSizeF> real { letter, landscape, letter, landscape, letter, letter, letter };
    load(real);
    view->setPageSpacing(16);
    view->setDocumentMargins(QMargins(12, 12, 12, 12));
    view->resize(500, 400);
    view->show();
    view->setDocument(&m_document, QList<QSizeF>(real.size(), letter));
    EXPECT_GT(view->layout().pageRect(1).height(), view->layout().pageRect(1).width());

    view->pageNavigator()->jump(4, QPointF());
    QApplication::processEvents();
    EXPECT_EQ(view->verticalScrollBar()->value(), restingTop(4));
    EXPECT_EQ(view->pageNavigator()->currentPage(), 4);

    // Sizes that do not match the pages are ignored.
    view->setPageSizes({ letter });
    EXPECT_EQ(view->layout().pageSizes(), QList<QSizeF>(real.size(), letter));

    view->setPageSizes(real);
    QApplication::processEvents();
    EXPECT_LT(view->layout().pageRect(1).height(), view->layout().pageRect(1).width());
    EXPECT_EQ(view->verticalScrollBar()->value(), restingTop(4)) << "page 4 stays at the top";
    EXPECT_EQ(view->pageNavigator()->currentPage(), 4);
}

TEST_F(TWPDFViewTest, WithoutSizesTheViewReadsThemAndTheJumpedPageStaysCurrent)
{
    // A short last page, which cannot come to the top of the view.
    const QList<QSizeF> real { letter, landscape, QSizeF(612, 200) };
    load(real);
    view->resize(700, 700);
    view->show();
    view->setZoomFactor(0.5);
    view->setDocument(&m_document);
    EXPECT_LT(view->layout().pageRect(1).height(), view->layout().pageRect(1).width());

    // The jumped page is current even where the view's 40% line lies on the page before.
    view->pageNavigator()->jump(2, QPointF());
    QApplication::processEvents();
    const int line = int(view->viewport()->height() * 0.4);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_EQ(view->layout().pageAt(view->verticalScrollBar()->value() + line), 1);
    EXPECT_EQ(view->pageNavigator()->currentPage(), 2);
    // Scrolling by hand makes current the page at that line.
    view->verticalScrollBar()->setValue(view->layout().pageRect(1).top() - line + 1);
    EXPECT_EQ(view->pageNavigator()->currentPage(), 1);
    view->verticalScrollBar()->setValue(0);
    EXPECT_EQ(view->pageNavigator()->currentPage(), 0);

    // A document that goes away leaves an empty view.
    view->setDocument(nullptr);
    EXPECT_EQ(view->layout().pageCount(), 0);
    view->viewport()->repaint();
}

TEST_F(TWPDFViewTest, ThePagesOnScreenAreRenderedAtTheirPlaces)
{
    showFittedLetterPages(40);
    view->pageNavigator()->jump(30, QPointF());

    // The block drawn 50 points into each page shows, scaled, in page 30 at the top of the view.
    const qreal scale = view->layout().pageRect(30).width() / letter.width();
    const QPoint inBlock = view->layout().pageRect(30).topLeft() + QPoint(int(100 * scale), int(100 * scale))
        - QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    const QPoint besideBlock = inBlock + QPoint(int(300 * scale), 0);
    ASSERT_TRUE(view->viewport()->rect().contains(inBlock));
    EXPECT_TRUE(TestSupport::waitFor([&] {
        return view->viewport()->grab().toImage().pixelColor(inBlock).lightness() < 60;
    })) << "page 30 was never drawn";
    EXPECT_GT(view->viewport()->grab().toImage().pixelColor(besideBlock).lightness(), 200);
}

TEST_F(TWPDFViewTest, AFittedWidthKeepsTheReadingPlaceWhenTheViewIsResizedOrZoomed)
{
    showFittedLetterPages(40);
    QScrollBar* bar = view->verticalScrollBar();
    // A third of the way down page 20.
    const QRect page = view->layout().pageRect(20);
    bar->setValue(page.top() + page.height() / 3);
    const auto shareOfPage20 = [&] {
        const QRect rect = view->layout().pageRect(20);
        return qreal(bar->value() - rect.top()) / rect.height();
    };

    for (const int width : { 900, 300, 420 }) {
        view->resize(width, 600);
        QApplication::processEvents();
        EXPECT_NEAR(shareOfPage20(), 1.0 / 3, 0.01) << width;
        // The current page follows the view's 40% line, which lies on page 20 or 21.
        EXPECT_GE(view->pageNavigator()->currentPage(), 20) << width;
        EXPECT_LE(view->pageNavigator()->currentPage(), 21) << width;
    }
    // Zooming keeps the row at the middle of the view where it was in the pages.
    const int middle = bar->value() + bar->pageStep() / 2;
    const PDFPageLayout::Place place = view->layout().placeAt(middle);
    view->zoomBy(1.5);
    EXPECT_EQ(view->zoomMode(), TWPDFView::ZoomMode::Custom);
    EXPECT_NEAR(bar->value() + bar->pageStep() / 2, view->layout().rowOf(place), 1);
}

} // namespace TWPDFViewTests
