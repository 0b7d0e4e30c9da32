#include "interchange/ScreenplayPDFClassifier.h"

#include "Parsers/FountainLineRules.h"

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

constexpr double Inch = ScreenplayPDFColumns::Inch;
using Band = ScreenplayPDFColumns::Band;

bool hasLetters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

// The apostrophes a continuation mark is written with.
QString foldApostrophes(QString text)
{
    text.replace(QChar(0x2019), QLatin1Char('\''));
    text.replace(QChar(0x2032), QLatin1Char('\''));
    return text;
}

bool isMore(const QString& text)
{
    return text.trimmed().compare(QLatin1String("(MORE)"), Qt::CaseInsensitive) == 0;
}

// A line of capitals standing alone at the action column is a heading when it is printed bold
// or does not end like a sentence ("THE CELLAR", "LATER", but not "THE DOOR BANGS OPEN.").
bool looksLikeHeading(const ScreenplayPDFLine& line)
{
    if (line.bold)
        return true;
    const QString& text = line.text;
    static const QString sentenceEnds = QStringLiteral(".!?:;,\"')’”…-—*");
    return text.size() <= 60 && !sentenceEnds.contains(text.back());
}

bool endsSentence(const QString& text)
{
    QString t = text.trimmed();
    while (!t.isEmpty() && QStringLiteral("\"')’”]").contains(t.back()))
        t.chop(1);
    return !t.isEmpty() && QStringLiteral(".!?…").contains(t.back());
}

} // namespace

ScreenplayPDFClassifier::ScreenplayPDFClassifier(
    const QList<ScreenplayPDFPage>& pages, const ScreenplayPDFColumns& columns)
    : m_pages(pages)
    , m_columns(columns)
{
}

bool ScreenplayPDFClassifier::isAllCaps(const QString& text)
{
    return hasLetters(text) && std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); });
}

QString ScreenplayPDFClassifier::withoutContinuation(const QString& cue, bool* removed)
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

QString ScreenplayPDFClassifier::cueName(const QString& cue)
{
    const qsizetype paren = cue.indexOf(QLatin1Char('('));
    return (paren < 0 ? cue : cue.left(paren)).trimmed();
}

QList<ScreenplayPDFElement> ScreenplayPDFClassifier::run(qsizetype firstBody)
{
    m_elements.clear();
    m_bodyBottom = footOfTextArea(firstBody);
    bool first = true;
    for (qsizetype p = firstBody; p < m_pages.size(); ++p) {
        const ScreenplayPDFPage& page = m_pages.at(p);
        m_pageStart = true;
        for (qsizetype i = 0; i < page.lines.size(); ++i) {
            const ScreenplayPDFLine& line = page.lines.at(i);
            const bool newPage = !first && i == 0;
            first = false;
            const bool blankBefore = i == 0 || line.top - page.lines.at(i - 1).bottom > gapLimit(line);
            // The last line of a page runs on to the first of the next: a cue may end a page.
            const ScreenplayPDFLine* next = i + 1 < page.lines.size() ? &page.lines.at(i + 1)
                : p + 1 < m_pages.size() && !m_pages.at(p + 1).lines.isEmpty()
                ? &m_pages.at(p + 1).lines.first()
                : nullptr;
            const bool joinedToNext
                = next && (i + 1 == page.lines.size() || next->top - line.bottom <= gapLimit(*next));
            const qsizetype dualEnd = dualDialogueEnd(page, i);
            if (dualEnd > i) {
                if (newPage)
                    m_pendingBreak = true;
                takeDualDialogue(page, i, dualEnd);
                i = dualEnd - 1;
            } else {
                take(line, page.width, blankBefore, next, joinedToNext, newPage,
                    newPage && actionGoesOnOverPage(page, i));
            }
            m_pageStart = false;
        }
    }
    return m_elements;
}

double ScreenplayPDFClassifier::gapLimit(const ScreenplayPDFLine& line) const
{
    // Lines of one element follow at one line's height; a blank line doubles that.
    return std::max(line.fontSize, m_columns.fontSize) * 0.6;
}

