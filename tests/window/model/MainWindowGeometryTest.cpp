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

// A stored size below the window's minimum (a window manager let the user go there) opens at the
// minimum, one beyond the screen at the screen's available area; the window's top, its title bar,
// starts inside that area, also when the window is wider than the area.
TEST_F(MainWindowGeometryTest, AStoredSizeOpensBetweenTheMinimumAndTheScreen)
{
    const QSizeF minimum(700, 540);
    const struct {
        QSizeF stored;
        QSizeF expected;
    } cases[] = {
        { QSizeF(665, 331), minimum },
        { QSizeF(300, 600), QSizeF(700, 600) },
        { QSizeF(2400, 1600), QSizeF(1440, 875) },
        { QSizeF(800, 600), QSizeF(800, 600) },
    };
    for (const auto& c : cases) {
        const QSizeF size = MainWindowGeometry::limitedSize(c.stored, minimum, m_visible);
        EXPECT_EQ(size, c.expected) << c.stored.width() << " x " << c.stored.height();
        const QRectF frame(MainWindowGeometry::initialOrigin(size, m_screen, m_visible), size);
        EXPECT_TRUE(m_visible.contains(frame)) << c.stored.width() << " x " << c.stored.height();
        EXPECT_EQ(frame.bottom(), m_visible.bottom()) << "the top edge, y-up";
    }
    // A minimum wider than the screen's area: the window starts at the area's left edge.
    const QSizeF wide(1600, 600);
    EXPECT_EQ(MainWindowGeometry::initialOrigin(wide, m_screen, m_visible), QPointF(0, 275));
}

TEST_F(MainWindowGeometryTest, WithoutAScreenNothingIsCut)
{
    EXPECT_EQ(MainWindowGeometry::limitedToScreen(QSizeF(950, 2000), QRectF()), QSizeF(950, 2000));
}

} // namespace

// A fault went: every new document window opened exactly over the one before.
TEST(MainWindowGeometryCascade, ANewWindowStepsAsideFromTheOnesItWouldCover)
{
    const QRectF visible(0, 0, 1400, 900);
    const QSizeF size(1000, 800);
    const QPointF origin(200, 100);
    const double step = MainWindowGeometry::cascadeStep;
    struct Case {
        QList<QPointF> taken;
        QPointF expected;
    };
    const Case cases[] = {
        { {}, origin },
        { { QPointF(500, 50) }, origin },
        { { origin }, origin + QPointF(step, -step) },
        { { origin + QPointF(1, -2), origin + QPointF(step, -step) }, origin + QPointF(2 * step, -2 * step) },
        // Five steps down would leave the screen: back to its top-left corner.
        { { origin, origin + QPointF(step, -step), origin + QPointF(2 * step, -2 * step),
              origin + QPointF(3 * step, -3 * step), origin + QPointF(4 * step, -4 * step) },
            QPointF(0, 900 - 800) },
    };
    for (const Case& c : cases) {
        const QPointF placed = MainWindowGeometry::cascadedOrigin(origin, size, c.taken, visible);
        EXPECT_EQ(placed, c.expected) << c.taken.size() << " taken";
        EXPECT_TRUE(visible.contains(QRectF(placed, size))) << c.taken.size() << " taken";
    }
}
