// The PDF road: a Fountain text printed by our own PDF build (tw-render) and imported again must
// parse to the same element kinds and printed texts, line breaks included. Where a printed page
// cannot tell two sources apart, the case states what comes back instead.

#include "interchange/FVScreenplayPDFParser.h"
#include "interchange/FVScreenplayPDFParserTestSupport.h"
#include "interchange/InterchangeTestSupport.h"
#include "interchange/ScreenplayPDFExtractor.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace tw;

using namespace Qt::StringLiterals;

namespace {

// Each element as "kind: printed text", paragraph breaks left out (line breaks stay).
std::string dump(const QString& fountain)
{
    QStringList lines;
    for (const ElementPtr& element : ScreenplayPDFTest::parseFountain(fountain)) {
        if (element->type == ElementType::paragraphBreak)
            continue;
        const QString printed
            = element->attributedString ? element->attributedString->string() : element->text;
        lines.append(elementTypeRawValue(element->type) + u": "_s + printed.trimmed());
    }
    // A text that ends in a line feed may leave a line break at the end; it prints nothing.
    while (!lines.isEmpty() && lines.last().startsWith(elementTypeRawValue(ElementType::lineBreak)))
        lines.removeLast();
    return lines.join(u'\n').toStdString();
}

// Sentences of a few words that differ from one another, `count` of them joined by blanks.
QString sentences(int count, int first = 0)
{
    static const QStringList words
        = u"rope lantern harbour water keeper boat stone window bell north cold river door salt gull tide net shore"_s
              .split(u' ');
    QStringList result;
    for (int i = first; i < first + count; ++i) {
        QString sentence = u"The "_s;
        for (int w = 0; w < 3 + i % 6; ++w)
            sentence += words.at((i * 7 + w * 5) % words.size()) + u' ';
        result.append(sentence.trimmed() + (i % 5 == 4 ? u'?' : u'.'));
    }
    return result.join(u' ');
}

// A speech that runs over three pages and more: the cue repeated with "(CONT'D)" after each
// "(MORE)" continues it.
QString speechOverThreePages()
{
    return u"MARA\n"_s + sentences(150) + u"\n(quietly)\n"_s + sentences(40, 150)
        + u"\n\nThe lamp goes out.\n"_s;
}

// A speech of numbered short lines that crosses a page: the lines do not end sentences, and the
// first line of the new page would have fitted on the last line before "(MORE)".
QString shortLinesAcrossAPage()
{
    QString text = sentences(40) + u"\n\nMARA\n"_s;
    const QStringList orders { u"No."_s, u"Wait."_s, u"Hold the rope."_s, u"Listen."_s };
    for (int i = 1; i <= 60; ++i)
        text += orders.at(i % orders.size()) + u' ' + QString::number(i) + u'\n';
    return text + u"\nThe lamp goes out.\n"_s;
}

// One-line action paragraphs down to the foot of page 1 (under the heading the cases start with),
// then what `last` holds, ending on the page's last line.
QString fullFirstPage(int lines, const QString& last)
{
    QString text;
    for (int i = 1; i <= lines; ++i)
        text += u"Line "_s + QString::number(i) + u".\n\n"_s;
    return text + last;
}

// An action paragraph of `count` short lines that each end a sentence, from line `first` on.
QString sentenceLines(int first, int count)
{
    QStringList lines;
    for (int i = first; i < first + count; ++i)
        lines.append(u"Lead line "_s + QString::number(i) + u'.');
    return lines.join(u'\n');
}

// On A4, a heading after 56 lines of action, with dual dialogue under it: the group misses the
// page by less than the template's allowance and is set whole below the usual foot of the page.
QString headingBelowTheFoot()
{
    QStringList action;
    for (int i = 1; i <= 56; ++i)
        action.append(u"The rope and the lantern, line "_s + QString::number(i) + u'.');
    return action.join(u'\n')
        + u"\n\nEXT. CLIFF ROAD - NIGHT\n\nBRICK\nHold it.\n\nMARA ^\nI have it.\n\nThe lamp goes out.\n"_s;
}

// An action paragraph of `count` lines the writer broke (a poem, a list): two to eight short
// words a line, numbered so that no two lines are alike, none ending a sentence. No line comes
// near the column's edge, so the next line's first word would always have fitted on it.
QStringList hardBrokenLines(int count, int seed)
{
    static const QStringList words
        = u"rope salt bell tide gull net shore lamp door stone boat cold north river keel mast oar sail wind rain dark and of the with under again"_s
              .split(u' ');
    QStringList lines;
    for (int i = 1; i <= count; ++i) {
        const int length = 2 + (i * 5 + seed) % 7;
        QString first = words.at((i * 7 + seed) % words.size());
        first[0] = first.at(0).toUpper();
        QStringList line { first, QString::number(i) };
        for (int w = 2; w < length; ++w)
            line.append(words.at((i * 11 + w * 3 + seed) % words.size()));
        lines.append(line.join(u' '));
    }
    return lines;
}

// The indexes of the pages of `pdf` that print `line` (its words in order, one after another).
QList<int> pagesPrinting(const QString& pdf, const QString& line)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<QList<ScreenplayPDFPageWords>> pages
        = ScreenplayPDFExtractor::extract(file.readAll());
    QList<int> result;
    for (qsizetype p = 0; pages && p < pages->size(); ++p) {
        QStringList words;
        for (const ScreenplayPDFWord& word : pages->at(p).words)
            words.append(word.text);
        if ((u' ' + words.join(u' ') + u' ').contains(u' ' + line + u' '))
            result.append(int(p));
    }
    return result;
}

} // namespace

