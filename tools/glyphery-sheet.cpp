// Renders every icon of the drawing library onto one contact sheet for review: per icon its
// default frame, a frame twice as wide, one twice as high and one offset inside a larger box,
// each frame outlined in light blue. Usage: glyphery-sheet OUT.png [SCALE]
#include "glyphery/GraphicsContext.h"
#include "glyphery/StyleKit.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>

namespace {

struct Icon {
    const char* name;
    double width;
    double height;
    void (*draw)(const QRectF&, const QColor&);
};

using Routine = void (*)(const QRectF&, const QColor&);

const Icon icons[] = {
    { "Navigator", 40, 40, static_cast<Routine>(&StyleKit::drawNavigator) },
    { "Bin", 40, 40, static_cast<Routine>(&StyleKit::drawBin) },
    { "Stats", 40, 40, static_cast<Routine>(&StyleKit::drawStats) },
    { "Scratchpad", 40, 40, static_cast<Routine>(&StyleKit::drawScratchpad) },
    { "Editor (stretched)", 40, 40, static_cast<Routine>(&StyleKit::drawEditor) },
    { "Preview (stretched)", 40, 40, static_cast<Routine>(&StyleKit::drawPreview) },
    { "People", 40, 40, static_cast<Routine>(&StyleKit::drawPeople) },
    { "Location", 40, 40, static_cast<Routine>(&StyleKit::drawLocation) },
    { "Links", 40, 40, static_cast<Routine>(&StyleKit::drawLinks) },
    { "Filtersection", 22, 22, static_cast<Routine>(&StyleKit::drawFiltersection) },
    { "Filtersynopses", 22, 22, static_cast<Routine>(&StyleKit::drawFiltersynopses) },
    { "Filtersceneheader", 22, 22, static_cast<Routine>(&StyleKit::drawFiltersceneheader) },
    { "Filternotes", 22, 22, static_cast<Routine>(&StyleKit::drawFilternotes) },
    { "HalfCircle (centred)", 8, 4, static_cast<Routine>(&StyleKit::drawHalfCircle) },
    { "Settings", 40, 40, static_cast<Routine>(&StyleKit::drawSettings) },
    { "Export", 22, 22, static_cast<Routine>(&StyleKit::drawExport) },
    { "DropDownArrows (stretched)", 12, 16, static_cast<Routine>(&StyleKit::drawDropDownArrows) },
    { "AddBinCard", 22, 22, static_cast<Routine>(&StyleKit::drawAddBinCard) },
    { "ShowHide", 22, 22, static_cast<Routine>(&StyleKit::drawShowHide) },
    { "Filterinclude (stretched)", 22, 22, static_cast<Routine>(&StyleKit::drawFilterinclude) },
    { "Assets", 40, 40, static_cast<Routine>(&StyleKit::drawAssets) },
    { "Filterimages (stretched)", 22, 22, static_cast<Routine>(&StyleKit::drawFilterimages) },
    { "Filterinline (stretched)", 22, 22, static_cast<Routine>(&StyleKit::drawFilterinline) },
    { "Filterreference (stretched)", 22, 22, static_cast<Routine>(&StyleKit::drawFilterreference) },
};

constexpr int columns = 3;
constexpr double gap = 8;
constexpr double labelHeight = 14;
constexpr double offset = 6;
// Every block is laid out for the largest canvas, 40 × 40.
constexpr double blockWidth = 40 + 80 + 40 + (40 + 2 * offset) + 5 * gap;
constexpr double blockHeight = labelHeight + 80 + 3 * gap;

void outline(GraphicsContext& context, const QRectF& frame)
{
    QPainterPath path;
    path.addRect(frame);
    context.save();
    context.setStrokeColor(QColor(120, 170, 230));
    context.setLineWidth(0.25);
    context.stroke(path);
    context.restore();
}

void drawBlock(GraphicsContext& context, const Icon& icon, double left, double top)
{
    const QColor ink(30, 30, 40);
    const QRectF label(left + gap, top - gap - labelHeight, blockWidth - 2 * gap, labelHeight);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    context.drawTextBlock(QString::fromUtf8(icon.name), label, font, ink, Qt::AlignLeft);

    const double base = label.y() - gap; // the frames hang from this line
    const double w = icon.width;
    const double h = icon.height;
    double x = left + gap;
    const QRectF frames[] = {
        QRectF(x, base - h, w, h),
        QRectF(x += w + gap, base - h, 2 * w, h),
        QRectF(x += 2 * w + gap, base - 2 * h, w, 2 * h),
    };
    x += w + gap;
    const QRectF box(x, base - h - 2 * offset, w + 2 * offset, h + 2 * offset);
    const QRectF shifted(box.x() + offset, box.y() + offset, w, h);
    for (const QRectF& frame : frames) {
        outline(context, frame);
        icon.draw(frame, ink);
    }
    outline(context, box);
    outline(context, shifted);
    icon.draw(shifted, ink);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: glyphery-sheet OUT.png [SCALE]\n");
        return 2;
    }
    const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int count = static_cast<int>(std::size(icons));
    const int rows = (count + columns - 1) / columns;
    const double width = columns * blockWidth;
    const double height = rows * blockHeight;

    QImage sheet(qRound(width * scale), qRound(height * scale), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        painter.scale(scale, scale);
        GraphicsContext context(painter, height);
        GraphicsContext::Scope current(context);
        for (int i = 0; i < count; ++i) {
            const double left = (i % columns) * blockWidth;
            const double top = height - (i / columns) * blockHeight; // y up: the block's top edge
            drawBlock(context, icons[i], left, top);
        }
    }
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "glyphery-sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
