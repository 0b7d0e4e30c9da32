#include "interchange/FVScreenplayPDFParser.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr double Inch = 72.0;

QString tr(const char* text)
{
    return QCoreApplication::translate("FVScreenplayPDFParser", text);
}

// poppler reports every oddity of a damaged file on stderr; a broken import is reported
// through error() instead.
void quietPoppler(const std::string&, void*) { }

struct Word {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    double fontSize = 0;
    bool spaceAfter = false;
    bool bold = false;
    bool italic = false;
    QString text;
};

// One word as printed, for the emphasis of the Fountain text.
struct StyledWord {
    QString text;
    bool bold = false;
    bool italic = false;
    bool spaceBefore = false;
};

// Words close together on one baseline.
struct Segment {
    double left = 0;
    double right = 0;
    QString text;
    QList<StyledWord> words;
};

struct Line {
    int page = 0;
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    double fontSize = 0;
    bool bold = false;
    QString text;
    QString styled; // the text as Fountain, emphasis marked and mark-up characters escaped
    QList<Segment> segments;
};

struct PageLines {
    double width = 0;
    double height = 0;
    QList<Line> lines;
};

enum class Kind { Heading, Action, Cue, Parenthetical, Dialogue, Transition, Centered };

struct Element {
    Kind kind = Kind::Action;
    QStringList lines; // the element's printed lines
    QStringList styledLines; // the same as Fountain with emphasis
    QList<bool> wrapped; // per line after the first: joined to the one before with a space
    bool pageBreakBefore = false;
    bool dual = false; // the second cue of dialogue printed side by side
    int page = 0;
};

QString fromUstring(const poppler::ustring& text)
{
    const poppler::byte_array bytes = text.to_utf8();
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

bool hasLetters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

bool isAllCaps(const QString& text)
{
    return hasLetters(text) && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); });
}

