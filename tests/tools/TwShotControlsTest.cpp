/*
 * Renders the same scene in the same theme at the default pixel ratio and at two, and compares the
 * sizes of the two pictures. Ratios that the tool does not take must end with status 2.
 */
#include "ShotRunner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using ShotRunner::runShot;

// The controls' contact sheet at two pixel ratios: the same sheet, twice the pixels.
TEST(TwShot, ControlsSheetAtOneAndTwoDevicePixelsPerPoint)
{
    if (!QFileInfo::exists(TestSupport::toolPath(QStringLiteral("tw-shot"))))
        GTEST_SKIP() << "tw-shot is not built";
    QTemporaryDir folder;
    const QString single = folder.filePath(QStringLiteral("controls1.png"));
    const QString twice = folder.filePath(QStringLiteral("controls2.png"));
    ASSERT_EQ(runShot({ QStringLiteral("--scene"), QStringLiteral("Controls"), single,
                  QStringLiteral("--theme"), QStringLiteral("Midnight") }),
        0);
    ASSERT_EQ(
        runShot({ QStringLiteral("--scene"), QStringLiteral("Controls"), twice, QStringLiteral("--theme"),
            QStringLiteral("Midnight"), QStringLiteral("--dpr"), QStringLiteral("2") }),
        0);
    const QImage one(single), two(twice);
    // A null image has the size 0 by 0, and twice that is still 0 by 0, so the size comparison
    // would pass on two unreadable files without these checks.
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_GT(one.width(), 400);
    EXPECT_EQ(two.size(), one.size() * 2);

    // Two numbers outside the accepted range, one below and one above, and a text that is no
    // number.
    for (const QString& ratio : { QStringLiteral("0.5"), QStringLiteral("x"), QStringLiteral("9") })
        EXPECT_EQ(runShot({ QStringLiteral("--scene"), QStringLiteral("Controls"),
                      folder.filePath(QStringLiteral("bad.png")), QStringLiteral("--dpr"), ratio }),
            2)
            << qPrintable(ratio);
}
