#include "platform/TextMeasurer.h"

#include "platform/FontResolver.h"

#include "platform/AttributedString.h"
#include "platform/TextShaping.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

namespace {

constexpr qreal UnlimitedWidth = 1e6;
constexpr qreal FitTolerance = 1e-6;
// Stands in for an attachment in the laid-out text: an ordinary letter keeps shaping simple, and
// letter spacing gives it the attachment's width.
constexpr char16_t AttachmentStandIn = u'M';

// A paint device that only reports 72 dpi, so fonts resolve to one pixel per point exactly as
// they do on a QPdfWriter at resolution 72. Nothing ever paints on it.
class PointDevice final : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmWidth:
        case PdmHeight:
            return 100000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 35278;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmNumColors:
        default:
            return 0;
        }
    }
};

const QPaintDevice& pointDevice()
{
    static const PointDevice device;
    return device;
}

FontSpec fontSpecOf(const AttributedString::Attributes& attributes)
{
    return attributes.font().value_or(FontSpec::defaultFont());
}

bool isParagraphSeparator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2029;
}

Qt::Alignment qtAlignment(ParagraphStyle::Alignment alignment)
{
    switch (alignment) {
    case ParagraphStyle::Alignment::Right:
        return Qt::AlignRight;
    case ParagraphStyle::Alignment::Center:
        return Qt::AlignHCenter;
    case ParagraphStyle::Alignment::Justified:
        return Qt::AlignJustify;
    case ParagraphStyle::Alignment::Left:
    case ParagraphStyle::Alignment::Natural:
        break;
    }
    return Qt::AlignLeft;
}

QTextOption::WrapMode qtWrapMode(ParagraphStyle::LineBreakMode mode)
{
    switch (mode) {
    case ParagraphStyle::LineBreakMode::ByWordWrapping:
        return QTextOption::WrapAtWordBoundaryOrAnywhere;
    case ParagraphStyle::LineBreakMode::ByCharWrapping:
        return QTextOption::WrapAnywhere;
    case ParagraphStyle::LineBreakMode::ByClipping:
    case ParagraphStyle::LineBreakMode::ByTruncatingHead:
    case ParagraphStyle::LineBreakMode::ByTruncatingTail:
    case ParagraphStyle::LineBreakMode::ByTruncatingMiddle:
        break;
    }
    return QTextOption::NoWrap;
}

// Qt scales tab positions by the font's resolution over the screen's default one, which is
// not fixed; measuring one tab gives the factor for this process. Every font the layouts use is
// made for the point device, so any of them gives the same factor: it is measured in the first
// one asked for, whose face is loaded for its text anyway (the application's default font would
// cost a face of its own, and fontconfig's matching and fallback sort with it).
qreal tabScale(const QFont& layoutFont)
{
    static const qreal scale = [&layoutFont] {
        QTextLayout layout(QStringLiteral("\t"), layoutFont, &pointDevice());
        QTextOption option;
        option.setUseDesignMetrics(true);
        option.setTabs({ QTextOption::Tab(96, QTextOption::LeftTab) });
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(UnlimitedWidth);
        layout.endLayout();
        const qreal measured = line.cursorToX(1) / 96.0;
        return measured > 0 ? measured : 1.0;
    }();
    return scale;
}

// The paragraph's tab stops for a line that starts `indent` points in from the leading edge.
QList<QTextOption::Tab> lineTabs(const ParagraphStyle& style, qreal indent, qreal scale)
{
    QList<QTextOption::Tab> tabs;
    for (const ParagraphStyle::TabStop& stop : style.tabStops()) {
        if (stop.location <= indent)
            continue;
        QTextOption::TabType type = QTextOption::LeftTab;
        if (stop.alignment == ParagraphStyle::Alignment::Right)
            type = QTextOption::RightTab;
        else if (stop.alignment == ParagraphStyle::Alignment::Center)
            type = QTextOption::CenterTab;
        tabs.append(QTextOption::Tab((stop.location - indent) / scale, type));
    }
    return tabs;
}

// Whether `text` holds a stretch of more than OverlongWordLength characters without a line
// break opportunity: more than any line holds, so that it can only be broken inside.
constexpr qsizetype OverlongWordLength = 4096;
bool hasOverlongWord(const QString& text)
{
    if (text.size() <= OverlongWordLength)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype previous = 0;
    for (qsizetype next = breaks.toNextBoundary(); next >= 0; next = breaks.toNextBoundary()) {
        if (next - previous > OverlongWordLength)
            return true;
        previous = next;
    }
    return false;
}

// Whether every character of `text` comes before the combining marks (U+0300): text that every
// face draws one glyph per character, in order, through its character map.
bool isSimpleText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0300; });
}

// Whether `text` holds a character beyond the first plane: Qt's own text maps name only the
// first plane, so such glyphs carry their characters.
bool hasSupplementary(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isHighSurrogate(); });
}

// Whether the glyphs read back through `font`'s character map give `text` in its order.
bool readsBack(const QRawFont& font, const QString& text, const QList<quint32>& glyphs)
{
    return font.glyphIndexesForString(text) == glyphs;
}

// The same face at the same size: what a font resolved on another thread must be to draw the
// glyph numbers of `drawn`.
bool isSameFace(const QRawFont& resolved, const QRawFont& drawn)
{
    return resolved.isValid() && resolved.familyName() == drawn.familyName()
        && resolved.styleName() == drawn.styleName() && resolved.pixelSize() == drawn.pixelSize()
        && resolved.weight() == drawn.weight() && resolved.style() == drawn.style()
        && resolved.fontTable("head") == drawn.fontTable("head")
        && resolved.fontTable("maxp") == drawn.fontTable("maxp");
}

// The longest stretch of one attribute run on one line whose characters runTexts() shares out
// among several glyph runs.
constexpr int MaximumSharedStretch = 2000;

