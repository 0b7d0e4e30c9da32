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
    static const QString sentenceEnds = QStringLiteral(".!?:;,\"')’”…-—*。．！？｡、，」』）");
    return text.size() <= 60 && !sentenceEnds.contains(text.back());
}

// Full stops, question and exclamation marks of the scripts written without blanks count too.
bool endsSentence(const QString& text)
{
    QString t = text.trimmed();
    while (!t.isEmpty() && QStringLiteral("\"')’”]」』）").contains(t.back()))
        t.chop(1);
    return !t.isEmpty() && QStringLiteral(".!?…。．！？｡").contains(t.back());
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
            const bool blankBefore = i == 0 || blankBetween(page.lines.at(i - 1), line);
            // The last line of a page runs on to the first of the next: a cue may end a page.
            const ScreenplayPDFLine* next = i + 1 < page.lines.size() ? &page.lines.at(i + 1)
                : p + 1 < m_pages.size() && !m_pages.at(p + 1).lines.isEmpty()
                ? &m_pages.at(p + 1).lines.first()
                : nullptr;
            const bool joinedToNext = next && (i + 1 == page.lines.size() || !blankBetween(line, *next));
            const qsizetype dualEnd = dualDialogueEnd(page, i);
            if (dualEnd > i) {
                if (newPage)
                    m_pendingBreak = true;
                takeDualDialogue(page, i, dualEnd);
                i = dualEnd - 1;
            } else {
                m_index = i;
                take(page, line, blankBefore, next, joinedToNext, newPage,
                    newPage && actionGoesOnOverPage(page, i));
            }
            m_pageStart = false;
        }
    }
    return m_elements;
}

bool ScreenplayPDFClassifier::blankBetween(
    const ScreenplayPDFLine& above, const ScreenplayPDFLine& below) const
{
    // Lines of one element follow at one pitch; a blank line doubles that. The feet of the lines
    // are compared, not the gap between their boxes: a face drawn for another script (Japanese
    // in a Courier script) has a taller box, which closes the gap a blank line leaves.
    return below.bottom - above.bottom > 1.5 * m_columns.linePitch;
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
    while (end < page.lines.size() && !blankBetween(page.lines.at(end - 1), page.lines.at(end)))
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
    const bool sentenceEnded = endsSentence(m_elements.last().lines.last().text);
    const bool wrapped = wrappedAfter(line, Band::action);
    if (!sentenceEnded)
        return true;
    if (changesScript(line))
        return false;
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
    if (!wrapped
        && !(room > 0 && linesAddedAtFoot(leadingPieces(page, index, Extent::sentence), Band::action) > room))
        return false;
    // Nor is a paragraph that stands alone between blank lines cut to leave only its last line
    // for the next page: where it runs one line past the foot it is kept whole, that line below
    // the foot. Such a paragraph does not open under a heading on that page (the heading holds
    // it), nor is a transition kept with it. So where the whole of the new page's paragraph, run
    // on, would have run no more than one line past the foot of such a paragraph, it begins anew.
    if (!standsAlone(page, index))
        return true;
    const int pastFoot = linesAddedAtFoot(leadingPieces(page, index, Extent::paragraph), Band::action)
        - int(std::floor(std::max(room, 0.0)));
    return pastFoot >= 2;
}

// Whether the action that ended the page before, joined to the paragraph at line `index` of
// `page`, would stand alone between blank lines: it opened after a blank line that follows no
// heading on the page it began on (or began on an earlier page), and the paragraph is followed by
// a blank line and no transition.
bool ScreenplayPDFClassifier::standsAlone(const ScreenplayPDFPage& page, qsizetype index) const
{
    const ScreenplayPDFElement& last = m_elements.last();
    const bool openedOnPageBefore = last.lines.first().page == last.lines.last().page;
    if (openedOnPageBefore && m_elements.size() > 1
        && m_elements.at(m_elements.size() - 2).type == ElementType::sceneHeader)
        return false;
    qsizetype end = index + 1;
    while (end < page.lines.size() && !blankBetween(page.lines.at(end - 1), page.lines.at(end))
        && m_columns.bandOf(page.lines.at(end)) == Band::action)
        ++end;
    if (end == page.lines.size())
        return &page != &m_pages.last();
    const ScreenplayPDFLine& after = page.lines.at(end);
    return blankBetween(page.lines.at(end - 1), after) && m_columns.bandOf(after) != Band::far
        && !isRightAligned(after);
}

