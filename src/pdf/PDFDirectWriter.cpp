#include "pdf/PDFDirectWriter.h"

#include "pagination/LayoutThreads.h"
#include "pdf/OpenTypeFont.h"
#include "pdf/PDFFinisher.h"
#include "pdf/PDFPrintableObject.h"
#include "pdf/TWPDFPage.h"
#include "platform/FontSpec.h"
#include "platform/TextDrawing.h"
#include "platform/TextMeasurer.h"

#include <QHash>
#include <QHashFunctions>
#include <QPainterPath>
#include <QRawFont>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tw {

namespace {

// zlib level for page contents and font programs: level 1 packs these streams (short, repetitive
// operator text) nearly as tightly as the default level at a fraction of its time.
constexpr int CompressionLevel = 1;

// A font as drawn: the program to embed and the size and line metrics of the raw font Qt
// resolved for the FontSpec.
struct Face {
    std::shared_ptr<const OpenTypeFont> program; // null: not embeddable here
    qreal size = 0;
    qreal underlinePosition = 0;
    qreal lineThickness = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

// Every FontSpec resolved once per process, and every program read once. Entries are
// never removed, so the pointers handed out stay valid.
class FaceRegistry {
public:
    static FaceRegistry& instance()
    {
        static FaceRegistry registry;
        return registry;
    }

    const Face* face(const FontSpec& spec)
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& [known, face] : m_faces) {
            if (known == spec)
                return &face;
        }
        m_faces.emplace_back(spec, resolve(spec));
        return &m_faces.back().second;
    }

private:
    Face resolve(const FontSpec& spec)
    {
        const QFont font = TextMeasurer::layoutFont(spec);
        const QRawFont raw = QRawFont::fromFont(font);
        Face face;
        if (!raw.isValid())
            return face;
        face.size = raw.pixelSize();
        face.underlinePosition = raw.underlinePosition();
        face.lineThickness = raw.lineThickness();
        face.ascent = raw.ascent();
        face.descent = raw.descent();
        const QByteArray key = raw.familyName().toUtf8() + '\0' + raw.styleName().toUtf8() + '\0'
            + raw.fontTable("head") + raw.fontTable("maxp");
        auto found = m_programs.find(key);
        if (found == m_programs.end())
            found = m_programs.emplace(key, OpenTypeFont::fromRawFont(raw)).first;
        std::shared_ptr<const OpenTypeFont> program = found->second;
        // Only a bold, medium or slanted request can be drawn thickened or slanted; a regular
        // upright one is the face as it is, and asking costs a face made from the program.
        const bool mayBeSynthesized = spec.isBold() || spec.isMediumWeight() || spec.isItalic();
        if (program && mayBeSynthesized && !drawsOutlinesAsTheyAre(raw, *program))
            program = nullptr;
        // Qt gives the glyphs of a proportional CFF face the widths of its hinted outlines, which
        // can differ from the font's metrics, and text extraction places characters by them;
        // such faces stay with Qt. Monospaced ones (the screenplay faces) have one width.
        if (program && program->hasCFFOutlines() && !program->isMonospaced())
            program = nullptr;
        face.program = std::move(program);
        return face;
    }

    // Qt may slant or thicken a face that lacks a requested style; its glyphs then differ from
    // the program's, and such text is left to Qt. Compared on one glyph, drawn from a program of
    // that glyph alone.
    static bool drawsOutlinesAsTheyAre(const QRawFont& raw, const OpenTypeFont& program)
    {
        const quint32 glyph = raw.glyphIndexesForString(QStringLiteral("H")).value(0);
        if (glyph == 0 || glyph >= quint32(program.glyphCount()))
            return true;
        std::vector<bool> used(std::size_t(program.glyphCount()), false);
        used[glyph] = true;
        const QRawFont plain(program.subset(used), raw.pixelSize());
        if (!plain.isValid())
            return false;
        const QRectF drawn = raw.pathForGlyph(glyph).boundingRect();
        const QRectF own = plain.pathForGlyph(glyph).boundingRect();
        const qreal tolerance = raw.pixelSize() / 100;
        return std::abs(drawn.left() - own.left()) <= tolerance
            && std::abs(drawn.right() - own.right()) <= tolerance
            && std::abs(drawn.top() - own.top()) <= tolerance
            && std::abs(drawn.bottom() - own.bottom()) <= tolerance;
    }

    std::mutex m_mutex;
    std::deque<std::pair<FontSpec, Face>> m_faces;
    std::map<QByteArray, std::shared_ptr<const OpenTypeFont>> m_programs;
};

// A thread's view of the registry: the last few FontSpecs it asked for, without the lock.
class Faces {
public:
    const Face* face(const FontSpec& spec)
    {
        if (m_last && m_last->first == spec)
            return m_last->second;
        for (auto& entry : m_known) {
            if (entry.first == spec) {
                m_last = &entry;
                return entry.second;
            }
        }
        m_known.emplace_back(spec, FaceRegistry::instance().face(spec));
        m_last = &m_known.back();
        return m_last->second;
    }

private:
    std::deque<std::pair<FontSpec, const Face*>> m_known;
    std::pair<FontSpec, const Face*>* m_last = nullptr;
};

bool isOpaque(const QColor& color)
{
    return color.isValid() && color.alpha() == 255;
}

// The record the text of `object` is drawn from: its own, or for a text pagination did not
// record (a short text such as an empty running header), one made now, as TWPDFPage would lay
// it out for drawing, or the one already made for it in `made`. None when there is no text to
// draw or it cannot be recorded.
std::shared_ptr<const TextDrawing> recordOf(const PDFPrintableObject& object, TextDrawing::Fonts& fonts,
    const PDFDirectWriter::TextRecords* made = nullptr)
{
    if (object.textDrawing || !object.attributedString || object.attributedString->isEmpty())
        return object.textDrawing;
    if (made) {
        const auto found = made->find(&object);
        if (found != made->end())
            return found->second;
    }
    const AttributedString& text = *object.attributedString;
    TextDrawing::LineList lines;
    TextMeasurer::lines(text, object.frame.width(), 0, &lines, &fonts);
    if (lines.empty())
        return nullptr;
    auto owner = std::make_shared<const TextDrawing::LineList>(std::move(lines));
    auto drawing = std::make_shared<TextDrawing>(text, object.frame.width());
    for (std::size_t index = 0; index < owner->size(); ++index)
        drawing->appendLine(owner, index, 0);
    return drawing;
}