bool isDigitsOnly(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// The apostrophes a continuation mark is written with.
QString foldApostrophes(QString text)
{
    text.replace(QChar(0x2019), QLatin1Char('\''));
    text.replace(QChar(0x2032), QLatin1Char('\''));
    return text;
}

bool isPageNumber(QString text)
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

bool isMore(const QString& text)
{
    return text.trimmed().compare(QLatin1String("(MORE)"), Qt::CaseInsensitive) == 0;
}

// "CONTINUED:", "(CONTINUED)", "CONTINUED: (2)" and the like, printed at scene breaks over pages.
bool isContinuedMark(const QString& text)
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

// The cue without a continuation extension: "BOB (CONT'D)" and "BOB (V.O.) (CONT’D)" lose it.
QString withoutContinuation(const QString& cue, bool* removed = nullptr)
{
    QString text = cue.trimmed();
    const QString folded = foldApostrophes(text).toUpper();
    for (const QLatin1String mark : { QLatin1String("(CONT'D)"), QLatin1String("(CONT.)"),
             QLatin1String("(CONTD)"), QLatin1String("(CONT)"), QLatin1String("(CONTINUING)") }) {
        if (folded.endsWith(mark)) {
            text = text.left(text.size() - mark.size()).trimmed();
            if (removed)
                *removed = true;
            return text;
        }
    }
    if (removed)
        *removed = false;
    return text;
}

// The name part of a cue, before any extension in parentheses.
QString cueName(const QString& cue)
{
    const qsizetype paren = cue.indexOf(QLatin1Char('('));
    return (paren < 0 ? cue : cue.left(paren)).trimmed();
}

// Fountain reads a line as a scene heading when it starts with one of these and a dot or space.
bool hasHeadingPrefix(const QString& text)
{
    const QString upper = text.toUpper();
    for (const QLatin1String prefix : { QLatin1String("INT./EXT"), QLatin1String("INT/EXT"),
             QLatin1String("I/E"), QLatin1String("INT"), QLatin1String("EXT"), QLatin1String("EST") }) {
        if (upper.startsWith(prefix) && upper.size() > prefix.size()) {
            const QChar next = upper.at(prefix.size());
            if (next == QLatin1Char('.') || next == QLatin1Char(' '))
                return true;
        }
    }
    return false;
}

double median(QList<double> values, double fallback)
{
    if (values.isEmpty())
        return fallback;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// --- reading the pages ---------------------------------------------------------------------------

QList<Word> wordsOfPage(const poppler::page& page)
{
    QList<Word> words;
    for (const poppler::text_box& box : page.text_list(poppler::page::text_list_include_font)) {
        if (box.rotation() != 0)
            continue;
        const QString text = fromUstring(box.text()).trimmed();
        if (text.isEmpty())
            continue;
        const poppler::rectf rect = box.bbox();
        Word word;
        word.left = rect.left();
        word.right = rect.right();
        word.top = rect.top();
        word.bottom = rect.bottom();
        word.fontSize = box.has_font_info() ? box.get_font_size() : rect.height();
        if (word.fontSize <= 0)
            word.fontSize = rect.height();
        word.spaceAfter = box.has_space_after();
        if (box.has_font_info()) {
            const QString font = QString::fromStdString(box.get_font_name());
            word.bold = font.contains(QLatin1String("Bold"), Qt::CaseInsensitive);
            word.italic = font.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
                || font.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
        }
        word.text = text;
        words.append(word);
    }
    return words;
}

QList<Line> linesOfWords(QList<Word> words, int pageIndex)
{
    std::stable_sort(
        words.begin(), words.end(), [](const Word& a, const Word& b) { return a.bottom < b.bottom; });
    QList<QList<Word>> grouped;
    double baseline = 0;
    for (const Word& word : words) {
        const double tolerance = std::max(2.0, (word.bottom - word.top) * 0.35);
        if (grouped.isEmpty() || std::abs(word.bottom - baseline) > tolerance) {
            grouped.append(QList<Word>());
            baseline = word.bottom;
        }
        grouped.last().append(word);
    }

    QList<Line> lines;
    for (QList<Word>& lineWords : grouped) {
        std::stable_sort(
            lineWords.begin(), lineWords.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
        Line line;
        line.page = pageIndex;
        line.top = lineWords.first().top;
        line.bottom = lineWords.first().bottom;
        QList<double> sizes;
        line.bold = true;
        const Word* previous = nullptr;
        for (const Word& word : lineWords) {
            line.top = std::min(line.top, word.top);
            line.bottom = std::max(line.bottom, word.bottom);
            sizes.append(word.fontSize);
            line.bold = line.bold && word.bold;
            if (!previous) {
                line.segments.append(Segment());
            } else {
                const double charWidth
                    = (previous->right - previous->left) / std::max<qsizetype>(1, previous->text.size());
                const double gap = word.left - previous->right;
                if (gap > std::max(3.0 * charWidth, 12.0))
                    line.segments.append(Segment());
                else if (gap > 0.3 * charWidth || previous->spaceAfter)
                    line.segments.last().text += QLatin1Char(' ');
            }
            Segment& segment = line.segments.last();
            if (segment.text.isEmpty())
                segment.left = word.left;
            segment.words.append(
                { word.text, word.bold, word.italic, segment.text.endsWith(QLatin1Char(' ')) });
            segment.text += word.text;
            segment.right = word.right;
            previous = &word;
        }
        line.fontSize = median(sizes, 12.0);
        lines.append(line);
    }
    return lines;
}

QString literal(const QString& text);

QString emphasisMark(bool bold, bool italic)
{
    return bold && italic ? QStringLiteral("***")
        : bold            ? QStringLiteral("**")
        : italic          ? QStringLiteral("*")
                          : QString();
}

// The words as Fountain: each run of one emphasis between its marks, white space outside.
QString styledText(const QList<Segment>& segments)
{
    QString result;
    QString open;
    for (qsizetype s = 0; s < segments.size(); ++s) {
        for (qsizetype p = 0; p < segments.at(s).words.size(); ++p) {
            const StyledWord& word = segments.at(s).words.at(p);
            const QString mark = emphasisMark(word.bold, word.italic);
            if (mark != open) {
                result += open;
                open.clear();
            }
            if (!result.isEmpty() && (word.spaceBefore || p == 0))
                result += QLatin1Char(' ');
            if (mark != open) {
                result += mark;
                open = mark;
            }
            result += literal(word.text);
        }
    }
    return result + open;
}

void rebuildLine(Line& line)
{
    QStringList parts;
    for (const Segment& segment : line.segments)
        parts.append(segment.text.trimmed());
    line.text = parts.join(QLatin1Char(' ')).trimmed();
    line.styled = styledText(line.segments);
    if (!line.segments.isEmpty()) {
        line.left = line.segments.first().left;
        line.right = line.segments.last().right;
    }
}

// A short mark standing apart beside the text: a scene number ("12", "12A.") or a revision star.
bool isMarginMark(const QString& text)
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

// A line of capitals standing alone at the action column is a heading when it is printed bold
// or does not end like a sentence ("THE CELLAR", "LATER", but not "THE DOOR BANGS OPEN.").
bool looksLikeHeading(const Line& line)
{
    if (line.bold)
        return true;
    const QString& text = line.text;
    static const QString sentenceEnds = QStringLiteral(".!?:;,\"')’”…-—*");
    return text.size() <= 60 && !sentenceEnds.contains(text.back());
}

// --- the layout ----------------------------------------------------------------------------------

struct Layout {
    double actionLeft = Inch * 1.5;
    double actionRight = Inch * 7.5;
    double dialogueRight = Inch * 6.0;
    double fontSize = 12;
    double charWidth = 7.2;
};

// The action column is the leftmost indent shared by several lines of text (or holding a
// scene heading).
double findActionLeft(const QList<PageLines>& pages)
{
    std::map<int, int> counts; // x in half points -> lines
    for (const PageLines& page : pages) {
        for (const Line& line : page.lines) {
            for (const Segment& segment : line.segments) {
                if (segment.text.size() >= 6 || segment.text.contains(QLatin1Char(' '))) {
                    // A scene heading stands at the action column for certain.
                    counts[int(std::lround(segment.left * 0.5))] += hasHeadingPrefix(segment.text) ? 2 : 1;
                    break;
                }
            }
        }
    }
    int total = 0;
    for (const auto& entry : counts)
        total += entry.second;
    const int needed = std::max(2, total / 20);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Neighbouring bins count together: the same indent can round either way.
        int count = it->second;
        const auto next = std::next(it);
        if (next != counts.cend() && next->first - it->first <= 1)
            count += next->second;
        if (count >= needed)
            return it->first * 2.0;
    }
    return counts.empty() ? Inch * 1.5 : counts.cbegin()->first * 2.0;
}

enum class Band { Action, Dialogue, Parenthetical, Cue, Far };

Band bandOf(const Line& line, const Layout& layout)
{
    const double offset = (line.left - layout.actionLeft) / Inch;
    if (offset < 0.45)
        return Band::Action;
    if (offset < 1.3)
        return Band::Dialogue;
    if (offset < 1.9)
        return Band::Parenthetical;
    if (offset < 3.0)
        return Band::Cue;
    return Band::Far;
}

bool isRightAligned(const Line& line, const Layout& layout)
{
    return line.left - layout.actionLeft > 2.0 * Inch
        && std::abs(line.right - layout.actionRight) < 0.3 * Inch;
}

bool isCentered(const Line& line, const Layout& layout, double pageWidth)
{
    if (line.left - layout.actionLeft < 0.45 * Inch)
        return false;
    const double middle = (line.left + line.right) / 2;
    const double tolerance = std::max(0.15 * Inch, layout.charWidth * 1.5);
    return std::abs(middle - pageWidth / 2) < tolerance
        || std::abs(middle - (layout.actionLeft + layout.actionRight) / 2) < tolerance;
}

// --- page furniture ------------------------------------------------------------------------------

QString furnitureKey(const QString& text)
{
    QString key;
    for (const QChar c : text)
        key += c.isDigit() ? QLatin1Char('#') : c;
    return key;
}

// Drops page numbers, running headers and footers, CONTINUED marks and margin marks.
void dropFurniture(QList<PageLines>& pages, double actionLeft)
{
    // Texts (digits folded) that recur in the top or bottom margin of several pages.
    QHash<QString, int> recurring;
    for (const PageLines& page : pages) {
        QSet<QString> seen;
        for (const Line& line : page.lines) {
            if (line.bottom < 1.1 * Inch || line.top > page.height - 1.1 * Inch)
                seen.insert(furnitureKey(line.text));
        }
        for (const QString& key : seen)
            ++recurring[key];
    }

    for (PageLines& page : pages) {
        QList<Line> kept;
        for (qsizetype i = 0; i < page.lines.size(); ++i) {
            Line line = page.lines.at(i);
            const bool inTop = line.bottom < 1.1 * Inch;
            const bool inBottom = line.top > page.height - 1.1 * Inch;
            if ((inTop || inBottom) && isPageNumber(line.text))
                continue;
            if ((inTop || inBottom) && pages.size() > 1 && recurring.value(furnitureKey(line.text)) > 1
                && recurring.value(furnitureKey(line.text)) * 2 >= pages.size())
                continue;
            // Above the top margin or below the bottom one, set off from the body by a blank line.
            if (line.bottom < 0.85 * Inch && i + 1 < page.lines.size()
                && page.lines.at(i + 1).top - line.bottom > line.fontSize * 0.9)
                continue;
            if (line.top > page.height - 0.75 * Inch && i > 0
                && line.top - page.lines.at(i - 1).bottom > line.fontSize * 0.9)
                continue;
            if (isContinuedMark(line.text))
                continue;

            // Scene numbers left of the action column and marks at the far right.
            QList<Segment> segments;
            for (qsizetype s = 0; s < line.segments.size(); ++s) {
                const Segment& segment = line.segments.at(s);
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

// --- classification ------------------------------------------------------------------------------

class Classifier {
public:
    Classifier(const QList<PageLines>& pages, const Layout& layout)
        : m_pages(pages)
        , m_layout(layout)
    {
    }

    QList<Element> run()
    {
        for (qsizetype p = 0; p < m_pages.size(); ++p) {
            const PageLines& page = m_pages.at(p);
            m_pageStart = true;
            for (qsizetype i = 0; i < page.lines.size(); ++i) {
                const Line& line = page.lines.at(i);
                const bool blankBefore = i == 0 || line.top - page.lines.at(i - 1).bottom > gapLimit(line);
                // The last line of a page runs on to the first of the next: a cue may end a page.
                const Line* next = i + 1 < page.lines.size() ? &page.lines.at(i + 1)
                    : p + 1 < m_pages.size() && !m_pages.at(p + 1).lines.isEmpty()
                    ? &m_pages.at(p + 1).lines.first()
                    : nullptr;
                const bool joinedToNext
                    = next && (i + 1 == page.lines.size() || next->top - line.bottom <= gapLimit(*next));
                const qsizetype dualEnd = dualDialogueEnd(page, i);
                if (dualEnd > i) {
                    if (p > 0 && i == 0)
                        m_pendingBreak = true;
                    takeDualDialogue(page, i, dualEnd);
                    i = dualEnd - 1;
                } else {
                    take(line, page.width, blankBefore, next, joinedToNext, p > 0 && i == 0);
                }
                m_pageStart = false;
            }
        }
        return m_elements;
    }

private:
    double gapLimit(const Line& line) const
    {
        // Lines of one element follow at one line's height; a blank line doubles that.
        return std::max(line.fontSize, m_layout.fontSize) * 0.6;
    }

    // Dialogue printed side by side starts with a line of two cues, one in each half of the
    // page, and runs to the next blank line. Returns the end of that run, or `start` for none.
    qsizetype dualDialogueEnd(const PageLines& page, qsizetype start) const
    {
        const Line& first = page.lines.at(start);
        const double middle = page.width / 2;
        if (first.segments.size() != 2 || first.segments.at(0).right >= middle
            || first.segments.at(1).left < middle)
            return start;
        for (const Segment& segment : first.segments) {
            if (!isAllCaps(cueName(segment.text)))
                return start;
        }
        qsizetype end = start + 1;
        while (end < page.lines.size()
            && page.lines.at(end).top - page.lines.at(end - 1).bottom <= gapLimit(page.lines.at(end)))
            ++end;
        return end > start + 1 ? end : start;
    }

    void takeDualDialogue(const PageLines& page, qsizetype start, qsizetype end)
    {
        const double middle = page.width / 2;
        QList<Line> columns[2];
        for (qsizetype i = start; i < end; ++i) {
            for (const Segment& segment : page.lines.at(i).segments) {
                Line part = page.lines.at(i);
                part.segments = { segment };
                rebuildLine(part);
                columns[segment.left < middle ? 0 : 1].append(part);
            }
        }
        for (int column = 0; column < 2; ++column) {
            const QList<Line>& lines = columns[column];
            m_speaker = cueName(withoutContinuation(lines.first().text));
            add(Kind::Cue, withoutContinuation(lines.first().text), lines.first());
            m_elements.last().dual = column == 1;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const Element& last = m_elements.last();
                const bool openParenthetical
                    = last.kind == Kind::Parenthetical && !last.lines.last().endsWith(QLatin1Char(')'));
                if (openParenthetical || (last.kind == Kind::Dialogue && !lines.at(i).text.startsWith(u'(')))
                    append(lines.at(i), true);
                else
                    add(lines.at(i).text.startsWith(u'(') ? Kind::Parenthetical : Kind::Dialogue,
                        lines.at(i).text, lines.at(i));
            }
        }
        m_moreSeen = false;
        m_continuing = false;
    }

    bool inSpeech() const
    {
        return !m_elements.isEmpty()
            && (m_elements.last().kind == Kind::Cue || m_elements.last().kind == Kind::Dialogue
                || m_elements.last().kind == Kind::Parenthetical);
    }

    void take(const Line& line, double pageWidth, bool blankBefore, const Line* next, bool joinedToNext,
        bool firstOnNewPage)
    {
        const QString& text = line.text;
        if (isMore(text)) {
            m_moreSeen = true;
            return;
        }
        const Band band = bandOf(line, m_layout);
        // A speech that went on over the page: the repeated cue is dropped and the lines go on.
        const bool carried = firstOnNewPage && inSpeech();
        if (firstOnNewPage)
            m_pendingBreak = true;

        if (band == Band::Cue || (band == Band::Far && !isRightAligned(line, m_layout))) {
            const bool followedBySpeech = next && joinedToNext
                && (bandOf(*next, m_layout) == Band::Dialogue
                    || bandOf(*next, m_layout) == Band::Parenthetical);
            if (followedBySpeech && hasLetters(cueName(text))) {
                bool continued = false;
                const QString cue = withoutContinuation(text, &continued);
                if (m_pageStart && m_moreSeen && continued && inSpeech() && cueName(cue) == m_speaker) {
                    m_moreSeen = false;
                    m_pendingBreak = false; // the speech goes on; the page break is not marked inside it
                    m_continuing = true;
                    return;
                }
                m_speaker = cueName(cue);
                m_moreSeen = false;
                m_continuing = false;
                add(Kind::Cue, cue, line);
                return;
            }
        }
        m_moreSeen = false;

        if (isCentered(line, m_layout, pageWidth) && !(inSpeech() && !blankBefore)
            && (band == Band::Cue || band == Band::Far || band == Band::Parenthetical)) {
            add(Kind::Centered, text, line);
            return;
        }
        if ((band == Band::Far || isRightAligned(line, m_layout)) && !(inSpeech() && !blankBefore)) {
            add(Kind::Transition, text, line);
            return;
        }

        if (band == Band::Dialogue || band == Band::Parenthetical) {
            const bool speechGoesOn = inSpeech() && (!blankBefore || carried || m_continuing);
            if (speechGoesOn) {
                // A speech goes on over a page as one paragraph: the page broke it, not the writer.
                const bool overPage = m_continuing || carried;
                if (overPage)
                    m_pendingBreak = false;
                m_continuing = false;
                const Kind last = m_elements.last().kind;
                const bool openParenthetical = last == Kind::Parenthetical
                    && !m_elements.last().lines.last().endsWith(QLatin1Char(')'));
                if (openParenthetical) {
                    append(line, true);
                } else if (band == Band::Parenthetical && text.startsWith(QLatin1Char('('))) {
                    add(Kind::Parenthetical, text, line);
                } else if (last == Kind::Dialogue) {
                    append(line, overPage || wrappedAfter(line, m_layout.dialogueRight));
                } else {
                    add(Kind::Dialogue, text, line);
                }
                return;
            }
        }
        m_continuing = false;

        if (band == Band::Action && isAllCaps(text)
            && (hasHeadingPrefix(text) || (blankBefore && !joinedToNext && looksLikeHeading(line)))) {
            add(Kind::Heading, text, line);
            return;
        }
        if (!blankBefore && !m_elements.isEmpty() && m_elements.last().kind == Kind::Action) {
            append(line, wrappedAfter(line, m_layout.actionRight));
            return;
        }
        add(Kind::Action, text, line);
    }

    // Whether `line` continues the last line of `element` because that one wrapped: its next
    // word would not have fitted on it.
    bool wrappedAfter(const Line& line, double columnRight) const
    {
        const QString firstWord = line.text.section(QLatin1Char(' '), 0, 0);
        const double needed = (firstWord.size() + 1) * m_layout.charWidth;
        return m_lastRight + needed > columnRight - m_layout.charWidth * 0.5;
    }

    void add(Kind kind, const QString& text, const Line& line)
    {
        Element element;
        element.kind = kind;
        element.lines.append(text);
        element.styledLines.append(line.styled);
        element.pageBreakBefore = m_pendingBreak;
        element.page = line.page;
        m_pendingBreak = false;
        m_elements.append(element);
        m_lastRight = line.right;
    }

    void append(const Line& line, bool wrapped)
    {
        Element& element = m_elements.last();
        element.lines.append(line.text);
        element.styledLines.append(line.styled);
        element.wrapped.append(wrapped);
        m_lastRight = line.right;
    }

    const QList<PageLines>& m_pages;
    const Layout& m_layout;
    QList<Element> m_elements;
    QString m_speaker;
    bool m_moreSeen = false;
    bool m_pageStart = false;
    bool m_pendingBreak = false;
    bool m_continuing = false;
    double m_lastRight = 0; // right edge of the last line taken
};

// --- Fountain ------------------------------------------------------------------------------------

// The element's lines as one text; `styled` takes the Fountain form with emphasis.
QString joinedText(const Element& element, bool styled = false)
{
    const QStringList& lines = styled ? element.styledLines : element.lines;
    QString text = lines.value(0);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const bool wrapped = element.kind == Kind::Parenthetical || element.kind == Kind::Heading
            || element.kind == Kind::Transition || element.wrapped.value(i - 1, true);
        if (!wrapped) {
            text += QLatin1Char('\n') + line;
        } else if (text.endsWith(QLatin1Char('-')) && text.size() > 1 && text.at(text.size() - 2).isLetter()
            && !line.isEmpty() && line.at(0).isLower()) {
            text += line; // a word broken at its hyphen
        } else {
            text += QLatin1Char(' ') + line;
        }
    }
    return text;
}

bool startsWithMarker(const QString& text)
{
    static const QString markers = QStringLiteral(".!@#~=>[^*_/");
    return !text.isEmpty() && markers.contains(text.at(0));
}

// The text with the characters Fountain would read as mark-up escaped: backslashes, emphasis
// ("*", "_") and the second bracket of a note ("[[").
QString literal(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char('*') || c == QLatin1Char('_')
            || (c == QLatin1Char('[') && i > 0 && text.at(i - 1) == QLatin1Char('[')))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

QString fountainLine(const Element& element)
{
    const QString raw = joinedText(element);
    // Headings, cues and transitions are printed in one style of their own: their emphasis is
    // the layout's, not the writer's.
    const bool emphasis = element.kind == Kind::Action || element.kind == Kind::Dialogue
        || element.kind == Kind::Parenthetical;
    const QString text = emphasis ? joinedText(element, true) : literal(raw);
    switch (element.kind) {
    case Kind::Heading:
        return hasHeadingPrefix(raw) ? text : QLatin1Char('.') + text;
    case Kind::Action: {
        const QString firstLine = raw.section(QLatin1Char('\n'), 0, 0);
        if (isAllCaps(firstLine) || startsWithMarker(raw) || hasHeadingPrefix(firstLine))
            return QLatin1Char('!') + text;
        return text;
    }
    case Kind::Cue: {
        const QString dual = element.dual ? QStringLiteral(" ^") : QString();
        if (!isAllCaps(cueName(raw)) || startsWithMarker(raw) || hasHeadingPrefix(raw)
            || raw.endsWith(QLatin1String("TO:")))
            return QLatin1Char('@') + text + dual;
        return text + dual;
    }
    case Kind::Parenthetical:
    case Kind::Dialogue:
        return text;
    case Kind::Transition:
        return isAllCaps(raw) && raw.endsWith(QLatin1String("TO:")) ? text : QStringLiteral("> ") + text;
    case Kind::Centered:
        return QStringLiteral("> ") + text + QStringLiteral(" <");
    }
    return text;
}

QString fountainText(const QList<Element>& elements, bool ignorePageBreaks)
{
    QString out;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const Element& element = elements.at(i);
        const bool inSpeech = element.kind == Kind::Dialogue || element.kind == Kind::Parenthetical;
        if (!out.isEmpty()) {
            if (!inSpeech && element.pageBreakBefore && !ignorePageBreaks)
                out += QStringLiteral("\n\n===");
            out += inSpeech ? QStringLiteral("\n") : QStringLiteral("\n\n");
        }
        out += fountainLine(element);
    }
    if (!out.isEmpty())
        out += QLatin1Char('\n');
    return out;
}

// --- title page ----------------------------------------------------------------------------------

bool isCreditLine(const QString& text)
{
    const QString t = text.trimmed().toLower();
    return t.size() <= 40 && (t == QLatin1String("by") || t.endsWith(QLatin1String(" by")));
}

QString titlePageEntry(const QString& key, const QStringList& lines)
{
    if (lines.size() == 1)
        return key + QStringLiteral(": ") + lines.first() + QLatin1Char('\n');
    QString entry = key + QStringLiteral(":\n");
    for (const QString& line : lines)
        entry += QStringLiteral("    ") + line + QLatin1Char('\n');
    return entry;
}

// A first page without scene headings or speeches and with few lines, followed by more pages, is a title
// page: its centred blocks give the title, the credit ("written by") and the author, further
// centred blocks the source; lines at the left of its lower half the contact, at the right the
// draft date. Its elements leave `elements`; the Fountain title page is returned ("" for none).
QString takeTitlePage(QList<Element>& elements, const QList<PageLines>& pages, const Layout& layout)
{
    if (pages.size() < 2 || pages.first().lines.isEmpty())
        return QString();
    qsizetype firstBody = 0;
    for (; firstBody < elements.size() && elements.at(firstBody).page == 0; ++firstBody) {
        const Kind kind = elements.at(firstBody).kind;
        if (kind != Kind::Action && kind != Kind::Centered && kind != Kind::Transition)
            return QString();
    }
    // A title page holds a few short blocks, not a page of action.
    if (firstBody == elements.size() || pages.first().lines.size() > 25)
        return QString();

    const PageLines& page = pages.first();
    QList<QStringList> centred;
    QStringList contact;
    QStringList draft;
    double lastBottom = -1;
    for (const Line& line : page.lines) {
        // Contact and draft date may share a baseline: each part of the line counts apart.
        for (const Segment& segment : line.segments) {
            const QString text = segment.text.trimmed();
            const double middle = (segment.left + segment.right) / 2;
            const bool isCentred
                = std::abs(middle - page.width / 2) < std::max(0.3 * Inch, layout.charWidth * 3);
            if (!isCentred && line.top < page.height * 0.6)
                return QString(); // body text in the upper part: a page of the script
            if (isCentred && line.top < page.height * 0.6) {
                if (centred.isEmpty() || line.top - lastBottom > line.fontSize * 0.6)
                    centred.append(QStringList());
                centred.last().append(text);
                lastBottom = line.bottom;
            } else if (middle < page.width / 2) {
                contact.append(text);
            } else {
                draft.append(text);
            }
        }
    }
    if (centred.isEmpty())
        return QString();

    QString fountain = titlePageEntry(QStringLiteral("Title"), centred.takeFirst());
    if (!centred.isEmpty() && centred.first().size() == 1 && isCreditLine(centred.first().first())) {
        fountain += titlePageEntry(QStringLiteral("Credit"), centred.takeFirst());
        if (!centred.isEmpty())
            fountain += titlePageEntry(QStringLiteral("Author"), centred.takeFirst());
    }
    QStringList source;
    for (const QStringList& block : centred)
        source += block;
    if (!source.isEmpty())
        fountain += titlePageEntry(QStringLiteral("Source"), source);
    if (!draft.isEmpty())
        fountain += titlePageEntry(QStringLiteral("Draft date"), draft);
    if (!contact.isEmpty())
        fountain += titlePageEntry(QStringLiteral("Contact"), contact);

    elements.remove(0, firstBody);
    if (!elements.isEmpty())
        elements.first().pageBreakBefore = false;
    return fountain + QLatin1Char('\n');
}

} // namespace

QString FVScreenplayPDFParser::errorDomain()
{
    return QStringLiteral("com.fernvaleworks.Tarnwick.pdfimport");
}

FVScreenplayPDFParser::FVScreenplayPDFParser(const QString& path)
    : m_path(path)
{
}

FVScreenplayPDFParser FVScreenplayPDFParser::fromData(const QByteArray& data)
{
    FVScreenplayPDFParser parser;
    parser.m_data = data;
    parser.m_fromData = true;
    return parser;
}

void FVScreenplayPDFParser::setIgnorePageBreaks(bool ignore)
{
    if (ignore != m_ignorePageBreaks)
        m_parsed = false;
    m_ignorePageBreaks = ignore;
}

QString FVScreenplayPDFParser::text()
{
    if (!m_parsed)
        parse();
    return m_text;
}

const Error& FVScreenplayPDFParser::error()
{
    if (!m_parsed)
        parse();
    return m_error;
}

void FVScreenplayPDFParser::parse()
{
    m_parsed = true;
    m_text.clear();
    m_error = Error();

    static std::once_flag quiet;
    std::call_once(quiet, [] { poppler::set_debug_error_function(quietPoppler, nullptr); });

    QByteArray data = m_data;
    const QString name = m_fromData ? tr("The PDF") : tr("The file “%1”").arg(QFileInfo(m_path).fileName());
    if (!m_fromData) {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = Error(errorDomain(), CannotRead, tr("%1 could not be opened.").arg(name));
            return;
        }
        if (file.size() > MaximumFileSize) {
            m_error = Error(errorDomain(), TooLarge, tr("%1 is too large to import.").arg(name));
            return;
        }
        data = file.readAll();
    } else if (data.size() > MaximumFileSize) {
        m_error = Error(errorDomain(), TooLarge, tr("%1 is too large to import.").arg(name));
        return;
    }

    if (!data.startsWith("%PDF-") && data.left(1024).indexOf("%PDF-") < 0) {
        m_error = Error(errorDomain(), NotAPDF, tr("%1 is not a PDF document.").arg(name));
        return;
    }
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(data.constData(), int(data.size())));
    if (!document) {
        // poppler answers a password-protected file with no document as well; tell them apart.
        if (data.contains("/Encrypt"))
            m_error = Error(errorDomain(), Encrypted, tr("%1 is protected by a password.").arg(name));
        else
            m_error = Error(errorDomain(), NotAPDF, tr("%1 is damaged or not a PDF document.").arg(name));
        return;
    }
    if (document->is_locked()) {
        m_error = Error(errorDomain(), Encrypted, tr("%1 is protected by a password.").arg(name));
        return;
    }

    QList<PageLines> pages;
    QList<double> charWidths;
    QList<double> sizes;
    const int pageCount = document->pages();
    for (int i = 0; i < pageCount; ++i) {
        std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page)
            continue;
        const QList<Word> words = wordsOfPage(*page);
        for (const Word& word : words) {
            charWidths.append((word.right - word.left) / std::max<qsizetype>(1, word.text.size()));
            sizes.append(word.fontSize);
        }
        PageLines lines;
        const poppler::rectf rect = page->page_rect();
        lines.width = rect.width();
        lines.height = rect.height();
        lines.lines = linesOfWords(words, i);
        for (Line& line : lines.lines)
            rebuildLine(line);
        pages.append(lines);
    }
    if (charWidths.isEmpty()) {
        m_error = Error(errorDomain(), NoText,
            pageCount == 0 ? tr("%1 has no pages.").arg(name)
                           : tr("%1 contains no text to import.").arg(name));
        return;
    }

    Layout layout;
    layout.fontSize = median(sizes, 12.0);
    layout.charWidth = median(charWidths, 7.2);
    layout.actionLeft = findActionLeft(pages);
    dropFurniture(pages, layout.actionLeft);

    QList<double> actionRights;
    QList<double> dialogueRights;
    for (const PageLines& page : pages) {
        for (const Line& line : page.lines) {
            // Lines in parts (dialogue side by side, a title page's last line) measure no column.
            if (line.segments.size() != 1)
                continue;
            const Band band = bandOf(line, layout);
            if (band == Band::Action)
                actionRights.append(line.right);
            else if (band == Band::Dialogue)
                dialogueRights.append(line.right);
        }
    }
    if (!actionRights.isEmpty())
        layout.actionRight = *std::max_element(actionRights.cbegin(), actionRights.cend());
    layout.dialogueRight = dialogueRights.isEmpty()
        ? layout.actionLeft + 4.5 * Inch
        : *std::max_element(dialogueRights.cbegin(), dialogueRights.cend());

    QList<Element> elements = Classifier(pages, layout).run();
    const QString titlePage = takeTitlePage(elements, pages, layout);
    m_text = titlePage + fountainText(elements, m_ignorePageBreaks);
    if (m_text.isEmpty())
        m_error = Error(errorDomain(), NoText, tr("%1 contains no text to import.").arg(name));
}
