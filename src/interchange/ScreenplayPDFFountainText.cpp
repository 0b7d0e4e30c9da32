#include "interchange/ScreenplayPDFFountainText.h"

#include "Parsers/FountainWriter.h"
#include "interchange/ScreenplayPDFClassifier.h"

namespace tw {

namespace {

QString emphasisMark(bool bold, bool italic)
{
    return bold && italic ? QStringLiteral("***")
        : bold            ? QStringLiteral("**")
        : italic          ? QStringLiteral("*")
                          : QString();
}

bool isSpeech(ElementType type)
{
    return type == ElementType::dialogue || type == ElementType::parenthetical;
}

// Action is written as FountainWriter marks it, except that a first line in capitals is always
// forced: read alone it is action, but a line typed under it later would make it a cue.
void writeAction(FountainWriter& writer, const QStringList& lines)
{
    const QString first = lines.value(0);
    const QString marked = FountainWriter::actionLine(first, lines.size() > 1);
    if (marked.startsWith(u'!') || !ScreenplayPDFClassifier::isAllCaps(first)) {
        writer.addAction(lines);
        return;
    }
    QStringList written { u'!' + first };
    for (qsizetype i = 1; i < lines.size(); ++i)
        written.append(FountainWriter::actionLine(lines.at(i), false));
    writer.addFountainParagraph(written.join(u'\n'));
}

} // namespace

QString ScreenplayPDFFountainText::literal(const QString& text)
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

QString ScreenplayPDFFountainText::styledText(const ScreenplayPDFLine& line)
{
    // Each run of one emphasis between its marks, white space outside them.
    QString result;
    QString open;
    for (const ScreenplayPDFLine::Segment& segment : line.segments) {
        for (qsizetype p = 0; p < segment.words.size(); ++p) {
            const ScreenplayPDFLine::Word& word = segment.words.at(p);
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

QStringList ScreenplayPDFFountainText::textLines(const ScreenplayPDFElement& element, bool styled)
{
    // Headings, parentheticals, transitions and centred lines are one line of Fountain each.
    const bool keepsBreaks = element.type == ElementType::action || element.type == ElementType::dialogue;
    QStringList lines;
    for (qsizetype i = 0; i < element.lines.size(); ++i) {
        const ScreenplayPDFLine& printed = element.lines.at(i);
        // A line made without words (as in tests) has only its text.
        const QString line
            = styled && !printed.segments.isEmpty() ? styledText(printed) : literal(printed.text);
        if (i == 0) {
            lines.append(line);
            continue;
        }
        const bool wrapped = !keepsBreaks || element.wrapped.value(i - 1, true);
        QString& text = lines.last();
        if (!wrapped) {
            lines.append(line);
        } else if (text.endsWith(QLatin1Char('-')) && text.size() > 1 && text.at(text.size() - 2).isLetter()
            && !line.isEmpty() && line.at(0).isLower()) {
            text += line; // a word broken at its hyphen
        } else if (ScreenplayPDFLine::isUnspaced(ScreenplayPDFLine::lastCodePoint(text))
            && ScreenplayPDFLine::isUnspaced(ScreenplayPDFLine::firstCodePoint(line))) {
            text += line; // text written without blanks wraps between any two characters
        } else {
            text += QLatin1Char(' ') + line;
        }
    }
    return lines;
}

QString ScreenplayPDFFountainText::write(const QList<ScreenplayPDFElement>& elements, bool ignorePageBreaks)
{
    FountainWriter writer;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const ScreenplayPDFElement& element = elements.at(i);
        if (i > 0 && element.pageBreakBefore && !ignorePageBreaks && !isSpeech(element.type))
            writer.addPageBreak();
        // The text as printed in the element's own style, or with the emphasis of its words.
        const bool emphasis = element.type == ElementType::action || isSpeech(element.type);
        const QStringList lines = textLines(element, emphasis);
        switch (element.type) {
        case ElementType::action:
            writeAction(writer, lines);
            break;
        case ElementType::dialogue:
            writer.addDialogue(lines);
            break;
        case ElementType::dualDialogueCharacterCue:
            writer.addCharacterCue(lines.join(u' '), true);
            break;
        default:
            writer.add(element.type, lines);
            break;
        }
    }
    return writer.isEmpty() ? QString() : writer.text() + QLatin1Char('\n');
}

} // namespace tw