bool isPlain(const PDFPrintableObject& object, Faces& faces, TextDrawing::Fonts& fonts,
    PDFDirectWriter::TextRecords* made)
{
    if (object.color && !isOpaque(*object.color))
        return false;
    for (const PDFPrintableObjectPtr& child : object.children) {
        if (child && !isPlain(*child, faces, fonts, made))
            return false;
    }
    if (!object.attributedString || object.attributedString->isEmpty())
        return true;
    if (TWPDFPage::hasAttachment(*object.attributedString))
        return false;
    const std::shared_ptr<const TextDrawing> drawing = recordOf(object, fonts);
    if (!drawing)
        return false;
    if (made && drawing != object.textDrawing)
        made->emplace(&object, drawing);
    bool plain = true;
    drawing->forEachLine([&](const TextDrawing::Line& line, qreal) {
        if (!plain)
            return;
        for (const TextDrawing::Fill& fill : line.fills)
            plain = plain && isOpaque(fill.color);
        for (const TextDrawing::Glyphs& glyphs : line.glyphs)
            plain
                = plain && isOpaque(glyphs.color) && glyphs.rises.empty() && faces.face(glyphs.font)->program;
    });
    return plain;
}

// --- PDF syntax -----------------------------------------------------------------------------

// A number with at most `decimals` decimals, trailing zeros dropped, never "-0".
void appendNumber(QByteArray& out, double value, int decimals = 6)
{
    static constexpr qint64 Scales[]
        = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000 };
    const qint64 scale = Scales[decimals];
    qint64 scaled = std::llround(value * double(scale));
    // A sign, 19 digits, a point and the decimals: written here and appended at once, since
    // pages hold numbers by the ten thousand.
    char text[32];
    char* end = text;
    if (scaled < 0) {
        *end++ = '-';
        scaled = -scaled;
    }
    end = std::to_chars(end, text + sizeof text, scaled / scale).ptr;
    qint64 fraction = scaled % scale;
    if (fraction != 0) {
        int digits = decimals;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        *end++ = '.';
        // The fraction's digits, right-aligned in `digits` places with leading zeros.
        for (int place = digits - 1; place >= 0; --place) {
            end[place] = char('0' + fraction % 10);
            fraction /= 10;
        }
        end += digits;
    }
    out.append(text, end - text);
}

// Numbers separated by single spaces.
void appendNumbers(QByteArray& out, std::initializer_list<double> values, int decimals = 6)
{
    bool first = true;
    for (const double value : values) {
        if (!first)
            out.append(' ');
        first = false;
        appendNumber(out, value, decimals);
    }
}

void appendHex16(QByteArray& out, quint32 value)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    const char text[4] = { Digits[value >> 12 & 0xF], Digits[value >> 8 & 0xF], Digits[value >> 4 & 0xF],
        Digits[value & 0xF] };
    out.append(text, 4);
}

// A literal string of arbitrary bytes: delimiters and backslashes escaped, everything outside
// printable ASCII as an octal escape.
void appendLiteralString(QByteArray& out, QByteArrayView bytes)
{
    out.append('(');
    for (const char c : bytes) {
        const auto byte = uchar(c);
        if (byte == '(' || byte == ')' || byte == '\\') {
            out.append('\\').append(c);
        } else if (byte < 0x20 || byte > 0x7E) {
            out.append('\\')
                .append(char('0' + (byte >> 6)))
                .append(char('0' + (byte >> 3 & 7)))
                .append(char('0' + (byte & 7)));
        } else {
            out.append(c);
        }
    }
    out.append(')');
}

// A text string: a literal string when it is printable ASCII, else UTF-16 with a byte-order mark.
void appendTextString(QByteArray& out, const QString& text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x7F; });
    if (ascii) {
        appendLiteralString(out, text.toLatin1());
        return;
    }
    out.append("<FEFF");
    for (const QChar c : text)
        appendHex16(out, c.unicode());
    out.append('>');
}

// A name from arbitrary text: regular printable ASCII characters as they are, every other byte
// of its UTF-8 form as a #xx escape.
void appendName(QByteArray& out, QByteArrayView text)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    out.append('/');
    for (const char c : text) {
        const auto byte = uchar(c);
        const bool regular = byte > 0x20 && byte < 0x7F && !QByteArrayView("()<>[]{}/%#").contains(c);
        if (regular)
            out.append(c);
        else
            out.append('#').append(Digits[byte >> 4]).append(Digits[byte & 0xF]);
    }
}

// `data` as one zlib stream (deflate at CompressionLevel, default window and memory, flushed at
// once, as compress2() makes it). Each thread keeps one compressor and resets it between
// streams: setting one up clears its 256 KiB of tables, which costs more than packing a page.
QByteArray compressed(const QByteArray& data)
{
    struct Compressor {
        z_stream stream {};
        bool ready = false;
        Compressor() { ready = deflateInit(&stream, CompressionLevel) == Z_OK; }
        ~Compressor()
        {
            if (ready)
                deflateEnd(&stream);
        }
        Compressor(const Compressor&) = delete;
        Compressor& operator=(const Compressor&) = delete;
    };
    thread_local Compressor compressor;
    z_stream& stream = compressor.stream;
    if (!compressor.ready || deflateReset(&stream) != Z_OK || data.size() > qsizetype(UINT_MAX / 2)) {
        QByteArray packed = qCompress(data, CompressionLevel);
        packed.remove(0, 4); // qCompress puts the uncompressed length in front of the stream
        return packed;
    }
    QByteArray packed(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = uInt(packed.size());
    // deflateBound() leaves room for the whole stream, so one call finishes it.
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        packed = qCompress(data, CompressionLevel);
        packed.remove(0, 4);
        return packed;
    }
    packed.truncate(qsizetype(stream.total_out));
    // Written pages are kept for later files: without this each would hold the room made for
    // the whole uncompressed stream.
    packed.squeeze();
    return packed;
}

// --- Page contents ----------------------------------------------------------------------------

// The glyphs one drawing thread used, per font program.
using GlyphUse = std::unordered_map<const OpenTypeFont*, std::vector<bool>>;

// The glyphs one page uses, per font program, each glyph once.
using PageGlyphs = std::vector<std::pair<const OpenTypeFont*, std::vector<quint32>>>;

struct PageContent {
    QByteArray stream; // compressed
    std::vector<const OpenTypeFont*> fonts; // resource /F1, /F2 ... in order of first use
    PageGlyphs glyphs;
};

// Makes the content stream of one page at a time. The stream turns the page upside down first, so
// that recorded text and frames are placed in Qt's page space (origin at the top-left corner, y
// downwards), exactly as TWPDFPage places them for QPdfWriter.
class ContentWriter {
public:
    ContentWriter(Faces& faces, GlyphUse& use, const PDFDirectWriter::TextRecords* made)
        : m_faces(faces)
        , m_use(use)
        , m_made(made)
    {
    }

