/*
 * Test helpers that go both ways between Fountain text and a drawn PDF. Fountain text is parsed
 * into elements, and from these come the title page map, the ordered skeleton used for comparing
 * two screenplays, and the PDF. Drawing goes element by element: a speech or block is laid out in
 * rows, and a page is closed and a new one opened when the rows run out. The current row, the page
 * count and the split count are shared state of the drawer, so the order of the drawing calls
 * decides where pages break.
 */
#pragma once

#include "Parsers/Element.h"
#include "Parsers/ElementType.h"
#include "Parsers/ParsedDocument.h"
#include "platform/AttributedString.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

using namespace tw;

// Helpers for reading screenplay PDFs back: the source screenplay, what of a screenplay must
// survive the trip, and a PDF drawn at the usual screenplay indents with page furniture.
namespace ScreenplayPDFTest {

inline QString sourceScreenplay(const QString& name = QStringLiteral("screenplay.fountain"))
{
    QFile file(TestSupport::dataPath(QStringLiteral("interchange/pdfimport/") + name));
    // A file that can't be opened gives a null string rather than a test failure, so a caller has
    // to check for empty text itself.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

inline ElementList parseFountain(const QString& text)
{
    ParsedDocument document;
    document.type = ParsedDocumentType::fountain;
    document.parse(AttributedString(text));
    return document.elements;
}

// The title page's keys and values, white space collapsed.
inline QMap<QString, QString> titlePage(const QString& fountain)
{
    ParsedDocument document;
    document.type = ParsedDocumentType::fountain;
    document.parse(AttributedString(fountain));
    // QMap sorts by key, so two title pages compare equal whatever order their keys were written
    // in.
    QMap<QString, QString> result;
    for (auto it = document.titlePage.cbegin(); it != document.titlePage.cend(); ++it)
        result.insert(it.key(), it.value().join(QLatin1Char(' ')).simplified());
    return result;
}

// An element's printed text: forcing marks gone, white space collapsed.
inline QString printedText(const Element& element)
{
    // Trimming comes first so that a mark is really the first or last character. At most one mark
    // is taken from either end: the cue "@McKAY ^" loses "@" and then "^", and the blank left
    // behind goes in simplified(), giving "McKAY".
    QString text = element.text.trimmed();
    if (element.type == ElementType::sceneHeader && text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    const bool cue
        = element.type == ElementType::characterCue || element.type == ElementType::dualDialogueCharacterCue;
    if ((cue || element.type == ElementType::action)
        && (text.startsWith(QLatin1Char('@')) || text.startsWith(QLatin1Char('!'))))
        text.remove(0, 1);
    if (cue && text.endsWith(QLatin1Char('^')))
        text.chop(1);
    if (element.type == ElementType::transition || element.type == ElementType::centered) {
        if (text.startsWith(QLatin1Char('>')))
            text.remove(0, 1);
        if (text.endsWith(QLatin1Char('<')))
            text.chop(1);
    }
    return text.simplified();
}

// The screenplay's scene headings, cues, parentheticals and dialogue in order, one string each,
// with the kind in front.
inline QStringList skeleton(const QString& fountain)
{
    QStringList result;
    for (const ElementPtr& element : parseFountain(fountain)) {
        QString kind;
        switch (element->type) {
        case ElementType::sceneHeader:
            kind = QStringLiteral("HEADING: ");
            break;
        case ElementType::characterCue:
        case ElementType::dualDialogueCharacterCue:
            kind = QStringLiteral("CUE: ");
            break;
        case ElementType::parenthetical:
            kind = QStringLiteral("PAREN: ");
            break;
        case ElementType::dialogue:
            kind = QStringLiteral("DIALOGUE: ");
            break;
        // Action, transitions, centred text and the other kinds are left out, so a difference in
        // them doesn't show in a skeleton comparison.
        default:
            continue;
        }
        result.append(kind + printedText(*element));
    }
    return result;
}

struct DrawnScript {
    int pages = 0;
    // Counts breaks, not speeches: one that runs over two page ends adds two.
    int speechesSplit = 0; // speeches broken over a page with (MORE) and (CONT'D)
};

// Draws `fountain` as a screenplay PDF the way a screenplay program prints it: Courier 12 on
// Letter, action at 1.5in, dialogue at 2.5in, parentheticals at 3.1in, cues at 3.7in,
// transitions flush right at 7.5in, centred text; `linesPerPage` body lines a page. Every page
// has a running header and footer, every page after the first a page number; headings carry
// scene numbers on both sides; speeches broken over a page get (MORE) and (CONT'D); action
// broken over a page gets (CONTINUED) and CONTINUED:.
class ScreenplayDrawer {
public:
    // At 72 dots per inch one drawing unit is one point, so 1.5in is 108, and zero margins put the
    // origin at the corner of the paper. Page size, resolution and margins are set before the
    // painter begins, because that opens the first page. The font is kept in m_font as well
    // because x() measures text with it.
    ScreenplayDrawer(const QString& path, int linesPerPage)
        : m_writer(path)
        , m_linesPerPage(linesPerPage)
    {
        m_writer.setPageSize(QPageSize(QPageSize::Letter));
        m_writer.setResolution(72);
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        m_painter.begin(&m_writer);
        m_font = QFont(QStringLiteral("Courier Prime"));
        m_font.setStyleHint(QFont::Monospace);
        m_font.setPointSizeF(12);
        m_painter.setFont(m_font);
        startPage();
    }

    // Ends the painter when done, so one drawer draws one screenplay.
    DrawnScript draw(const QString& fountain)
    {
        int sceneNumber = 0;
        const ElementList elements = parseFountain(fountain);
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const Element& element = *elements.at(i);
            const QString text = printedText(element);
            switch (element.type) {
            case ElementType::sceneHeader:
                // Counting starts at 1 because block() takes 0 to mean no scene number.
                block({ text }, Action, true, ++sceneNumber);
                break;
            case ElementType::action:
                // Courier 12 is 7.2 points wide, so 60 characters fill 432 points, from 108 to the
                // right edge at 540.
                block(wrap(printedTextKeepingBreaks(element), 60), Action, false, 0);
                break;
            case ElementType::transition:
                block({ text }, Right, true, 0);
                break;
            case ElementType::centered:
                block({ text }, Center, true, 0);
                break;
            case ElementType::characterCue:
            case ElementType::dualDialogueCharacterCue: {
                QList<std::pair<Column, QString>> lines;
                // Gathers the whole speech so that speech() knows whether more lines follow. i
                // moves along with j, so the outer loop doesn't meet the parts again: for a cue at
                // 4 with parts at 5 and 6, i ends at 6 and the outer step goes on to 7. Line
                // breaks are passed over without ending the speech.
                for (qsizetype j = i + 1; j < elements.size()
                     && elements.at(j)->isTypeOf(
                         { ElementType::parenthetical, ElementType::dialogue, ElementType::lineBreak });
                     ++j, ++i) {
                    const Element& part = *elements.at(j);
                    if (part.type == ElementType::lineBreak)
                        continue;
                    const bool paren = part.type == ElementType::parenthetical;
                    for (const QString& line :
                        wrap(paren ? part.text.trimmed() : printedTextKeepingBreaks(part), paren ? 24 : 35))
                        lines.append({ paren ? Parenthetical : Dialogue, line });
                }
                speech(text, lines);
                break;
            }
            default:
                break;
            }
        }
        finishPage(false);
        // Ending the painter completes the PDF, so the file can be read once draw() returns.
        m_painter.end();
        return m_result;
    }

private:
    enum Column { Action, Dialogue, Parenthetical, Cue, Right, Center };

    // Unlike printedText(), leaves the line breaks in, since wrap() starts a new row at each of
    // them.
    static QString printedTextKeepingBreaks(const Element& element)
    {
        QString text = element.text.trimmed();
        if (text.startsWith(QLatin1Char('!')))
            text.remove(0, 1);
        return text;
    }

    static QStringList wrap(const QString& text, int width)
    {
        QStringList lines;
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QString line;
            for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // The added 1 is the blank between words: at width 24, a line of 20 takes a word
                // of 3 but not one of 4. A word longer than the width isn't cut; it gets a line to
                // itself, and the isEmpty() test keeps an empty line from going before it.
                if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                    lines.append(line);
                    line.clear();
                }
                line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
            }
            // Appended even when empty, so a blank line within the text keeps its row.
            lines.append(line);
        }
        return lines;
    }

    double x(Column column, const QString& text) const
    {
        // Measured against the writer, so that the width matches what is drawn at its resolution.
        // Only the right-aligned and centred columns depend on it.
        const double width = QFontMetricsF(m_font, &m_writer).horizontalAdvance(text);
        switch (column) {
        case Action:
            return 108;
        case Dialogue:
            return 180;
        case Parenthetical:
            return 223.2;
        case Cue:
            return 266.4;
        case Right:
            return 540 - width;
        case Center:
            return (612 - width) / 2;
        }
        return 108;
    }

    // Draws without moving m_row, which lets a heading and its numbers share a row. The y given to
    // drawText is the baseline: row 0 is at 82 and row 23 at 358.
    void put(int row, Column column, const QString& text)
    {
        m_painter.drawText(QPointF(x(column, text), 72 + 10 + row * 12.0), text);
    }

    void line(Column column, const QString& text) { put(m_row++, column, text); }

    void startPage()
    {
        ++m_result.pages;
        m_row = 0;
        m_painter.drawText(QPointF(108, 46), QStringLiteral("THE LONG WATCH - Blue Rev. (3/3/26)"));
        if (m_result.pages > 1) {
            const QString number = QString::number(m_result.pages) + QLatin1Char('.');
            m_painter.drawText(QPointF(x(Right, number), 46), number);
        }
        m_painter.drawText(
            QPointF(x(Center, QStringLiteral("Confidential")), 792 - 36), QStringLiteral("Confidential"));
    }

    void finishPage(bool more)
    {
        // Placed one blank row below the last body row and outside the row count, so it takes no
        // space from the body.
        if (more)
            m_painter.drawText(
                QPointF(x(Right, QStringLiteral("(CONTINUED)")), 72 + 10 + (m_linesPerPage + 1) * 12.0),
                QStringLiteral("(CONTINUED)"));
    }

    void newPage(bool sceneGoesOn)
    {
        // The old page's (CONTINUED) has to be drawn before the writer moves on, as later drawing
        // lands on the new page. CONTINUED: then takes row 0, leaving one row less for the body.
        finishPage(sceneGoesOn);
        m_writer.newPage();
        startPage();
        if (sceneGoesOn)
            line(Action, QStringLiteral("CONTINUED:"));
    }

    // A paragraph of one column; split over pages line by line.
    void block(const QStringList& lines, Column column, bool keepTogether, int sceneNumber)
    {
        // A blank row separates blocks, but not at the top of a page. If the check below starts a
        // new page, the row is reset and the blank is dropped.
        if (m_row > 0)
            ++m_row;
        // A heading asks for two rows beyond its own so that it isn't left alone at the foot: with
        // 24 lines it may start at row 21 but not at 22. Action needs just one free row, as it can
        // be split. A page that opens with a heading starts a new scene, so it gets no
        // continuation marks.
        if (m_row + (keepTogether ? lines.size() : 1) + (sceneNumber ? 2 : 0) > m_linesPerPage)
            newPage(sceneNumber == 0);
        for (const QString& text : lines) {
            if (m_row >= m_linesPerPage)
                newPage(true);
            if (sceneNumber) {
                put(m_row, Action, text);
                const QString number = QString::number(sceneNumber);
                m_painter.drawText(QPointF(72, 72 + 10 + m_row * 12.0), number);
                m_painter.drawText(QPointF(547, 72 + 10 + m_row * 12.0), number);
                ++m_row;
            } else {
                line(column, text);
            }
        }
    }

    void speech(const QString& cue, const QList<std::pair<Column, QString>>& lines)
    {
        if (m_row > 0)
            ++m_row;
        // Three rows hold the cue, one line of speech and, if needed, (MORE).
        if (m_row + 3 > m_linesPerPage)
            newPage(true);
        line(Cue, cue);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The last row goes to (MORE) only if at least one more line follows the current one;
            // a final line is printed there instead.
            if (m_row == m_linesPerPage - 1 && i + 1 < lines.size()) {
                line(Cue, QStringLiteral("(MORE)"));
                ++m_result.speechesSplit;
                newPage(false);
                // The first split is written with a straight apostrophe, the second with a curly
                // one, and so on in turn, so a script with two splits shows both spellings.
                line(Cue,
                    cue
                        + (m_result.speechesSplit % 2 ? QStringLiteral(" (CONT'D)")
                                                      : QStringLiteral(" (CONT\u2019D)")));
            }
            line(lines.at(i).first, lines.at(i).second);
        }
    }

    QPdfWriter m_writer;
    // Declared after the writer so that it is destroyed first, while the device it paints on still
    // exists.
    QPainter m_painter;
    QFont m_font;
    int m_linesPerPage;
    // The next free body row, counted from 0; 0 also means that the body is still empty.
    int m_row = 0;
    DrawnScript m_result;
};

// The default of 24 lines fills only 288 points of the page, so even a short screenplay breaks
// over pages.
inline DrawnScript drawScreenplay(const QString& fountain, const QString& path, int linesPerPage = 24)
{
    return ScreenplayDrawer(path, linesPerPage).draw(fountain);
}

} // namespace ScreenplayPDFTest
