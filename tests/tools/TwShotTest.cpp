/*
 * Renders the theme picker through tw-shot and looks in the picture for the colour that marks the
 * current theme. It then runs a table of bad command lines, each with the status it has to give,
 * and checks that no picture came out of them.
 */
#include "ShotRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using ShotRunner::runShot;

TEST(TwShot, RendersTheThemePickerInAShippedThemeAndRefusesBadArguments)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-shot"))))
        GTEST_SKIP() << "tw-shot is not built";
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("picker.png"));
    ASSERT_EQ(
        runShot({ QStringLiteral("--scene"), QStringLiteral("theme-picker"), png, QStringLiteral("--theme"),
            QStringLiteral("Midnight"), QStringLiteral("--size"), QStringLiteral("300x400") }),
        0);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(300, 400));
    // The current theme's row carries the blue pill somewhere in the picture.
    bool blue = false;
    // Both loops stop at the first match; if they ran on, the next pixel would overwrite the
    // result.
    for (int y = 0; y < image.height() && !blue; ++y) {
        for (int x = 0; x < image.width() && !blue; ++x)
            blue = image.pixelColor(x, y) == QColor(0x2f, 0xaa, 0xd1);
    }
    EXPECT_TRUE(blue);

    const QString other = folder.filePath(QStringLiteral("other.png"));
    // Status 1 goes with well-formed options whose theme, scene or output type cannot be used.
    // Status 2 goes with a command line that is wrong in itself: a size without a height, an
    // unknown option, or no scene.
    const struct {
        QStringList arguments;
        int status;
    } refused[] = {
        { { QStringLiteral("--scene"), QStringLiteral("theme-picker"), other, QStringLiteral("--theme"),
              QStringLiteral("No Such Theme") },
            1 },
        { { QStringLiteral("--scene"), QStringLiteral("Nowhere/Nothing"), other }, 1 },
        { { QStringLiteral("--scene"), QStringLiteral("theme-picker"),
              folder.filePath(QStringLiteral("x.jpg")) },
            1 },
        { { QStringLiteral("--scene"), QStringLiteral("theme-picker"), other, QStringLiteral("--size"),
              QStringLiteral("300") },
            2 },
        { { QStringLiteral("--scene"), QStringLiteral("theme-picker"), other, QStringLiteral("--bogus"),
              QStringLiteral("1") },
            2 },
        { { other }, 2 },
    };
    for (const auto& run : refused) {
        SCOPED_TRACE(qPrintable(run.arguments.join(u' ')));
        EXPECT_EQ(runShot(run.arguments), run.status);
    }
    // The refused runs share this output name, apart from the .jpg one, so a single check after
    // the loop covers them.
    EXPECT_FALSE(QFileInfo::exists(other));
}