    std::optional<PageContent> page(const TWPDFPage& page)
    {
        m_out.clear();
        m_fonts.clear();
        m_color.reset();
        m_spacing.reset();
        m_inText = false;
        m_font = nullptr;
        m_size = 0;
        m_glyphs.clear();
        m_height = page.pageSize().height();
        // Everything below is in Qt's page space, y downwards, as the layout measured it.
        m_out.append("1 0 0 -1 0 ");
        appendNumber(m_out, m_height);
        m_out.append(" cm\n");
        for (const PDFPrintableObjectPtr& object : page.printableObjects()) {
            if (object && !object_(*object))
                return std::nullopt;
        }
        endText();
        // The page's marks are cleared for the next page; the run keeps its own.
        for (const auto& [program, glyphs] : m_glyphs) {
            std::vector<bool>& marks = m_pageUse[program];
            for (const quint32 glyph : glyphs)
                marks[glyph] = false;
        }
        return PageContent { compressed(m_out), m_fonts, std::move(m_glyphs) };
    }

private:
    // False for an item this writer cannot draw as QPdfWriter would: what canWrite() refuses.
    bool object_(const PDFPrintableObject& object)
    {
        if (object.color) {
            if (!isOpaque(*object.color))
                return false;
            const QRectF frame = object.frame;
            fill(frame.x(), m_height - frame.y() - frame.height(), frame.width(), frame.height(),
                *object.color);
        }
        for (const PDFPrintableObjectPtr& child : object.children) {
            if (child && !object_(*child))
                return false;
        }
        if (!object.attributedString || object.attributedString->isEmpty())
            return true;
        if (TWPDFPage::hasAttachment(*object.attributedString))
            return false;
        const std::shared_ptr<const TextDrawing> drawing = recorded(object);
        if (!drawing)
            return false;
        // The text area's top-left corner in Qt's page space (y downwards).
        const qreal left = object.frame.x();
        const qreal top = m_height - object.frame.y() - object.frame.height();
        bool ok = true;
        drawing->forEachLine([&](const TextDrawing::Line& line, qreal dy) {
            const qreal lineTop = top + dy;
            for (const TextDrawing::Fill& f : line.fills) {
                ok = ok && isOpaque(f.color);
                const QRectF rect = f.rect.translated(left, lineTop);
                fill(rect.x(), rect.y(), rect.width(), rect.height(), f.color);
            }
            for (const TextDrawing::Glyphs& glyphs : line.glyphs)
                ok = ok && text(glyphs, left, lineTop);
        });
        return ok;
    }

    // What `object` draws. Text that pagination left unrecorded is laid out once per run for
    // each text and width: running headers, scene numbers and continued cues recur page after
    // page, and a text laid out at a width draws the same wherever it stands.
    std::shared_ptr<const TextDrawing> recorded(const PDFPrintableObject& object)
    {
        if (object.textDrawing || !object.attributedString || object.attributedString->isEmpty())
            return object.textDrawing;
        if (m_made) {
            const auto found = m_made->find(&object);
            if (found != m_made->end())
                return found->second;
        }
        const AttributedString& text = *object.attributedString;
        std::vector<std::shared_ptr<const TextDrawing>>& known = m_laidOut[text.string()];
        for (const std::shared_ptr<const TextDrawing>& drawing : known) {
            if (drawing->matches(text, object.frame.width()))
                return drawing;
        }
        std::shared_ptr<const TextDrawing> drawing = recordOf(object, m_textFonts);
        if (drawing)
            known.push_back(drawing);
        return drawing;
    }

    void setColor(const QColor& color)
    {
        const QRgb rgb = color.rgb();
        if (m_color == rgb)
            return;
        m_color = rgb;
        appendNumbers(m_out, { qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0 }, 4);
        m_out.append(" rg\n");
    }

    void endText()
    {
        if (m_inText)
            m_out.append("ET\n");
        m_inText = false;
    }

    // Fills a rectangle given in Qt's page space (y downwards, top edge).
    void fill(qreal x, qreal y, qreal width, qreal height, const QColor& color)
    {
        endText();
        setColor(color);
        appendNumbers(m_out, { x, y, width, height });
        m_out.append(" re f\n");
    }

    std::vector<quint32>& glyphsOfPage(const OpenTypeFont* program)
    {
        for (auto& [font, glyphs] : m_glyphs) {
            if (font == program)
                return glyphs;
        }
        return m_glyphs.emplace_back(program, std::vector<quint32>()).second;
    }

    int resourceIndex(const OpenTypeFont* program)
    {
        const auto found = std::find(m_fonts.begin(), m_fonts.end(), program);
        if (found != m_fonts.end())
            return int(found - m_fonts.begin()) + 1;
        m_fonts.push_back(program);
        return int(m_fonts.size());
    }

