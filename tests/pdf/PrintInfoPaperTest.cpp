/*
 * Checks that print settings report their paper in points and that storing them on a document
 * leads to a build on that paper. The second test puts its own build factory in place, so it can
 * keep hold of each build and read the paper size the build was given.
 */
#include "support/TestSupport.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/DocumentPrintInfo.h"
#include "documents/DocumentServices.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFOutput.h"
#include "platform/NotificationCenter.h"
#include "platform/PrintInfo.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace tw;
using namespace Qt::StringLiterals;

namespace PrintInfoPaperTests {

TEST(PrintInfo, StandardPapersGiveTheirSizeInPointsAsTheyLie)
{
    EXPECT_EQ(PrintInfo().paperSize(), PDFOutput::LetterPaperSize);
    EXPECT_EQ(PrintInfo::forPaper(QPageSize::A4).paperSize(), PDFOutput::A4PaperSize);
    QPageLayout landscape = PrintInfo::forPaper(QPageSize::A4).pageLayout();
    landscape.setOrientation(QPageLayout::Landscape);
    // Landscape swaps the sides: A4, 595 by 842 points upright, reads 842 by 595.
    EXPECT_EQ(PrintInfo(landscape).paperSize(), QSizeF(842, 595));
}

// Storing the print settings, even unchanged, tells every window and builds anew on their paper.
TEST(PrintInfo, StoringThePrintSettingsAnnouncesThemAndRebuildsOnTheirPaper)
{
    PDFOutput::install();
    std::vector<std::shared_ptr<BuildPDFOperation>> builds;
    DocumentServices::setPDFBuildFactory([&](Document& document) {
        // Cast back to the concrete type, since the check below reads the build's input.
        auto build = std::static_pointer_cast<BuildPDFOperation>(PDFOutput::makeBuild(document));
        builds.push_back(build);
        return build;
    });
    const auto document = Document::make();
    QSignalSpy finished(document.get(), &Document::buildFinished);
    int announced = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(
        NotificationName::printInfoDidChange(), nullptr, [&](const Notification&) { ++announced; });

    // The same paper twice: the second round stores what is already there and must still announce
    // and build.
    for (const PrintInfo& info : { PrintInfo::forPaper(QPageSize::A4), PrintInfo::forPaper(QPageSize::A4) }) {
        // Counted before storing, so the wait ends only on a build finished after this round's
        // change.
        const qsizetype before = finished.size();
        DocumentPrintInfo::setPrintInfo(*document, info);
        EXPECT_TRUE(document->isBuildPending());
        ASSERT_TRUE(TestSupport::waitFor([&] { return finished.size() > before; }, 30000));
        EXPECT_EQ(builds.back()->input().paperSize, PDFOutput::A4PaperSize);
    }
    EXPECT_EQ(announced, 2);
    NotificationCenter::defaultCenter().removeObserver(token);
    // The factory captures the local list by reference, so it must be gone before the test
    // returns.
    DocumentServices::setPDFBuildFactory(nullptr);
}

} // namespace PrintInfoPaperTests