// Whether `line` begins in a script written with blanks where the last line taken ended in one
// without, or the other way round. Where the last line ended a sentence, so that the page leaves
// a cut and a new paragraph alike (also when that line is full), such a change reads as a new
// paragraph: a paragraph seldom changes its writing between two sentences.
bool ScreenplayPDFClassifier::changesScript(const ScreenplayPDFLine& line) const
{
    const QString& last = m_elements.last().lines.last().text;
    return ScreenplayPDFLine::isUnspaced(ScreenplayPDFLine::lastCodePoint(last))
        != ScreenplayPDFLine::isUnspaced(ScreenplayPDFLine::firstCodePoint(line.text));
}

// The first line of a page goes on with the speech or the action paragraph that ended the page
// before (for a speech, after "(MORE)" and the repeated cue) as the same line when the page cut the
// paragraph inside a line, and as a new line when the writer broke the line there. The test is the
// one of a page's own lines: where the new page's first word would have fitted on the last line
// before the break, the writer broke the line. One case is read otherwise: a page that breaks a
// paragraph between sentences moves a sentence over only when it does not fit run on after the
// last line, so where that line ended a sentence and the new page's first sentence would not have
// fitted after it, the page cut the line there.
bool ScreenplayPDFClassifier::runsOnOverPage(const ScreenplayPDFPage& page, qsizetype index) const
{
    if (m_elements.isEmpty())
        return true;
    const ScreenplayPDFLine& line = page.lines.at(index);
    const Band band = m_columns.bandOf(line);
    const bool sentenceEnded = endsSentence(m_elements.last().lines.last().text);
    if (sentenceEnded && changesScript(line))
        return false;
    if (wrappedAfter(line, band))
        return true;
    if (!sentenceEnded)
        return false;
    return linesAddedAtFoot(leadingPieces(page, index, Extent::sentence), band) > 0;
}

QList<ScreenplayPDFClassifier::Piece> ScreenplayPDFClassifier::leadingPieces(
    const ScreenplayPDFPage& page, qsizetype index, Extent extent) const
{
    const bool toSentenceEnd = extent == Extent::sentence;
    // Words as the page wraps them: blank-separated words, and each character of a script
    // written without blanks on its own (such a line may wrap between any two of them).
    QList<Piece> pieces;
    const Band band = m_columns.bandOf(page.lines.at(index));
    for (qsizetype i = index; i < page.lines.size(); ++i) {
        const ScreenplayPDFLine& current = page.lines.at(i);
        if (i > index && blankBetween(page.lines.at(i - 1), current))
            break;
        if (m_columns.bandOf(current) != band)
            break;
        for (const QString& word : current.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool blankBefore = true;
            QString run;
            const auto endRun = [&] {
                if (!run.isEmpty())
                    pieces.append({ run.size() * m_columns.charWidth, blankBefore, false });
                blankBefore = blankBefore && run.isEmpty();
                run.clear();
            };
            for (const uint code : word.toUcs4()) {
                const char32_t c = code;
                const QString character = QString::fromUcs4(&c, 1);
                if (ScreenplayPDFLine::isUnspaced(c)) {
                    endRun();
                    pieces.append({ m_columns.unspacedCharWidth, false, true });
                    blankBefore = false;
                    if (toSentenceEnd && endsSentence(character))
                        return pieces;
                } else {
                    run += character;
                }
            }
            endRun();
            if (toSentenceEnd && endsSentence(word))
                return pieces;
        }
    }
    return pieces;
}