    bool text(const TextDrawing::Glyphs& glyphs, qreal left, qreal lineTop)
    {
        // Runs place each glyph along the baseline only, opaque, in a font embedded here; a run
        // without glyphs too, as canWrite() asks.
        if (!glyphs.rises.empty() || !isOpaque(glyphs.color))
            return false;
        const Face* face = m_faces.face(glyphs.font);
        const OpenTypeFont* program = face->program.get();
        if (!program)
            return false;
        const std::size_t count = std::min(glyphs.offsets.size(), std::size_t(glyphs.indexes.size()));
        if (count == 0)
            return true;
        std::vector<bool>& used = m_use[program];
        if (used.empty())
            used.assign(std::size_t(program->glyphCount()), false);
        std::vector<bool>& pageUsed = m_pageUse[program];
        if (pageUsed.empty())
            pageUsed.assign(std::size_t(program->glyphCount()), false);
        std::vector<quint32>* pageGlyphs = nullptr;

        // Qt places each glyph at its position in 1/64 points, cut towards zero; the same sums
        // give the same places.
        const auto fixed = [](qreal value) { return qreal(int(value * 64)) / 64; };
        const qreal runX = left + glyphs.origin.x();
        const qreal x = fixed(runX);
        const qreal baseline = fixed(lineTop + glyphs.origin.y());
        const qreal size = face->size;
        const double unitsToText = 1000.0 / program->unitsPerEm();

        if (!m_inText) {
            m_out.append("BT\n");
            m_inText = true;
        }
        setColor(glyphs.color);
        if (m_font != program || m_size != size) {
            m_out.append("/F").append(QByteArray::number(resourceIndex(program))).append(' ');
            appendNumber(m_out, size);
            m_out.append(" Tf\n");
            m_font = program;
            m_size = size;
        }
        // The layout places glyphs on whole or 1/64 points, so advances differ from the widths
        // a little, mostly by the same amount in a run (all of them in monospaced text). That
        // common difference becomes the character spacing; an adjustment is written wherever a
        // glyph is still off by more than a millionth of the adjustment unit, so every glyph
        // stands within a billionth of a point of its recorded place.
        const auto advanceOf = [&](quint32 glyph) {
            return widthInTextUnits(program->advance(glyph), unitsToText) * size / 1000.0;
        };
        m_targets.resize(count);
        for (std::size_t index = 0; index < count; ++index) {
            const quint32 glyph = glyphs.indexes[qsizetype(index)];
            if (glyph >= quint32(program->glyphCount()))
                return false;
            used[glyph] = true;
            if (!pageUsed[glyph]) {
                pageUsed[glyph] = true;
                if (!pageGlyphs)
                    pageGlyphs = &glyphsOfPage(program);
                pageGlyphs->push_back(glyph);
            }
            m_targets[index] = fixed(runX + glyphs.offsets[index]) - x;
        }
        const double spacing = count > 1 ? commonSpacing(glyphs, advanceOf) : (m_spacing ? *m_spacing : 0.0);
        if (m_spacing != spacing) {
            appendNumber(m_out, spacing, 9);
            m_out.append(" Tc\n");
            m_spacing = spacing;
        }
        // Glyphs whose characters the font's character map cannot tell carry them as the
        // replacement text of a marked span around the run.
        if (!glyphs.text.isEmpty()) {
            m_out.append("/Span << /ActualText ");
            appendTextString(
                m_out, PDFFinisher::actualText(glyphs.text, glyphs.rightToLeft, glyphs.opensRightToLeft));
            m_out.append(" >> BDC\n");
        }
        m_out.append("1 0 0 -1 ");
        appendNumber(m_out, x);
        m_out.append(' ');
        appendNumber(m_out, baseline);
        m_out.append(" Tm\n[<");
        double pen = 0; // where the text position stands, in points from x
        for (std::size_t index = 0; index < count; ++index) {
            const quint32 glyph = glyphs.indexes[qsizetype(index)];
            if (index > 0 && size > 0) {
                const double adjustment = std::round((pen - m_targets[index]) * 1000.0 / size * 1e6) / 1e6;
                if (adjustment != 0) {
                    m_out.append('>');
                    appendNumber(m_out, adjustment, 6);
                    m_out.append('<');
                    pen -= adjustment * size / 1000.0;
                }
            }
            appendHex16(m_out, glyph);
            pen += advanceOf(glyph) + spacing;
        }
        m_out.append(">] TJ\n");
        if (!glyphs.text.isEmpty())
            m_out.append("EMC\n");

        if (glyphs.underline || glyphs.strikeOut) {
            // Lines as Qt draws them for a glyph run: from the first glyph to the end of the
            // last one's advance, whole points at either end, in the font's line thickness.
            const quint32 last = glyphs.indexes[qsizetype(count - 1)];
            const qreal width
                = glyphs.offsets[count - 1] + program->advance(last) * size / program->unitsPerEm();
            const qreal x1 = std::floor(x);
            const qreal x2 = std::floor(x + width);
            const qreal thickness = face->lineThickness;
            if (glyphs.underline) {
                qreal offset = std::ceil(face->underlinePosition) + 0.5;
                if (face->underlinePosition <= face->descent)
                    offset = std::min(offset, face->descent - 0.5);
                fill(x1, baseline + offset - thickness / 2, x2 - x1, thickness, glyphs.color);
            }
            if (glyphs.strikeOut)
                fill(x1, baseline - face->ascent / 3 - thickness / 2, x2 - x1, thickness, glyphs.color);
        }
        return true;
    }

    // The most frequent difference between a glyph's recorded advance and its width, in
    // points, to a billionth of a point (m_targets holds the run's glyph places).
    template <typename Advance>
    double commonSpacing(const TextDrawing::Glyphs& glyphs, const Advance& advanceOf)
    {
        m_differences.clear();
        for (std::size_t index = 0; index + 1 < m_targets.size(); ++index) {
            const double difference
                = m_targets[index + 1] - m_targets[index] - advanceOf(glyphs.indexes[qsizetype(index)]);
            m_differences.push_back(std::llround(difference * 1e9));
        }
        // Mostly every glyph differs alike (all of them in monospaced text): nothing to count.
        if (std::adjacent_find(m_differences.begin(), m_differences.end(), std::not_equal_to<>())
            == m_differences.end())
            return m_differences.empty() ? 0.0 : double(m_differences.front()) / 1e9;
        std::sort(m_differences.begin(), m_differences.end());
        qint64 best = 0;
        std::size_t bestCount = 0;
        for (std::size_t index = 0; index < m_differences.size();) {
            std::size_t next = index;
            while (next < m_differences.size() && m_differences[next] == m_differences[index])
                ++next;
            if (next - index > bestCount) {
                bestCount = next - index;
                best = m_differences[index];
            }
            index = next;
        }
        return double(best) / 1e9;
    }

    Faces& m_faces;
    TextDrawing::Fonts m_textFonts;
    // The unrecorded texts laid out by this run, by their characters.
    QHash<QString, std::vector<std::shared_ptr<const TextDrawing>>> m_laidOut;
    std::vector<double> m_targets;
    std::vector<qint64> m_differences;
    std::optional<double> m_spacing;
    GlyphUse& m_use;
    // The glyphs marked on the page being written, as marks and as a list.
    GlyphUse m_pageUse;
    PageGlyphs m_glyphs;
    const PDFDirectWriter::TextRecords* m_made = nullptr;
    QByteArray m_out;
    std::vector<const OpenTypeFont*> m_fonts;
    std::optional<QRgb> m_color;
    bool m_inText = false;
    const OpenTypeFont* m_font = nullptr;
    qreal m_size = 0;
    qreal m_height = 0;

public:
    // A glyph's width as the /W array gives it: whole thousandths of the text size.
    static double widthInTextUnits(int advance, double unitsToText)
    {
        return std::nearbyint(advance * unitsToText);
    }
};

// Everything that decides the content stream of one page (see PDFDirectWriter::PageCache).
struct PageKey {
    struct Item {
        QRectF frame;
        std::optional<QColor> color;
        // The text drawn, none when there is none, and the width it is laid out at.
        std::optional<AttributedString> text;
        qreal width = 0;
        // Drawn from the record pagination made, rather than laid out here.
        bool recorded = false;
        qsizetype children = 0;

        bool operator==(const Item&) const = default;
    };

    qreal height = 0;
    // The page's items and their children, each before its children.
    std::vector<Item> items;
    std::size_t hash = 0;

    bool operator==(const PageKey& other) const
    {
        return hash == other.hash && height == other.height && items == other.items;
    }
};

