#include "interchange/ScreenplayPDFLineLayout.h"

#include "Parsers/FountainLineRules.h"
#include "interchange/ScreenplayPDFClassifier.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>

namespace tw {

namespace {

constexpr double Inch = ScreenplayPDFColumns::Inch;

bool isDigitsOnly(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

double median(QList<double> values, double fallback)
{
    if (values.isEmpty())
        return fallback;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The text with digits folded, so "Page 2" and "Page 3" are the same running footer.
QString furnitureKey(const QString& text)
{
    QString key;
    for (const QChar c : text)
        key += c.isDigit() ? QLatin1Char('#') : c;
    return key;
}

bool hasLetters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// "(MORE)", or a cue with a continuation mark ("MARA (CONT'D)"): what a page break of a speech
// prints.
bool isSpeechContinuation(const QString& text)
{
    bool continued = false;
    ScreenplayPDFClassifier::withoutContinuation(text, &continued);
    return continued || text.trimmed().compare(QLatin1String("(MORE)"), Qt::CaseInsensitive) == 0;
}

} // namespace

ScreenplayPDFPage ScreenplayPDFLineLayout::pageOfWords(const ScreenplayPDFPageWords& page, int pageIndex)
{
    QList<ScreenplayPDFWord> words = page.words;
    std::stable_sort(words.begin(), words.end(),
        [](const ScreenplayPDFWord& a, const ScreenplayPDFWord& b) { return a.bottom < b.bottom; });
    QList<QList<ScreenplayPDFWord>> grouped;
    double baseline = 0;
    for (const ScreenplayPDFWord& word : words) {
        const double tolerance = std::max(2.0, (word.bottom - word.top) * 0.35);
        if (grouped.isEmpty() || std::abs(word.bottom - baseline) > tolerance) {
            grouped.append(QList<ScreenplayPDFWord>());
            baseline = word.bottom;
        }
        grouped.last().append(word);
    }

    ScreenplayPDFPage result;
    result.width = page.width;
    result.height = page.height;
    for (QList<ScreenplayPDFWord>& lineWords : grouped) {
        std::stable_sort(lineWords.begin(), lineWords.end(),
            [](const ScreenplayPDFWord& a, const ScreenplayPDFWord& b) { return a.left < b.left; });
        ScreenplayPDFLine line;
        line.page = pageIndex;
        line.top = lineWords.first().top;
        line.bottom = lineWords.first().bottom;
        QList<double> sizes;
        line.bold = true;
        const ScreenplayPDFWord* previous = nullptr;
        for (const ScreenplayPDFWord& word : lineWords) {
            line.top = std::min(line.top, word.top);
            line.bottom = std::max(line.bottom, word.bottom);
            sizes.append(word.fontSize);
            line.bold = line.bold && word.bold;
            if (!previous) {
                line.segments.append(ScreenplayPDFLine::Segment());
            } else {
                const double charWidth
                    = (previous->right - previous->left) / std::max<qsizetype>(1, previous->text.size());
                const double gap = word.left - previous->right;
                if (gap > std::max(3.0 * charWidth, 12.0))
                    line.segments.append(ScreenplayPDFLine::Segment());
                else if (gap > 0.3 * charWidth || previous->spaceAfter)
                    line.segments.last().text += QLatin1Char(' ');
            }
            ScreenplayPDFLine::Segment& segment = line.segments.last();
            if (segment.text.isEmpty())
                segment.left = word.left;
            segment.words.append(
                { word.text, word.bold, word.italic, segment.text.endsWith(QLatin1Char(' ')) });
            segment.text += word.text;
            segment.right = word.right;
            previous = &word;
        }
        line.fontSize = median(sizes, 12.0);
        rebuildLine(line);
        result.lines.append(line);
    }
    return result;
}

void ScreenplayPDFLineLayout::rebuildLine(ScreenplayPDFLine& line)
{
    QStringList parts;
    for (const ScreenplayPDFLine::Segment& segment : line.segments)
        parts.append(segment.text.trimmed());
    line.text = parts.join(QLatin1Char(' ')).trimmed();
    if (!line.segments.isEmpty()) {
        line.left = line.segments.first().left;
        line.right = line.segments.last().right;
    }
}

bool ScreenplayPDFLineLayout::isPageNumber(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("page "), Qt::CaseInsensitive))
        text = text.mid(5).trimmed();
    const qsizetype of = text.indexOf(QLatin1String(" of "), 0, Qt::CaseInsensitive);
    if (of > 0 && isDigitsOnly(text.mid(of + 4).trimmed()))
        text = text.left(of).trimmed();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.startsWith(QLatin1Char('-')) && text.endsWith(QLatin1Char('-')) && text.size() > 2)
        text = text.mid(1, text.size() - 2).trimmed();
    return isDigitsOnly(text) && text.size() <= 5;
}

bool ScreenplayPDFLineLayout::isContinuedMark(const QString& text)
{
    QString t = text.trimmed().toUpper();
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1, t.size() - 2).trimmed();
    if (!t.startsWith(QLatin1String("CONTINUED")))
        return false;
    t = t.mid(9).trimmed();
    if (t.startsWith(QLatin1Char(':')))
        t = t.mid(1).trimmed();
    return t.isEmpty() || (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')));
}