// The characters of `length` characters from `from` of `line`'s paragraph (`text`) that each of
// `runs`, the glyph runs of that stretch, draws, in reading order. A character goes to the run
// that holds the first glyph the layout gives it alone. The layout gives a cluster's glyphs to
// its last character (a consonant and its vowel sign, a surrogate pair), so a character without
// glyphs of its own goes with the next one that has some; the text's last characters go with
// the one before them.
QStringList runTexts(
    const QTextLine& line, const QString& text, int from, int length, const QList<QGlyphRun>& runs)
{
    QStringList texts(runs.size());
    if (runs.isEmpty())
        return texts;
    if (runs.size() == 1) {
        texts[0] = text.mid(from, length);
        return texts;
    }
    qsizetype owner = 0;
    qsizetype pending = from; // first character not yet given to a run
    for (int at = from; at < from + length; ++at) {
        const QList<QGlyphRun> own = line.glyphRuns(at, 1);
        bool placed = false;
        if (!own.isEmpty() && !own.first().glyphIndexes().isEmpty()) {
            const QGlyphRun& piece = own.first();
            const quint32 glyph = piece.glyphIndexes().first();
            const QPointF place = piece.positions().value(0);
            for (qsizetype index = 0; index < runs.size(); ++index) {
                const QGlyphRun& run = runs.at(index);
                if (!(run.rawFont() == piece.rawFont()) || run.isRightToLeft() != piece.isRightToLeft())
                    continue;
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> places = run.positions();
                bool found = false;
                for (qsizetype k = 0; k < glyphs.size() && k < places.size() && !found; ++k)
                    found = glyphs.at(k) == glyph && places.at(k) == place;
                if (found) {
                    owner = index;
                    placed = true;
                    break;
                }
            }
        }
        if (placed) {
            texts[owner].append(QStringView(text).mid(pending, at + 1 - pending));
            pending = at + 1;
        }
    }
    texts[owner].append(QStringView(text).mid(pending, from + length - pending));
    return texts;
}

// The baseline of a glyph run: where most of its glyphs stand (marks may stand above or below
// it, letters do not).
qreal baselineOf(const QList<QPointF>& positions)
{
    if (positions.isEmpty())
        return 0;
    qreal best = positions.first().y();
    qsizetype bestCount = 0;
    for (const QPointF& candidate : positions) {
        const qsizetype count = std::count_if(positions.begin(), positions.end(),
            [&](const QPointF& position) { return position.y() == candidate.y(); });
        if (count > bestCount) {
            bestCount = count;
            best = candidate.y();
        }
        if (bestCount * 2 > positions.size())
            break;
    }
    return best;
}

