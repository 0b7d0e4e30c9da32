// Measuring from one layout: the heights of leading parts and the lines of a continued part
// must be exactly what laying that text out on its own gives, since page breaks compare them
// with the room left on a page.

#include "PaginatorFixtures.h"

#include "platform/TextMeasurer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>

using namespace tw;

using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;
using Attributes = AttributedString::Attributes;

namespace {

// A paragraph style with one fixed line height, as the templates set body text.
ParagraphStyle fixedStyle(qreal lineHeight)
{
    ParagraphStyle style;
    style.setMinimumLineHeight(lineHeight);
    style.setMaximumLineHeight(lineHeight);
    return style;
}

AttributedString styledText(const QString& text, const ParagraphStyle& style)
{
    Attributes attributes;
    attributes.setFont(FontSpec(u"Ledgerline Mono"_s, 12));
    attributes.setParagraphStyle(style);
    return AttributedString(text, attributes);
}

// Lines of verse, some long enough to wrap, ended by line feeds, CR LF pairs and a paragraph
// separator.
QString verse(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += u"Line %1 of the verse"_s.arg(i);
        if (i % 7 == 3)
            text += u" runs on long enough to need a second line of the column here"_s;
        text += i % 11 == 5 ? u"\r\n"_s : (i % 13 == 6 ? u"\u2029"_s : u"\n"_s);
    }
    return text + u"The last line."_s;
}

bool sameLines(const QList<TextMeasurer::Line>& a, const QList<TextMeasurer::Line>& b, std::string& why)
{
    if (a.size() != b.size()) {
        why = "line counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Exact: a page break compares these with the room left.
        if (a.at(i).range != b.at(i).range || a.at(i).rect != b.at(i).rect) {
            why = "line " + std::to_string(i);
            return false;
        }
    }
    return true;
}

// What `paint` draws on a white picture 320 wide and `height` high, at 72 dots per inch.
QImage whitePicture(int height, const std::function<void(QPainter&)>& paint)
{
    QImage image(320, height, QImage::Format_ARGB32);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

} // namespace

TEST(ElementHeightsTest, LeadingPartsMeasureAsTheyWouldAlone)
{
    ASSERT_TRUE(courierPrimeResolves());
    // 13.2-point lines do not add up exactly in binary, so any other order of sums shows.
    for (const qreal lineHeight : { 12.0, 13.2 }) {
        RunPieces run(std::make_shared<PageMetrics>());
        const AttributedString text = styledText(verse(40), fixedStyle(lineHeight));
        const qreal width = 250;
        for (qsizetype end = 1; end <= text.length(); ++end) {
            const QChar last = text.string().at(end - 1);
            // Every end of a line of verse and every end of a word.
            if (last != u'\n' && last != u'\u2029' && last != u' ' && end != text.length())
                continue;
            if (last == u'\r')
                continue;
            EXPECT_EQ(run.heights.leadingPartHeight(text, width, end),
                text.attributedSubstring(Range(0, end)).boundingHeight(width))
                << "end " << end << " at line height " << lineHeight;
        }
    }
}