bool ScreenplayPDFLineLayout::isMarginMark(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 6)
        return false;
    if (std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c == QLatin1Char('*'); }))
        return true;
    return t.at(0).isDigit() && std::all_of(t.cbegin(), t.cend(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('.');
    });
}

double ScreenplayPDFLineLayout::findActionLeft(const QList<ScreenplayPDFPage>& pages, qsizetype firstBody)
{
    std::map<int, int> counts; // x in half points -> lines
    double fontSize = 12;
    for (qsizetype p = firstBody; p < pages.size(); ++p) {
        for (const ScreenplayPDFLine& line : pages.at(p).lines) {
            for (const ScreenplayPDFLine::Segment& segment : line.segments) {
                if (segment.text.size() >= 6 || segment.text.contains(QLatin1Char(' '))) {
                    // A scene heading stands at the action column for certain.
                    counts[int(std::lround(segment.left * 0.5))]
                        += FountainLineRules::matchSceneHeader(segment.text) ? 2 : 1;
                    fontSize = line.fontSize;
                    break;
                }
            }
        }
    }
    int total = 0;
    for (const auto& entry : counts)
        total += entry.second;
    const int needed = std::max(2, total / 20);
    double left = Inch * 1.5;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Neighbouring bins count together: the same indent can round either way.
        int count = it->second;
        const auto next = std::next(it);
        if (next != counts.cend() && next->first - it->first <= 1)
            count += next->second;
        if (count >= needed) {
            left = it->first * 2.0;
            break;
        }
    }

    // Speeches only: cues stand about an inch right of the leftmost lines and nothing stands
    // at a cue's distance from them.
    bool cueBand = false;
    bool speechShape = false;
    const double gapLimit = fontSize * 0.6;
    for (qsizetype p = firstBody; p < pages.size(); ++p) {
        const QList<ScreenplayPDFLine>& lines = pages.at(p).lines;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const ScreenplayPDFLine& line = lines.at(i);
            if (line.segments.size() != 1 || !hasLetters(line.text))
                continue;
            const double offset = (line.left - left) / Inch;
            if (offset >= 1.9 && offset < 3.0)
                cueBand = true;
            if (offset >= 0.9 && offset < 1.5 && i + 1 < lines.size()
                && lines.at(i + 1).top - line.bottom <= gapLimit
                && std::abs(lines.at(i + 1).left - left) < 0.3 * Inch)
                speechShape = true;
        }
    }
    if (speechShape && !cueBand && left - Inch >= 0.3 * Inch)
        left -= Inch;
    return left;
}

void ScreenplayPDFLineLayout::dropFurniture(
    QList<ScreenplayPDFPage>& pages, double actionLeft, qsizetype firstBody)
{
    const qsizetype bodyPages = pages.size() - firstBody;
    // Texts (digits folded) that recur in the top or bottom margin of several pages.
    QHash<QString, int> recurring;
    for (qsizetype p = firstBody; p < pages.size(); ++p) {
        const ScreenplayPDFPage& page = pages.at(p);
        QSet<QString> seen;
        for (const ScreenplayPDFLine& line : page.lines) {
            if (line.bottom < 1.1 * Inch || line.top > page.height - 1.1 * Inch)
                seen.insert(furnitureKey(line.text));
        }
        for (const QString& key : seen)
            ++recurring[key];
    }

    for (qsizetype p = firstBody; p < pages.size(); ++p) {
        ScreenplayPDFPage& page = pages[p];
        QList<ScreenplayPDFLine> kept;
        for (qsizetype i = 0; i < page.lines.size(); ++i) {
            ScreenplayPDFLine line = page.lines.at(i);
            const bool inTop = line.bottom < 1.1 * Inch;
            const bool inBottom = line.top > page.height - 1.1 * Inch;
            if ((inTop || inBottom) && isPageNumber(line.text))
                continue;
            // A text that recurs in the margins of many pages is a running header or footer; but
            // a "(MORE)" under a full page and the cue repeated at the top of the next are the
            // script's own, however many pages a speech fills.
            const int recurrences = recurring.value(furnitureKey(line.text));
            if ((inTop || inBottom) && bodyPages > 1 && recurrences > 1 && recurrences * 2 >= bodyPages
                && !isSpeechContinuation(line.text))
                continue;
            // Above the top margin, set off from the body by a blank line: nothing of the script
            // prints there. Below the foot it may (a group that misses the page by less than the
            // allowance is set there whole), so every line there is read back.
            if (line.bottom < 0.85 * Inch && i + 1 < page.lines.size()
                && page.lines.at(i + 1).top - line.bottom > line.fontSize * 0.9)
                continue;
            if (isContinuedMark(line.text))
                continue;

            // Scene numbers left of the action column and marks at the far right.
            QList<ScreenplayPDFLine::Segment> segments;
            for (qsizetype s = 0; s < line.segments.size(); ++s) {
                const ScreenplayPDFLine::Segment& segment = line.segments.at(s);
                const bool first = s == 0;
                const bool last = s == line.segments.size() - 1;
                if (line.segments.size() > 1 && isMarginMark(segment.text)
                    && ((first && segment.left < actionLeft - 0.1 * Inch) || (last && !first)))
                    continue;
                segments.append(segment);
            }
            if (segments.isEmpty())
                continue;
            line.segments = segments;
            rebuildLine(line);
            if (line.text.isEmpty())
                continue;
            kept.append(line);
        }
        page.lines = kept;
    }
}