void addItems(PageKey& key, const PDFPrintableObject& object)
{
    PageKey::Item item;
    item.frame = object.frame;
    item.color = object.color;
    if (object.attributedString && !object.attributedString->isEmpty()) {
        if (object.textDrawing) {
            item.text = object.textDrawing->text();
            item.width = object.textDrawing->width();
            item.recorded = true;
        } else {
            item.text = *object.attributedString;
            item.width = object.frame.width();
        }
    }
    item.children = object.children.size();
    key.hash = qHashMulti(key.hash, item.frame.x(), item.frame.y(), item.frame.width(), item.frame.height(),
        item.color ? item.color->rgba() : 0u, item.text ? qHash(item.text->string()) : 0u, item.width,
        item.recorded, item.children);
    key.items.push_back(std::move(item));
    for (const PDFPrintableObjectPtr& child : object.children) {
        if (child)
            addItems(key, *child);
    }
}

// How many items addItems() makes of `object`.
std::size_t itemCount(const PDFPrintableObject& object)
{
    std::size_t count = 1;
    for (const PDFPrintableObjectPtr& child : object.children) {
        if (child)
            count += itemCount(*child);
    }
    return count;
}

PageKey keyOf(const TWPDFPage& page)
{
    PageKey key;
    key.height = page.pageSize().height();
    key.hash = qHash(key.height);
    // Keys are kept with the written pages: room for exactly their items, none spare.
    std::size_t count = 0;
    for (const PDFPrintableObjectPtr& object : page.printableObjects()) {
        if (object)
            count += itemCount(*object);
    }
    key.items.reserve(count);
    for (const PDFPrintableObjectPtr& object : page.printableObjects()) {
        if (object)
            addItems(key, *object);
    }
    return key;
}

// Marks the glyphs of a page in a run's use.
void markGlyphs(GlyphUse& use, const PageGlyphs& glyphs)
{
    for (const auto& [program, list] : glyphs) {
        std::vector<bool>& used = use[program];
        if (used.empty())
            used.assign(std::size_t(program->glyphCount()), false);
        for (const quint32 glyph : list)
            used[glyph] = true;
    }
}

} // namespace

struct PDFWrittenPage {
    PageKey key;
    PageContent content;
};

namespace {
struct EmbeddedFont;
} // namespace

struct PDFWrittenPages {
    using Page = PDFWrittenPage;
    using PagePtr = std::shared_ptr<const Page>;

    PagePtr find(const PageKey& key) const
    {
        const auto found = pages.find(key.hash);
        if (found == pages.end())
            return nullptr;
        for (const PagePtr& page : found->second) {
            if (page->key == key)
                return page;
        }
        return nullptr;
    }

    std::unordered_map<std::size_t, std::vector<PagePtr>> pages;
    // The file's fonts with their subsets: a later file whose pages use the same glyphs of a
    // font embeds the same subset without making it again.
    std::vector<std::pair<const OpenTypeFont*, std::shared_ptr<const EmbeddedFont>>> fonts;
};

namespace {

// The content an earlier file wrote for the printed page `page` shows, when it fits this page:
// that page is then written as it was, neither checked nor compared again.
PDFWrittenPages::PagePtr writtenBefore(const TWPDFPage& page)
{
    const std::shared_ptr<const PDFWrittenPage>& before = page.writtenBefore();
    return before && before->key.height == page.pageSize().height() ? before : nullptr;
}

} // namespace

struct PDFDirectWriter::PageWriter::State {
    Faces faces;
    GlyphUse use;
    ContentWriter writer { faces, use, nullptr };
};

PDFDirectWriter::PageWriter::PageWriter()
    : m_state(std::make_unique<State>())
{
}

PDFDirectWriter::PageWriter::~PageWriter() = default;

std::shared_ptr<const PDFWrittenPage> PDFDirectWriter::PageWriter::write(const TWPDFPage& page)
{
    if (page.watermark() && !page.watermark()->isEmpty())
        return nullptr;
    std::optional<PageContent> content = m_state->writer.page(page);
    if (!content)
        return nullptr;
    return std::make_shared<const PDFWrittenPage>(PDFWrittenPage { keyOf(page), std::move(*content) });
}

void PDFDirectWriter::PageCache::adopt(Batch batch)
{
    std::shared_ptr<const PDFWrittenPages> earlier;
    {
        const std::lock_guard lock(m_mutex);
        earlier = std::exchange(m_pages, std::move(batch.m_pages));
    }
    // The pages no longer kept are freed here, outside the lock.
}

bool PDFDirectWriter::PageCache::isEmpty() const
{
    const std::lock_guard lock(m_mutex);
    return !m_pages;
}

std::shared_ptr<const PDFWrittenPage> PDFDirectWriter::PageCache::Batch::page(qsizetype index) const
{
    return index >= 0 && std::size_t(index) < m_inOrder.size() ? m_inOrder[std::size_t(index)] : nullptr;
}

std::shared_ptr<const PDFWrittenPages> PDFDirectWriter::PageCache::snapshot() const
{
    const std::lock_guard lock(m_mutex);
    return m_pages;
}

namespace {

// --- Fonts ----------------------------------------------------------------------------------

// The objects of one embedded font: Type 0 font, CID font, descriptor, program, ToUnicode map.
constexpr int ObjectsPerFont = 5;

QByteArray unicodeMap(const OpenTypeFont& font, const std::vector<bool>& used)
{
    const std::vector<char32_t>& characters = font.characters();
    QByteArray entries;
    int inBlock = 0;
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    const auto flush = [&] {
        if (inBlock == 0)
            return;
        map.append(QByteArray::number(inBlock))
            .append(" beginbfchar\n")
            .append(entries)
            .append("endbfchar\n");
        entries.clear();
        inBlock = 0;
    };
    for (std::size_t glyph = 1; glyph < used.size() && glyph < characters.size(); ++glyph) {
        char32_t character = characters[glyph];
        if (!used[glyph] || character == 0)
            continue;
        entries.append('<');
        appendHex16(entries, quint32(glyph));
        entries.append("> <");
        if (character >= 0x10000) {
            appendHex16(entries, QChar::highSurrogate(character));
            appendHex16(entries, QChar::lowSurrogate(character));
        } else {
            for (const QChar unit : PDFFinisher::extractedText(char16_t(character)))
                appendHex16(entries, unit.unicode());
        }
        entries.append(">\n");
        if (++inBlock == 100)
            flush();
    }
    flush();
    map.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
    return map;
}

// --- The file -------------------------------------------------------------------------------

class FileWriter {
public:
    // Version 1.6 is needed for fonts embedded as OpenType programs.
    FileWriter(int objectCount, bool openTypeFonts)
        : m_offsets(std::size_t(objectCount) + 1, 0)
    {
        m_out.append(openTypeFonts ? "%PDF-1.6\n" : "%PDF-1.4\n").append("%\xE2\xE3\xCF\xD3\n");
    }

    QByteArray& begin(int object)
    {
        m_offsets[std::size_t(object)] = m_out.size();
        m_out.append(QByteArray::number(object)).append(" 0 obj\n");
        return m_out;
    }
    void end() { m_out.append("\nendobj\n"); }

