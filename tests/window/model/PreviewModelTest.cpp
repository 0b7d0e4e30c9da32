#include "window/model/PreviewModel.h"
#include "window/model/PreviewCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace tw;

namespace PreviewModelTests {

PreviewModel modelWith(const QList<qint64>& starts, bool titlePage)
{
    PreviewModel model;
    model.setLocationsOfPageBreaks(starts);
    model.setHasTitlePage(titlePage);
    return model;
}

TEST(PreviewModelTest, TextLocationsMapToThePageThatHoldsThem)
{
    const struct {
        QList<qint64> starts;
        bool titlePage;
        qint64 location;
        int page;
    } cases[] = {
        // With a title page every body page sits one page later.
        { { 0, 1200, 2500 }, true, 1300, 2 },
        { { 0, 1200, 2500 }, true, 0, 1 },
        { { 0, 1200, 2500 }, true, 5000, 3 },
        { { 0, 1200, 2500 }, true, 1199, 1 },
        { { 0, 1200, 2500 }, true, 1200, 2 },
        { { 0, 1200, 2500 }, false, 1300, 1 },
        { { 0, 1200, 2500 }, false, 0, 0 },
        { { 0, 1200, 2500 }, false, 5000, 2 },
        // Before the first page start, or with no table: the page before the first body page.
        { { 100, 1200 }, true, 50, 0 },
        { { 100, 1200 }, false, 50, -1 },
        { {}, true, 700, 0 },
        // The walk stops at the first start past the location.
        { { 0, 900, 400 }, false, 500, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modelWith(c.starts, c.titlePage).pageIndexForLocation(c.location), c.page)
            << "location " << c.location << (c.titlePage ? " with" : " without") << " title page";
    }

    // Out-of-range pages come back inside the PDF; no pages, no page.
    EXPECT_EQ(PreviewModel::clampedPageIndex(3, 3), 2);
    EXPECT_EQ(PreviewModel::clampedPageIndex(-1, 3), 0);
    EXPECT_EQ(PreviewModel::clampedPageIndex(1, 3), 1);
    EXPECT_EQ(PreviewModel::clampedPageIndex(0, 0), std::nullopt);
}

TEST(PreviewModelTest, APageGivesTheLocationWhereItsTextBegins)
{
    const struct {
        QList<qint64> starts;
        bool titlePage;
        int page;
        qint64 location;
    } cases[] = {
        // The title page and the first body page both begin the text.
        { { 0, 1200, 2500 }, true, 0, 0 },
        { { 0, 1200, 2500 }, true, 1, 0 },
        { { 0, 1200, 2500 }, true, 2, 1200 },
        { { 0, 1200, 2500 }, true, 3, 2500 },
        { { 0, 1200, 2500 }, false, 1, 1200 },
        // Past the table: the last recorded start, or 0 without any.
        { { 0, 1200 }, false, 4, 1200 },
        { {}, false, 2, 0 },
    };
    for (const auto& c : cases) {
        Error error;
        const std::optional<Range> range
            = modelWith(c.starts, c.titlePage).rangeAtTopOfPage(c.page, 5, &error);
        ASSERT_TRUE(range) << "page " << c.page;
        EXPECT_EQ(*range, Range(c.location, 0)) << "page " << c.page;
        EXPECT_TRUE(error.isNull());
    }
}

TEST(PreviewModelTest, APageOutsideThePDFFailsWithTheBoundsError)
{
    const PreviewModel model = modelWith({ 0, 1200 }, true);
    for (const int page : { 3, 7, -1 }) {
        Error error;
        EXPECT_FALSE(model.rangeAtTopOfPage(page, 3, &error));
        EXPECT_EQ(error.domain, u"Tarnwick");
        EXPECT_EQ(error.code, -404);
        EXPECT_EQ(error.localizedDescription,
            QStringLiteral("Index %1 is out of the document bounds. Document page count: 3").arg(page));
    }
}

TEST(PreviewModelTest, ANewPDFTakesTheSavedZoomOrKeepsTheViewsUpToThree)
{
    EXPECT_DOUBLE_EQ(PreviewModel::scaleFactorForNewPDF(5.0, 1.0), 5.0);
    EXPECT_DOUBLE_EQ(PreviewModel::scaleFactorForNewPDF(0.5, 4.0), 0.5);
    EXPECT_DOUBLE_EQ(PreviewModel::scaleFactorForNewPDF(std::nullopt, 4.0), 3.0);
    EXPECT_DOUBLE_EQ(PreviewModel::scaleFactorForNewPDF(std::nullopt, 3.0), 3.0);
    EXPECT_DOUBLE_EQ(PreviewModel::scaleFactorForNewPDF(std::nullopt, 1.25), 1.25);
}

TEST(PreviewModelTest, OnlyARightwardSwipeWithoutVerticalMovementReturnsToTheEditor)
{
    using Action = PreviewModel::WheelAction;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double dx;
        double dy;
        Action action;
    } cases[] = {
        { 3.0, 0.0, Action::Swallow },
        { 3.5, 0.0, Action::SwitchToEditor },
        { -8.0, 0.0, Action::Swallow },
        { 0.0, 0.0, Action::Swallow },
        { 3.5, 0.1, Action::Scroll },
        { 0.0, -12.0, Action::Scroll },
        { 3.5, nan, Action::Scroll },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewModel::wheelAction(c.dx, c.dy), c.action) << c.dx << ", " << c.dy;
}

TEST(PreviewModelTest, MissingIncludesAndLocalImagesAreReportedWebImagesNever)
{
    const QSet<QString> imported { u"assets/rose.png"_qs, u"act2.fountain"_qs };
    EXPECT_FALSE(PreviewModel::hasMissingAssets(imported, { u"act2.fountain"_qs },
        { u"assets/rose.png"_qs, u"https://example.com/a.png"_qs, u"http://example.com/b.png"_qs }));
    EXPECT_TRUE(PreviewModel::hasMissingAssets(imported, {}, { u"assets/tulip.png"_qs }));
    EXPECT_TRUE(PreviewModel::hasMissingAssets(imported, { u"act3.fountain"_qs }, {}));
    EXPECT_TRUE(PreviewModel::hasMissingAssets({}, {}, { u"HTTPS://example.com/a.png"_qs }));

    const Error alert = PreviewModel::missingAssetsError();
    EXPECT_EQ(alert.domain, u"com.fernvaleworks.Tarnwick");
    EXPECT_EQ(alert.code, -808);
    EXPECT_EQ(alert.localizedDescription,
        u"Document uses assets that are have not been imported into the document bundle.\n\nPlease drag and "
        u"drop images/files you want to include into the Editor or Assets panel.");
}

TEST(PreviewModelTest, EachPreviewFileIsNewAndInsideThePreviewsFolder)
{
    QTemporaryDir caches;
    const QString first = PreviewCache::newFilePath(caches.path());
    const QString second = PreviewCache::newFilePath(caches.path());
    const QString folder = PreviewCache::folder(caches.path());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_NE(first, second);
    for (const QString& path : { first, second }) {
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
        EXPECT_TRUE(path.endsWith(u".pdf"));
    }
    // No caches folder: no file.
    EXPECT_TRUE(PreviewCache::newFilePath(QString()).isEmpty());
    EXPECT_TRUE(PreviewCache::newFilePath(u"relative"_qs).isEmpty());
}

} // namespace PreviewModelTests