// Advance of the attachment stand-in in a font, shaped the way the layout shapes it.
qreal standInAdvance(const QFont& font)
{
    QTextLayout layout(QString(QChar(AttachmentStandIn)), font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(UnlimitedWidth);
    layout.endLayout();
    return line.horizontalAdvance();
}

// What a run's character format is made of.
struct FormatLook {
    FontSpec font;
    QColor foreground;
    bool underline = false;
    std::optional<QColor> underlineColor;
    bool strikeOut = false;

    bool operator==(const FormatLook&) const = default;
};

// The character formats of one paragraph's runs, one per look. Holds at most a few looks and
// builds the others afresh, so a paragraph of many looks costs no more than before.
class FormatCache {
public:
    FormatCache() { m_formats.reserve(MaximumLooks); }

    // The format for `look`, whose font is `font`; valid until the next call.
    const QTextCharFormat& format(const FormatLook& look, const QFont& font)
    {
        for (const auto& [known, format] : m_formats) {
            if (known == look)
                return format;
        }
        QTextCharFormat format;
        format.setFont(font, QTextCharFormat::FontPropertiesAll);
        format.setForeground(look.foreground);
        if (look.underline) {
            format.setFontUnderline(true);
            if (look.underlineColor)
                format.setUnderlineColor(*look.underlineColor);
        }
        if (look.strikeOut)
            format.setFontStrikeOut(true);
        if (m_formats.size() < MaximumLooks) {
            m_formats.emplace_back(look, std::move(format));
            return m_formats.back().second;
        }
        m_other = std::move(format);
        return m_other;
    }

private:
    static constexpr std::size_t MaximumLooks = 8;
    std::vector<std::pair<FormatLook, QTextCharFormat>> m_formats;
    QTextCharFormat m_other;
};

struct Paragraph {
    qsizetype start = 0; // first character in the attributed string
    qsizetype textLength = 0; // without the separator
    qsizetype separatorLength = 0;
    ParagraphStyle style;
    std::unique_ptr<QTextLayout> layout;
    // Attachment characters of the paragraph: position in the paragraph and image.
    std::vector<std::pair<qsizetype, QImage>> attachments;
    // Laid out with the shaping engine in every face (see TextShaping::needsShaping()).
    bool shaped = false;
    // Where letters are drawn with their marks in a face of their own (Layout::clusterFaces()):
    // start and end in the paragraph, in order.
    std::vector<std::pair<int, int>> faceRanges;
};

// How far a line's fonts reach above and below its baseline, and their leading.
struct LineMetrics {
    qreal ascent = 0;
    qreal descent = 0;
    qreal leading = 0;
};
// Caps nothing.
constexpr LineMetrics Uncapped { std::numeric_limits<qreal>::infinity(),
    std::numeric_limits<qreal>::infinity(), std::numeric_limits<qreal>::infinity() };

// The largest metrics among the fonts of `runs` from `firstRun` on that begin before `end`, the
// runs a line holds; uncapped without one (an empty line). Qt gives a line the metrics of its
// fonts and of every face it falls back to for characters they lack; capped at its own fonts',
// a line with a star or an emoji from a face of larger ascent or descent is as tall, and has its
// baseline where, the same line without it has.
LineMetrics ownMetrics(const QList<AttributedString::Run>& runs, const std::vector<LineMetrics>& metrics,
    qsizetype firstRun, qsizetype end)
{
    if (firstRun >= runs.size() || runs.at(firstRun).range.location >= end)
        return Uncapped;
    LineMetrics own;
    for (qsizetype index = firstRun; index < runs.size() && runs.at(index).range.location < end; ++index) {
        const LineMetrics& run = metrics[std::size_t(index)];
        own.ascent = std::max(own.ascent, run.ascent);
        own.descent = std::max(own.descent, run.descent);
        own.leading = std::max(own.leading, run.leading);
    }
    return own;
}

struct LaidOutLine {
    std::size_t paragraph;
    int lineNumber; // in the paragraph's QTextLayout
    TextMeasurer::Line line;
};

// The whole text laid out at one width. Without `keepsLayouts` each paragraph's QTextLayout is
// let go as soon as its lines are measured, so measuring a long text holds one at a time. With
// `drawing`, what each line draws is recorded there as it is laid out (see TextMeasurer::lines).
class Layout {
public:
    Layout(const AttributedString& text, qreal width, qreal padding, bool usesFontLeading,
        bool keepsLayouts = false, TextDrawing::LineList* drawing = nullptr,
        TextDrawing::Fonts* fonts = nullptr, qreal top = 0,
        const std::function<bool(qsizetype)>* stopBefore = nullptr);

    const std::vector<Paragraph>& paragraphs() const { return m_paragraphs; }
    const std::vector<LaidOutLine>& lines() const { return m_lines; }
    qreal height() const { return m_height; }
    qreal usedWidth() const { return m_usedWidth; }
    // Whether the layout ended early, before a line its stopBefore answered true for.
    bool stopped() const { return m_stopped; }

    QTextLine textLine(const LaidOutLine& line) const
    {
        return m_paragraphs[line.paragraph].layout->lineAt(line.lineNumber);
    }

private:
    void layOutParagraph(const AttributedString& text, Paragraph& paragraph, bool first, bool last);
    // Records what the lines of `paragraph` from `firstLine` on draw; false when they cannot be
    // drawn from a record.
    bool recordLines(
        const Paragraph& paragraph, const QList<AttributedString::Run>& runs, std::size_t firstLine);
    // How recording the lines of a paragraph ended.
    enum class Recording {
        Recorded,
        Refused, // the lines cannot be drawn from a record
        Missing, // a glyph run holds a character no face has: record the fallback runs too
    };
    Recording recordLines(const Paragraph& paragraph, const QList<AttributedString::Run>& runs,
        std::size_t firstLine, bool recordsFallbackRuns);
    QFont font(const FontSpec& spec, bool shaped)
    {
        return shaped ? m_fonts->shapedFont(spec) : m_fonts->font(spec);
    }
    // The letters of `text` (a paragraph's characters from `paragraphStart` of `whole`) whose
    // combining marks the font's fallback would draw in another face than the letter, each with
    // the one face that draws the letter and its marks together, composed or not: the
    // paragraph's own face when it can, else the first fallback face that can.
    struct FaceOverride {
        int start;
        int length;
        FontSpec spec;
        QString family;
        QFont font;
    };
    std::vector<FaceOverride> clusterFaces(
        const AttributedString& whole, qsizetype paragraphStart, const QString& text);
    // `font` with the family of `drawn`, a face the layout fell back to for characters `font`
    // lacks, when that names the same face on any thread; none when it does not.
    std::optional<FontSpec> fallbackFace(const FontSpec& font, const QRawFont& drawn)
    {
        // The stand-in Qt draws boxes with, where no installed face has the script, is no face
        // (no tables, no family to name: asking for its family crashes).
        if (!drawn.isValid() || drawn.fontTable("head").isEmpty())
            return std::nullopt;
        const FontSpec face = font.withFamily(drawn.familyName());
        if (!isSameFace(m_fonts->rawFont(face), drawn))
            return std::nullopt;
        return face;
    }

    qreal m_width;
    qreal m_padding;
    bool m_usesFontLeading;
    bool m_keepsLayouts;
    std::vector<Paragraph> m_paragraphs;
    std::vector<LaidOutLine> m_lines;
    qreal m_y = 0;
    qreal m_height = 0;
    qreal m_usedWidth = 0;
    TextDrawing::LineList* m_drawing;
    // The caller's fonts, or the layout's own.
    std::optional<TextDrawing::Fonts> m_ownFonts;
    TextDrawing::Fonts* m_fonts;
    const std::function<bool(qsizetype)>* m_stopBefore;
    bool m_stopped = false;
};

// Marks the right-to-left runs of `line` that no right-to-left letter stands left of: from the
// left, every such run up to the first whose text holds one.
void markOpeningRuns(TextDrawing::Line& line)
{
    std::vector<TextDrawing::Glyphs*> runs;
    for (TextDrawing::Glyphs& glyphs : line.glyphs) {
        if (glyphs.rightToLeft)
            runs.push_back(&glyphs);
    }
    std::stable_sort(
        runs.begin(), runs.end(), [](const TextDrawing::Glyphs* a, const TextDrawing::Glyphs* b) {
            return a->origin.x() < b->origin.x();
        });
    for (TextDrawing::Glyphs* glyphs : runs) {
        glyphs->opensRightToLeft = true;
        if (std::any_of(glyphs->text.begin(), glyphs->text.end(),
                [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; }))
            break;
    }
}

std::vector<Layout::FaceOverride> Layout::clusterFaces(
    const AttributedString& whole, qsizetype paragraphStart, const QString& text)
{
    std::vector<FaceOverride> overrides;
    if (!TextShaping::hasMark(text))
        return overrides;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = clusters.toNextBoundary(); end > 0; start = end, end = clusters.toNextBoundary()) {
        const QStringView cluster = QStringView(text).mid(start, end - start);
        if (cluster.size() < 2)
            continue;
        const FontSpec spec = fontSpecOf(whole.attributesAt(paragraphStart + start));
        const QString family = TextShaping::clusterFamily(cluster, m_fonts->font(spec).families(),
            [&](const QString& name) { return m_fonts->faceRawFont(spec, name); });
        if (family.isEmpty())
            continue;
        // Neighbouring letters drawn in one face share one format.
        if (!overrides.empty() && overrides.back().start + overrides.back().length == int(start)
            && overrides.back().family == family && overrides.back().spec == spec)
            overrides.back().length += int(end - start);
        else
            overrides.push_back(
                FaceOverride { int(start), int(end - start), spec, family, m_fonts->faceFont(spec, family) });
    }
    return overrides;
}

