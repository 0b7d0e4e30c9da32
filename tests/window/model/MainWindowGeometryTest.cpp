#include "window/model/MainWindowGeometry.h"
#include "common/Global.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tw;

namespace {

class MainWindowGeometryTest : public ::testing::Test {
protected:
    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    // A 1440 × 900 screen with a 25-pixel panel along its top.
    const QRectF m_screen { 0, 0, 1440, 900 };
    const QRectF m_visible { 0, 0, 1440, 875 };
};

TEST_F(MainWindowGeometryTest, ColumnWidthIndexChoosesTheWidth)
{
    const struct {
        QVariant index;
        double width;
    } cases[] = { { 0, 950 }, { 1, 1100 }, { 2, 1300 }, { 7, 300 }, { -1, 300 }, { QVariant(), 950 } };
    for (const auto& c : cases) {
        m_defaults.registerDefaults(QVariantMap { { Global::UserDefaults::columnWidthIndex(), 0 } });
        m_defaults.set(Global::UserDefaults::columnWidthIndex(), c.index);
        EXPECT_EQ(MainWindowGeometry::requestedSize(m_defaults), QSizeF(c.width, 2000))
            << c.index.toString().toStdString();
    }
}

TEST_F(MainWindowGeometryTest, FirstWindowIsCentredAtTheTopAndAsTallAsTheScreenAllows)
{
    m_defaults.registerDefaults(QVariantMap { { Global::UserDefaults::columnWidthIndex(), 0 } });
    const QRectF frame = MainWindowGeometry::initialFrame(m_defaults, m_screen, m_visible);
    EXPECT_EQ(frame, QRectF(245, 0, 950, 875));
}

TEST_F(MainWindowGeometryTest, StoredSizeWinsOnlyWhenBothKeysAreThere)
{
    m_defaults.set(QStringLiteral("WindowWidth"), 800);
    EXPECT_EQ(MainWindowGeometry::requestedSize(m_defaults), QSizeF(950, 2000));
    m_defaults.set(QStringLiteral("WindowHeight"), 600.0);
    EXPECT_EQ(MainWindowGeometry::requestedSize(m_defaults), QSizeF(800, 600));
    // Centred horizontally, its top at the visible top.
    EXPECT_EQ(MainWindowGeometry::initialFrame(m_defaults, m_screen, m_visible), QRectF(320, 275, 800, 600));
}

TEST_F(MainWindowGeometryTest, WithoutAScreenNothingIsCut)
{
    EXPECT_EQ(MainWindowGeometry::limitedToScreen(QSizeF(950, 2000), QRectF()), QSizeF(950, 2000));
}

} // namespace
