/*
 * Draws one page through a QPainter: its printable objects in list order, then the watermark over
 * them. Each object is painted as a fill, then its children, then its own text, which takes one of
 * three ways: a prepared drawing, a layout made here that records replacement marks, or plain text
 * drawing with image attachments painted first. Object frames measure y upward from the page's
 * bottom edge, so they are flipped before painting. The fonts and marks belong to the caller,
 * which can pass the same ones for page after page.
 */
#include "pdf/TWPDFPage.h"

#include "platform/FontSpec.h"
#include "platform/ParagraphStyle.h"
#include "platform/TextMeasurer.h"
#include "platform/TextShaping.h"

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace tw {

namespace {

// The platform's system gray, which the watermark is drawn in at one tenth opacity.
QColor watermarkColor()
{
    QColor color(142, 142, 147);
    color.setAlphaF(0.1);
    return color;
}

constexpr qreal WatermarkPointSize = 92;
// The text box of the watermark loses this much of its width to its own insets.
constexpr qreal WatermarkTextInset = 5;

} // namespace

// The same rectangle answers for every display box; the argument is ignored.
QRectF TWPDFPage::bounds(DisplayBox) const
{
    return QRectF(QPointF(0, 0), m_pageSize);
}

// Turns a frame measured up from the bottom edge into one measured down from the top. On a page
// 792 high, a frame at y 700 with height 20 gets its top at 792 - 700 - 20 = 72.
QRectF TWPDFPage::painterRect(const QRectF& frame) const
{
    return QRectF(frame.x(), m_pageSize.height() - frame.y() - frame.height(), frame.width(), frame.height());
}

// The fonts last for this call only, and without marks drawsMarkedRecord() is not tried.
void TWPDFPage::draw(QPainter& painter) const
{
    TextDrawing::Fonts fonts;
    draw(painter, fonts);
}

void TWPDFPage::draw(QPainter& painter, TextDrawing::Fonts& fonts, TextDrawing::TextMarks* marks) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PDFPrintableObjectPtr& object : m_printableObjects) {
        if (object)
            drawObject(painter, *object, fonts, marks);
    }
    if (m_watermark)
        drawWatermark(painter, *m_watermark);
    painter.restore();
}

// Children's frames are page coordinates like their parent's, since no translation is applied on
// the way down. The object's own text comes last and so lies over its children.
void TWPDFPage::drawObject(QPainter& painter, const PDFPrintableObject& object, TextDrawing::Fonts& fonts,
    TextDrawing::TextMarks* marks) const
{
    const QRectF rect = painterRect(object.frame);
    if (object.color) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.fillRect(rect, *object.color);
        painter.restore();
    }

    for (const PDFPrintableObjectPtr& child : object.children) {
        if (child)
            drawObject(painter, *child, fonts, marks);
    }

    if (!object.attributedString)
        return;
    // A prepared drawing is passed over when the text holds an attachment, because only the path
    // below paints images.
    if (object.textDrawing && !hasAttachment(*object.attributedString)) {
        object.textDrawing->draw(painter, rect.topLeft(), fonts, marks);
        return;
    }
    if (marks && drawsMarkedRecord(painter, *object.attributedString, rect, fonts, *marks))
        return;
    // Image attachments are drawn over the whole frame and taken out of the text before it is
    // drawn. They are taken out of a copy: the item belongs to the printed page as well, and a
    // page drawn again (a second write, a print after a preview) must still show its images.
    AttributedString text = *object.attributedString;
    // Going backwards keeps the ranges still to come valid: with images at 3 and 10, removing the
    // one at 10 leaves the other at 3.
    text.enumerateAttribute(
        AttributedString::Attributes::AttachmentKey, Range(0, text.length()),
        [&](const QVariant& value, Range range, bool&) {
            if (!value.isValid() || !value.canConvert<QImage>())
                return;
            const QImage image = value.value<QImage>();
            if (image.isNull())
                return;
            painter.drawImage(rect, image);
            text.replaceCharacters(range, QString());
        },
        AttributedString::Direction::Reverse);
    if (!text.isEmpty())
        TextMeasurer::draw(painter, text, rect.topLeft(), rect.width());
}