bool Layout::recordLines(
    const Paragraph& paragraph, const QList<AttributedString::Run>& runs, std::size_t firstLine)
{
    // Pictures are drawn apart from the text; a record of glyphs cannot hold them.
    if (!paragraph.attachments.empty())
        return false;
    // Characters beyond the first plane, and characters no face has (drawn as glyph 0, which no
    // text map names), come back from a PDF only from a record, which carries their text. In
    // such a paragraph the runs a fallback face draws glyph by glyph are recorded too (in that
    // face), rather than leaving the whole paragraph, and those characters with it, to the
    // layout. Private-use and unassigned characters are mostly such; any other missing glyph
    // shows only in the glyph runs, and meeting one, the paragraph's lines are recorded again.
    const std::size_t recorded = m_drawing->size();
    const QString text = paragraph.layout->text();
    Recording recording = recordLines(
        paragraph, runs, firstLine, hasSupplementary(text) || TextShaping::hasPrivateOrUnassigned(text));
    if (recording == Recording::Missing) {
        m_drawing->resize(recorded);
        recording = recordLines(paragraph, runs, firstLine, true);
    }
    return recording == Recording::Recorded;
}

Layout::Recording Layout::recordLines(const Paragraph& paragraph, const QList<AttributedString::Run>& runs,
    std::size_t firstLine, bool recordsFallbackRuns)
{
    const QString paragraphText = paragraph.layout->text();
    // What each run is drawn with, read once for all the lines of the paragraph.
    struct Look {
        FontSpec font;
        QRawFont primary;
        QColor color;
        std::optional<QColor> background;
        bool underline = false;
        bool strikeOut = false;
        // How far the run stands above the line's baseline (its baseline offset).
        qreal rise = 0;
    };
    std::vector<Look> looks;
    looks.reserve(std::size_t(runs.size()));
    for (const AttributedString::Run& run : runs) {
        const AttributedString::Attributes& attributes = run.attributes;
        Look look;
        look.color = attributes.foregroundColor().value_or(QColor(Qt::black));
        look.underline = attributes.underlineStyle() != 0;
        if (const std::optional<QColor> underline = attributes.underlineColor();
            underline && look.underline && *underline != look.color)
            return Recording::Refused;
        look.strikeOut = attributes.strikethroughStyle() != 0;
        look.background = attributes.backgroundColor();
        look.rise = attributes.baselineOffset();
        look.font = fontSpecOf(attributes);
        look.primary = paragraph.shaped ? m_fonts->shapedRawFont(look.font) : m_fonts->rawFont(look.font);
        looks.push_back(std::move(look));
    }
    // Lines and runs both go forward through the text: each line starts looking at the first
    // run that reaches it, so a paragraph of many lines and many runs costs their sum.
    qsizetype firstRun = 0;
    for (std::size_t index = firstLine; index < m_lines.size(); ++index) {
        const QTextLine line = textLine(m_lines[index]);
        const qsizetype lineStart = paragraph.start + line.textStart();
        const qsizetype lineEnd = lineStart + line.textLength();
        TextDrawing::Line drawn;
        while (firstRun < runs.size() && runs.at(firstRun).range.end() <= lineStart)
            ++firstRun;
        // Most runs give one glyph run on a line: room for them is made once.
        qsizetype lineRuns = 0;
        while (firstRun + lineRuns < runs.size() && runs.at(firstRun + lineRuns).range.location < lineEnd)
            ++lineRuns;
        drawn.glyphs.reserve(lineRuns);
        for (qsizetype runIndex = firstRun; runIndex < runs.size(); ++runIndex) {
            const AttributedString::Run& run = runs.at(runIndex);
            if (run.range.location >= lineEnd)
                break;
            const qsizetype start = std::max(run.range.location, lineStart);
            const qsizetype end = std::min(run.range.end(), lineEnd);
            if (start >= end)
                continue;
            const Look& look = looks[std::size_t(runIndex)];
            if (look.background) {
                const qreal x1 = line.cursorToX(int(start - paragraph.start));
                const qreal x2 = line.cursorToX(int(end - paragraph.start));
                drawn.fills.append(
                    TextDrawing::Fill { QRectF(std::min(x1, x2), m_lines[index].line.rect.top(),
                                            std::abs(x2 - x1), m_lines[index].line.rect.height()),
                        *look.background });
            }
            // A letter drawn with its marks in a face of its own is a glyph run of its own: the
            // stretch is cut there, so each piece is mostly one glyph run, whose characters need
            // not be shared out one by one.
            int pieceStart = int(start - paragraph.start);
            const int stretchEnd = int(end - paragraph.start);
            while (pieceStart < stretchEnd) {
                int pieceEnd = stretchEnd;
                for (const auto& [faceStart, faceEnd] : paragraph.faceRanges) {
                    if (faceStart > pieceStart) {
                        pieceEnd = std::min(pieceEnd, faceStart);
                        break;
                    }
                    if (faceEnd > pieceStart) {
                        pieceEnd = std::min(pieceEnd, faceEnd);
                        break;
                    }
                }
                const int from = pieceStart;
                const int length = pieceEnd - pieceStart;
                pieceStart = pieceEnd;
                const QList<QGlyphRun> glyphRuns = line.glyphRuns(from, length);
                if (!recordsFallbackRuns
                    && std::any_of(glyphRuns.begin(), glyphRuns.end(),
                        [](const QGlyphRun& glyphRun) { return glyphRun.glyphIndexes().contains(0u); }))
                    return Recording::Missing;
                // Most runs are drawn in their own font, left to right, one glyph per character;
                // others are checked run by run for the characters their glyphs stand for.
                const bool plain = glyphRuns.size() == 1 && glyphRuns.first().rawFont() == look.primary
                    && !glyphRuns.first().isRightToLeft() && !glyphRuns.first().glyphIndexes().contains(0u)
                    && isSimpleText(QStringView(paragraphText).mid(from, length));
                // Sharing a stretch out among its glyph runs asks the layout about each character,
                // which costs more the longer the line; a stretch longer than any printed line holds
                // is left to its layout rather than shared out.
                if (!plain && glyphRuns.size() > 1 && length > MaximumSharedStretch)
                    return Recording::Refused;
                QStringList texts;
                if (!plain)
                    texts = runTexts(line, paragraphText, from, length, glyphRuns);
                for (qsizetype glyphRunIndex = 0; glyphRunIndex < glyphRuns.size(); ++glyphRunIndex) {
                    const QGlyphRun& glyphRun = glyphRuns.at(glyphRunIndex);
                    TextDrawing::Glyphs glyphs;
                    glyphs.font = look.font;
                    if (!plain) {
                        const QString& text = texts.at(glyphRunIndex);
                        const bool own = glyphRun.rawFont() == look.primary;
                        // Marks placed on their letter stand off the baseline, where extraction
                        // takes them for words of their own.
                        // A character no face has is drawn as glyph 0, which no character map
                        // names: it carries its own.
                        const bool missing = glyphRun.glyphIndexes().contains(0u);
                        const bool needsText = missing || glyphRun.isRightToLeft() || hasSupplementary(text)
                            || TextShaping::hasMark(text)
                            || (!isSimpleText(text)
                                && !readsBack(glyphRun.rawFont(), text, glyphRun.glyphIndexes()));
                        // Text a fallback face draws glyph by glyph is left to the layout as before;
                        // only text whose characters the glyphs cannot tell, or that shares its
                        // paragraph with such characters, is recorded in another face.
                        if (!own && !needsText && !recordsFallbackRuns)
                            return Recording::Refused;
                        if (needsText && text.isEmpty())
                            return Recording::Refused;
                        if (!own) {
                            const std::optional<FontSpec> face = fallbackFace(look.font, glyphRun.rawFont());
                            if (!face)
                                return Recording::Refused;
                            glyphs.font = *face;
                        }
                        if (needsText) {
                            glyphs.text = text;
                            glyphs.rightToLeft = glyphRun.isRightToLeft();
                        }
                    } else if (!(glyphRun.rawFont() == look.primary)) {
                        return Recording::Refused;
                    }
                    glyphs.color = look.color;
                    // From the attributes: the flags of a glyph run cut out of a line are those of
                    // the line's first item.
                    glyphs.underline = look.underline;
                    glyphs.strikeOut = look.strikeOut;
                    glyphs.indexes = glyphRun.glyphIndexes();
                    // Glyph 0 stands for a character no font has; drawing it from the layout reports
                    // it, and so does recording it with its characters.
                    if (glyphs.indexes.contains(0u)) {
                        if (glyphs.text.isEmpty())
                            return Recording::Refused;
                        FontResolver::reportMissingGlyphs(glyphs.text, m_fonts->font(look.font));
                    }
                    // Qt starts the underline and strikethrough of a glyph run at the point it is
                    // drawn at, so the run is drawn at its first glyph, the others placed from there.
                    QList<QPointF> positions = glyphRun.positions();
                    // A right-to-left run lists its glyphs from the right; the record keeps every
                    // run from the left, as the page shows it.
                    if (glyphRun.isRightToLeft()) {
                        std::reverse(glyphs.indexes.begin(), glyphs.indexes.end());
                        std::reverse(positions.begin(), positions.end());
                    }
                    if (!positions.isEmpty())
                        glyphs.origin = positions.first();
                    glyphs.offsets.reserve(size_t(positions.size()));
                    for (const QPointF& position : positions)
                        glyphs.offsets.push_back(float(position.x() - glyphs.origin.x()));
                    // Glyphs raised or lowered from the baseline are kept only with the characters
                    // they stand for; any other such text is left to its layout.
                    const bool onBaseline = std::all_of(positions.begin(), positions.end(),
                        [&](const QPointF& position) { return position.y() == glyphs.origin.y(); });
                    if (!onBaseline) {
                        if (glyphs.text.isEmpty())
                            return Recording::Refused;
                        glyphs.origin.setY(baselineOf(positions));
                        glyphs.rises.reserve(size_t(positions.size()));
                        for (const QPointF& position : positions)
                            glyphs.rises.push_back(float(position.y() - glyphs.origin.y()));
                    }
                    // A raised run (a footnote reference) stands on a baseline of its own; the
                    // line keeps the one its layout gave it.
                    if (look.rise != 0)
                        glyphs.origin.ry() -= look.rise;
                    drawn.glyphs.append(std::move(glyphs));
                }
            }
        }
        markOpeningRuns(drawn);
        m_drawing->push_back(std::move(drawn));
    }
    return Recording::Recorded;
}

