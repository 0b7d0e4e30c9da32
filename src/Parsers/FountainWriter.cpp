/*
 * Builds Fountain text by appending to one string, alongside a small state: the kind of the open
 * paragraph, where it starts and how many lines it has. The add functions either open a paragraph
 * or continue the open one, and the static line functions choose the marks, asking
 * FountainLineRules where a line may also stand unmarked. Dialogue, parentheticals, lyrics and
 * continuation lines look at the open paragraph to decide where they go, so elements have to be
 * added in reading order, a cue before its speech.
 */
#include "Parsers/FountainWriter.h"

#include "Parsers/FountainLineRules.h"
#include "platform/CharacterSet.h"

#include <algorithm>

namespace tw {

namespace {

// Only the blank and the tab: other space separators stay part of a heading, cue or transition.
QString trimmedBlanks(const QString& text)
{
    static const CharacterSet blanks = CharacterSet::fromCharacters(u" \t");
    return blanks.trimmed(text);
}

QStringList linesOf(const QString& text)
{
    // An empty text gives one empty line, not an empty list, and a line feed at the end gives a
    // last empty line.
    return text.split(u'\n');
}

// Headings, cues and transitions are one line: lines given for them are joined with blanks.
QString oneLine(const QStringList& lines)
{
    return lines.join(u' ');
}

QString oneLine(const QString& text)
{
    return text.contains(u'\n') ? oneLine(text.split(u'\n')) : text;
}

} // namespace

FountainWriter::FountainWriter() = default;

void FountainWriter::clear()
{
    // The text and the paragraph fields go together: m_paragraphStart is an index into m_text and
    // would point past its end if only the text were cleared.
    m_text.clear();
    m_paragraph = Paragraph::none;
    m_paragraphStart = 0;
    m_paragraphLines = 0;
}

// --- Single lines ----------------------------------------------------------------------------

QString FountainWriter::actionLine(const QString& line, bool opensParagraph)
{
    // "!" is the parser's only way to keep a line as action, and it strips exactly one "!",
    // so a line that starts with "!" itself needs one more. An empty line would end the
    // paragraph; "!" alone keeps it as an empty line of the action.
    if (line.isEmpty() || line.startsWith(u'!')
        || FountainLineRules::elementTypeForLine(line) != ElementType::action
        || (opensParagraph && FountainLineRules::isCharacterCue(line)))
        return u'!' + line;
    return line;
}

QString FountainWriter::sceneHeadingLine(const QString& text)
{
    const QString heading = trimmedBlanks(oneLine(text));
    // The prefix test is case-sensitive: "int. house" gets the dot and becomes ".int. house".
    if ((heading.startsWith(u"INT.") || heading.startsWith(u"EXT."))
        && FountainLineRules::elementTypeForLine(heading) == ElementType::sceneHeader)
        return heading;
    return u'.' + heading;
}

QString FountainWriter::characterCueLine(const QString& name, bool dual)
{
    QString cue = trimmedBlanks(oneLine(name));
    // Added before the cue test below, so that the line is judged in the form in which it will be
    // written.
    if (dual)
        cue += QStringLiteral(" ^");
    // The parser strips every leading "@", so a name that starts with "@" cannot keep it.
    if (cue.startsWith(u'@') || !FountainLineRules::matchCharacterCue(cue))
        return u'@' + cue;
    return cue;
}

QString FountainWriter::transitionLine(const QString& text)
{
    const QString transition = trimmedBlanks(oneLine(text));
    // A text with its own ">" in front is marked as well: ">CUT TO:" becomes "> >CUT TO:".
    if (!transition.startsWith(u'>')
        && FountainLineRules::elementTypeForLine(transition) == ElementType::transition)
        return transition;
    return QStringLiteral("> ") + transition;
}

QString FountainWriter::centeredLine(const QString& text)
{
    return QStringLiteral("> ") + text + QStringLiteral(" <");
}

QString FountainWriter::lyricLine(const QString& text)
{
    return u'~' + text;
}

QString FountainWriter::parentheticalLine(const QString& text)
{
    const QString trimmed = trimmedBlanks(oneLine(text));
    // Both ends have to fit. Otherwise the whole text goes into a new pair, so "beat" becomes
    // "(beat)".
    if (trimmed.startsWith(u'(') && FountainLineRules::endsAsParenthetical(trimmed))
        return trimmed;
    return u'(' + trimmed + u')';
}

// --- Paragraphs ------------------------------------------------------------------------------

void FountainWriter::startParagraph(Paragraph kind)
{
    // The separator is written when the next paragraph opens, not when one ends, so the last
    // paragraph has none after it.
    if (!m_text.isEmpty())
        m_text += QStringLiteral("\n\n");
    m_paragraph = kind;
    // Taken after the separator, so that it is the index of the paragraph's first character: with
    // 10 characters written before, it is 12.
    m_paragraphStart = m_text.size();
    m_paragraphLines = 0;
}

void FountainWriter::appendLine(const QString& line)
{
    // The count goes up once per call, not per line feed: a note of three lines passed in one
    // string counts as one. startParagraph has to run first, as it sets the count back to 0.
    if (m_paragraphLines > 0)
        m_text += u'\n';
    m_text += line;
    ++m_paragraphLines;
}

void FountainWriter::appendActionLines(const QStringList& lines)
{
    for (const QString& line : lines) {
        // A count of 1 means that the second line is about to be written, the one moment at which
        // the first line needs another look. For example, "BOB" added alone stays unmarked; a
        // continuation line "waits." then makes it "!BOB" with "waits." below. When addAction got
        // several lines at once, the first is already marked and is left alone.
        if (m_paragraphLines == 1) {
            // The paragraph's first line now has a line after it, where it could read as a cue.
            const qsizetype end = m_text.indexOf(u'\n', m_paragraphStart);
            // Without a line feed `end` is -1, and mid() with a length of -1 takes everything up
            // to the end of the text.
            const QString first = m_text.mid(m_paragraphStart, end < 0 ? -1 : end - m_paragraphStart);
            if (!first.startsWith(u'!') && FountainLineRules::isCharacterCue(first))
                m_text.insert(m_paragraphStart, u'!');
        }
        appendLine(actionLine(line, false));
    }
}

void FountainWriter::appendSpeechLines(const QStringList& lines)
{
    // An empty line would end the paragraph and with it the speech; a line of blanks keeps it.
    for (const QString& line : lines)
        appendLine(line.isEmpty() ? QStringLiteral("  ") : line);
}

void FountainWriter::add(ElementType type, const QString& text)
{
    add(type, linesOf(text));
}

void FountainWriter::add(ElementType type, const QStringList& lines)
{
    switch (type) {
    case ElementType::sceneHeader:
        addSceneHeading(oneLine(lines));
        break;
    case ElementType::action:
        addAction(lines);
        break;
    case ElementType::characterCue:
        addCharacterCue(oneLine(lines));
        break;
    case ElementType::dualDialogueCharacterCue:
        addCharacterCue(oneLine(lines), true);
        break;
    case ElementType::parenthetical:
        addParenthetical(oneLine(lines));
        break;
    case ElementType::dialogue:
        addDialogue(lines);
        break;
    case ElementType::transition:
        addTransition(oneLine(lines));
        break;
    case ElementType::centered:
        // One paragraph holds all the lines, but each line carries its own pair of marks.
        startParagraph(Paragraph::other);
        for (const QString& line : lines)
            appendLine(centeredLine(line));
        break;
    case ElementType::lyric:
        addLyric(lines.join(u'\n'));
        break;
    case ElementType::pageBreak:
        addPageBreak();
        break;
    case ElementType::sectionHeader:
        addSection(oneLine(lines));
        break;
    case ElementType::synopsis:
        addSynopsis(oneLine(lines));
        break;
    case ElementType::note:
        addNote(lines.join(u'\n'));
        break;
    case ElementType::boneyard:
        addBoneyard(lines.join(u'\n'));
        break;
    // The state stays untouched too, so dialogue added after such a break still joins the open
    // speech.
    case ElementType::paragraphBreak:
    case ElementType::lineBreak:
        break;
    default:
        addFountainParagraph(lines.join(u'\n'));
        break;
    }
}

void FountainWriter::addSceneHeading(const QString& text)
{
    startParagraph(Paragraph::other);
    appendLine(sceneHeadingLine(text));
}

void FountainWriter::addAction(const QString& text)
{
    addAction(linesOf(text));
}

void FountainWriter::addAction(const QStringList& lines)
{
    // An action without text writes nothing, but still ends a speech.
    if (std::all_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.isEmpty(); })) {
        // Dialogue or a parenthetical that follows is then written as action, and a continuation
        // line opens a new paragraph.
        m_paragraph = Paragraph::none;
        return;
    }
    startParagraph(Paragraph::action);
    // The test above also holds for an empty list, so a first line exists here. It alone can read
    // as a cue, and only if lines follow it, hence the size test.
    appendLine(actionLine(lines.first(), lines.size() > 1));
    appendActionLines(lines.mid(1));
}

