#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// Helpers the drawing tests share: colours to draw with, y-up boxes and image comparison.
namespace GlypheryTest {

inline const QColor ink(20, 20, 20);
inline const QColor blue(0, 0, 255);
inline const QColor green(0, 255, 0);
inline const QColor red(255, 0, 0);

// A rectangle in the drawings' y-up coordinates, from its four edges.
inline QRectF box(double left, double bottom, double right, double top)
{
    return QRectF(left, bottom, right - left, top - bottom);
}

// Checks a painted bounding box (y-up, so `top()` is the minimum y) edge by edge.
inline void expectBounds(
    const QRectF& actual, const QRectF& expected, double tolerance, const std::string& label)
{
    ASSERT_FALSE(actual.isNull()) << label;
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << label << ": left";
    EXPECT_NEAR(actual.right(), expected.right(), tolerance) << label << ": right";
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << label << ": bottom (minimum y)";
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance) << label << ": top (maximum y)";
}

// Accepts an opaque colour within `tolerance` of `wanted` on every channel.
inline std::function<bool(const QColor&)> near(const QColor& wanted, int tolerance = 12)
{
    return [wanted, tolerance](const QColor& c) {
        return c.alpha() > 230 && std::abs(c.red() - wanted.red()) <= tolerance
            && std::abs(c.green() - wanted.green()) <= tolerance
            && std::abs(c.blue() - wanted.blue()) <= tolerance;
    };
}

// Largest difference of any channel of any pixel; images of different sizes or formats differ
// by 255.
inline int imageDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return 255;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (qsizetype i = 0; i < a.bytesPerLine(); ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

} // namespace GlypheryTest
