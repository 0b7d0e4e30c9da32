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
    m_pages = { m_page };
}

PDFTitlePagePresenter::~PDFTitlePagePresenter() = default;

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

    const qreal x = 72;
    const qreal width = pageSize.width() - 144;
    const QRectF bottomRow(x, margins.bottom(), width, bottomHeight);
    const QRectF centerRow(x, margins.bottom() + bottomHeight, width, centerHeight);
    const QRectF topRow(x, margins.bottom() + bottomHeight + centerHeight, width, topHeight);

    m_tlBox->frame = m_tcBox->frame = m_trBox->frame = topRow;
    m_clBox->frame = m_ccBox->frame = m_crBox->frame = centerRow;
    m_blBox->frame = m_bcBox->frame = m_brBox->frame = bottomRow;
}

void PDFTitlePagePresenter::addBoxesToPage()
{
    m_page->objects += { m_tlBox, m_tcBox, m_trBox, m_clBox, m_ccBox, m_crBox, m_blBox, m_bcBox, m_brBox };
}

void PDFTitlePagePresenter::renderBoxes()
{
    addValues(
        titlePageValues({ QStringLiteral("tl"), QStringLiteral("top left") }), *m_tlBox, Alignment::Left);
    addValues(
        titlePageValues({ QStringLiteral("tc"), QStringLiteral("top center") }), *m_tcBox, Alignment::Center);
    addValues(
        titlePageValues({ QStringLiteral("tr"), QStringLiteral("top right") }), *m_trBox, Alignment::Right);
    renderCLBox();
    renderCCBox();
    renderCRBox();
    renderBLBox();
    renderBCBox();
    renderBRBox();
}

void PDFTitlePagePresenter::renderCLBox()
{
    const QStringList values = titlePageValues({ QStringLiteral("cl"), QStringLiteral("center left") });
    addValues(paddingValues(*m_clBox, values.size(), true) + values, *m_clBox, Alignment::Left);
}

void PDFTitlePagePresenter::renderCCBox()
{
    const QStringList values = centralTitlePageBlockValues()
        + titlePageValues({ QStringLiteral("cc"), QStringLiteral("center center") });
    addValues(paddingValues(*m_ccBox, values.size(), true) + values, *m_ccBox, Alignment::Center);
}

void PDFTitlePagePresenter::renderCRBox()
{
    const QStringList values = titlePageValues({ QStringLiteral("cr"), QStringLiteral("center right") });
    addValues(paddingValues(*m_crBox, values.size(), true) + values, *m_crBox, Alignment::Right);
}

void PDFTitlePagePresenter::renderBLBox()
{
    const QStringList values = titlePageValues({ QStringLiteral("contact info"), QStringLiteral("contact") })
        + titlePageValues({ QStringLiteral("copyright") }) + titlePageValues({ QStringLiteral("notes") })
        + titlePageValues({ QStringLiteral("bl"), QStringLiteral("bottom left") });
    addValues(paddingValues(*m_blBox, values.size(), false) + values, *m_blBox, Alignment::Left);
}

void PDFTitlePagePresenter::renderBCBox()
{
    const QStringList values = titlePageValues({ QStringLiteral("bc"), QStringLiteral("bottom center") });
    addValues(paddingValues(*m_bcBox, values.size(), false) + values, *m_bcBox, Alignment::Center);
}

void PDFTitlePagePresenter::renderBRBox()
{
    const QStringList values = titlePageValues({ QStringLiteral("draft date"), QStringLiteral("date") })
        + titlePageValues({ QStringLiteral("revision"), QStringLiteral("revisions") })
        + titlePageValues({ QStringLiteral("br"), QStringLiteral("bottom right") });
    addValues(paddingValues(*m_brBox, values.size(), false) + values, *m_brBox, Alignment::Right);
}

