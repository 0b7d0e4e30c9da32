// Renders every drawing of the drawing library onto one contact sheet for review, each frame
// outlined in light blue. The icon set: per icon its default frame, a frame twice as wide, one
// twice as high and one offset inside a larger box. The tags, buttons, rings and sprint graphics
// below it: per routine its default frame and the variants that show how it fits other frames
// and what its arguments change. Usage: glyphery-sheet OUT.png [SCALE]
#include "glyphery/CharacterHighlightStyleKit.h"
#include "glyphery/CloseBtn.h"
#include "glyphery/DodarIzoriz2017.h"
#include "glyphery/DrawingColor.h"
#include "glyphery/GettingStarted.h"
#include "glyphery/GoalProgress.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/LaunchScreen.h"
#include "glyphery/LinksStyleKit.h"
#include "glyphery/MilestoneStyleKit.h"
#include "glyphery/PastGoal.h"
#include "glyphery/SelectionPill.h"
#include "glyphery/SprintStyleKitCombined.h"
#include "glyphery/StyleKit.h"
#include "glyphery/UpdatedDodarIzoriz.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tw;

namespace {

// One entry of the icon table. The function pointer takes just a frame and a colour, so a drawing
// has to reach its target through the graphics context that main makes current.
struct Icon {
    const char* name;
    double width;
    double height;
    void (*draw)(const QRectF&, const QColor&);
};

using Routine = void (*)(const QRectF&, const QColor&);

// The order here is the order on the sheet, left to right in three columns. Sizes may be at most
// 40 × 40: drawBlock steps sideways by the icon's own size while the block width is fixed, so a
// larger icon would run into its neighbour.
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
// The tallest frame is twice 40 high, and the three gaps lie above the label, below it and under
// the frames: 14 + 80 + 24 = 118. The width adds up likewise to 40 + 80 + 40 + 52 + 40 = 252, so
// three columns take 756 points.
constexpr double blockHeight = labelHeight + 80 + 3 * gap;

void outline(GraphicsContext& context, const QRectF& frame)
{
    QPainterPath path;
    path.addRect(frame);
    // Colour and line width would otherwise stay set for the drawing that follows. The width is in
    // points: at the default scale of 3 the line is 0.75 pixels wide.
    context.save();
    context.setStrokeColor(QColor(120, 170, 230));
    context.setLineWidth(0.25);
    context.stroke(path);
    context.restore();
}

void drawBlock(GraphicsContext& context, const Icon& icon, double left, double top)
{
    const QColor ink(30, 30, 40);
    // With y pointing up, a rectangle's y is its lower edge. For a block whose top is at 1000 the
    // label spans 978 to 992, the base line comes to 970 and the tall frame of a 40-point icon
    // reaches down to 890, 8 points above the block's lower edge at 882.
    const QRectF label(left + gap, top - gap - labelHeight, blockWidth - 2 * gap, labelHeight);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    context.drawTextBlock(QString::fromUtf8(icon.name), label, font, ink, Qt::AlignLeft);

    const double base = label.y() - gap; // the frames hang from this line
    const double w = icon.width;
    const double h = icon.height;
    double x = left + gap;
    // Elements of a braced list are evaluated from left to right, so the steps of x follow one
    // another, and no other argument of the same constructor reads x. For a 40 × 40 icon the
    // frames start 8, 56 and 144 points right of the block's edge.
    const QRectF frames[] = {
        QRectF(x, base - h, w, h),
        QRectF(x += w + gap, base - h, 2 * w, h),
        QRectF(x += 2 * w + gap, base - 2 * h, w, 2 * h),
    };
    x += w + gap;
    // The box is outlined but not drawn into; the icon gets the inner frame, 6 points in from
    // every side. The box tops out at the base line like the other frames.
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

// --- The second part: routines of any shape, laid out in rows --------------------------------

// One block of the second part: a label over a drawing area `size` points large; `draw` paints
// the area with its bottom-left corner at `origin`.
struct Sample {
    QString label;
    QSizeF size;
    // Runs from drawSample, after samples() has returned, so whatever it captures must be held by
    // value.
    std::function<void(GraphicsContext&, const QPointF& origin)> draw;
};

const QColor sampleInk(30, 30, 40);
const QColor sampleAccent(47, 170, 209);
const QColor sampleWhite(255, 255, 255);

using FrameDrawing = std::function<void(const QRectF& frame, int index)>;

// A block that outlines each frame (given relative to the block's area) and draws into it; the
// drawing learns which frame of the list it is given.
Sample framed(const QString& label, const std::vector<QRectF>& frames, const FrameDrawing& draw)
{
    QRectF area;
    for (const QRectF& frame : frames)
        area = area.united(frame.normalized());
    // In a y-up area bottom(), being y plus height, is the upper edge. The tag frames below end at
    // x 186 and y 63, so their block measures 188 × 65. The lambda copies the frames and the
    // drawing because the callers pass temporaries.
    return { label, QSizeF(area.right() + 2, area.bottom() + 2),
        [frames, draw](GraphicsContext& context, const QPointF& origin) {
            for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
                const QRectF placed = frames[i].translated(origin);
                outline(context, placed);
                draw(placed, i);
            }
        } };
}

// Frames side by side from x 0, 6 points apart, their bottoms at y 0.
std::vector<QRectF> row(const std::vector<QSizeF>& sizes)
{
    std::vector<QRectF> frames;
    double x = 0;
    for (const QSizeF& size : sizes) {
        frames.emplace_back(x, 0, size.width(), size.height());
        // The step includes the frame's own width: sizes 21, 42, 42 and 63 wide land at x 0, 27,
        // 75 and 123.
        x += size.width() + 6;
    }
    return frames;
}

// A block for the routines without a frame: `draw` paints at the origin of a canvas `size` large,
// the canvas outlined; each of `count` canvases sits side by side.
Sample canvases(
    const QString& label, const QSizeF& size, int count, const std::function<void(int index)>& draw)
{
    // Every canvas counts with 6 points after it, the last one included: five canvases of 156 need
    // 5 × 162 = 810 points, the widest sample on the sheet.
    return { label, QSizeF(count * (size.width() + 6), size.height() + 2),
        [size, count, draw](GraphicsContext& context, const QPointF& origin) {
            for (int i = 0; i < count; ++i) {
                const QPointF corner = origin + QPointF(i * (size.width() + 6), 0);
                outline(context, QRectF(corner, size));
                // The drawing paints at (0, 0), so the origin moves to the canvas corner for the
                // call. Without the restore the shifts would add up from one canvas to the next.
                context.save();
                context.translate(corner.x(), corner.y());
                draw(i);
                context.restore();
            }
        } };
}

std::vector<Sample> samples()
{
    std::vector<Sample> list;
    const struct {
        const char* name;
        Routine draw;
    } tags[] = {
        { "LinksStyleKit.drawLinkTag", static_cast<Routine>(&LinksStyleKit::drawLinkTag) },
        { "LinksStyleKit.drawImgTag", static_cast<Routine>(&LinksStyleKit::drawImgTag) },
        { "LinksStyleKit.drawUrlTag", static_cast<Routine>(&LinksStyleKit::drawUrlTag) },
        { "LinksStyleKit.drawCloudImgTag", static_cast<Routine>(&LinksStyleKit::drawCloudImgTag) },
        { "LinksStyleKit.drawIncludeAliasTag", static_cast<Routine>(&LinksStyleKit::drawIncludeAliasTag) },
        { "LinksStyleKit.drawIncludeTag", static_cast<Routine>(&LinksStyleKit::drawIncludeTag) },
        { "CloseBtn.drawCloseButton", static_cast<Routine>(&CloseBtn::drawCloseButton) },
        { "MilestoneStyleKit.drawMilestoneCancel",
            static_cast<Routine>(&MilestoneStyleKit::drawMilestoneCancel) },
    };
    for (const auto& tag : tags) {
        // Copies the pointer so that the lambda holds the value itself; a reference into this
        // local table would dangle by the time the block is drawn.
        const Routine draw = tag.draw;
        list.push_back(
            framed(QString::fromUtf8(tag.name), row({ { 21, 21 }, { 42, 21 }, { 42, 42 }, { 63, 63 } }),
                [draw](const QRectF& frame, int) { draw(frame, sampleInk); }));
    }
    list.push_back(framed(QStringLiteral("CharacterHighlightStyleKit: full, empty, clear; 40 wide; 40 x 40"),
        row({ { 20, 20 }, { 20, 20 }, { 20, 20 }, { 40, 20 }, { 40, 20 }, { 40, 40 }, { 40, 40 } }),
        [](const QRectF& frame, int index) {
            // Frame 0 shows the full circle, 1, 3 and 5 the empty one, and 2, 4 and 6 the clear
            // one. From 3 on the two alternate in pairs of equal size, 40 × 20 and then 40 × 40.
            if (index == 0)
                CharacterHighlightStyleKit::drawHighlightcirclefull(frame, sampleAccent);
            else if (index == 1 || index == 3 || index == 5)
                CharacterHighlightStyleKit::drawHighlightcircleempty(frame, sampleInk);
            else
                CharacterHighlightStyleKit::drawHighlightclear(frame, sampleInk);
        }));
    // Placed by hand because row() would put all lower edges at 0; here 6, 0 and 10 bring the
    // centres of the three heights to 19, 20 and 20.
    list.push_back(framed(QStringLiteral("SelectionPill.drawPill: 120 x 26, 200 x 40, 120 x 20"),
        { QRectF(0, 6, 120, 26), QRectF(126, 0, 200, 40), QRectF(332, 10, 120, 20) },
        [](const QRectF& frame, int) { SelectionPill::drawPill(frame, sampleAccent); }));
    list.push_back(
        framed(QStringLiteral("DodarIzoriz2017: bar at 0 %, 60 % and 100 %, finished with the bird"),
            row({ { 160, 40 }, { 160, 40 }, { 160, 40 }, { 160, 40 } }), [](const QRectF& frame, int index) {
                // As the sprint bar draws it: the track, the progress capsule and the icons.
                DodarIzoriz2017::drawDodarizorizBar(frame, DrawingColor::withAlpha(sampleAccent, 0.1),
                    DrawingColor::withAlpha(sampleAccent, 0.9));
                const double percent[] = { 0, 60, 100, 100 };
                // The capsule starts at the width of the 24-point icon, and the remaining 136
                // points of the bar grow with the percentage: 24 wide at 0 %, 24 + 81.6 = 105.6 at
                // 60 % and 160, the full track, at 100 %. It is painted over the pale track and
                // under the icon.
                const QRectF progress(frame.x(), frame.y(), 24 + percent[index] / 100 * 136, frame.height());
                DodarIzoriz2017::drawDodarizorizBar(progress, sampleAccent, sampleAccent);
                const QRectF icon(frame.x(), frame.y(), 24, frame.height());
                // Frame 1 gets the stop icon, 0 and 2 the start icon. Frame 3 has the same full
                // bar as 2 but carries the Twitter icon at its right end.
                if (index == 1)
                    DodarIzoriz2017::drawDodarizorizStopIcon(icon, sampleWhite);
                else if (index != 3)
                    DodarIzoriz2017::drawDodarizorizStartIcon(icon, sampleWhite);
                else
                    DodarIzoriz2017::drawDodarizorizTwitterIcon(
                        QRectF(frame.right() - 24, frame.y(), 24, frame.height()), sampleWhite);
            }));
    list.push_back(framed(QStringLiteral("DodarIzoriz2017: start, stop, Twitter icons at 40, 24 and 80 x 30"),
        row({ { 40, 40 }, { 24, 24 }, { 80, 30 }, { 40, 40 }, { 24, 24 }, { 80, 30 }, { 40, 40 }, { 24, 24 },
            { 80, 30 } }),
        [](const QRectF& frame, int index) {
            if (index < 3)
                DodarIzoriz2017::drawDodarizorizStartIcon(frame, sampleInk);
            else if (index < 6)
                DodarIzoriz2017::drawDodarizorizStopIcon(frame, sampleInk);
            else
                DodarIzoriz2017::drawDodarizorizTwitterIcon(frame, sampleInk);
        }));
    list.push_back(framed(QStringLiteral("SprintStyleKitCombined: Go, Stop, 200 x 50, 60 x 20; Announce"),
        { QRectF(0, 16, 113, 34), QRectF(119, 16, 113, 34), QRectF(238, 0, 200, 50), QRectF(444, 20, 60, 20),
            QRectF(510, 16, 113, 34) },
        [](const QRectF& frame, int index) {
            // Odd frames pass true and show Stop, 1 at 113 × 34 and 3 at 60 × 20. Frames 0 and 2
            // show Go, the latter at 200 × 50.
            if (index < 4)
                SprintStyleKitCombined::drawSprintGoStopBtn(frame, sampleAccent, sampleWhite, index % 2 == 1);
            else
                SprintStyleKitCombined::drawSprintAnnounceBtn(frame, sampleAccent);
        }));
    list.push_back(framed(QStringLiteral("SprintStyleKitCombined: Announce 200 x 50; View all; Twitter icon"),
        { QRectF(0, 0, 200, 50), QRectF(206, 0, 86, 21), QRectF(298, 0, 200, 40), QRectF(504, 0, 14, 14),
            QRectF(524, 0, 24, 24), QRectF(554, 0, 10, 10) },
        [](const QRectF& frame, int index) {
            if (index == 0)
                SprintStyleKitCombined::drawSprintAnnounceBtn(frame, sampleAccent);
            else if (index < 3)
                SprintStyleKitCombined::drawSprintViewAll(frame, sampleAccent, sampleWhite, sampleInk);
            else
                SprintStyleKitCombined::drawTwitterIcon(frame, sampleInk);
        }));
    list.push_back(canvases(QStringLiteral("GoalProgress: ready; 25 %; 50 %; 100 %; default (-9, no arc)"),
        QSizeF(156, 156), 5, [](int index) {
            const QColor color = GoalProgress::defaultColor();
            // The first case differs from the next three in colour and flag as well as in the
            // number. The last passes no arguments, so a change to the routine's declared defaults
            // shows in that canvas.
            switch (index) {
            case 0:
                GoalProgress::drawGoalProgress(QColor(Qt::red), false, 0);
                break;
            case 1:
                GoalProgress::drawGoalProgress(color, true, 25);
                break;
            case 2:
                GoalProgress::drawGoalProgress(color, true, 50);
                break;
            case 3:
                GoalProgress::drawGoalProgress(color, true, 100);
                break;
            default:
                GoalProgress::drawGoalProgress();
                break;
            }
        }));
    list.push_back(
        canvases(QStringLiteral("PastGoal: 0 % in red; 25 %, 81 % (default); without the ring at 50 %"),
            QSizeF(156, 156), 4, [](int index) {
                const double progress[] = { 0, 25, 81, 50 };
                PastGoal::drawPastGoalProgress(
                    index == 0 ? QColor(Qt::red) : PastGoal::defaultColor(), index != 3, progress[index]);
            }));
    list.push_back(
        framed(QStringLiteral("MilestoneStyleKit.drawMilestoneRing: 27 x 27, 40 x 40, 20 x 20, red"),
            row({ { 27, 27 }, { 40, 40 }, { 20, 20 }, { 27, 27 }, { 27, 27 } }),
            [](const QRectF& frame, int index) {
                // The first three frames vary the size in the default colour; the last two go back
                // to 27 × 27 and vary the colour, so either effect can be judged apart.
                if (index < 3)
                    MilestoneStyleKit::drawMilestoneRing(frame, MilestoneStyleKit::defaultSucessColor());
                else
                    MilestoneStyleKit::drawMilestoneRing(
                        frame, index == 3 ? QColor(Qt::red) : QColor(40, 90, 200));
            }));
    list.push_back(
        framed(QStringLiteral(
                   "LaunchScreen: call to action, filled; 400 x 60; action 11 pt, filled, 300 x 44 at 16 pt"),
            { QRectF(0, 24, 168, 36), QRectF(174, 24, 168, 36), QRectF(348, 0, 400, 60) },
            [](const QRectF& frame, int index) {
                LaunchScreen::drawCtaButton(
                    frame, sampleAccent, sampleWhite, LaunchScreen::defaultText(), index == 1);
            }));
    list.push_back(framed(QString(),
        { QRectF(0, 17, 108, 27), QRectF(114, 17, 108, 27), QRectF(228, 0, 300, 44), QRectF(534, 17, 108, 27),
            QRectF(648, 14, 16, 16), QRectF(670, 0, 40, 44) },
        [](const QRectF& frame, int index) {
            // Frames 0 and 1 differ in the fill, and 2 is larger in both frame and type. Frame 3
            // has the size of 0 with an overlong caption, and 4 and 5 show the close button in a
            // square and in a taller frame.
            if (index < 3)
                LaunchScreen::drawActionButton(frame, sampleAccent, sampleWhite, LaunchScreen::defaultText(),
                    index == 1, index == 2 ? 16 : 11);
            else if (index == 3)
                LaunchScreen::drawActionButton(frame, sampleAccent, sampleWhite,
                    QStringLiteral("A caption far too long for its button"), false, 11);
            else
                LaunchScreen::drawCloseButton(frame, sampleInk);
        }));
    list.push_back(
        framed(QStringLiteral("GettingStarted: ready, active, completed; 24.5 wide; 24 x 30; line"),
            { QRectF(0, 0, 24, 24), QRectF(30, 0, 24, 24), QRectF(60, 0, 24, 24), QRectF(90, 0, 24.5, 24),
                QRectF(120, 0, 24, 30), QRectF(150, 0, 48, 48), QRectF(204, 0, 6, 30) },
            [](const QRectF& frame, int index) {
                if (index == 0)
                    GettingStarted::drawGsDotReady(frame);
                else if (index == 1)
                    GettingStarted::drawGsDotActive(frame);
                else if (index < 6)
                    GettingStarted::drawGsDotCompleted(frame);
                else
                    GettingStarted::drawGsLine(frame);
            }));
    list.push_back(
        canvases(QStringLiteral("UpdatedDodarIzoriz: widths 24, 60, 100, 160 at 40 %, finished at 160"),
            QSizeF(165, 40), 4, [](int index) {
                const QColor color = UpdatedDodarIzoriz::defaultColor();
                const QColor text = UpdatedDodarIzoriz::defaultTextColor();
                const double widths[] = { 24, 60, 100, 160 };
                // The first canvas uses the one-argument form, which is given no width, colours or
                // texts; the others pass their width inside a canvas of the same size.
                if (index == 0)
                    UpdatedDodarIzoriz::drawSprintTimer(false);
                else
                    UpdatedDodarIzoriz::drawSprintTimer(color, text, 40, QStringLiteral("12:34"),
                        QStringLiteral("Sprint over"), false, widths[index], false);
            }));
    list.push_back(canvases(QString(), QSizeF(165, 40), 4, [](int index) {
        const QColor color = UpdatedDodarIzoriz::defaultColor();
        const QColor text = UpdatedDodarIzoriz::defaultTextColor();
        const double percent[] = { 0, 100, 120, 60 };
        UpdatedDodarIzoriz::drawSprintTimer(color, text, percent[index], QStringLiteral("25:00"),
            QStringLiteral("Well done!"), index == 3, 160, false);
    }));
    return list;
}

// Lays the samples out in rows within `width`; returns each block's top-left corner (y up: its
// top edge) and the total height.
double layOut(const std::vector<Sample>& list, double width, std::vector<QPointF>& corners)
{
    // Here y counts downwards from the top of the sample area; main turns it round. rowHeight is
    // the tallest block of the row being filled.
    double x = 0, y = 0, rowHeight = 0;
    for (const Sample& sample : list) {
        const double w = sample.size.width() + 2 * gap;
        const double h = labelHeight + sample.size.height() + 3 * gap;
        // A block that does not fit starts a new row below the tallest one so far. A tag block
        // takes 204 × 103 with its gaps and label, so on a sheet 826 wide four of them fill 816
        // and the fifth moves to x 0, y 103.
        if (x > 0 && x + w > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        // Appended in list order, so corners[i] belongs to list[i] provided the vector comes in
        // empty.
        corners.emplace_back(x, y);
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    return y + rowHeight;
}

void drawSample(GraphicsContext& context, const Sample& sample, double left, double top)
{
    // The extra 200 points let a long caption run on past a narrow drawing; layOut does not
    // reserve that width.
    const QRectF label(left + gap, top - gap - labelHeight, sample.size.width() + 200, labelHeight);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    context.drawTextBlock(sample.label, label, font, QColor(30, 30, 40), Qt::AlignLeft);
    // The origin is the lower left corner of the drawing area. In a block 103 high an area of 65
    // starts 95 below the top, which leaves one gap of 8 underneath.
    sample.draw(context, QPointF(left + gap, label.y() - gap - sample.size.height()));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while the application object is constructed, so the variable
    // has to be set before that. The offscreen plugin needs no display, and a value the user has
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: glyphery-sheet OUT.png [SCALE]\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number; max lifts that and negative values to 1, so the
    // image keeps a usable size.
    const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int count = static_cast<int>(std::size(icons));
    // Rounds up: 24 icons give (24 + 2) / 3 = 8 rows, and a twenty-fifth would open a ninth.
    const int rows = (count + columns - 1) / columns;
    const std::vector<Sample> list = samples();
    // Starts from the 756 points of the icon grid and grows to the widest sample: 810 points of
    // GoalProgress canvases plus two gaps make 826. layOut needs the final width, so this has to
    // come first.
    double width = columns * blockWidth;
    for (const Sample& sample : list)
        width = std::max(width, sample.size.width() + 2 * gap);
    const double iconsHeight = rows * blockHeight;
    std::vector<QPointF> corners;
    const double samplesHeight = layOut(list, width, corners);
    const double height = iconsHeight + samplesHeight;

    QImage sheet(qRound(width * scale), qRound(height * scale), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    {
        // The inner braces end the painter before the image is saved, and destroy scope, context
        // and painter in the reverse order of their creation.
        QPainter painter(&sheet);
        painter.scale(scale, scale);
        GraphicsContext context(painter, height);
        // Icon routines and canvas drawings are handed no context, so they rely on this one being
        // current; it has to live through both loops.
        GraphicsContext::Scope current(context);
        for (int i = 0; i < count; ++i) {
            const double left = (i % columns) * blockWidth;
            const double top = height - (i / columns) * blockHeight; // y up: the block's top edge
            drawBlock(context, icons[i], left, top);
        }
        // The samples fill the sheet from 0 up to samplesHeight, directly below the icons. The
        // subtraction turns layOut's downward y into a top edge in y-up coordinates: a corner at y
        // 0 becomes samplesHeight.
        for (std::size_t i = 0; i < list.size(); ++i)
            drawSample(context, list[i], corners[i].x(), samplesHeight - corners[i].y());
    }
    // The image format follows from the file name's suffix, so an unknown suffix fails here just
    // like a path that cannot be written.
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "glyphery-sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