TEST(ElementHeightsTest, ContinuedPartsGetTheLinesOfTheirOwnLayout)
{
    ASSERT_TRUE(courierPrimeResolves());
    struct Case {
        const char* name;
        ParagraphStyle style;
    };
    ParagraphStyle spaced = fixedStyle(13.2);
    spaced.setParagraphSpacingBefore(3.3);
    spaced.setParagraphSpacing(1.7);
    ParagraphStyle indented = fixedStyle(12);
    indented.setFirstLineHeadIndent(36);
    for (const Case& testCase : { Case { "fixed lines", fixedStyle(12) },
             Case { "spaced paragraphs", spaced }, Case { "first-line indent", indented } }) {
        const qreal width = 250;
        const AttributedString whole = styledText(verse(120), testCase.style);
        // Cuts at every line start: paragraph starts, as a page break cuts a block of hard lines,
        // and lines inside a wrapped paragraph, as a cut between lines does; and after every
        // fifth blank, as a cut between sentences does. With `chained` each piece is cut from
        // the one before, as the pieces of a block are.
        QList<qsizetype> cuts;
        for (const TextMeasurer::Line& line : TextMeasurer::lines(whole, width))
            cuts.append(line.range.location);
        for (qsizetype at = 0, blanks = 0; at < whole.length(); ++at) {
            if (whole.string().at(at) == u' ' && ++blanks % 5 == 0)
                cuts.append(at + 1);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (const bool chained : { false, true }) {
            RunPieces run(std::make_shared<PageMetrics>());
            run.heights.textLines(whole, width);
            AttributedString previous = whole;
            qsizetype previousStart = 0;
            for (const qsizetype start : std::as_const(cuts)) {
                if (start == 0)
                    continue;
                const AttributedString tail = whole.attributedSubstring(Range(start, whole.length() - start));
                const QList<TextMeasurer::Line> lines = chained
                    ? run.heights.continuedTextLines(previous, width, start - previousStart, tail)
                    : run.heights.continuedTextLines(whole, width, start, tail);
                std::string why;
                EXPECT_TRUE(sameLines(lines, TextMeasurer::lines(tail, width), why))
                    << testCase.name << ", tail from " << start << (chained ? " (chained)" : "") << ": "
                    << why;
                EXPECT_EQ(run.heights.textHeight(tail, width), tail.boundingHeight(width));
                previous = tail;
                previousStart = start;
            }
        }
    }
}

// A part continued from inside a wrapped paragraph, as a cut between sentences leaves it, is laid
// out anew until its lines fall into step with the block's, and takes the block's lines from
// there: the lines and the drawing must be exactly those of its own layout, whatever the style,
// the font, and whether the cut paragraph is the last one or others follow it.
TEST(ElementHeightsTest, ContinuedPartsFallIntoStepWithTheirBlock)
{
    ASSERT_TRUE(courierPrimeResolves());
    ParagraphStyle indented = fixedStyle(12);
    indented.setFirstLineHeadIndent(36);
    ParagraphStyle hanging = fixedStyle(12);
    hanging.setFirstLineHeadIndent(18);
    hanging.setHeadIndent(18);
    ParagraphStyle justified = fixedStyle(12);
    justified.setAlignment(ParagraphStyle::Alignment::Justified);
    ParagraphStyle centred;
    centred.setAlignment(ParagraphStyle::Alignment::Center);
    ParagraphStyle spaced;
    spaced.setParagraphSpacingBefore(3.3);
    spaced.setParagraphSpacing(1.7);
    // Words of very different lengths leave lines of very different slack, so that a part cut
    // from a line soon breaks where the block broke, and sometimes never does.
    const QStringList words { u"a"_s, u"considerable"_s, u"of"_s, u"it"_s, u"extraordinarily"_s, u"then"_s,
        u"we"_s, u"notwithstanding"_s, u"go"_s, u"by"_s, u"the"_s, u"sea"_s };
    QString sentences;
    for (int i = 0; i < 90; ++i) {
        sentences += words.at((i * 7) % words.size());
        sentences += i % 6 == 5 ? u". "_s : u" "_s;
        if (i % 41 == 40)
            sentences += u"Next paragraph\n"_s;
    }
    sentences += u"End."_s;
    QString oneParagraph = sentences;
    oneParagraph.replace(u'\n', u' ');
    // Near the length the platform's layout shapes in one piece.
    const QString longParagraph = QStringList(6, oneParagraph).join(u' ');
    QString tabbed = oneParagraph;
    tabbed.replace(u"sea"_s, u"s\tea"_s);
    struct Case {
        const char* name;
        QString text;
        ParagraphStyle style;
        QString family;
    };
    const Case cases[] = {
        { "one paragraph", oneParagraph, fixedStyle(12), u"Ledgerline Mono"_s },
        { "paragraphs after the cut", sentences, fixedStyle(12), u"Ledgerline Mono"_s },
        { "first-line indent", sentences, indented, u"Ledgerline Mono"_s },
        { "same indent on every line", oneParagraph, hanging, u"Ledgerline Mono"_s },
        { "justified", sentences, justified, u"Ledgerline Mono"_s },
        { "centred", oneParagraph, centred, u"Ledgerline Mono"_s },
        { "spaced paragraphs", sentences, spaced, u"Ledgerline Mono"_s },
        { "proportional font", sentences, fixedStyle(14), u"Tarnwick Sans"_s },
        { "long paragraph in a proportional font", longParagraph, fixedStyle(14), u"Tarnwick Sans"_s },
        { "tab", tabbed, fixedStyle(12), u"Ledgerline Mono"_s },
    };
    const qreal width = 250;
    const auto picture
        = [](const std::function<void(QPainter&)>& paint) { return whitePicture(1400, paint); };
    for (const Case& testCase : cases) {
        Attributes attributes;
        attributes.setFont(FontSpec(testCase.family, 12));
        attributes.setParagraphStyle(testCase.style);
        const AttributedString whole(testCase.text, attributes);
        QList<qsizetype> cuts;
        for (qsizetype at = 2; at < whole.length(); ++at) {
            if (whole.string().at(at - 2) == u'.' && whole.string().at(at - 1) == u' ')
                cuts.append(at);
        }
        for (const bool chained : { false, true }) {
            RunPieces run(std::make_shared<PageMetrics>());
            run.heights.textLines(whole, width);
            AttributedString previous = whole;
            qsizetype previousStart = 0;
            for (const qsizetype start : std::as_const(cuts)) {
                SCOPED_TRACE(std::string(testCase.name) + ", tail from " + std::to_string(start)
                    + (chained ? " (chained)" : ""));
                const AttributedString tail = whole.attributedSubstring(Range(start, whole.length() - start));
                const QList<TextMeasurer::Line> lines = chained
                    ? run.heights.continuedTextLines(previous, width, start - previousStart, tail)
                    : run.heights.continuedTextLines(whole, width, start, tail);
                const QList<TextMeasurer::Line> alone = TextMeasurer::lines(tail, width);
                std::string why;
                EXPECT_TRUE(sameLines(lines, alone, why)) << why;
                for (qsizetype i = 0; i < std::min(lines.size(), alone.size()); ++i)
                    EXPECT_EQ(lines.at(i).baseline, alone.at(i).baseline) << "line " << i;
                PaginatedElement element(
                    Element::create(ElementType::action, tail.string(), Range(0, 0)), QRectF(0, 0, width, 0));
                element.attributedString = tail;
                EXPECT_EQ(run.heights.elementHeight(element, 0), tail.boundingHeight(width));
                if (element.textDrawing && start % 3 == 0) {
                    EXPECT_TRUE(element.textDrawing->matches(tail, width));
                    TextDrawing::Fonts fonts;
                    EXPECT_TRUE(picture([&](QPainter& painter) {
                        element.textDrawing->draw(painter, QPointF(4, 6), fonts);
                    }) == picture([&](QPainter& painter) {
                        TextMeasurer::draw(painter, tail, QPointF(4, 6), width);
                    }));
                }
                previous = tail;
                previousStart = start;
            }
        }
    }
}

// A part cut where an earlier build cut the same block, or a short part that another block left
// with the same characters, is taken as it was laid out there; a part whose width or attributes
// differ (a cut between lines restyles its first line) gets lines of its own.
TEST(ElementHeightsTest, ContinuedPartsLaidOutBeforeAreTakenAgain)
{
    ASSERT_TRUE(courierPrimeResolves());
    // One long paragraph, as an action block that runs over pages: cut inside it, the rest is
    // laid out whole.
    QString longBlock;
    for (int i = 0; longBlock.size() < 5000; ++i)
        longBlock
            += u"Step %1 goes%2 through the column. "_s.arg(i * 37 % 1000).arg(u" on"_s.repeated(i % 5));
    const QString shortBlock = u"Another start, then. The same ending here."_s;
    ParagraphStyle flush = fixedStyle(12);
    flush.setFirstLineHeadIndent(24);
    flush.setHeadIndent(24);
    ParagraphStyle restyled = flush;
    restyled.setFirstLineHeadIndent(0);
    struct Case {
        const char* name;
        const QString& text;
        bool nextBuild;
        qreal laterWidth;
        ParagraphStyle laterStyle;
        bool taken;
    };
    const Case cases[] = {
        { "long part in the next build", longBlock, true, 250, flush, true },
        { "short part in the same run", shortBlock, false, 250, flush, true },
        { "long part at another width", longBlock, true, 240, flush, false },
        { "long part restyled", longBlock, true, 250, restyled, false },
        { "short part restyled", shortBlock, false, 250, restyled, false },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const AttributedString whole = styledText(testCase.text, flush);
        // A cut between sentences inside a line of the block, so that the part is laid out anew.
        QList<qsizetype> lineStarts;
        for (const TextMeasurer::Line& line : TextMeasurer::lines(whole, 250))
            lineStarts.append(line.range.location);
        qsizetype cut = testCase.text.size() / 3;
        do
            cut = testCase.text.indexOf(u". "_s, cut) + 2;
        while (lineStarts.contains(cut));
        ASSERT_LT(cut, whole.length());
        const AttributedString tail = whole.tail(cut);
        RunPieces earlier(std::make_shared<PageMetrics>());
        const QList<TextMeasurer::Line>* earlierLines
            = &earlier.heights.continuedTextLines(whole, 250, cut, tail);
        auto layouts = std::make_shared<ElementHeights::SharedLayouts>();
        layouts->adopt(earlier.heights.usedLayouts());

        // The later block holds the same characters in storage of its own, as a block parsed
        // again does; its first sentence differs where the part is short.
        QString laterString(testCase.text.constData(), testCase.text.size());
        if (!testCase.nextBuild)
            laterString.replace(0, cut, u"Other words first. "_s);
        const qsizetype laterCut = laterString.size() - tail.length();
        const AttributedString laterWhole = styledText(laterString, flush);
        AttributedString laterTail = laterWhole.tail(laterCut);
        if (!(testCase.laterStyle == flush))
            laterTail = styledText(laterTail.string(), testCase.laterStyle);
        RunPieces later(std::make_shared<PageMetrics>());
        ElementHeights& heights = testCase.nextBuild ? later.heights : earlier.heights;
        if (testCase.nextBuild)
            heights.setSharedLayouts(layouts);
        const QList<TextMeasurer::Line>& lines
            = heights.continuedTextLines(laterWhole, testCase.laterWidth, laterCut, laterTail);
        std::string why;
        EXPECT_TRUE(sameLines(lines, TextMeasurer::lines(laterTail, testCase.laterWidth), why)) << why;
        EXPECT_EQ(&lines == earlierLines, testCase.taken);
    }
}

// Runs that each take the earlier runs' layouts over and add one text of their own, as builds
// after keys do, keep finding every text laid out before, across the merges of what they add.
TEST(ElementHeightsTest, LayoutsKeptAcrossManyRunsAreFoundByLaterRuns)
{
    const ParagraphStyle style = fixedStyle(12);
    auto layouts = std::make_shared<ElementHeights::SharedLayouts>();
    std::vector<AttributedString> texts;
    std::vector<const QList<TextMeasurer::Line>*> laidOut;
    const auto textOf = [&style](int index) {
        return styledText(u"Line %1 of the scene, long enough to wrap at this width."_s.arg(index), style);
    };
    for (int run = 0; run < 600; ++run) {
        RunPieces pieces(std::make_shared<PageMetrics>());
        pieces.heights.setSharedLayouts(layouts);
        texts.push_back(textOf(run));
        laidOut.push_back(&pieces.heights.textLines(texts.back(), 250));
        // An earlier text, in storage of its own as a text parsed again is.
        const int earlier = run / 2;
        const AttributedString again = textOf(earlier);
        ASSERT_EQ(&pieces.heights.textLines(again, 250), laidOut.at(size_t(earlier))) << run;
        pieces.heights.keepEarlierLayouts();
        layouts->adopt(pieces.heights.usedLayouts());
    }
    RunPieces last(std::make_shared<PageMetrics>());
    last.heights.setSharedLayouts(layouts);
    for (size_t index = 0; index < texts.size(); ++index)
        EXPECT_EQ(&last.heights.textLines(textOf(int(index)), 250), laidOut.at(index)) << index;
}

TEST(ElementHeightsTest, FittingLengthEndsAtTheLastWholeLine)
{
    RunPieces run(std::make_shared<PageMetrics>());
    const AttributedString text = styledText(verse(30), fixedStyle(12));
    for (const qreal height : { 0.0, 5.0, 12.0, 35.9, 36.0, 200.0, 10000.0 }) {
        EXPECT_EQ(
            run.heights.fittingLength(text, 250, height), TextMeasurer::fittingLength(text, { 250, height }))
            << height;
    }
    EXPECT_EQ(run.heights.fittingLength(AttributedString(), 250, 100), 0);
}

// An element keeps its text as measured, and drawing from that paints what a fresh layout of the
// text alone paints, for a whole block and for every part continued from it (lines taken from
// the block and moved up, or a cut paragraph laid out anew).
TEST(ElementHeightsTest, MeasuredElementsDrawAsTheirOwnLayoutDraws)
{
    ASSERT_TRUE(courierPrimeResolves());
    ParagraphStyle spaced = fixedStyle(13.2);
    spaced.setParagraphSpacingBefore(3.3);
    spaced.setParagraphSpacing(1.7);
    const qreal width = 250;
    const AttributedString whole = styledText(verse(24), spaced);
    const auto picture = [](const std::function<void(QPainter&)>& paint) { return whitePicture(900, paint); };

    RunPieces run(std::make_shared<PageMetrics>());
    const QList<TextMeasurer::Line> lines = TextMeasurer::lines(whole, width);
    // The whole block, a cut at a paragraph start, one inside a wrapped paragraph and one
    // between words.
    const qsizetype insideWrapped
        = std::find_if(lines.cbegin() + 1, lines.cend(), [&](const TextMeasurer::Line& line) {
              return whole.string().at(line.range.location - 1) == u' ';
          })->range.location;
    for (const qsizetype start : { qsizetype(0), lines.at(5).range.location, insideWrapped,
             whole.string().indexOf(u"verse"_s, 200) }) {
        SCOPED_TRACE(start);
        const AttributedString tail = whole.attributedSubstring(Range(start, whole.length() - start));
        if (start > 0)
            run.heights.measureContinuedText(whole, width, start, tail);
        PaginatedElement element(
            Element::create(ElementType::action, tail.string(), Range(0, 0)), QRectF(0, 0, width, 0));
        element.attributedString = tail;
        run.heights.elementHeight(element, 0);
        ASSERT_TRUE(element.textDrawing);
        EXPECT_TRUE(element.textDrawing->matches(tail, width));
        TextDrawing::Fonts fonts;
        EXPECT_TRUE(picture([&](QPainter& painter) {
            element.textDrawing->draw(painter, QPointF(4, 6), fonts);
        }) == picture([&](QPainter& painter) { TextMeasurer::draw(painter, tail, QPointF(4, 6), width); }));
    }
}

// The part of a block kept before a page break, measured with the lines of the whole block,
// lays out and draws exactly as the part laid out alone, whichever way it is measured: lines
// taken from the block with only the last one laid out, or the part laid out whole where that
// could differ (a first line set apart from the others, a tab, a right-to-left letter).
TEST(ElementHeightsTest, KeptPartsLayOutAndDrawAsTheirOwnLayout)
{
    ASSERT_TRUE(courierPrimeResolves());
    ParagraphStyle spaced = fixedStyle(13.2);
    spaced.setParagraphSpacingBefore(3.3);
    spaced.setParagraphSpacing(1.7);
    ParagraphStyle indented = fixedStyle(12);
    indented.setFirstLineHeadIndent(36);
    ParagraphStyle hanging = fixedStyle(12);
    hanging.setFirstLineHeadIndent(18);
    hanging.setHeadIndent(18);
    ParagraphStyle justified;
    justified.setAlignment(ParagraphStyle::Alignment::Justified);
    // Sentences over several paragraphs, with lines wrapped inside them.
    QString prose;
    for (int i = 0; i < 14; ++i) {
        prose += u"Sentence %1 runs on for a while. It stops here? And goes on."_s.arg(i);
        prose += i % 4 == 3 ? u"\n"_s : u" "_s;
    }
    prose += u"The end."_s;
    QString tabbed = prose;
    tabbed.replace(u"while."_s, u"while.\t"_s);
    QString hebrew = prose;
    hebrew.replace(u"goes"_s, u"\u05D2\u05D5"_s);
    struct Case {
        const char* name;
        QString text;
        ParagraphStyle style;
    };
    const qreal width = 250;
    for (const Case& testCase : { Case { "fixed lines", prose, fixedStyle(12) },
             Case { "spaced paragraphs", prose, spaced }, Case { "first-line indent", prose, indented },
             Case { "same indent on every line", prose, hanging }, Case { "justified", prose, justified },
             Case { "tab", tabbed, fixedStyle(12) }, Case { "right to left", hebrew, fixedStyle(12) } }) {
        const AttributedString whole = styledText(testCase.text, testCase.style);
        const QString& string = whole.string();
        // Every end of a sentence, with and without the blank after it, as a speech is cut.
        QList<qsizetype> ends;
        for (qsizetype at = 1; at < string.size(); ++at) {
            if (string.at(at - 1) == u'.' || string.at(at - 1) == u'?')
                ends += { at, at + 1 };
        }
        for (const qsizetype end : std::as_const(ends)) {
            SCOPED_TRACE(std::string(testCase.name) + ", kept up to " + std::to_string(end));
            RunPieces run(std::make_shared<PageMetrics>());
            run.heights.textLines(whole, width);
            const AttributedString part = whole.attributedSubstring(Range(0, end));
            run.heights.measureLeadingPart(whole, width, part);
            const QList<TextMeasurer::Line> alone = TextMeasurer::lines(part, width);
            const QList<TextMeasurer::Line>& measured = run.heights.textLines(part, width);
            std::string why;
            EXPECT_TRUE(sameLines(measured, alone, why)) << why;
            for (qsizetype i = 0; i < std::min(measured.size(), alone.size()); ++i)
                EXPECT_EQ(measured.at(i).baseline, alone.at(i).baseline) << "line " << i;
        }
    }

    // Drawing from what was kept paints what the part's own layout paints: a cut inside a
    // wrapped paragraph and one after a paragraph.
    const AttributedString whole = styledText(prose, spaced);
    const auto picture = [](const std::function<void(QPainter&)>& paint) { return whitePicture(700, paint); };
    for (const qsizetype end : { prose.indexOf(u"It stops"_s, 300), prose.indexOf(u'\n', 300) }) {
        SCOPED_TRACE(end);
        RunPieces run(std::make_shared<PageMetrics>());
        run.heights.textLines(whole, width);
        const AttributedString part = whole.attributedSubstring(Range(0, end));
        run.heights.measureLeadingPart(whole, width, part);
        PaginatedElement element(
            Element::create(ElementType::action, part.string(), Range(0, 0)), QRectF(0, 0, width, 0));
        element.attributedString = part;
        EXPECT_EQ(run.heights.elementHeight(element, 0), part.boundingHeight(width));
        ASSERT_TRUE(element.textDrawing);
        EXPECT_TRUE(element.textDrawing->matches(part, width));
        TextDrawing::Fonts fonts;
        EXPECT_TRUE(picture([&](QPainter& painter) {
            element.textDrawing->draw(painter, QPointF(4, 6), fonts);
        }) == picture([&](QPainter& painter) { TextMeasurer::draw(painter, part, QPointF(4, 6), width); }));
    }
}
