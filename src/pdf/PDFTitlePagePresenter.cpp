/*
 * Lays out the title page as a grid of three rows with three boxes each and fills it from the
 * paginator's title-page entries. `layoutGrid` must run before `renderBoxes`, because the text is
 * placed by the boxes' frames. The boxes themselves never receive text: each line becomes an
 * object of its own, appended to the one page after the boxes. Lists of lines travel with a
 * parallel list of the keys they came from, so that text which does not fit can be reported by key
 * in the page's warnings.
 */
#include "pdf/PDFTitlePagePresenter.h"

#include "pagination/Paginator.h"
#include "platform/CharacterSet.h"
#include "platform/TextMeasurer.h"

#include <cmath>

namespace tw {

using Alignment = ParagraphStyle::Alignment;

namespace {

// Any width at or above this counts as unlimited for the measurer.
constexpr qreal unlimitedWidth = 1e7;

const QString blankLine = QStringLiteral(" ");

// The page's bottom edge in its own space (origin bottom left, y upward).
constexpr qreal pageBottom = 0;
// No page holds more characters than this in one text; a longer one is shortened before it is
// laid out, so that a title of megabytes costs no more than a page of text.
constexpr qsizetype longestPrintableText = 16384;

// A new object per call, since each box gets its own frame later.
PDFPrintableObjectPtr emptyBox()
{
    return std::make_shared<PDFPrintableObject>(QRectF(), std::nullopt);
}

} // namespace

PDFTitlePagePresenter::PDFTitlePagePresenter(const Paginator& paginator)
    : PDFPresenter(paginator)
    , m_page(std::make_shared<PDFPrintablePage>())
    , m_tlBox(emptyBox())
    , m_tcBox(emptyBox())
    , m_trBox(emptyBox())
    , m_clBox(emptyBox())
    , m_ccBox(emptyBox())
    , m_crBox(emptyBox())
    , m_blBox(emptyBox())
    , m_bcBox(emptyBox())
    , m_brBox(emptyBox())
{
    // The page is shared with `m_pages` from the start, so whatever is added to it later shows up
    // in `pages()`.
    m_pages = { m_page };
}

PDFTitlePagePresenter::~PDFTitlePagePresenter() = default;

// The height of one "x" in the template's font, measured once; the grid and the padding both count
// in this unit.
qreal PDFTitlePagePresenter::lineHeight()
{
    if (!m_lineHeight) {
        const AttributedString x
            = paginator().elementFormatter().attributedString(QStringLiteral("x"), Alignment::Left);
        m_lineHeight = TextMeasurer::boundingHeight(x, unlimitedWidth);
    }
    return *m_lineHeight;
}

void PDFTitlePagePresenter::layoutGrid()
{
    const PageMetrics& metrics = *paginator().pageMetrics();
    const qreal height = lineHeight();
    const QSizeF pageSize = metrics.pageSize;
    const QMarginsF margins = metrics.margins;

    // A zero line height (a template without a usable font) would make every row infinite.
    const qreal lines = height > 0 ? (pageSize.height() - margins.top() - margins.bottom()) / height : 0;
    // Each row is rounded on its own, so together they may overrun the text area slightly.
    const qreal topHeight = std::round(m_rowDistribution.top * lines) * height;
    const qreal centerHeight = std::round(m_rowDistribution.center * lines) * height;
    const qreal bottomHeight = std::round(m_rowDistribution.bottom * lines) * height;

    // The rows keep 72 points free at each side, whatever side margins the metrics hold: a
    // 612-point page leaves 468.
    const qreal x = 72;
    const qreal width = pageSize.width() - 144;
    // Rows are stacked upwards from the bottom margin, so a rounding excess moves the top row's
    // upper edge and leaves the bottom row in place.
    const QRectF bottomRow(x, margins.bottom(), width, bottomHeight);
    const QRectF centerRow(x, margins.bottom() + bottomHeight, width, centerHeight);
    const QRectF topRow(x, margins.bottom() + bottomHeight + centerHeight, width, topHeight);

    // The boxes of a row share one full-width frame; only the alignment of their text sets them
    // apart.
    m_tlBox->frame = m_tcBox->frame = m_trBox->frame = topRow;
    m_clBox->frame = m_ccBox->frame = m_crBox->frame = centerRow;
    m_blBox->frame = m_bcBox->frame = m_brBox->frame = bottomRow;
}

// Appends the boxes on each call, so it is meant to run once per page.
void PDFTitlePagePresenter::addBoxesToPage()
{
    m_page->objects += { m_tlBox, m_tcBox, m_trBox, m_clBox, m_ccBox, m_crBox, m_blBox, m_bcBox, m_brBox };
}

void PDFTitlePagePresenter::renderBoxes()
{
    // One box: its lines from the groups of keys in order, with the padding blank lines first.
    const auto render
        = [this](const PDFPrintableObject& box, Alignment alignment, const QList<QStringList>& groups,
              std::optional<bool> paddedToMiddle, QStringList values = {}, QStringList keys = {}) {
              for (const QStringList& group : groups)
                  appendValues(values, keys, group);
              // No value starts the lines at the top of the box, true centres them vertically and
              // false pushes them to the bottom.
              if (paddedToMiddle) {
                  const QStringList padding = paddingValues(box, values.size(), *paddedToMiddle);
                  values = padding + values;
                  // Padding lines get empty keys, which `noteCut` ignores. Both lists must grow by
                  // the same amount, as `addValues` pairs them by index.
                  keys = QStringList(padding.size()) + keys;
              }
              addValues(values, keys, box, alignment);
          };
    render(*m_tlBox, Alignment::Left, { { QStringLiteral("tl"), QStringLiteral("top left") } }, std::nullopt);
    render(*m_tcBox, Alignment::Center, { { QStringLiteral("tc"), QStringLiteral("top center") } },
        std::nullopt);
    render(
        *m_trBox, Alignment::Right, { { QStringLiteral("tr"), QStringLiteral("top right") } }, std::nullopt);
    render(*m_clBox, Alignment::Left, { { QStringLiteral("cl"), QStringLiteral("center left") } }, true);
    // The central block is passed in as the starting lines, so any "cc" lines follow it and the
    // padding counts both.
    QStringList centralKeys;
    const QStringList central = centralTitlePageBlockValues(&centralKeys);
    render(*m_ccBox, Alignment::Center, { { QStringLiteral("cc"), QStringLiteral("center center") } }, true,
        central, centralKeys);
    render(*m_crBox, Alignment::Right, { { QStringLiteral("cr"), QStringLiteral("center right") } }, true);
    render(*m_blBox, Alignment::Left,
        { { QStringLiteral("contact info"), QStringLiteral("contact") }, { QStringLiteral("copyright") },
            { QStringLiteral("notes") }, { QStringLiteral("bl"), QStringLiteral("bottom left") } },
        false);
    render(*m_bcBox, Alignment::Center, { { QStringLiteral("bc"), QStringLiteral("bottom center") } }, false);
    render(*m_brBox, Alignment::Right,
        { { QStringLiteral("draft date"), QStringLiteral("date") },
            { QStringLiteral("revision"), QStringLiteral("revisions") },
            { QStringLiteral("br"), QStringLiteral("bottom right") } },
        false);
}

// The four blanks after the title are added even when there is no title, so the result is never
// empty. One line each of title, credit and author gives 1 + 4 + 1 + 2 + 1 = 9 lines.
QStringList PDFTitlePagePresenter::centralTitlePageBlockValues(QStringList* keys) const
{
    QStringList values;
    QStringList valueKeys;
    const auto blanks = [&](qsizetype count) {
        values += QStringList(count, blankLine);
        valueKeys += QStringList(count);
    };
    appendValues(values, valueKeys, { QStringLiteral("title") });
    blanks(4);
    appendValues(values, valueKeys, { QStringLiteral("credit"), QStringLiteral("credits") });
    // Checked first so that a missing author leaves no gap behind; the source below works the same
    // way.
    if (!titlePageValues({ QStringLiteral("author"), QStringLiteral("authors") }).isEmpty()) {
        blanks(2);
        appendValues(values, valueKeys, { QStringLiteral("author"), QStringLiteral("authors") });
    }
    if (!titlePageValues({ QStringLiteral("source"), QStringLiteral("sources") }).isEmpty()) {
        blanks(4);
        appendValues(values, valueKeys, { QStringLiteral("source"), QStringLiteral("sources") });
    }
    if (keys)
        *keys = valueKeys;
    return values;
}

// The keys are alternatives in order of preference: the first one present wins, even if its list
// is empty, and the others are not merged in. `found` is left untouched when none is present.
QStringList PDFTitlePagePresenter::titlePageValues(const QStringList& keys, QString* found) const
{
    const QMap<QString, QStringList>& titlePage = paginator().titlePage();
    for (const QString& key : keys) {
        const auto entry = titlePage.constFind(key);
        if (entry != titlePage.constEnd()) {
            if (found)
                *found = key;
            return *entry;
        }
    }
    return {};
}

void PDFTitlePagePresenter::appendValues(
    QStringList& values, QStringList& valueKeys, const QStringList& keys) const
{
    QString key;
    const QStringList lines = titlePageValues(keys, &key);
    values += lines;
    // One copy of the key per line keeps the two lists in step; with no entry found, both stay as
    // they were.
    valueKeys += QStringList(lines.size(), key);
}

void PDFTitlePagePresenter::noteCut(const QString& key)
{
    const QString warning
        = QStringLiteral("The title page is full: the text of \u201c%1\u201d was cut to keep it "
                         "to one page.")
              .arg(key);
    // A key with many cut lines is reported once.
    if (!key.isEmpty() && !m_page->warnings.contains(warning))
        m_page->warnings.append(warning);
}

// Places the lines downwards from the top of the box, with `y` as the lower edge of what is
// already placed. The limit is the bottom edge of the page, not of the box, so long text may run
// on through the bottom margin.
void PDFTitlePagePresenter::addValues(const QStringList& values, const QStringList& keys,
    const PDFPrintableObject& box, ParagraphStyle::Alignment alignment)
{
    const ElementFormatter& formatter = paginator().elementFormatter();
    qreal y = box.frame.y() + box.frame.height();
    bool full = false;
    for (qsizetype index = 0; index < values.size(); ++index) {
        const QString& value = values.at(index);
        const QString key = keys.value(index);
        // Once the page is full, the rest of the box is left out.
        if (full) {
            // The loop goes on after the page is full only to report the keys of the remaining
            // lines.
            noteCut(key);
            continue;
        }
        if (value.contains(QStringLiteral("::"))) {
            // A term item is placed whole or not at all, unlike plain text, which can be cut. One
            // that is too long counts as not fitting and is never laid out.
            const std::optional<qreal> height
                = value.size() > longestPrintableText ? std::nullopt : addTermListItem(value, box, y);
            if (height) {
                y -= *height;
            } else {
                full = true;
                noteCut(key);
            }
            continue;
        }
        const bool shortened = value.size() > longestPrintableText;
        AttributedString text
            = formatter.attributedString(shortened ? value.left(longestPrintableText) : value, alignment);
        // The box width is not consulted: a line wider than the box advances by its own lines.
        qreal height = TextMeasurer::boundingHeight(text, unlimitedWidth);
        // It is drawn at the box's width, though, and must end above the bottom of the page.
        const qreal room = y - pageBottom;
        // Shortened text takes this path even if the rest fits, because part of it is already lost
        // and must be reported. With 30 points of room and text that wraps to 45, only the
        // characters fitting in 30 are kept.
        if (shortened || TextMeasurer::boundingHeight(text, box.frame.width()) > room) {
            const qsizetype fitting
                = room > 0 ? TextMeasurer::fittingLength(text, QSizeF(box.frame.width(), room)) : 0;
            noteCut(key);
            full = true;
            if (fitting <= 0)
                continue;
            text = text.attributedSubstring(Range(0, fitting));
            // Keeps the frame from reaching below the page's bottom edge.
            height = std::min(height, room);
        }
        y -= height;
        m_page->objects.append(std::make_shared<PDFPrintableObject>(
            QRectF(box.frame.x(), y, box.frame.width(), height), std::move(text)));
    }
}

// Sets "term :: definition" as two columns and returns the height used, or none if the item would
// cross the bottom of the page. Only the first "::" separates, so "A :: B :: C" has the term "A"
// and the definition "B :: C".
std::optional<qreal> PDFTitlePagePresenter::addTermListItem(
    const QString& string, const PDFPrintableObject& box, qreal y)
{
    const qsizetype separator = string.indexOf(QStringLiteral("::"));
    const QString term = CharacterSet::whitespaces().trimmed(string.left(separator));
    QString rest = string.mid(separator + 2);
    static const CharacterSet newlines = CharacterSet::newlines();
    // The definition ends at its first line break; anything after that is dropped.
    for (qsizetype index = 0; index < rest.size(); ++index) {
        if (newlines.contains(rest.at(index))) {
            rest.truncate(index);
            break;
        }
    }
    const QString definition = CharacterSet::whitespaces().trimmed(rest);

    // Two equal columns with 20 points between them: a 468-point box gives 224 + 20 + 224.
    const qreal columnWidth = box.frame.width() * 0.5 - 10;
    const ElementFormatter& formatter = paginator().elementFormatter();
    AttributedString termText = formatter.attributedString(term, Alignment::Right);
    AttributedString definitionText = formatter.attributedString(definition, Alignment::Left);
    const qreal termHeight = TextMeasurer::boundingHeight(termText, columnWidth);
    const qreal definitionHeight = TextMeasurer::boundingHeight(definitionText, columnWidth);
    const qreal height = std::max(termHeight, definitionHeight);
    const qreal top = y - height;
    // Tested before anything is appended, so an item that does not fit leaves the page unchanged.
    if (top < pageBottom)
        return std::nullopt;

    m_page->objects.append(std::make_shared<PDFPrintableObject>(
        QRectF(box.frame.x(), top, columnWidth, termHeight), std::move(termText)));
    m_page->objects.append(std::make_shared<PDFPrintableObject>(
        QRectF(box.frame.x() + columnWidth + 20, top, columnWidth, definitionHeight),
        std::move(definitionText)));
    return height;
}

// The number of blank lines that moves `lineCount` lines to the middle or bottom of the box. Each
// value counts as one line, however it wraps when drawn.
QStringList PDFTitlePagePresenter::paddingValues(
    const PDFPrintableObject& box, qsizetype lineCount, bool toMiddle)
{
    const qreal height = lineHeight();
    // A box without lines stays empty rather than holding blank lines only.
    if (height <= 0 || lineCount == 0)
        return {};
    const qreal free = std::round(box.frame.height() / height - qreal(lineCount));
    // Lines that already fill the box get no padding and start at its top.
    if (free <= 0)
        return {};
    // Halves are truncated: a box of 20 lines holding 9 has 11 free, which gives 5 blanks for the
    // middle and 11 for the bottom.
    const qsizetype count = toMiddle ? qsizetype(free / 2) : qsizetype(free);
    return QStringList(count, blankLine);
}

} // namespace tw