qsizetype ScreenplayPDFClassifier::dualDialogueEnd(const ScreenplayPDFPage& page, qsizetype start) const
{
    const ScreenplayPDFLine& first = page.lines.at(start);
    const double middle = page.width / 2;
    if (first.segments.size() != 2 || first.segments.at(0).right >= middle
        || first.segments.at(1).left < middle)
        return start;
    for (const ScreenplayPDFLine::Segment& segment : first.segments) {
        if (!isAllCaps(cueName(segment.text)))
            return start;
    }
    qsizetype end = start + 1;
    while (end < page.lines.size()
        && page.lines.at(end).top - page.lines.at(end - 1).bottom <= gapLimit(page.lines.at(end)))
        ++end;
    return end > start + 1 ? end : start;
}

void ScreenplayPDFClassifier::takeDualDialogue(const ScreenplayPDFPage& page, qsizetype start, qsizetype end)
{
    const double middle = page.width / 2;
    QList<ScreenplayPDFLine> columns[2];
    for (qsizetype i = start; i < end; ++i) {
        for (const ScreenplayPDFLine::Segment& segment : page.lines.at(i).segments) {
            ScreenplayPDFLine part = page.lines.at(i);
            part.segments = { segment };
            part.text = segment.text.trimmed();
            part.left = segment.left;
            part.right = segment.right;
            columns[segment.left < middle ? 0 : 1].append(part);
        }
    }
    for (int column = 0; column < 2; ++column) {
        const QList<ScreenplayPDFLine>& lines = columns[column];
        m_speaker = cueName(withoutContinuation(lines.first().text));
        add(column == 1 ? ElementType::dualDialogueCharacterCue : ElementType::characterCue, lines.first());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const ScreenplayPDFElement& last = m_elements.last();
            const bool openParenthetical = last.type == ElementType::parenthetical
                && !last.lines.last().text.endsWith(QLatin1Char(')'));
            if (openParenthetical
                || (last.type == ElementType::dialogue && !lines.at(i).text.startsWith(u'(')))
                append(lines.at(i), true);
            else
                add(lines.at(i).text.startsWith(u'(') ? ElementType::parenthetical : ElementType::dialogue,
                    lines.at(i));
        }
    }
    m_moreSeen = false;
    m_continuing = false;
}

bool ScreenplayPDFClassifier::inSpeech() const
{
    if (m_elements.isEmpty())
        return false;
    const ElementType type = m_elements.last().type;
    return type == ElementType::characterCue || type == ElementType::dualDialogueCharacterCue
        || type == ElementType::dialogue || type == ElementType::parenthetical;
}

// The first line of a page goes on with the action that ended the page before when that action's
// last line wrapped into it, when that line ends in the middle of a sentence, or when the room
// left at the foot of that page was too small for the new page's first sentence run on after it:
// a paginator breaks action between sentences and fills a page as far as whole sentences go.
bool ScreenplayPDFClassifier::actionGoesOnOverPage(const ScreenplayPDFPage& page, qsizetype index) const
{
    if (m_elements.isEmpty() || m_elements.last().type != ElementType::action)
        return false;
    const ScreenplayPDFLine& line = page.lines.at(index);
    if (m_columns.bandOf(line) != Band::action || line.segments.size() != 1)
        return false;
    if (isAllCaps(line.text) && FountainLineRules::matchSceneHeader(line.text))
        return false;
    if (wrappedAfter(line, m_columns.actionRight))
        return true;
    if (!endsSentence(m_elements.last().lines.last().text))
        return true;
    // The foot ends a sentence: either the page broke the paragraph between two sentences, or a
    // new paragraph begins. A paginator that breaks between sentences moves a sentence over only
    // when the room left at the foot cannot hold it run on after the foot's last line, and never
    // puts the part that stays below the foot. So where the first sentence of the new page would
    // have fitted run on, or the foot's last line lies below the foot of the text area (the
    // paragraph was kept whole there), a new paragraph begins. Otherwise the paragraph goes on,
    // even where a new paragraph would not have fitted either: a page cut through a paragraph of
    // ours reads back whole.
    const double pitch = std::max(line.fontSize, m_columns.fontSize);
    const double room = (m_bodyBottom - m_lastBottom) / pitch + 0.5;
    return room > 0 && linesAddedAtFoot(firstSentenceWords(page, index)) > room;
}

