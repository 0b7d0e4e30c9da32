/*
 * Recognises a title page by the position of its printed segments and turns it into Fountain keys.
 * isTitlePage decides whether a page qualifies, entries sorts its segments into keyed values, and
 * fountain writes those as text. The first two share one centring tolerance and one upper-part
 * limit, so a page that passes the test has at least one centred block and thus yields a title. No
 * state is kept between calls.
 */
#include "interchange/ScreenplayPDFTitlePage.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

constexpr double Inch = 72.0;

// How far from the page's middle a centred segment may stand: a few characters of its type.
double centringTolerance(const ScreenplayPDFPage& page)
{
    // The median of the segments' average character widths keeps one oddly set segment from
    // skewing the tolerance. At 7.2 points a character both limits give 21.6 points; only wider
    // type raises it.
    QList<double> widths;
    for (const ScreenplayPDFLine& line : page.lines) {
        for (const ScreenplayPDFLine::Segment& segment : line.segments) {
            if (!segment.text.isEmpty())
                widths.append((segment.right - segment.left) / segment.text.size());
        }
    }
    std::sort(widths.begin(), widths.end());
    const double charWidth = widths.isEmpty() ? 7.2 : widths.at(widths.size() / 2);
    return std::max(0.3 * Inch, charWidth * 3);
}

bool isCentred(const ScreenplayPDFLine::Segment& segment, const ScreenplayPDFPage& page, double tolerance)
{
    // Compares midpoints, so the length of the text does not matter: on a page 612 points wide
    // with a tolerance of 21.6, the midpoint must lie between 284.4 and 327.6.
    return std::abs((segment.left + segment.right) / 2 - page.width / 2) < tolerance;
}

bool inUpperPart(const ScreenplayPDFLine& line, const ScreenplayPDFPage& page)
{
    return line.top < page.height * 0.6;
}

bool isCreditLine(const QString& text)
{
    const QString t = text.trimmed().toLower();
    // The blank in " by" keeps a word that merely ends in these letters, such as "Rugby", from
    // counting as a credit.
    return t.size() <= 40 && (t == QLatin1String("by") || t.endsWith(QLatin1String(" by")));
}

bool isSourceBlock(const QStringList& block)
{
    // Only the block's first line is tested; value(0) gives an empty string for an empty block,
    // which matches none of the starts.
    const QString t = block.value(0).trimmed().toLower();
    for (const QLatin1String start : { QLatin1String("based on"), QLatin1String("adapted from"),
             QLatin1String("from the "), QLatin1String("inspired by") }) {
        if (t.startsWith(start))
            return true;
    }
    return false;
}

bool isCopyrightLine(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t.startsWith(QChar(0x00A9)) || t.startsWith(QLatin1String("(c)"))
        || t.startsWith(QLatin1String("copyright"));
}

} // namespace

bool ScreenplayPDFTitlePage::isTitlePage(const ScreenplayPDFPage& page, qsizetype pagesAfter)
{
    // A title page holds a few short blocks, not a page of script.
    if (pagesAfter < 1 || page.lines.isEmpty() || page.lines.size() > 25)
        return false;
    const double tolerance = centringTolerance(page);
    bool centred = false;
    for (const ScreenplayPDFLine& line : page.lines) {
        if (!inUpperPart(line, page))
            continue;
        for (const ScreenplayPDFLine::Segment& segment : line.segments) {
            // One off-centre segment in the upper part is enough to reject the page, as script
            // text starts at a left indent.
            if (!isCentred(segment, page, tolerance))
                return false;
            centred = true;
        }
    }
    // Still false when every line stands in the lower part, so such a page is no title page.
    return centred;
}

QList<ScreenplayPDFTitlePage::Entry> ScreenplayPDFTitlePage::entries(const ScreenplayPDFPage& page)
{
    const double tolerance = centringTolerance(page);
    QList<QStringList> blocks;
    QStringList contact;
    QStringList copyright;
    QStringList draft;
    double lastBottom = -1;
    for (const ScreenplayPDFLine& line : page.lines) {
        // Contact and draft date may share a baseline: each part of the line counts apart.
        for (const ScreenplayPDFLine::Segment& segment : line.segments) {
            const QString text = segment.text.trimmed();
            if (inUpperPart(line, page) && isCentred(segment, page, tolerance)) {
                // A gap above 0.6 of the type size starts a new block: 7.2 points for 12-point
                // type. Two centred segments of one line stay together, because the line's top
                // lies above its own bottom.
                if (blocks.isEmpty() || line.top - lastBottom > line.fontSize * 0.6)
                    blocks.append(QStringList());
                blocks.last().append(text);
                lastBottom = line.bottom;
            } else if ((segment.left + segment.right) / 2 < page.width / 2) {
                (isCopyrightLine(text) ? copyright : contact).append(text);
            } else {
                draft.append(text);
            }
        }
    }

    QList<Entry> result;
    // Taking the title out leaves the loop below only the blocks after it.
    if (!blocks.isEmpty())
        result.append({ QStringLiteral("Title"), blocks.takeFirst() });
    QStringList author;
    QStringList source;
    bool credit = false;
    for (const QStringList& block : blocks) {
        // A credit counts only as a single line ahead of author and source. "written by", "Mara",
        // "Based on a novel" become credit, author and source in turn; once either of the last two
        // is set, each further block joins the source.
        if (!credit && author.isEmpty() && source.isEmpty() && block.size() == 1
            && isCreditLine(block.first())) {
            result.append({ QStringLiteral("Credit"), block });
            credit = true;
        } else if (author.isEmpty() && source.isEmpty() && !isSourceBlock(block)) {
            author = block;
        } else {
            source += block;
        }
    }
    if (!author.isEmpty())
        result.append({ QStringLiteral("Author"), author });
    if (!source.isEmpty())
        result.append({ QStringLiteral("Source"), source });
    if (!draft.isEmpty())
        result.append({ QStringLiteral("Draft date"), draft });
    if (!contact.isEmpty())
        result.append({ QStringLiteral("Contact"), contact });
    if (!copyright.isEmpty())
        result.append({ QStringLiteral("Copyright"), copyright });
    return result;
}

QString ScreenplayPDFTitlePage::fountain(const QList<Entry>& entries)
{
    if (entries.isEmpty())
        return QString();
    QString result;
    for (const Entry& entry : entries) {
        // A single value stands on the key's line; several go below it, indented so that they read
        // as values of that key.
        if (entry.values.size() == 1) {
            result += entry.key + QStringLiteral(": ") + entry.values.first() + QLatin1Char('\n');
            continue;
        }
        result += entry.key + QStringLiteral(":\n");
        for (const QString& value : entry.values)
            result += QStringLiteral("    ") + value + QLatin1Char('\n');
    }
    return result + QLatin1Char('\n');
}

} // namespace tw