    void stream(int object, const QByteArray& data, const QByteArray& extraEntries = QByteArray())
    {
        QByteArray& out = begin(object);
        out.append("<< /Length ").append(QByteArray::number(data.size()));
        out.append(" /Filter /FlateDecode").append(extraEntries).append(" >>\nstream\n");
        out.append(data).append("\nendstream");
        end();
    }

    QByteArray finish(int infoObject)
    {
        const qsizetype xref = m_out.size();
        m_out.append("xref\n0 ").append(QByteArray::number(qsizetype(m_offsets.size()))).append('\n');
        m_out.append("0000000000 65535 f \n");
        for (std::size_t object = 1; object < m_offsets.size(); ++object)
            m_out.append(QByteArray::number(m_offsets[object]).rightJustified(10, '0')).append(" 00000 n \n");
        m_out.append("trailer\n<< /Size ").append(QByteArray::number(qsizetype(m_offsets.size())));
        m_out.append(" /Root 1 0 R /Info ").append(QByteArray::number(infoObject)).append(" 0 R >>\n");
        m_out.append("startxref\n").append(QByteArray::number(xref)).append("\n%%EOF\n");
        return std::move(m_out);
    }

    QByteArray& out() { return m_out; }
    // Room for `bytes` in all, so that the file is not copied again and again as it grows.
    void reserve(qsizetype bytes) { m_out.reserve(bytes); }

private:
    QByteArray m_out;
    std::vector<qsizetype> m_offsets;
};

// What a font's objects embed, made apart from writing them so that fonts are subset and
// compressed side by side.
struct EmbeddedFont {
    std::vector<bool> used;
    QByteArray program;
    // The subset's tag in its name, from the program.
    QByteArray tag;
    QByteArray packedProgram;
    QByteArray packedMap;
};

EmbeddedFont embeddedFont(const OpenTypeFont& font, std::vector<bool> used)
{
    EmbeddedFont embedded { std::move(used), {}, {}, {}, {} };
    embedded.program = font.subset(embedded.used);
    if (embedded.program.isEmpty())
        return embedded;
    embedded.tag = PDFFinisher::subsetTag(embedded.program);
    embedded.packedProgram = compressed(embedded.program);
    embedded.packedMap = compressed(unicodeMap(font, embedded.used));
    return embedded;
}

bool writeFont(FileWriter& file, int first, const OpenTypeFont& font, const EmbeddedFont& embedded)
{
    const QByteArray& program = embedded.program;
    const std::vector<bool>& used = embedded.used;
    if (program.isEmpty())
        return false;
    const double scale = 1000.0 / font.unitsPerEm();
    QByteArray name = embedded.tag + '+';
    name.append(font.postScriptName().isEmpty() ? QByteArray("Font") : font.postScriptName().toUtf8());

    QByteArray& type0 = file.begin(first);
    type0.append("<< /Type /Font /Subtype /Type0 /BaseFont ");
    appendName(type0, name);
    type0.append(" /Encoding /Identity-H /DescendantFonts [").append(QByteArray::number(first + 1));
    type0.append(" 0 R] /ToUnicode ").append(QByteArray::number(first + 4)).append(" 0 R >>");
    file.end();

    QByteArray& cid = file.begin(first + 1);
    // Character codes are glyph numbers: TrueType glyphs through the identity map, CFF glyphs
    // of a font that is not CID-keyed by number directly.
    cid.append(font.hasCFFOutlines() ? "<< /Type /Font /Subtype /CIDFontType0 /BaseFont "
                                     : "<< /Type /Font /Subtype /CIDFontType2 /BaseFont ");
    appendName(cid, name);
    cid.append(" /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ");
    cid.append(QByteArray::number(first + 2)).append(" 0 R");
    if (!font.hasCFFOutlines())
        cid.append(" /CIDToGIDMap /Identity");
    cid.append(" /W [");
    // Runs of consecutive glyphs share one entry: first [w1 w2 ...].
    std::size_t glyph = 0;
    while (glyph < used.size()) {
        if (!used[glyph]) {
            ++glyph;
            continue;
        }
        cid.append(QByteArray::number(qulonglong(glyph))).append(" [");
        bool firstWidth = true;
        for (; glyph < used.size() && used[glyph]; ++glyph) {
            if (!firstWidth)
                cid.append(' ');
            firstWidth = false;
            appendNumber(cid, ContentWriter::widthInTextUnits(font.advance(quint32(glyph)), scale), 0);
        }
        cid.append("] ");
    }
    cid.append("] >>");
    file.end();

    // Symbolic: the glyphs are chosen by number, not by a standard encoding. Metrics in
    // thousandths of the text size, as exact as the font gives them: text extraction places
    // characters by the ascent and descent.
    QByteArray& descriptor = file.begin(first + 2);
    descriptor.append("<< /Type /FontDescriptor /FontName ");
    appendName(descriptor, name);
    descriptor.append(" /Flags 4 /FontBBox [");
    appendNumbers(
        descriptor, { font.xMin() * scale, font.yMin() * scale, font.xMax() * scale, font.yMax() * scale });
    descriptor.append("] /ItalicAngle ");
    appendNumber(descriptor, font.italicAngle(), 4);
    descriptor.append(" /Ascent ");
    appendNumber(descriptor, font.ascent() * scale);
    descriptor.append(" /Descent ");
    appendNumber(descriptor, font.descent() * scale);
    descriptor.append(" /CapHeight ");
    appendNumber(descriptor, font.capHeight() * scale);
    descriptor.append(" /StemV ");
    appendNumber(descriptor, std::max(1, font.underlineThickness()) * scale);
    descriptor.append(font.hasCFFOutlines() ? " /FontFile3 " : " /FontFile2 ");
    descriptor.append(QByteArray::number(first + 3)).append(" 0 R >>");
    file.end();

    file.stream(first + 3, embedded.packedProgram,
        font.hasCFFOutlines() ? QByteArray(" /Subtype /OpenType")
                              : " /Length1 " + QByteArray::number(program.size()));
    file.stream(first + 4, embedded.packedMap);
    return true;
}

} // namespace

QByteArray PDFDirectWriter::toUnicodeMap(const OpenTypeFont& font, const std::vector<bool>& used)
{
    return unicodeMap(font, used);
}

