#include "platform/widgets/ScreenGlyphs.h"
#include "platform/FontSpec.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

using namespace tw;

namespace ScreenGlyphsTestTests {

// A face with PostScript outlines is blended as TrueType faces are: drawn white on black and
// black on white, each edge pixel of the one is the complement of the other, as plain blending
// of one coverage gives; linear-light blending (Qt's choice with stem darkening) does not. The
// test program turns darkening off at start, as the application does.
TEST(ScreenGlyphsTest, PostScriptFacesBlendTheirEdgesPlainly)
{
    const FontSpec face(QStringLiteral("Courier Prime"), 12);
    if (!face.exists())
        GTEST_SKIP() << "Courier Prime is not installed";
    const auto draw = [&face](const QColor& ink, const QColor& ground) {
        QImage image(240, 40, QImage::Format_RGB32);
        image.fill(ground);
        QPainter painter(&image);
        painter.setFont(face.toQFont());
        painter.setPen(ink);
        painter.drawText(QPointF(4, 28), QStringLiteral("Wick & lamp, 1 a.m."));
        return image;
    };
    const QImage dark = draw(Qt::white, Qt::black);
    const QImage light = draw(Qt::black, Qt::white);
    int edges = 0;
    int worst = 0;
    for (int y = 0; y < dark.height(); ++y) {
        for (int x = 0; x < dark.width(); ++x) {
            const int onDark = qRed(dark.pixel(x, y));
            if (onDark == 0 || onDark == 255)
                continue;
            ++edges;
            worst = std::max(worst, std::abs(onDark + qRed(light.pixel(x, y)) - 255));
        }
    }
    EXPECT_GT(edges, 100);
    EXPECT_LE(worst, 2);
}

} // namespace ScreenGlyphsTestTests