Layout::Layout(const AttributedString& text, qreal width, qreal padding, bool usesFontLeading,
    bool keepsLayouts, TextDrawing::LineList* drawing, TextDrawing::Fonts* fonts, qreal top,
    const std::function<bool(qsizetype)>* stopBefore)
    : m_width(std::min(std::max<qreal>(width, 0), UnlimitedWidth))
    , m_padding(std::max<qreal>(padding, 0))
    , m_usesFontLeading(usesFontLeading)
    , m_keepsLayouts(keepsLayouts)
    , m_y(top)
    , m_height(top)
    , m_drawing(drawing)
    , m_fonts(fonts)
    , m_stopBefore(stopBefore && *stopBefore ? stopBefore : nullptr)
{
    if (!m_fonts)
        m_fonts = &m_ownFonts.emplace();
    if (m_drawing)
        m_drawing->clear();
    const QString& string = text.string();
    const qsizetype length = string.size();
    if (length == 0)
        return;

    qsizetype start = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (!isParagraphSeparator(string.at(i)))
            continue;
        Paragraph paragraph;
        paragraph.start = start;
        paragraph.textLength = i - start;
        paragraph.separatorLength
            = (string.at(i) == u'\r' && i + 1 < length && string.at(i + 1) == u'\n') ? 2 : 1;
        i += paragraph.separatorLength - 1;
        start = i + 1;
        m_paragraphs.push_back(std::move(paragraph));
    }
    // The text after the last separator, or the empty line that follows a final separator.
    Paragraph tail;
    tail.start = start;
    tail.textLength = length - start;
    m_paragraphs.push_back(std::move(tail));

    for (std::size_t p = 0; p < m_paragraphs.size() && !m_stopped; ++p)
        layOutParagraph(text, m_paragraphs[p], p == 0, p + 1 == m_paragraphs.size());
    m_height = m_y;
}