ScreenplayPDFColumns ScreenplayPDFLineLayout::layOut(QList<ScreenplayPDFPage>& pages, qsizetype firstBody)
{
    ScreenplayPDFColumns columns;
    columns.textRight = 0;
    QList<double> charWidths;
    QList<double> sizes;
    double pageWidth = 8.5 * Inch;
    for (qsizetype p = firstBody; p < pages.size(); ++p) {
        pageWidth = pages.at(p).width;
        for (const ScreenplayPDFLine& line : pages.at(p).lines) {
            sizes.append(line.fontSize);
            for (const ScreenplayPDFLine::Segment& segment : line.segments) {
                if (!segment.text.isEmpty())
                    charWidths.append((segment.right - segment.left) / segment.text.size());
            }
        }
    }
    columns.fontSize = median(sizes, 12.0);
    columns.charWidth = median(charWidths, 7.2);
    columns.actionLeft = findActionLeft(pages, firstBody);
    dropFurniture(pages, columns.actionLeft, firstBody);

    QList<double> actionRights;
    QList<double> dialogueRights;
    QList<double> unspacedWidths;
    std::map<int, int> pitches; // half points -> pairs of neighbouring lines
    for (qsizetype p = firstBody; p < pages.size(); ++p) {
        const QList<ScreenplayPDFLine>& lines = pages.at(p).lines;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const ScreenplayPDFLine& line = lines.at(i);
            // Lines follow at one pitch inside an element and at two across a blank line; only
            // distances near one font size are candidates, so a script of one-line paragraphs
            // does not take its blank lines for the pitch.
            if (i > 0) {
                const double distance = line.bottom - lines.at(i - 1).bottom;
                if (distance >= columns.fontSize * 0.75 && distance <= columns.fontSize * 1.6)
                    ++pitches[int(std::lround(distance * 2))];
            }
            // Lines in parts (dialogue side by side) measure no column.
            if (line.segments.size() != 1)
                continue;
            const QList<uint> codePoints = line.text.toUcs4();
            const bool allUnspaced = !codePoints.isEmpty()
                && std::all_of(codePoints.cbegin(), codePoints.cend(),
                    [](uint c) { return ScreenplayPDFLine::isUnspaced(c); });
            if (allUnspaced)
                unspacedWidths.append((line.right - line.left) / codePoints.size());
            const bool endsUnspaced
                = ScreenplayPDFLine::isUnspaced(ScreenplayPDFLine::lastCodePoint(line.text));
            columns.textRight = std::max(columns.textRight, line.right);
            const ScreenplayPDFColumns::Band band = columns.bandOf(line);
            if (band == ScreenplayPDFColumns::Band::action) {
                actionRights.append(line.right);
                if (endsUnspaced)
                    columns.unspacedActionRight = std::max(columns.unspacedActionRight, line.right);
            } else if (band == ScreenplayPDFColumns::Band::dialogue) {
                dialogueRights.append(line.right);
                if (endsUnspaced)
                    columns.unspacedDialogueRight = std::max(columns.unspacedDialogueRight, line.right);
            }
        }
    }
    columns.unspacedCharWidth = median(unspacedWidths, columns.fontSize);
    columns.linePitch = columns.fontSize;
    int mostPairs = 0;
    for (const auto& [halfPoints, pairs] : pitches) {
        if (pairs > mostPairs) {
            mostPairs = pairs;
            columns.linePitch = halfPoints / 2.0;
        }
    }
    // The widest line seen is the column's edge, but a short document may have no line that
    // fills its column: the edges are at least those of the narrowest common screenplay layout,
    // so that a short line followed by another is read as a line break, not a wrap.
    const double actionFloor = std::min(columns.actionLeft + 5.5 * Inch, pageWidth - 0.5 * Inch);
    const double dialogueFloor = columns.actionLeft + 4.0 * Inch;
    columns.actionRight = std::max(actionFloor,
        actionRights.isEmpty() ? 0.0 : *std::max_element(actionRights.cbegin(), actionRights.cend()));
    columns.dialogueRight = std::max(dialogueFloor,
        dialogueRights.isEmpty() ? 0.0 : *std::max_element(dialogueRights.cbegin(), dialogueRights.cend()));
    // Likewise the text area reaches at least six inches from the action column (as far as the
    // page allows): a short document's widest line may be a centred one.
    columns.textRight
        = std::max(columns.textRight, std::min(columns.actionLeft + 6.0 * Inch, pageWidth - 0.5 * Inch));
    return columns;
}

} // namespace tw