bool PDFDirectWriter::canWrite(const QList<std::shared_ptr<TWPDFPage>>& pages, TextRecords* made)
{
    for (const std::shared_ptr<TWPDFPage>& page : pages) {
        if (!page || (page->watermark() && !page->watermark()->isEmpty()))
            return false;
    }
    // Long documents are walked in shares of consecutive pages side by side: the texts left
    // unrecorded (running headers and the like) are laid out on every page. Each share keeps
    // its own records, joined afterwards (an item met in two shares is laid out alike in both).
    constexpr qsizetype MinimumPagesPerShare = 8;
    const qsizetype pageCount = pages.size();
    const qsizetype shares
        = std::clamp<qsizetype>(pageCount / MinimumPagesPerShare, 1, LayoutThreads::threadCount());
    std::vector<TextRecords> records(static_cast<std::size_t>(shares));
    std::atomic<bool> refused { false };
    LayoutThreads::run(int(shares), [&](int share) {
        Faces faces;
        TextDrawing::Fonts fonts;
        TextRecords* const kept = made ? &records[std::size_t(share)] : nullptr;
        const qsizetype begin = pageCount * share / shares;
        const qsizetype end = pageCount * (share + 1) / shares;
        for (qsizetype index = begin; index < end && !refused.load(std::memory_order_relaxed); ++index) {
            if (writtenBefore(*pages.at(index)))
                continue;
            for (const PDFPrintableObjectPtr& object : pages.at(index)->printableObjects()) {
                if (object && !isPlain(*object, faces, fonts, kept)) {
                    refused.store(true, std::memory_order_relaxed);
                    return;
                }
            }
        }
    });
    if (refused.load())
        return false;
    if (made) {
        for (TextRecords& share : records)
            made->merge(share);
    }
    return true;
}

namespace {

// The content of every page, as the threads wrote it or an earlier file had it, the glyphs each
// thread's pages use, and what each page's writing is kept as for a later file (when kept).
struct WrittenContents {
    // Taken from an earlier file's page where they are that page's, not copied.
    std::vector<std::shared_ptr<const PageContent>> pages;
    std::vector<GlyphUse> uses;
    std::vector<PDFWrittenPages::PagePtr> kept;
};

// Writes the content of every page on `runs` threads, taking a page's content as it was written
// before where the page or its items are those of an earlier file. A page that cannot be
// written here leaves its content empty and stops the others.
WrittenContents pageContents(const QList<std::shared_ptr<TWPDFPage>>& pages, qsizetype runs,
    const PDFDirectWriter::TextRecords* made, const std::shared_ptr<const PDFWrittenPages>& earlier,
    bool keep)
{
    const qsizetype pageCount = pages.size();
    WrittenContents written;
    written.pages.resize(static_cast<std::size_t>(pageCount));
    written.uses.resize(static_cast<std::size_t>(runs));
    written.kept.resize(keep ? std::size_t(pageCount) : 0);
    std::vector<std::shared_ptr<const PageContent>>& contents = written.pages;
    std::vector<PDFWrittenPages::PagePtr>& kept = written.kept;
    // Set by the first page that cannot be written here; the others stop then.
    std::atomic<bool> refused { false };
    // The pages are dealt out a few at a time to whichever thread is free, so that a thread the
    // machine holds up does not hold up the file. What a thread writes does not depend on which
    // pages it took: each page is written on its own, and the glyphs used are joined later.
    constexpr qsizetype PagesPerDeal = 4;
    std::atomic<qsizetype> nextDeal { 0 };
    LayoutThreads::run(int(runs), [&](int run) {
        Faces faces;
        GlyphUse& use = written.uses[std::size_t(run)];
        ContentWriter writer(faces, use, made);
        for (qsizetype begin = PagesPerDeal * nextDeal++; begin < pageCount;
             begin = PagesPerDeal * nextDeal++) {
            const qsizetype end = std::min(pageCount, begin + PagesPerDeal);
            for (qsizetype index = begin; index < end && !refused.load(std::memory_order_relaxed); ++index) {
                const std::size_t slot = std::size_t(index);
                const auto takeWritten = [&](PDFWrittenPages::PagePtr page) {
                    markGlyphs(use, page->content.glyphs);
                    contents[slot] = std::shared_ptr<const PageContent>(page, &page->content);
                    if (keep)
                        kept[slot] = std::move(page);
                };
                if (PDFWrittenPages::PagePtr page = writtenBefore(*pages.at(index))) {
                    takeWritten(std::move(page));
                    continue;
                }
                if (!earlier && !keep) {
                    if (std::optional<PageContent> content = writer.page(*pages.at(index)))
                        contents[slot] = std::make_shared<const PageContent>(std::move(*content));
                    else
                        refused.store(true, std::memory_order_relaxed);
                    continue;
                }
                PageKey key = keyOf(*pages.at(index));
                if (PDFWrittenPages::PagePtr page = earlier ? earlier->find(key) : nullptr) {
                    takeWritten(std::move(page));
                    continue;
                }
                std::optional<PageContent> content = writer.page(*pages.at(index));
                if (!content) {
                    refused.store(true, std::memory_order_relaxed);
                } else if (keep) {
                    auto page = std::make_shared<const PDFWrittenPages::Page>(
                        PDFWrittenPages::Page { std::move(key), std::move(*content) });
                    contents[slot] = std::shared_ptr<const PageContent>(page, &page->content);
                    kept[slot] = std::move(page);
                } else {
                    contents[slot] = std::make_shared<const PageContent>(std::move(*content));
                }
            }
        }
    });
    return written;
}

// Each font's subset: the glyphs any thread's pages use, taken from the earlier file where it
// embedded the same glyphs of the font. Side by side only when the pages were (`runs` over 1): a
// short document's fonts cost less than waking threads.
std::vector<std::shared_ptr<const EmbeddedFont>> embeddedFonts(const std::vector<const OpenTypeFont*>& fonts,
    const std::vector<GlyphUse>& uses, qsizetype runs, const PDFWrittenPages* earlier)
{
    std::vector<std::shared_ptr<const EmbeddedFont>> embedded(fonts.size());
    const int fontThreads = runs > 1
        ? int(std::clamp<std::size_t>(fonts.size(), 1, std::size_t(LayoutThreads::threadCount())))
        : 1;
    LayoutThreads::run(fontThreads, [&](int thread) {
        for (std::size_t index = std::size_t(thread); index < fonts.size();
             index += std::size_t(fontThreads)) {
            const OpenTypeFont* font = fonts[index];
            std::vector<bool> used(std::size_t(font->glyphCount()), false);
            for (const GlyphUse& use : uses) {
                const auto found = use.find(font);
                if (found == use.end())
                    continue;
                for (std::size_t glyph = 0; glyph < used.size(); ++glyph)
                    used[glyph] = used[glyph] || found->second[glyph];
            }
            if (earlier) {
                for (const auto& [keptFont, kept] : earlier->fonts) {
                    if (keptFont == font && kept->used == used) {
                        embedded[index] = kept;
                        break;
                    }
                }
            }
            if (!embedded[index])
                embedded[index] = std::make_shared<const EmbeddedFont>(embeddedFont(*font, std::move(used)));
        }
    });
    return embedded;
}

// The page object `object` of `page`, its content stream (object + 1) and its links (from
// object + 2 on).
void writePageObjects(FileWriter& file, const TWPDFPage& page, const PageContent& content, int object,
    const std::unordered_map<const OpenTypeFont*, int>& fontObjects)
{
    QByteArray& out = file.begin(object);
    out.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ");
    appendNumber(out, page.pageSize().width(), 3);
    out.append(' ');
    appendNumber(out, page.pageSize().height(), 3);
    out.append("] /Resources << /Font <<");
    for (std::size_t font = 0; font < content.fonts.size(); ++font) {
        out.append(" /F").append(QByteArray::number(qulonglong(font + 1))).append(' ');
        out.append(QByteArray::number(fontObjects.at(content.fonts[font]))).append(" 0 R");
    }
    out.append(" >> >> /Contents ").append(QByteArray::number(object + 1)).append(" 0 R");
    const QList<PDFLinkAnnotation>& annotations = page.annotations();
    if (!annotations.isEmpty()) {
        out.append(" /Annots [");
        for (qsizetype link = 0; link < annotations.size(); ++link) {
            if (link > 0)
                out.append(' ');
            out.append(QByteArray::number(object + 2 + link)).append(" 0 R");
        }
        out.append(']');
    }
    out.append(" >>");
    file.end();
    file.stream(object + 1, content.stream);
    for (qsizetype link = 0; link < annotations.size(); ++link) {
        const PDFFinisher::LinkFields fields = PDFFinisher::linkFields(annotations.at(link));
        QByteArray& annotation = file.begin(object + 2 + int(link));
        annotation.append("<< /Type /Annot /Subtype /Link /Rect [");
        appendNumbers(annotation, { fields.rect[0], fields.rect[1], fields.rect[2], fields.rect[3] }, 3);
        annotation.append("] /Border [0 0 0] /P ").append(QByteArray::number(object)).append(" 0 R");
        if (fields.uri) {
            annotation.append(" /A << /S /URI /URI ");
            appendLiteralString(annotation, *fields.uri);
            annotation.append(" >>");
        }
        annotation.append(" >>");
        file.end();
    }
}

} // namespace