void Layout::layOutParagraph(const AttributedString& text, Paragraph& paragraph, bool first, bool last)
{
    // An empty final line takes its attributes from the separator before it.
    const qsizetype styleIndex = std::min(paragraph.start, text.length() - 1);
    const AttributedString::Attributes firstAttributes = text.attributesAt(styleIndex);
    paragraph.style = firstAttributes.paragraphStyle().value_or(ParagraphStyle());
    const ParagraphStyle& style = paragraph.style;

    QString layoutText = text.string().mid(paragraph.start, paragraph.textLength);
    QList<QTextLayout::FormatRange> formats;
    const QList<AttributedString::Run> runs = text.runs(Range(paragraph.start, paragraph.textLength));
    // A paragraph in one set of attributes lays out in the layout's font alone, the same as
    // with one format over it all; without formats Qt finds the font's engine from the font
    // itself, which is much faster. Drawing from the layout needs the formats' colours, and
    // attachments need theirs for their width.
    paragraph.shaped = TextShaping::needsShaping(layoutText);
    const bool shaped = paragraph.shaped;
    for (const AttributedString::Run& run : runs) {
        FontResolver::requireOwnFaces(QStringView(text.string()).mid(run.range.location, run.range.length),
            font(fontSpecOf(run.attributes), shaped));
    }
    std::vector<FaceOverride> overrides;
    if (shaped)
        overrides = clusterFaces(text, paragraph.start, layoutText);
    const bool usesFormats = m_keepsLayouts || runs.size() != 1
        || layoutText.contains(QChar::ObjectReplacementCharacter) || !overrides.empty();
    if (usesFormats) {
        // Runs of a paragraph mostly take turns among a few looks (plain and emphasis); a format
        // is built once per look, which costs far more than comparing looks.
        FormatCache cache;
        for (const AttributedString::Run& run : runs) {
            const AttributedString::Attributes& attributes = run.attributes;
            const FormatLook look { fontSpecOf(attributes),
                attributes.foregroundColor().value_or(QColor(Qt::black)), attributes.underlineStyle() != 0,
                attributes.underlineStyle() != 0 ? attributes.underlineColor() : std::nullopt,
                attributes.strikethroughStyle() != 0 };
            const QFont font = this->font(look.font, shaped);
            const QTextCharFormat& format = cache.format(look, font);

            // Attachments become stand-in letters as wide as their image, drawn invisibly. Absolute
            // letter spacing is lost on fonts below the screen's resolution, so the width is set as
            // a percentage of the stand-in's own advance.
            const qsizetype runStart = run.range.location - paragraph.start;
            const qsizetype runEnd = runStart + run.range.length;
            qsizetype segmentStart = runStart;
            for (qsizetype i = runStart; i <= runEnd; ++i) {
                const bool isAttachment = i < runEnd && layoutText.at(i) == QChar::ObjectReplacementCharacter;
                if (i < runEnd && !isAttachment)
                    continue;
                if (i > segmentStart)
                    formats.append(
                        QTextLayout::FormatRange { int(segmentStart), int(i - segmentStart), format });
                segmentStart = i + 1;
                if (!isAttachment)
                    continue;
                layoutText[i] = QChar(AttachmentStandIn);
                const std::optional<QImage> image = attributes.attachment();
                const qreal width = image && !image->isNull() ? image->deviceIndependentSize().width() : 0.0;
                const qreal advance = standInAdvance(font);
                QTextCharFormat standIn;
                standIn.setFont(font, QTextCharFormat::FontPropertiesAll);
                standIn.setForeground(QColor(Qt::transparent));
                standIn.setFontLetterSpacingType(QFont::PercentageSpacing);
                // Qt ignores percentages near zero; half a percent leaves a twentieth of a point.
                standIn.setFontLetterSpacing(advance > 0 ? std::max(width / advance * 100.0, 0.5) : 100.0);
                formats.append(QTextLayout::FormatRange { int(i), 1, standIn });
                paragraph.attachments.emplace_back(i, image && !image->isNull() ? *image : QImage());
            }
        }
        // Later ranges win where they overlap: the face of a letter with its marks replaces the
        // run's font and keeps its colour and lines.
        for (const FaceOverride& override : overrides) {
            paragraph.faceRanges.emplace_back(override.start, override.start + override.length);
            QTextCharFormat face;
            face.setFont(override.font, QTextCharFormat::FontPropertiesAll);
            formats.append(QTextLayout::FormatRange { override.start, override.length, face });
        }
    }

    const QFont paragraphFont = font(fontSpecOf(firstAttributes), shaped);
    const qreal scale = tabScale(paragraphFont);
    QTextOption option;
    option.setUseDesignMetrics(true);
    QTextOption::WrapMode wrapMode = qtWrapMode(style.lineBreakMode());
    // Qt looks for the end of a word before it breaks one too long for its line, on every line
    // the word fills: a word of a million letters would take a million squared steps. Such a
    // word breaks anywhere anyway, so its paragraph is broken anywhere, which takes one step a
    // letter; the other words of that paragraph then break anywhere too.
    if (wrapMode == QTextOption::WrapAtWordBoundaryOrAnywhere && hasOverlongWord(layoutText))
        wrapMode = QTextOption::WrapAnywhere;
    option.setWrapMode(wrapMode);
    option.setAlignment(qtAlignment(style.alignment()));
    // A paragraph of natural direction runs the way its first strong character does (the
    // bidirectional algorithm's rules P2 and P3); its alignment and indents stay its style's.
    switch (style.baseWritingDirection()) {
    case ParagraphStyle::WritingDirection::RightToLeft:
        option.setTextDirection(Qt::RightToLeft);
        break;
    case ParagraphStyle::WritingDirection::LeftToRight:
        option.setTextDirection(Qt::LeftToRight);
        break;
    case ParagraphStyle::WritingDirection::Natural:
        option.setTextDirection(shaped && layoutText.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        break;
    }
    option.setTabStopDistance((style.defaultTabInterval() > 0 ? style.defaultTabInterval() : 28.0) / scale);

    // Tab stops count from the text area's leading edge, Qt's from the start of each line. Qt
    // also re-reads the stops when asked for positions after layout, so one set must serve every
    // line: it is exact on lines that start at the first-line indent.
    option.setTabs(lineTabs(style, style.firstLineHeadIndent(), scale));

    paragraph.layout = std::make_unique<QTextLayout>(layoutText, paragraphFont);
    QTextLayout& layout = *paragraph.layout;
    layout.setTextOption(option);
    if (usesFormats)
        layout.setFormats(formats);
    layout.setCacheEnabled(true);

    if (!first)
        m_y += style.paragraphSpacingBefore();

    const qreal rightEdge
        = style.tailIndent() > 0 ? m_padding + style.tailIndent() : m_width - m_padding + style.tailIndent();
    const std::size_t recordFrom = m_lines.size();
    // The metrics of each run's own font, which cap its lines' (see ownMetrics()).
    std::vector<LineMetrics> runMetrics;
    runMetrics.reserve(std::size_t(runs.size()));
    for (const AttributedString::Run& run : runs) {
        const QRawFont& raw = m_fonts->rawFont(fontSpecOf(run.attributes));
        runMetrics.push_back(
            raw.isValid() ? LineMetrics { raw.ascent(), raw.descent(), raw.leading() } : Uncapped);
    }
    qsizetype firstRun = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        const bool firstLine = line.lineNumber() == 0;
        const qreal left = m_padding + (firstLine ? style.firstLineHeadIndent() : style.headIndent());
        const qreal available = std::min(std::max<qreal>(rightEdge - left, 0), UnlimitedWidth);
        line.setLineWidth(available);

        const qsizetype lineStart = line.textStart();
        const qsizetype lineEnd = lineStart + line.textLength();
        while (firstRun < runs.size() && runs.at(firstRun).range.end() <= paragraph.start + lineStart)
            ++firstRun;
        const LineMetrics own = ownMetrics(runs, runMetrics, firstRun, paragraph.start + lineEnd);
        qreal ascent = std::min(line.ascent(), own.ascent);
        const qreal descent = std::min(line.descent(), own.descent);
        for (const auto& attachment : paragraph.attachments) {
            if (attachment.first >= lineStart && attachment.first < lineEnd)
                ascent = std::max(ascent,
                    attachment.second.isNull() ? 0.0
                                               : qreal(attachment.second.deviceIndependentSize().height()));
        }
        const qreal leading
            = m_usesFontLeading ? std::max<qreal>(std::min(line.leading(), own.leading), 0) : 0;
        qreal height = ascent + descent + leading;
        if (style.lineHeightMultiple() > 0)
            height *= style.lineHeightMultiple();
        if (style.minimumLineHeight() > 0)
            height = std::max(height, style.minimumLineHeight());
        if (style.maximumLineHeight() > 0)
            height = std::min(height, style.maximumLineHeight());

        const qreal baseline = m_y + height - descent - leading;
        line.setPosition(QPointF(left, baseline - line.ascent()));

        const bool lastLine = lineEnd >= paragraph.textLength;
        qreal fragmentHeight = height + style.lineSpacing();
        if (lastLine && !last)
            fragmentHeight += style.paragraphSpacing();

        TextMeasurer::Line result;
        result.range = Range(
            paragraph.start + lineStart, line.textLength() + (lastLine ? paragraph.separatorLength : 0));
        result.rect = QRectF(left, m_y, available, fragmentHeight);
        result.baseline = baseline;
        m_lines.push_back(
            LaidOutLine { std::size_t(&paragraph - m_paragraphs.data()), line.lineNumber(), result });
        // Advances, not ink: the natural width adds the overhang of the last glyph.
        m_usedWidth = std::max(m_usedWidth, left + std::min(line.horizontalAdvance(), available));
        m_y += fragmentHeight;
        if (lastLine)
            break;
        if (m_stopBefore && (*m_stopBefore)(paragraph.start + lineEnd)) {
            m_stopped = true;
            break;
        }
    }
    layout.endLayout();
    if (m_drawing && !recordLines(paragraph, runs, recordFrom)) {
        m_drawing->clear();
        m_drawing = nullptr;
    }
    if (!m_keepsLayouts)
        paragraph.layout.reset();
}