QStringList PDFTitlePagePresenter::centralTitlePageBlockValues() const
{
    QStringList values = titlePageValues({ QStringLiteral("title") });
    values += QStringList(4, blankLine);
    values += titlePageValues({ QStringLiteral("credit"), QStringLiteral("credits") });
    const QStringList authors = titlePageValues({ QStringLiteral("author"), QStringLiteral("authors") });
    if (!authors.isEmpty()) {
        values += QStringList(2, blankLine);
        values += authors;
    }
    const QStringList sources = titlePageValues({ QStringLiteral("source"), QStringLiteral("sources") });
    if (!sources.isEmpty()) {
        values += QStringList(4, blankLine);
        values += sources;
    }
    return values;
}

QStringList PDFTitlePagePresenter::titlePageValues(const QStringList& keys) const
{
    const QMap<QString, QStringList>& titlePage = paginator().titlePage();
    for (const QString& key : keys) {
        const auto found = titlePage.constFind(key);
        if (found != titlePage.constEnd())
            return *found;
    }
    return {};
}

void PDFTitlePagePresenter::addValues(
    const QStringList& values, const PDFPrintableObject& box, ParagraphStyle::Alignment alignment)
{
    const ElementFormatter& formatter = paginator().elementFormatter();
    qreal y = box.frame.y() + box.frame.height();
    for (const QString& value : values) {
        if (value.contains(QStringLiteral("::"))) {
            y -= addTermListItem(value, box, y);
            continue;
        }
        AttributedString text = formatter.attributedString(value, alignment);
        // The box width is not consulted: a line wider than the box advances by its own lines.
        const qreal height = TextMeasurer::boundingHeight(text, unlimitedWidth);
        y -= height;
        m_page->objects.append(std::make_shared<PDFPrintableObject>(
            QRectF(box.frame.x(), y, box.frame.width(), height), std::move(text)));
    }
}

qreal PDFTitlePagePresenter::addTermListItem(const QString& string, const PDFPrintableObject& box, qreal y)
{
    const qsizetype separator = string.indexOf(QStringLiteral("::"));
    const QString term = CharacterSet::whitespaces().trimmed(string.left(separator));
    QString rest = string.mid(separator + 2);
    static const CharacterSet newlines = CharacterSet::newlines();
    for (qsizetype index = 0; index < rest.size(); ++index) {
        if (newlines.contains(rest.at(index))) {
            rest.truncate(index);
            break;
        }
    }
    const QString definition = CharacterSet::whitespaces().trimmed(rest);

    const qreal columnWidth = box.frame.width() * 0.5 - 10;
    const ElementFormatter& formatter = paginator().elementFormatter();
    AttributedString termText = formatter.attributedString(term, Alignment::Right);
    AttributedString definitionText = formatter.attributedString(definition, Alignment::Left);
    const qreal termHeight = TextMeasurer::boundingHeight(termText, columnWidth);
    const qreal definitionHeight = TextMeasurer::boundingHeight(definitionText, columnWidth);
    const qreal height = std::max(termHeight, definitionHeight);
    const qreal top = y - height;

    m_page->objects.append(std::make_shared<PDFPrintableObject>(
        QRectF(box.frame.x(), top, columnWidth, termHeight), std::move(termText)));
    m_page->objects.append(std::make_shared<PDFPrintableObject>(
        QRectF(box.frame.x() + columnWidth + 20, top, columnWidth, definitionHeight),
        std::move(definitionText)));
    return height;
}

QStringList PDFTitlePagePresenter::paddingValues(
    const PDFPrintableObject& box, qsizetype lineCount, bool toMiddle)
{
    const qreal height = lineHeight();
    // A box without lines stays empty rather than holding blank lines only.
    if (height <= 0 || lineCount == 0)
        return {};
    const qreal free = std::round(box.frame.height() / height - qreal(lineCount));
    if (free <= 0)
        return {};
    const qsizetype count = toMiddle ? qsizetype(free / 2) : qsizetype(free);
    return QStringList(count, blankLine);
}

} // namespace tw
