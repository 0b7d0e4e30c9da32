#include "glyphery/LaunchScreen.h"

#include "glyphery/DrawingPath.h"
#include "glyphery/GraphicsContext.h"
#include "glyphery/SystemFont.h"

#include <cmath>

namespace tw {

namespace {

// The outline of a text button: x inset 1; the bottom inset floor((H − 1) × F + 0.5); the width
// floor((W − 1) × G + 0.5); the top 1 below the frame's top edge.
QRectF buttonRectangle(const QRectF& frame, double f, double g)
{
    const double bottom = std::floor((frame.height() - 1) * f + 0.5);
    return QRectF(frame.x() + 1, frame.y() + bottom, std::floor((frame.width() - 1) * g + 0.5),
        frame.height() - 1 - bottom);
}

void paintButton(GraphicsContext& context, const QRectF& rectangle, const QColor& color, bool filled)
{
    if (filled) {
        DrawingPath fill;
        fill.roundedRectangle(rectangle, 3);
        fill.fill(context, color);
    }
    DrawingPath outline;
    outline.roundedRectangle(rectangle, 3);
    outline.stroke(context, color);
}

// Draws the caption into `captionBox` (laid out from its top edge at its width) with the clip
// narrowed to `textRectangle` for the drawing only.
void drawCaption(GraphicsContext& context, const QString& text, const QFont& font, const QColor& color,
    const QRectF& textRectangle, const QRectF& captionBox)
{
    context.save();
    context.clipToRect(textRectangle);
    // A text block whose box is exactly the measured text height puts the text at the box's top.
    context.drawTextBlock(text, captionBox, font, color, Qt::AlignHCenter);
    context.restore();
}

} // namespace

void LaunchScreen::drawCtaButton(const QRectF& frame, const QColor& color, const QColor& textColor,
    const QString& btnText, bool hoverColor)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const QRectF box = frame.normalized();
    const double w = box.width(), h = box.height();
    paintButton(*context, buttonRectangle(box, 0.02857, 0.99401), color, hoverColor);

    const QFont font = SystemFont::systemFont(16, QFont::DemiBold);
    const double left = std::floor(w * 0.00595 + 0.5);
    const QRectF textRectangle(box.x() + left, box.y() + std::floor((h - 16) * 0.425) + 0.5,
        std::floor(w * 0.99405 + 0.5) - left, 16);
    const double measured = GraphicsContext::textHeight(btnText, font, textRectangle.width());
    // The caption box starts at the text rectangle's bottom edge and is raised by a point. A face
    // whose line is taller than the 16-point rectangle is centred on it instead, and the clip
    // grows to the whole line, so no glyph is cut.
    QRectF captionBox(textRectangle.x(), textRectangle.y() + 1, textRectangle.width(), measured);
    QRectF clip = textRectangle;
    if (measured + 1 > textRectangle.height()) {
        captionBox.moveTop(textRectangle.center().y() - measured / 2);
        clip = clip.united(captionBox);
    }
    drawCaption(*context, btnText, font, hoverColor ? textColor : color, clip, captionBox);
}

void LaunchScreen::drawActionButton(const QRectF& frame, const QColor& color, const QColor& textColor,
    const QString& btnText, bool fillBackground, double fontSize)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const QRectF box = frame.normalized();
    const double w = box.width(), h = box.height();
    paintButton(*context, buttonRectangle(box, 0.03846, 0.99065), color, fillBackground);

    const QFont font = SystemFont::systemFont(fontSize, QFont::DemiBold);
    const double lineHeight = 1.2 * fontSize;
    const QRectF textRectangle(
        box.x(), box.y() + std::floor((h - lineHeight) * 0.46875) + 0.5, std::floor(w + 0.5), lineHeight);
    const double measured = GraphicsContext::textHeight(btnText, font, textRectangle.width());
    // Centred on the text rectangle, then moved up by (measured − rectangle height): the box's
    // bottom edge lands at y + (measured − height) / 2.
    const QRectF captionBox(
        textRectangle.x(), textRectangle.y() + (measured - lineHeight) / 2, textRectangle.width(), measured);
    drawCaption(*context, btnText, font, fillBackground ? textColor : color, textRectangle, captionBox);
}

void LaunchScreen::drawCloseButton(const QRectF& frame, const QColor& color)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const QRectF box = frame.normalized();
    context->save();
    context->translate(box.x() + 0.5 * box.width(), box.y() + 0.5 * box.height());
    DrawingPath cross;
    cross.move(2.29, 3.71)
        .line(3.71, 2.29)
        .line(1.41, 0)
        .line(3.71, -2.29)
        .line(2.29, -3.71)
        .line(0, -1.41)
        .line(-2.29, -3.71)
        .line(-3.71, -2.29)
        .line(-1.41, 0)
        .line(-3.71, 2.29)
        .line(-2.29, 3.71)
        .line(0, 1.41)
        .close();
    cross.fill(*context, color);
    context->restore();
}

void LaunchScreen::drawCloseButton(const QColor& color)
{
    drawCloseButton(QRectF(0, 0, 16, 16), color);
}

} // namespace tw