TEST(ScreenplayPDFRoundTripTest, PrintedAndImportedTextsReadAsTheyWereWritten)
{
    const QString tool = TestSupport::toolPath(u"tw-render"_s);
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "tw-render is not built";
    // A heading first, so that every document has an action column to measure from.
    const QString head = u"INT. HALL - DAY\n\n"_s;
    const struct {
        const char* what;
        QString source;
        QString comesBack; // empty: the source itself comes back
        QString paper = u"letter"_s;
    } cases[] = {
        { "a forced heading that does not start with INT or EXT", u".EST. CITY\n"_s, {} },
        { "a heading starting with I/E, printed in capitals", u"i/e. car\n"_s, u".I/E. CAR\n"_s },
        { "a transition", u"FADE TO:\n"_s, {} },
        { "action that only looks like a transition", u"Cut to:\n"_s, {} },
        { "centred text", u"> THE END <\n"_s, {} },
        { "a first action line that reads as a cue, with a line under it",
            u"!MARY (30s) walks in.\nShe sits.\n"_s, {} },
        { "a cue with trailing blanks", u"BOB   \nHi there.\n"_s, u"BOB\nHi there.\n"_s },
        { "dialogue of several short lines", u"MARA\nBring the rope.\nAnd the lamp.\nGo.\n"_s, {} },
        { "a typed continuation mark stays", u"Rain.\n\nMARA (CONT'D)\nStill here.\n"_s, {} },
        // The page shows these exactly as a heading in capitals: no PDF can carry the difference.
        // Our PDFs name no faces, so a heading and action in capitals print alike; a line of
        // capitals alone at the action column is read as a heading.
        { "action in capitals that reads as a heading (cannot be carried)", u"EST. CITY\n"_s,
            u".EST. CITY\n"_s },
        { "forced action starting with INT. (cannot be carried)", u"!INT. STAYS ACTION\n"_s,
            u"INT. STAYS ACTION\n"_s },
        { "a speech over three pages", speechOverThreePages(), {} },
        { "short lines of a speech across a page break", shortLinesAcrossAPage(), {} },
        { "a heading below the foot of an A4 page", headingBelowTheFoot(), {}, u"a4"_s },
        // A paragraph cut at a full page leaves more than its last line for the next page, so a
        // paragraph of one line there is a new one, though its first sentence would not have
        // fitted after the foot's last line.
        { "a paragraph of one line opening the page after a full one",
            fullFirstPage(26,
                u"The rope and the lantern wait by the door. The keeper sleeps.\n\n"
                u"The keeper climbs the long stair to the lamp room at last.\n\nThe lamp goes out.\n"_s),
            {} },
        // Short lines that end sentences, across a page: the page's last line and the next page's
        // first print as two paragraphs meeting there would, and the next page's first sentence
        // would have fitted after the last line, so a new paragraph begins there.
        { "short lines that end sentences across a page (cannot be carried)",
            sentenceLines(1, 58) + u"\n\nThe lamp goes out.\n"_s,
            sentenceLines(1, 51) + u"\n\n"_s + sentenceLines(52, 7) + u"\n\nThe lamp goes out.\n"_s },
        // Under a heading a paragraph is cut all the same, leaving its last line alone.
        { "a paragraph under a heading cut before its last line",
            fullFirstPage(24,
                u"EXT. CLIFF - NIGHT\n\nThe keeper climbs the long stair to the lamp room. He trims "
                u"the wick and lights it. The beam turns over the water.\n\nThe lamp goes out.\n"_s),
            {} },
    };
    const QString folder = TestSupport::temporaryHome();
    int index = 0;
    for (const auto& testCase : cases) {
        const QString source = folder + u"/road-"_s + QString::number(index) + u".fountain"_s;
        const QString pdf = folder + u"/road-"_s + QString::number(index++) + u".pdf"_s;
        {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // No line feed at the end: a last line followed by one reads as a cue.
            QString text = head + testCase.source;
            while (text.endsWith(u'\n'))
                text.chop(1);
            file.write(text.toUtf8());
        }
        const InterchangeTestSupport::ProcessResult result = InterchangeTestSupport::run(
            tool, { source, pdf, u"--paper"_s, testCase.paper }, QByteArray(), 120000);
        ASSERT_TRUE(result.finished && result.exitCode == 0) << result.errors.constData();

        FVScreenplayPDFParser parser(pdf);
        parser.setIgnorePageBreaks(true);
        const QString imported = parser.text();
        ASSERT_TRUE(parser.error().isNull()) << testCase.what;
        const QString expected = head + (testCase.comesBack.isEmpty() ? testCase.source : testCase.comesBack);
        EXPECT_EQ(dump(imported), dump(expected)) << testCase.what << "\n" << imported.toStdString();
    }
}

