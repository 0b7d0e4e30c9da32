#include "glyphery/UpdatedDodarIzoriz.h"

#include "glyphery/BirdOutline.h"
#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/SystemFont.h"
#include "glyphery/TimerDial.h"

#include <algorithm>

namespace tw {

namespace {

// The timer icon: the sprint dial at 0.841 of its size, about (11.84, 19.99), its tail cut at
// 22.5 degrees, four ticks and a rounded square in the middle. Six outlines, all clockwise.
void appendTimerIcon(DrawingPath& path)
{
    const QPointF centre(11.84, 19.99);
    TimerDial::appendBand(path, { centre, 7.99, 7.99, 5.73, 22.5, 4.058, 23.9, 0.117, 0.15, 0.1 });
    for (const double degrees : { 68.0, 56.5, 45.0, 34.0 })
        TimerDial::appendTick(path, centre, degrees, 5.78, 7.96, 0.52, 0.1);
    path.roundedRectangle(
        QRectF(QPointF(9.30, 17.45), QPointF(14.40, 22.55)), 0.84, DrawingPath::Turn::Clockwise);
}

} // namespace

const DrawingClass& UpdatedDodarIzoriz::classObject()
{
    using Routine
        = void (*)(const QColor&, const QColor&, double, const QString&, const QString&, bool, double, bool);
    static const DrawingClass object(QStringLiteral("UpdatedDodarIzoriz"),
        { DrawingClass::method(QStringLiteral("drawSprintTimerWithColor:textColor:percentComplete:"
                                              "timeCompleted:message:showCompleted:width:isActive:"),
            static_cast<Routine>(&drawSprintTimer)) });
    return object;
}

void UpdatedDodarIzoriz::drawSprintTimer(const QColor& color, const QColor& textColor, double percentComplete,
    const QString& timeCompleted, const QString& message, bool showCompleted, double width, bool isActive)
{
    Q_UNUSED(isActive); // both values give the same picture
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;

    if (width > 24) {
        context->save();
        DrawingPath capsule;
        capsule.roundedRectangle(QRectF(160 - width, 8, width, 24), 12);
        context->drawLinearGradient(
            { { 0, DrawingColor::withAlpha(color, 0.9) }, { 1, DrawingColor::withAlpha(color, 0.1) } },
            capsule.path(), -180);
        context->restore();
    }

    if (width > 159) {
        // A dash along a 140-point line whose round caps add 12 at each end; below zero there is
        // no dash length to draw, so the bar keeps its shortest form, a round dot.
        const double dash = 1.36 * (percentComplete > 0 ? percentComplete : 0);
        context->save();
        DrawingPath bar;
        bar.move(172 - width, 20).line(312 - width, 20);
        bar.setLineWidth(24);
        bar.setLineCap(Qt::RoundCap);
        bar.setLineDash({ dash, 140 }, 0);
        bar.stroke(*context, color);
        context->restore();
    }

    if (!showCompleted && width > 80)
        context->drawTextBlock(timeCompleted, QRectF(80.64, 8, 71, 24), SystemFont::boldSystemFont(12),
            textColor, Qt::AlignRight, 1);

    if (showCompleted) {
        context->drawTextBlock(message, QRectF(7, 8, 120, 24),
            SystemFont::boldSystemFont(SystemFont::smallSystemFontSize()), textColor, Qt::AlignLeft, 0);
        context->setFillColor(textColor);
        context->fill(BirdOutline::around(QPointF(146.5, 20)));
    } else {
        context->save();
        DrawingPath icon;
        appendTimerIcon(icon);
        icon.fill(*context, width > 24 ? textColor : color);
        context->restore();
    }
}

void UpdatedDodarIzoriz::drawSprintTimer(bool isActive)
{
    drawSprintTimer(defaultColor(), defaultTextColor(), 0, QStringLiteral("00:35"), QStringLiteral("BUTTS!"),
        false, 24, isActive);
}

} // namespace tw