void FountainWriter::addCharacterCue(const QString& name, bool dual)
{
    startParagraph(Paragraph::speech);
    appendLine(characterCueLine(name, dual));
}

void FountainWriter::addParenthetical(const QString& text)
{
    if (m_paragraph != Paragraph::speech) {
        // The text is written without added parentheses, so "beat" stays "beat".
        addAction(text);
        return;
    }
    appendLine(parentheticalLine(text));
}

void FountainWriter::addDialogue(const QString& text)
{
    addDialogue(linesOf(text));
}

void FountainWriter::addDialogue(const QStringList& lines)
{
    if (m_paragraph != Paragraph::speech) {
        // This leaves no speech open, so the next dialogue without a cue becomes a separate
        // paragraph again.
        addAction(lines);
        return;
    }
    appendSpeechLines(lines);
}

void FountainWriter::addDialogueBlock(const QString& cue, const QStringList& lines, bool dual)
{
    addCharacterCue(cue, dual);
    // Needs no check for an open speech, since addCharacterCue has just opened one. An empty list
    // leaves the cue alone in its paragraph.
    appendSpeechLines(lines);
}

void FountainWriter::addTransition(const QString& text)
{
    startParagraph(Paragraph::other);
    appendLine(transitionLine(text));
}

void FountainWriter::addCentered(const QString& text)
{
    add(ElementType::centered, linesOf(text));
}