// Draws one laid-out line at `topLeft`. QTextLine draws every glyph on the line's baseline; a
// line that holds characters with a baseline offset is drawn run by run from its glyphs instead,
// each run moved by its own offset (underlines and strikethroughs then take the text's colour).
// Attachments are left to the caller, as QTextLine leaves them (their stand-ins are invisible).
void drawLine(QPainter& painter, const AttributedString& text, qsizetype paragraphStart,
    const QTextLine& line, const QPointF& topLeft)
{
    const Range range(paragraphStart + line.textStart(), line.textLength());
    const bool raised = text.anyRunIn(range,
        [](const AttributedString::Attributes& attributes) { return attributes.baselineOffset() != 0; });
    if (!raised) {
        line.draw(&painter, topLeft);
        return;
    }
    painter.save();
    const qreal baseline = line.y() + line.ascent();
    for (const AttributedString::Run& run : text.runs(range)) {
        const AttributedString::Attributes& attributes = run.attributes;
        if (attributes.attachment())
            continue;
        painter.setPen(attributes.foregroundColor().value_or(QColor(Qt::black)));
        for (QGlyphRun glyphs :
            line.glyphRuns(int(run.range.location - paragraphStart), int(run.range.length))) {
            QList<QPointF> positions = glyphs.positions();
            if (positions.isEmpty())
                continue;
            // QPainter starts a run's underline and strikethrough where the run is drawn, so
            // the run is drawn at its leftmost glyph on the baseline, its glyphs placed from there.
            qreal left = positions.first().x();
            for (const QPointF& position : std::as_const(positions))
                left = std::min(left, position.x());
            const QPointF anchor(left, baseline);
            for (QPointF& position : positions)
                position -= anchor;
            glyphs.setPositions(positions);
            glyphs.setUnderline(attributes.underlineStyle() != 0);
            glyphs.setStrikeOut(attributes.strikethroughStyle() != 0);
            glyphs.setOverline(false);
            painter.drawGlyphRun(topLeft + anchor - QPointF(0, attributes.baselineOffset()), glyphs);
        }
    }
    painter.restore();
}

} // namespace

qreal TextMeasurer::boundingHeight(const AttributedString& text, qreal width, bool usesFontLeading)
{
    return Layout(text, width, 0, usesFontLeading).height();
}

QSizeF TextMeasurer::boundingSize(const AttributedString& text, qreal width, bool usesFontLeading)
{
    const Layout layout(text, width, 0, usesFontLeading);
    return QSizeF(layout.usedWidth(), layout.height());
}