QStringList ScreenplayPDFClassifier::firstSentenceWords(const ScreenplayPDFPage& page, qsizetype index) const
{
    QStringList words;
    for (qsizetype i = index; i < page.lines.size(); ++i) {
        const ScreenplayPDFLine& current = page.lines.at(i);
        if (i > index && current.top - page.lines.at(i - 1).bottom > gapLimit(current))
            break;
        if (m_columns.bandOf(current) != Band::action)
            break;
        for (const QString& word : current.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            words.append(word);
            if (endsSentence(word))
                return words;
        }
    }
    return words;
}

double ScreenplayPDFClassifier::footOfTextArea(qsizetype firstBody) const
{
    // Most pages end full, at the foot of the text area; a page may end lower (a group that
    // missed the page by a little) or higher (a group moved on whole), and a "(MORE)" stands
    // under a speech that filled the page. So the foot is where most pages before the last end,
    // "(MORE)" left out; the lowest line of all only when there is no such page.
    QMap<int, int> feet; // half points -> pages
    double lowest = 0;
    for (qsizetype p = firstBody; p < m_pages.size(); ++p) {
        const QList<ScreenplayPDFLine>& lines = m_pages.at(p).lines;
        double bottom = 0;
        for (const ScreenplayPDFLine& line : lines) {
            if (!isMore(line.text))
                bottom = std::max(bottom, line.bottom);
        }
        lowest = std::max(lowest, bottom);
        if (p + 1 < m_pages.size() && !lines.isEmpty())
            ++feet[int(std::lround(bottom * 2))];
    }
    int mostPages = 0;
    double foot = lowest;
    for (auto it = feet.cbegin(); it != feet.cend(); ++it) {
        if (it.value() >= mostPages) {
            mostPages = it.value();
            foot = it.key() / 2.0;
        }
    }
    return foot;
}

int ScreenplayPDFClassifier::linesAddedAtFoot(const QStringList& words) const
{
    // Monospaced wrapping as the action column wraps: a word goes on the line when it and the
    // blank before it end inside the column.
    const double limit = m_columns.actionRight - m_columns.charWidth * 0.5;
    double right = m_lastRight;
    int added = 0;
    for (const QString& word : words) {
        const double needed = (word.size() + 1) * m_columns.charWidth;
        if (right + needed > limit) {
            ++added;
            right = m_columns.actionLeft + word.size() * m_columns.charWidth;
        } else {
            right += needed;
        }
    }
    return added;
}

bool ScreenplayPDFClassifier::isRightAligned(const ScreenplayPDFLine& line) const
{
    return line.left - m_columns.actionLeft > 2.0 * Inch
        && std::abs(line.right - m_columns.textRight) < 0.3 * Inch;
}

bool ScreenplayPDFClassifier::isCentered(const ScreenplayPDFLine& line, double pageWidth) const
{
    if (line.left - m_columns.actionLeft < 0.45 * Inch)
        return false;
    const double middle = (line.left + line.right) / 2;
    // Loose enough for a text area whose right edge is not known exactly (a short document).
    const double tolerance = std::max(0.25 * Inch, m_columns.charWidth * 2);
    return std::abs(middle - pageWidth / 2) < tolerance
        || std::abs(middle - (m_columns.actionLeft + m_columns.textRight) / 2) < tolerance;
}