// The skeleton of a text as our PDFs can carry it: scene numbers ("#12#") are printed in the
// margins only, and emphasis not at all (the fonts Qt embeds have no names that tell the face).
QStringList printableSkeleton(const QString& fountain)
{
    QStringList result = ScreenplayPDFTest::skeleton(fountain);
    for (QString& entry : result) {
        entry.remove(u'*');
        entry.remove(u'_');
        if (entry.startsWith(u"HEADING: "_s) && entry.endsWith(u'#')) {
            const qsizetype open = entry.lastIndexOf(u'#', entry.size() - 2);
            if (open > 0)
                entry = entry.left(open).trimmed();
        }
    }
    return result;
}

TEST(ScreenplayPDFRoundTripTest, FixturesPrintedByOurPDFBuildComeBackInOrder)
{
    const QString tool = TestSupport::toolPath(u"tw-render"_s);
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "tw-render is not built";
    // Every scene heading, cue, parenthetical and dialogue line, in order.
    const struct {
        QString name;
        QStringList printedAlike; // action in capitals, printed as a heading is: read as one
    } fixtures[] = {
        { u"pagination/sample-screenplay.fountain"_s, {} },
        { u"interchange/roundtrip.fountain"_s, {} },
        { u"interchange/other-program.fountain"_s, { u"HEADING: CLOSE ON THE BELL"_s } },
        { u"pdf/render/screenplay.fountain"_s, {} },
    };
    for (const auto& [name, printedAlike] : fixtures) {
        const QString source = TestSupport::dataPath(name);
        const QString pdf = TestSupport::temporaryHome() + u"/fixture.pdf"_s;
        const InterchangeTestSupport::ProcessResult result
            = InterchangeTestSupport::run(tool, { source, pdf }, QByteArray(), 120000);
        ASSERT_TRUE(result.finished && result.exitCode == 0) << result.errors.constData();
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString fountain = QString::fromUtf8(file.readAll());

        FVScreenplayPDFParser parser(pdf);
        parser.setIgnorePageBreaks(true);
        const QString imported = parser.text();
        ASSERT_TRUE(parser.error().isNull()) << name.toStdString();
        QStringList importedSkeleton = printableSkeleton(imported);
        for (const QString& entry : printedAlike)
            EXPECT_TRUE(importedSkeleton.removeOne(entry)) << entry.toStdString();
        EXPECT_EQ(
            importedSkeleton.join(u'\n').toStdString(), printableSkeleton(fountain).join(u'\n').toStdString())
            << name.toStdString();
    }
}