// False means nothing has been painted and the caller must draw the text itself, so each test
// comes before the first drawing call. The cheap character scan spares most plain text a layout;
// the layout then decides, by whether any glyph run carries text.
bool TWPDFPage::drawsMarkedRecord(QPainter& painter, const AttributedString& text, const QRectF& rect,
    TextDrawing::Fonts& fonts, TextDrawing::TextMarks& marks) const
{
    if (!mayCarryCharacters(text.string()) || hasAttachment(text))
        return false;
    TextDrawing::LineList lines;
    TextMeasurer::lines(text, rect.width(), 0, &lines, &fonts);
    const bool carries = std::any_of(lines.begin(), lines.end(), [](const TextDrawing::Line& line) {
        return std::any_of(line.glyphs.begin(), line.glyphs.end(),
            [](const TextDrawing::Glyphs& glyphs) { return !glyphs.text.isEmpty(); });
    });
    if (!carries)
        return false;
    // `lines` is emptied by this move, so the loop below reads from the shared list.
    auto owner = std::make_shared<const TextDrawing::LineList>(std::move(lines));
    TextDrawing drawing(text, rect.width());
    for (std::size_t index = 0; index < owner->size(); ++index)
        drawing.appendLine(owner, index, 0);
    drawing.draw(painter, rect.topLeft(), fonts, &marks);
    return true;
}

// Works on single UTF-16 units and may say yes too often, which costs only a layout. A high
// surrogate is enough, so every character above U+FFFF passes; "é" (U+00E9) does not, while a
// combining accent (U+0301) does.
bool TWPDFPage::mayCarryCharacters(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x0590 && u <= 0x0DFF) || (u >= 0x0E00 && u <= 0x109F) || (u >= 0x1780 && u <= 0x17FF)
            || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF) || c.isHighSurrogate()
            || (u >= 0x0300 && (c.isMark() || (!c.isSurrogate() && TextShaping::isPrivateOrUnassigned(u))));
    });
}

// Any valid value counts, image or not, and ends the search.
bool TWPDFPage::hasAttachment(const AttributedString& text)
{
    bool found = false;
    text.enumerateAttribute(AttributedString::Attributes::AttachmentKey, Range(0, text.length()),
        [&found](const QVariant& value, Range, bool& stop) {
            found = value.isValid();
            stop = found;
        });
    return found;
}

// Sets the text along the page's rising diagonal. For 612 by 792 the diagonal is about 1000.9,
// giving a width of 928.9 and an angle of about 52.3 degrees. The frame is still unrotated and
// centred, so its x is negative here, about -158.
TWPDFPage::WatermarkLayout TWPDFPage::watermarkLayout(const QString& watermark, const QSizeF& pageSize)
{
    const QString family = FontSpec::firstExisting(
        { QStringLiteral("SF UI Display"), QStringLiteral("Helvetica Neue") }, WatermarkPointSize)
                               .family();
    const FontSpec font
        = family.isEmpty() ? FontSpec::systemFont(WatermarkPointSize) : FontSpec(family, WatermarkPointSize);
    ParagraphStyle paragraphStyle;
    paragraphStyle.setAlignment(ParagraphStyle::Alignment::Center);
    AttributedString::Attributes attributes;
    attributes.setFont(font);
    attributes.setForegroundColor(watermarkColor());
    attributes.setParagraphStyle(paragraphStyle);

    WatermarkLayout layout;
    layout.text = AttributedString(watermark, attributes);
    if (!layout.text.isEmpty())
        layout.text.applyFontTraits(FontSpec::Bold, Range(0, layout.text.length()));

    const qreal w = pageSize.width();
    const qreal h = pageSize.height();
    layout.width = std::sqrt(w * w + h * h) - 72;
    // Measured at the width drawWatermark() draws with; a different one could break lines
    // elsewhere and put the text off centre.
    layout.textHeight = TextMeasurer::boundingHeight(layout.text, layout.width - WatermarkTextInset);
    layout.frame
        = QRectF((w - layout.width) / 2, (h - layout.textHeight) / 2, layout.width, layout.textHeight);
    // A page of no width would divide by zero, so it gets a vertical angle.
    layout.angleDegrees = w > 0 ? std::atan(h / w) * 180 / std::numbers::pi : 90;
    return layout;
}

void TWPDFPage::drawWatermark(QPainter& painter, const QString& watermark) const
{
    if (watermark.isEmpty() || m_pageSize.isEmpty())
        return;
    const WatermarkLayout layout = watermarkLayout(watermark, m_pageSize);
    // Drawn as text, not as a picture of text, so that the watermark stays sharp and can be
    // found and copied in the PDF. Whatever leaves the page is cut off.
    painter.save();
    // The clip is set before the turn, so it follows the upright page and not the rotated text.
    painter.setClipRect(QRectF(QPointF(0, 0), m_pageSize));
    const QRectF frame = painterRect(layout.frame);
    // With the origin at the frame's centre, the text turns about the middle of the page.
    painter.translate(frame.center());
    // The painter's y axis points down, so a counter-clockwise turn on the page is negative.
    painter.rotate(-layout.angleDegrees);
    // Offsets are from that centre, with half the inset, 2.5 points, left free on each side.
    TextMeasurer::draw(painter, layout.text,
        QPointF(-frame.width() / 2 + WatermarkTextInset / 2, -frame.height() / 2),
        frame.width() - WatermarkTextInset);
    painter.restore();
}

} // namespace tw
