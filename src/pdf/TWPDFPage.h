#pragma once

#include "pdf/PDFLinkAnnotation.h"
#include "pdf/PDFPrintableObject.h"
#include "platform/AttributedString.h"

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class QPainter;

namespace tw {

struct PDFWrittenPage;

// One rendered body or title page of a PDF: the printed page's items, drawn in order, then an
// optional watermark running diagonally across the page. The page shares its items with the
// printed page it came from and never changes them, so it can be drawn any number of times, on
// any thread, with the same result.
//
// Geometry: item frames and annotation bounds are in points in the page's own space (origin
// at the lower-left corner, y upwards). draw() turns them into the painter's space itself.
class TWPDFPage {
public:
    enum class DisplayBox { Media, Crop, Bleed, Trim, Art };

    // What the watermark is made of for a page of a given size; a value, for drawing and tests.
    struct WatermarkLayout {
        AttributedString text; // font, colour, centring and (for non-empty text) bold applied
        qreal width = 0; // the page's diagonal less one inch
        qreal textHeight = 0; // height of the text wrapped inside width - 5
        QRectF frame; // where the text box sits before rotation (page space, y upwards)
        qreal angleDegrees = 0; // counter-clockwise, about the frame's centre
    };

    TWPDFPage() = default;

    QSizeF pageSize() const { return m_pageSize; }
    void setPageSize(const QSizeF& size) { m_pageSize = size; }
    // The template's margins; kept with the page, not used in drawing (items are placed already).
    QMarginsF margins() const { return m_margins; }
    void setMargins(const QMarginsF& margins) { m_margins = margins; }
    const QList<PDFPrintableObjectPtr>& printableObjects() const { return m_printableObjects; }
    void setPrintableObjects(const QList<PDFPrintableObjectPtr>& objects) { m_printableObjects = objects; }
    const std::optional<QString>& watermark() const { return m_watermark; }
    void setWatermark(const std::optional<QString>& watermark) { m_watermark = watermark; }
    // Link annotations written with the page, in order.
    const QList<PDFLinkAnnotation>& annotations() const { return m_annotations; }
    void addAnnotation(const PDFLinkAnnotation& annotation) { m_annotations.append(annotation); }
    // What the direct writer made of these same items for an earlier file (PDFDirectWriter).
    const std::shared_ptr<const PDFWrittenPage>& writtenBefore() const { return m_writtenBefore; }
    void setWrittenBefore(std::shared_ptr<const PDFWrittenPage> written)
    {
        m_writtenBefore = std::move(written);
    }

    // Every display box is the whole page: (0, 0, pageSize).
    QRectF bounds(DisplayBox box) const;

    // Draws the page onto `painter`, whose space is a page of pageSize points with the origin
    // at the top-left corner and y downwards (a QPdfWriter at 72 dpi, or an image painter scaled
    // to points). Leaves the painter's state as it found it.
    void draw(QPainter& painter) const;
    // As draw(), resolving the fonts of recorded text through `fonts`, the drawing thread's
    // cache, so that pages drawn one after another share it.
    // `marks`, when given, is told about the recorded runs that carry their characters.
    void draw(QPainter& painter, TextDrawing::Fonts& fonts, TextDrawing::TextMarks* marks = nullptr) const;

    static WatermarkLayout watermarkLayout(const QString& watermark, const QSizeF& pageSize);
    // Whether `text` holds an attachment (a picture drawn over its frame).
    static bool hasAttachment(const AttributedString& text);

private:
    void drawObject(QPainter& painter, const PDFPrintableObject& object, TextDrawing::Fonts& fonts,
        TextDrawing::TextMarks* marks) const;
    void drawWatermark(QPainter& painter, const QString& watermark) const;
    // Text pagination left unrecorded is drawn from its layout, which marks nothing; when it has
    // runs that carry their characters, a record is made now and drawn with `marks`, as its layout
    // would draw it. False, having drawn nothing, for any other text.
    bool drawsMarkedRecord(QPainter& painter, const AttributedString& text, const QRectF& rect,
        TextDrawing::Fonts& fonts, TextDrawing::TextMarks& marks) const;
    // Whether `text` holds a character whose glyphs may not tell it (right-to-left, Indic and
    // Southeast Asian scripts, combining diacritics, characters beyond the first plane, private-use
    // and unassigned characters, which no face may have): a cheap test before a layout.
    static bool mayCarryCharacters(QStringView text);
    // An item frame in the painter's space.
    QRectF painterRect(const QRectF& frame) const;

    QSizeF m_pageSize { 0, 0 };
    QMarginsF m_margins;
    QList<PDFPrintableObjectPtr> m_printableObjects;
    std::optional<QString> m_watermark;
    QList<PDFLinkAnnotation> m_annotations;
    std::shared_ptr<const PDFWrittenPage> m_writtenBefore;
};

} // namespace tw