void ScreenplayPDFClassifier::take(const ScreenplayPDFLine& line, double pageWidth, bool blankBefore,
    const ScreenplayPDFLine* next, bool joinedToNext, bool firstOnNewPage, bool actionOverPage)
{
    const QString& text = line.text;
    if (isMore(text)) {
        m_moreSeen = true;
        return;
    }
    const Band band = m_columns.bandOf(line);
    // A speech that went on over the page: the repeated cue is dropped and the lines go on.
    const bool carried = firstOnNewPage && inSpeech();
    if (firstOnNewPage)
        m_pendingBreak = true;

    if (band == Band::cue || (band == Band::far && !isRightAligned(line))) {
        const Band nextBand = next ? m_columns.bandOf(*next) : Band::far;
        const bool followedBySpeech
            = next && joinedToNext && (nextBand == Band::dialogue || nextBand == Band::parenthetical);
        if (followedBySpeech && hasLetters(cueName(text))) {
            bool continued = false;
            const QString bare = withoutContinuation(text, &continued);
            // "(CONT'D)" on the first cue of a page, for the character who spoke last before the
            // break, is the page's doing; anywhere else the writer typed it.
            const bool repeatedOverPage
                = continued && m_pageStart && inSpeech() && cueName(bare) == m_speaker;
            if (repeatedOverPage && m_moreSeen) {
                m_moreSeen = false;
                m_pendingBreak = false; // the speech goes on; the page break is not marked inside it
                m_continuing = true;
                return;
            }
            const QString cue = repeatedOverPage ? bare : text;
            m_speaker = cueName(continued ? bare : text);
            m_moreSeen = false;
            m_continuing = false;
            add(ElementType::characterCue, line, cue);
            return;
        }
    }
    m_moreSeen = false;

    if (isCentered(line, pageWidth) && !(inSpeech() && !blankBefore)
        && (band == Band::cue || band == Band::far || band == Band::parenthetical)) {
        add(ElementType::centered, line);
        return;
    }
    if ((band == Band::far || isRightAligned(line)) && !(inSpeech() && !blankBefore)) {
        add(ElementType::transition, line);
        return;
    }

    if (band == Band::dialogue || band == Band::parenthetical) {
        const bool speechGoesOn = inSpeech() && (!blankBefore || carried || m_continuing);
        if (speechGoesOn) {
            // A speech goes on over a page as one paragraph: the page broke it, not the writer.
            const bool overPage = m_continuing || carried;
            if (overPage)
                m_pendingBreak = false;
            m_continuing = false;
            const ElementType last = m_elements.last().type;
            const bool openParenthetical = last == ElementType::parenthetical
                && !m_elements.last().lines.last().text.endsWith(QLatin1Char(')'));
            if (openParenthetical) {
                append(line, true);
            } else if (band == Band::parenthetical && text.startsWith(QLatin1Char('('))) {
                add(ElementType::parenthetical, line);
            } else if (last == ElementType::dialogue) {
                append(line, overPage || wrappedAfter(line, m_columns.dialogueRight));
            } else {
                add(ElementType::dialogue, line);
            }
            return;
        }
    }
    m_continuing = false;

    if (band == Band::action && isAllCaps(text)
        && (FountainLineRules::matchSceneHeader(text)
            || (blankBefore && !joinedToNext && looksLikeHeading(line)))) {
        add(ElementType::sceneHeader, line);
        return;
    }
    if (actionOverPage) {
        m_pendingBreak = false; // the paragraph goes on; the page break is not marked inside it
        append(line, true);
        return;
    }
    if (!blankBefore && !m_elements.isEmpty() && m_elements.last().type == ElementType::action) {
        append(line, wrappedAfter(line, m_columns.actionRight));
        return;
    }
    add(ElementType::action, line);
}

// Whether `line` continues the last line taken because that one wrapped: its first word would not
// have fitted on it.
bool ScreenplayPDFClassifier::wrappedAfter(const ScreenplayPDFLine& line, double columnRight) const
{
    const QString firstWord = line.text.section(QLatin1Char(' '), 0, 0);
    const double needed = (firstWord.size() + 1) * m_columns.charWidth;
    return m_lastRight + needed > columnRight - m_columns.charWidth * 0.5;
}

void ScreenplayPDFClassifier::add(ElementType type, const ScreenplayPDFLine& line, const QString& text)
{
    ScreenplayPDFElement element;
    element.type = type;
    element.lines.append(line);
    element.lines.last().text = text;
    element.pageBreakBefore = m_pendingBreak;
    element.page = line.page;
    m_pendingBreak = false;
    m_elements.append(element);
    m_lastRight = line.right;
    m_lastBottom = line.bottom;
}

void ScreenplayPDFClassifier::append(const ScreenplayPDFLine& line, bool wrapped)
{
    ScreenplayPDFElement& element = m_elements.last();
    element.lines.append(line);
    element.wrapped.append(wrapped);
    m_lastRight = line.right;
    m_lastBottom = line.bottom;
}

} // namespace tw
