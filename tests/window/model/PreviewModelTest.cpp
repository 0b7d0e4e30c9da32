#include "window/model/PreviewModel.h"
#include "window/model/PreviewCache.h"

#include "documents/DocumentMode.h"
#include "documents/TemplateType.h"
#include "pagination/Page.h"
#include "pagination/PageBreakLocation.h"
#include "pagination/Paginator.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFOutput.h"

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
        // Pages without text of their own (notes carried over, an empty page) repeat the start
        // before them: the text there is printed on the first of those pages.
        { { 0, 1200, 1200, 1200, 2500 }, false, 1300, 1 },
        { { 0, 1200, 1200, 1200, 2500 }, false, 1200, 1 },
        { { 0, 1200, 1200, 1200, 2500 }, false, 2500, 4 },
        { { 0, 1200, 1200, 1200, 2500 }, true, 1300, 2 },
        { { 0, 1200, 1200, 1200, 2500 }, true, 2600, 5 },
        { { 0, 0, 40 }, false, 10, 0 },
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
        // A page of notes only repeats the start of the page before it.
        { { 0, 1200, 1200, 2500 }, false, 2, 1200 },
        { { 0, 1200, 1200, 2500 }, false, 3, 2500 },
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

// A Markdown paragraph of 40 references whose long notes, carried on, fill whole pages, then the
// paragraph "Afterwards ...".
QString paragraphAfterPagesOfNotes()
{
    QString text;
    for (int paragraph = 1; paragraph <= 6; ++paragraph)
        text += QStringLiteral("Harbour paragraph %1 tells of the boats that ride at anchor in the bay while "
                               "the gulls circle over the nets and the tide turns slowly.\n\n")
                    .arg(paragraph);
    for (int tag = 1; tag <= 40; ++tag)
        text += QStringLiteral("word%1[^%1] ").arg(tag);
    text += QStringLiteral("\n\nAfterwards the harbour falls quiet.\n\n");
    for (int tag = 1; tag <= 40; ++tag)
        text += QStringLiteral(
            "[^%1]: Note %1 tells at length of the harbour, of its boats, its nets, its gulls "
            "and its tides, so that it runs over several lines of the page.\n")
                    .arg(tag);
    return text;
}

// Built as the application builds a document, the preview's page table takes the text to the
// page that prints it, and a page's top text is its own, past pages that hold no text: pages of
// notes carried on, and the empty page between two page breaks in a row.
TEST(PreviewModelTest, TheTextAfterPagesWithoutTextIsFoundOnItsOwnPage)
{
    PDFOutput::install();
    const struct {
        const char* name;
        QString text;
        DocumentMode mode;
        TemplateType stylesheet;
    } documents[] = {
        { "pages of notes only", paragraphAfterPagesOfNotes(), DocumentMode::markdown, TemplateType::Modern },
        { "two page breaks in a row",
            QStringLiteral("EXT. HARBOUR - DAY\n\nThe boats ride at anchor.\n\n===\n\n===\n\n"
                           "Afterwards the harbour falls quiet.\n"),
            DocumentMode::fountain, TemplateType::Screenplay },
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.name);
        BuildPDFOperation::Input input;
        input.string = document.text;
        input.mode = document.mode;
        input.templateType = document.stylesheet;
        auto build = std::make_shared<BuildPDFOperation>(std::move(input));
        build->start();
        const PDFBuildResults results = build->results();
        ASSERT_TRUE(results.paginator && results.pdf);
        ASSERT_FALSE(results.hasTitlePage);
        const QList<PagePtr>& pages = results.paginator->pages();
        // One entry per page, as the editor's page marks have.
        ASSERT_EQ(results.locationsOfPageBreaks.size(), pages.size());
        for (qsizetype index = 0; index < pages.size(); ++index)
            EXPECT_EQ(results.locationsOfPageBreaks.at(index),
                results.paginator->pageBreakLocations().at(index).location)
                << index;

        const qint64 after = document.text.indexOf(u"Afterwards");
        int printing = -1;
        int withoutText = 0;
        for (qsizetype index = 0; index < pages.size(); ++index) {
            withoutText += pages.at(index)->elements.isEmpty() ? 1 : 0;
            for (const PaginatedElementPtr& placed : pages.at(index)->elements) {
                if (placed->element && placed->element->range.location == after)
                    printing = int(index);
            }
        }
        ASSERT_GE(printing, 0);
        ASSERT_GT(withoutText, 0) << "the layout this is for";

        PreviewModel model;
        model.setLocationsOfPageBreaks(results.locationsOfPageBreaks);
        model.setHasTitlePage(false);
        EXPECT_EQ(model.pageIndexForLocation(after), printing);
        EXPECT_EQ(model.rangeAtTopOfPage(printing, int(pages.size())), Range(after, 0));
        // Every page with text begins with its own, and its text is found on it.
        for (int index = 1; index < int(pages.size()); ++index) {
            const Page& page = *pages.at(index);
            if (page.elements.isEmpty() || !page.elements.first()->element)
                continue;
            const qint64 start = page.locationOf(*page.elements.first()->element);
            EXPECT_EQ(model.rangeAtTopOfPage(index, int(pages.size())), Range(start, 0)) << index;
            EXPECT_EQ(model.pageIndexForLocation(start), index) << index;
        }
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