// An action paragraph of lines the writer broke comes back whole, with every line break, where it
// crosses one page break or two: at a page break inside a paragraph the next page's first word
// would have fitted on the last line, so the writer broke the line there, as on one page.
TEST(ScreenplayPDFRoundTripTest, HardBrokenActionKeepsEveryLineBreakAcrossPages)
{
    const QString tool = TestSupport::toolPath(u"tw-render"_s);
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "tw-render is not built";
    const struct {
        int lines;
        int leadParagraphs; // one-line paragraphs of action before it, two printed lines each
        int pageBreaks; // how many page breaks the paragraph crosses
    } cases[] = {
        { 20, 22, 1 }, // near the foot of the first page
        { 60, 0, 1 }, // under the heading
        { 70, 1, 1 },
        { 40, 10, 1 },
        { 80, 20, 2 }, // from the middle of the first page to the top of the third
        { 78, 24, 2 },
    };
    const QString folder = TestSupport::temporaryHome();
    int index = 0;
    for (const QString& paper : { u"letter"_s, u"a4"_s }) {
        for (const auto& testCase : cases) {
            const QStringList lines = hardBrokenLines(testCase.lines, index);
            QString text = u"INT. HALL - DAY\n\n"_s;
            for (int i = 1; i <= testCase.leadParagraphs; ++i)
                text += u"Lead "_s + QString::number(i) + u".\n\n"_s;
            text += lines.join(u'\n') + u"\n\nThe lamp goes out."_s;
            const std::string what = QStringLiteral("%1 lines after %2 paragraphs on %3")
                                         .arg(testCase.lines)
                                         .arg(testCase.leadParagraphs)
                                         .arg(paper)
                                         .toStdString();

            const QString source = folder + u"/broken-"_s + QString::number(index) + u".fountain"_s;
            const QString pdf = folder + u"/broken-"_s + QString::number(index++) + u".pdf"_s;
            {
                QFile file(source);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(text.toUtf8());
            }
            const InterchangeTestSupport::ProcessResult result = InterchangeTestSupport::run(
                tool, { source, pdf, u"--paper"_s, paper }, QByteArray(), 120000);
            ASSERT_TRUE(result.finished && result.exitCode == 0) << result.errors.constData();
            const QList<int> firstPage = pagesPrinting(pdf, lines.first());
            const QList<int> lastPage = pagesPrinting(pdf, lines.last());
            ASSERT_TRUE(firstPage.size() == 1 && lastPage.size() == 1) << what;
            EXPECT_EQ(lastPage.first() - firstPage.first(), testCase.pageBreaks) << what;

            FVScreenplayPDFParser parser(pdf);
            parser.setIgnorePageBreaks(true);
            const QString imported = parser.text();
            ASSERT_TRUE(parser.error().isNull()) << what;
            // Every line of the source is a line of its own: none is joined to another.
            const QStringList importedLines = imported.split(u'\n');
            QStringList joined;
            for (const QString& line : lines) {
                if (!importedLines.contains(line))
                    joined.append(line);
            }
            EXPECT_TRUE(joined.isEmpty()) << what << ": not a line of its own:\n"
                                          << joined.join(u'\n').toStdString();
            // And the paragraph is one, between the same neighbours.
            EXPECT_EQ(dump(imported), dump(text)) << what;
        }
    }
}