double ScreenplayPDFClassifier::footOfTextArea(qsizetype firstBody) const
{
    // Most pages end full, at the foot of the text area; a page may end lower (a group that
    // missed the page by a little) or higher (a group moved on whole, a forced page break), and
    // a "(MORE)" stands under a speech that filled the page. So the foot is where most pages
    // before the last end, "(MORE)" left out; the lowest line of all only when there is no such
    // page. Where the text area's margins are alike at top and foot, as in most layouts, the
    // foot lies one top margin above the page's bottom edge: when several pages end on the line
    // there, that line is the foot, also when more pages end on another (a script of many forced
    // page breaks, or of many groups set below the foot).
    QMap<int, int> feet; // half points -> pages
    QMap<int, int> tops; // half points -> pages
    double lowest = 0;
    double pageHeight = 0;
    for (qsizetype p = firstBody; p < m_pages.size(); ++p) {
        const QList<ScreenplayPDFLine>& lines = m_pages.at(p).lines;
        double bottom = 0;
        for (const ScreenplayPDFLine& line : lines) {
            if (!isMore(line.text))
                bottom = std::max(bottom, line.bottom);
        }
        lowest = std::max(lowest, bottom);
        if (p + 1 < m_pages.size() && !lines.isEmpty()) {
            ++feet[int(std::lround(bottom * 2))];
            ++tops[int(std::lround(lines.first().top * 2))];
            pageHeight = m_pages.at(p).height;
        }
    }
    const auto most = [](const QMap<int, int>& counts, double fallback, int* pages = nullptr) {
        int mostPages = 0;
        double value = fallback;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() >= mostPages) {
                mostPages = it.value();
                value = it.key() / 2.0;
            }
        }
        if (pages)
            *pages = mostPages;
        return value;
    };
    int modePages = 0;
    const double mode = most(feet, lowest, &modePages);
    if (tops.isEmpty() || pageHeight <= 0)
        return mode;
    const double mirrored = pageHeight - most(tops, 0);
    // The line whose foot lies within one line pitch above the mirrored margin.
    QMap<int, int> near;
    for (auto it = feet.cbegin(); it != feet.cend(); ++it) {
        const double bottom = it.key() / 2.0;
        if (bottom <= mirrored + 0.25 * m_columns.linePitch && bottom > mirrored - m_columns.linePitch)
            near.insert(it.key(), it.value());
    }
    int nearPages = 0;
    const double foot = most(near, mode, &nearPages);
    return nearPages >= 2 && nearPages * 3 >= modePages ? foot : mode;
}

double ScreenplayPDFClassifier::columnRight(Band band, bool unspaced) const
{
    const bool dialogue = band != Band::action;
    const double unspacedRight = dialogue ? m_columns.unspacedDialogueRight : m_columns.unspacedActionRight;
    if (unspaced && unspacedRight > 0)
        return unspacedRight;
    return dialogue ? m_columns.dialogueRight : m_columns.actionRight;
}

int ScreenplayPDFClassifier::linesAddedAtFoot(const QList<Piece>& pieces, Band band) const
{
    // Monospaced wrapping as the column wraps: a word goes on the line when it and the blank
    // before it end inside the column. Text without blanks ends where its widest line ends.
    const double left = band == Band::action ? m_columns.actionLeft : m_columns.actionLeft + Inch;
    double right = m_lastRight;
    int added = 0;
    for (const Piece& piece : pieces) {
        const double limit = columnRight(band, piece.unspaced) - m_columns.charWidth * 0.5;
        const double needed = piece.width + (piece.blankBefore ? m_columns.charWidth : 0);
        if (right + needed > limit) {
            ++added;
            right = left + piece.width;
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

void ScreenplayPDFClassifier::take(const ScreenplayPDFPage& page, const ScreenplayPDFLine& line,
    bool blankBefore, const ScreenplayPDFLine* next, bool joinedToNext, bool firstOnNewPage,
    bool actionOverPage)
{
    const QString& text = line.text;
    const double pageWidth = page.width;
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
                append(line, overPage ? runsOnOverPage(page, m_index) : wrappedAfter(line, Band::dialogue));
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
        append(line, runsOnOverPage(page, m_index));
        return;
    }
    if (!blankBefore && !m_elements.isEmpty() && m_elements.last().type == ElementType::action) {
        append(line, wrappedAfter(line, Band::action));
        return;
    }
    add(ElementType::action, line);
}

// Whether `line` continues the last line taken because that one wrapped: its first word would not
// have fitted on it. Text without blanks wraps between any two characters, but a line of it may
// end a few characters short of the edge (a closing mark or a small kana does not begin a line,
// so the character before it moves down with it); one that ends a sentence has no such reason.
bool ScreenplayPDFClassifier::wrappedAfter(const ScreenplayPDFLine& line, Band band) const
{
    const char32_t first = ScreenplayPDFLine::firstCodePoint(line.text);
    if (ScreenplayPDFLine::isUnspaced(first)) {
        const bool sentenceEnded = !m_elements.isEmpty() && endsSentence(m_elements.last().lines.last().text);
        const double needed = m_columns.unspacedCharWidth * (sentenceEnded ? 1 : 3);
        return m_lastRight + needed > columnRight(band, true) - m_columns.charWidth * 0.5;
    }
    const QString firstWord = line.text.section(QLatin1Char(' '), 0, 0);
    const double needed = (firstWord.size() + 1) * m_columns.charWidth;
    return m_lastRight + needed > columnRight(band, false) - m_columns.charWidth * 0.5;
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
