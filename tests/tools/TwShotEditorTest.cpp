/*
 * Has tw-shot draw a screenplay file in the editor tab, then reads the picture back to check its
 * size and one colour that the file's styling must produce. The same test goes on to command lines
 * that have to fail.
 */
#include "ShotRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using ShotRunner::runShot;

namespace {

// Compares exactly, so a shade blended at the edge of a letter does not count; the colour has to
// be painted solid in at least one pixel.
bool contains(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

} // namespace

TEST(TwShotEditor, RendersAStyledScreenplayInTheEditorTab)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-shot"))))
        GTEST_SKIP() << "tw-shot is not built";
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("editor.png"));
    const QString fountain = TestSupport::dataPath(QStringLiteral("editor/styled-screenplay.fountain"));
    // An assertion, since everything up to the colour check reads the picture written here.
    ASSERT_EQ(
        runShot({ fountain, png, QStringLiteral("--tab"), QStringLiteral("editor"), QStringLiteral("--theme"),
            QStringLiteral("Classic"), QStringLiteral("--size"), QStringLiteral("800x900") }),
        0);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(800, 900));
    // The highlighted character's dialogue fills a band in the colour the file gives BOB.
    EXPECT_TRUE(contains(image, QColor(0xFF, 0xD9, 0x66)));

    // A tab other than the editor, a missing file and a wrong output are refused.
    EXPECT_EQ(runShot({ fountain, folder.filePath(QStringLiteral("x.png")), QStringLiteral("--tab"),
                  QStringLiteral("preview") }),
        2);
    // The exact status is left open for this case and the next; only success is ruled out.
    EXPECT_NE(
        runShot({ folder.filePath(QStringLiteral("missing.fountain")),
            folder.filePath(QStringLiteral("y.png")), QStringLiteral("--tab"), QStringLiteral("editor") }),
        0);
    EXPECT_NE(runShot({ fountain, folder.filePath(QStringLiteral("z.jpg")), QStringLiteral("--tab"),
                  QStringLiteral("editor") }),
        0);
}