qsizetype TextMeasurer::fittingLength(const AttributedString& text, const QSizeF& size)
{
    if (text.isEmpty() || size.height() <= 0)
        return 0;
    const Layout layout(text, size.width(), 0, false);
    qsizetype length = 0;
    for (const LaidOutLine& laidOut : layout.lines()) {
        if (laidOut.line.rect.bottom() > size.height() + FitTolerance)
            break;
        length = laidOut.line.range.end();
    }
    return length;
}

QFont TextMeasurer::layoutFont(const FontSpec& font)
{
    return font.withoutShapingIfMonospaced(QFont(font.toQFont(), &pointDevice()));
}

QList<TextMeasurer::Line> TextMeasurer::lines(
    const AttributedString& text, qreal width, qreal lineFragmentPadding)
{
    return lines(text, width, lineFragmentPadding, nullptr);
}

QList<TextMeasurer::Line> TextMeasurer::lines(const AttributedString& text, qreal width,
    qreal lineFragmentPadding, TextDrawing::LineList* drawing, TextDrawing::Fonts* fonts, qreal top)
{
    const Layout layout(text, width, lineFragmentPadding, false, false, drawing, fonts, top);
    QList<Line> result;
    result.reserve(qsizetype(layout.lines().size()));
    for (const LaidOutLine& laidOut : layout.lines())
        result.append(laidOut.line);
    return result;
}

QList<TextMeasurer::Line> TextMeasurer::linesUntil(const AttributedString& text, qreal width,
    TextDrawing::LineList* drawing, TextDrawing::Fonts* fonts,
    const std::function<bool(qsizetype)>& stopBefore, bool* stopped)
{
    const Layout layout(text, width, 0, false, false, drawing, fonts, 0, &stopBefore);
    if (stopped)
        *stopped = layout.stopped();
    QList<Line> result;
    result.reserve(qsizetype(layout.lines().size()));
    for (const LaidOutLine& laidOut : layout.lines())
        result.append(laidOut.line);
    return result;
}

QList<Range> TextMeasurer::lineRanges(const AttributedString& text, qreal width, qreal lineFragmentPadding)
{
    QList<Range> result;
    for (const Line& line : lines(text, width, lineFragmentPadding))
        result.append(line.range);
    return result;
}

QList<QRectF> TextMeasurer::boundingRects(
    const AttributedString& text, Range range, qreal width, qreal lineFragmentPadding)
{
    if (range.isNotFound() || range.length <= 0)
        return {};
    return boundingRects(text, QList<Range> { range }, width, lineFragmentPadding).constFirst();
}

QList<QList<QRectF>> TextMeasurer::boundingRects(
    const AttributedString& text, const QList<Range>& ranges, qreal width, qreal lineFragmentPadding)
{
    QList<QList<QRectF>> result(ranges.size());
    const bool any = std::any_of(ranges.cbegin(), ranges.cend(),
        [](const Range& range) { return !range.isNotFound() && range.length > 0; });
    if (!any)
        return result;
    const Layout layout(text, width, lineFragmentPadding, false, true);
    const std::vector<LaidOutLine>& lines = layout.lines();
    for (qsizetype index = 0; index < ranges.size(); ++index) {
        const Range range = ranges.at(index);
        if (range.isNotFound() || range.length <= 0)
            continue;
        QList<QRectF>& rects = result[index];
        // Lines follow one another through the text: the first one the range can meet is found
        // by halving, and the walk stops at the first line past it, so each range costs the
        // lines it covers rather than the whole text's.
        auto laidOut = std::partition_point(lines.cbegin(), lines.cend(),
            [&range](const LaidOutLine& line) { return line.line.range.end() <= range.location; });
        for (; laidOut != lines.cend() && laidOut->line.range.location < range.end(); ++laidOut) {
            const Range lineRange = laidOut->line.range;
            const qsizetype start = std::max(range.location, lineRange.location);
            const qsizetype end = std::min(range.end(), lineRange.end());
            if (start >= end)
                continue;
            const Paragraph& paragraph = layout.paragraphs()[laidOut->paragraph];
            const QTextLine line = layout.textLine(*laidOut);
            // Separators are not in the laid-out text; they sit at the line's end.
            const qsizetype paragraphEnd = paragraph.start + paragraph.textLength;
            const qreal x1 = line.cursorToX(int(std::min(start, paragraphEnd) - paragraph.start));
            const qreal x2 = line.cursorToX(int(std::min(end, paragraphEnd) - paragraph.start));
            rects.append(QRectF(
                std::min(x1, x2), laidOut->line.rect.top(), std::abs(x2 - x1), laidOut->line.rect.height()));
        }
    }
    return result;
}

void TextMeasurer::draw(QPainter& painter, const AttributedString& text, const QPointF& topLeft, qreal width,
    qreal lineFragmentPadding)
{
    const Layout layout(text, width, lineFragmentPadding, false, true);
    painter.save();
    for (const LaidOutLine& laidOut : layout.lines()) {
        const Paragraph& paragraph = layout.paragraphs()[laidOut.paragraph];
        const QTextLine line = layout.textLine(laidOut);
        const qsizetype lineStart = paragraph.start + line.textStart();

        for (const AttributedString::Run& run : text.runs(Range(lineStart, line.textLength()))) {
            FontResolver::reportMissingGlyphs(text.string().mid(run.range.location, run.range.length),
                layoutFont(fontSpecOf(run.attributes)));
            const std::optional<QColor> background = run.attributes.backgroundColor();
            if (!background)
                continue;
            const qreal x1 = line.cursorToX(int(run.range.location - paragraph.start));
            const qreal x2 = line.cursorToX(int(run.range.end() - paragraph.start));
            painter.fillRect(QRectF(topLeft.x() + std::min(x1, x2), topLeft.y() + laidOut.line.rect.top(),
                                 std::abs(x2 - x1), laidOut.line.rect.height()),
                *background);
        }

        drawLine(painter, text, paragraph.start, line, topLeft);

        for (const auto& [position, image] : paragraph.attachments) {
            if (image.isNull() || position < line.textStart()
                || position >= line.textStart() + line.textLength())
                continue;
            const QSizeF size = image.deviceIndependentSize();
            const qreal x = line.cursorToX(int(position));
            painter.drawImage(QRectF(topLeft.x() + x, topLeft.y() + laidOut.line.baseline - size.height(),
                                  size.width(), size.height()),
                image);
        }
    }
    painter.restore();
}

} // namespace tw