void FountainWriter::addLyric(const QString& text)
{
    // Inside a speech the kind stays speech, so dialogue can follow the lyric in the same
    // paragraph. Outside one, two calls give two paragraphs.
    if (m_paragraph != Paragraph::speech)
        startParagraph(Paragraph::other);
    for (const QString& line : linesOf(text))
        appendLine(lyricLine(line));
}

void FountainWriter::addPageBreak()
{
    startParagraph(Paragraph::other);
    appendLine(QStringLiteral("==="));
}

void FountainWriter::addSection(const QString& text, int level)
{
    startParagraph(Paragraph::other);
    // Level 3 with "Act" gives "### Act"; a level of 0 or less is raised to 1, because without a
    // "#" the line would lose its section mark.
    appendLine(QString(qMax(1, level), u'#') + u' ' + text);
}

void FountainWriter::addSynopsis(const QString& text)
{
    startParagraph(Paragraph::other);
    appendLine(QStringLiteral("= ") + text);
}

void FountainWriter::addNote(const QString& text)
{
    startParagraph(Paragraph::other);
    if (text.startsWith(u"[[") && text.endsWith(u"]]"))
        appendLine(text);
    else
        appendLine(QStringLiteral("[[") + text + QStringLiteral("]]"));
}

void FountainWriter::addBoneyard(const QString& text)
{
    startParagraph(Paragraph::other);
    if (text.startsWith(u"/*") && text.endsWith(u"*/"))
        appendLine(text);
    else
        appendLine(QStringLiteral("/*") + text + QStringLiteral("*/"));
}

void FountainWriter::addFountainParagraph(const QString& text)
{
    startParagraph(Paragraph::other);
    for (const QString& line : linesOf(text))
        appendLine(line);
}

void FountainWriter::addContinuationLine(const QString& line)
{
    // An empty line shows how the kinds differ: it writes nothing when no paragraph is open, "!"
    // in an action, two blanks in a speech, and a truly empty line elsewhere.
    switch (m_paragraph) {
    case Paragraph::none:
        addAction(line);
        break;
    case Paragraph::action:
        // Not addAction, which would open a new paragraph instead of continuing this one.
        appendActionLines({ line });
        break;
    case Paragraph::speech:
        appendSpeechLines({ line });
        break;
    case Paragraph::other:
        appendLine(line);
        break;
    }
}

} // namespace tw