std::optional<QByteArray> PDFDirectWriter::write(const QList<std::shared_ptr<TWPDFPage>>& pages,
    const QString& creator, int runCount, const TextRecords* made, const PageCache* cache,
    PageCache::Batch* written)
{
    for (const std::shared_ptr<TWPDFPage>& page : pages) {
        if (!page || (page->watermark() && !page->watermark()->isEmpty()))
            return std::nullopt;
    }
    const qsizetype pageCount = pages.size();
    const qsizetype runs = std::clamp(runCount, 1, LayoutThreads::MaximumThreads);
    const std::shared_ptr<const PDFWrittenPages> earlier = cache ? cache->snapshot() : nullptr;
    WrittenContents contentsWritten = pageContents(pages, runs, made, earlier, written != nullptr);
    const std::vector<std::shared_ptr<const PageContent>>& contents = contentsWritten.pages;

    // Fonts are numbered in the order the pages first use them.
    std::vector<const OpenTypeFont*> fonts;
    std::unordered_map<const OpenTypeFont*, int> fontObjects;
    for (const std::shared_ptr<const PageContent>& content : contents) {
        if (!content)
            return std::nullopt;
        for (const OpenTypeFont* font : content->fonts) {
            if (fontObjects.emplace(font, 0).second)
                fonts.push_back(font);
        }
    }
    // Objects: 1 catalog, 2 page tree, 3 information, then the fonts, then each page followed by
    // its contents and its links.
    constexpr int InfoObject = 3;
    int next = 4;
    for (const OpenTypeFont* font : fonts) {
        fontObjects[font] = next;
        next += ObjectsPerFont;
    }
    std::vector<int> pageObjects;
    pageObjects.reserve(std::size_t(pageCount));
    for (const std::shared_ptr<TWPDFPage>& page : pages) {
        pageObjects.push_back(next);
        next += 2 + int(page->annotations().size());
    }
    const int objectCount = next - 1;

    const bool openTypeFonts = std::any_of(
        fonts.begin(), fonts.end(), [](const OpenTypeFont* font) { return font->hasCFFOutlines(); });
    FileWriter file(objectCount, openTypeFonts);
    file.begin(1).append("<< /Type /Catalog /Pages 2 0 R >>");
    file.end();
    QByteArray& tree = file.begin(2);
    tree.append("<< /Type /Pages /Kids [");
    for (std::size_t index = 0; index < pageObjects.size(); ++index) {
        if (index > 0)
            tree.append(' ');
        tree.append(QByteArray::number(pageObjects[index])).append(" 0 R");
    }
    tree.append("] /Count ").append(QByteArray::number(pageCount)).append(" >>");
    file.end();
    QByteArray& info = file.begin(InfoObject);
    info.append("<< /Creator ");
    appendTextString(info, creator);
    info.append(" >>");
    file.end();

    const std::vector<std::shared_ptr<const EmbeddedFont>> embedded
        = embeddedFonts(fonts, contentsWritten.uses, runs, earlier.get());
    // The streams, and some room for the objects around them and the cross-reference table.
    qsizetype expected = 4096 + qsizetype(objectCount) * 200;
    for (const std::shared_ptr<const PageContent>& content : contents)
        expected += content->stream.size();
    for (const std::shared_ptr<const EmbeddedFont>& font : embedded)
        expected += font->packedProgram.size() + font->packedMap.size();
    file.reserve(file.out().size() + expected);
    for (std::size_t index = 0; index < fonts.size(); ++index) {
        if (!writeFont(file, fontObjects.at(fonts[index]), *fonts[index], *embedded[index]))
            return std::nullopt;
    }

    for (qsizetype index = 0; index < pageCount; ++index)
        writePageObjects(file, *pages.at(index), *contents[std::size_t(index)],
            pageObjects[std::size_t(index)], fontObjects);
    std::optional<QByteArray> result = file.finish(InfoObject);
    if (written && result) {
        auto all = std::make_shared<PDFWrittenPages>();
        written->m_inOrder = contentsWritten.kept;
        for (PDFWrittenPages::PagePtr& page : contentsWritten.kept) {
            std::vector<PDFWrittenPages::PagePtr>& bucket = all->pages[page->key.hash];
            if (std::none_of(bucket.begin(), bucket.end(),
                    [&page](const PDFWrittenPages::PagePtr& other) { return other->key == page->key; }))
                bucket.push_back(std::move(page));
        }
        for (std::size_t index = 0; index < fonts.size(); ++index)
            all->fonts.emplace_back(fonts[index], embedded[index]);
        written->m_pages = std::move(all);
    }
    return result;
}

} // namespace tw
