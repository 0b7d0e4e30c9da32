// The two columns of a dual dialogue as a reader sees them in the PDF, in every stylesheet on
// both papers: on every printed line, each word of the first speaker ends at least two blanks
// of the body font before each word the second speaker prints beside it, so two speeches never
// read as one line, and no two words of a page are printed over each other (a pair cut over
// pages, whose repeated cues carry CONT'D, among them). Read back from the file with pdftotext
// -bbox.

#include "PDFRenderTestSupport.h"

#include "common/UserDefaultsHandler.h"
#include "documents/DocumentMode.h"
#include "documents/PaginationPreferences.h"
#include "documents/TemplateType.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFOutput.h"
#include "pdf/TWPDFDocument.h"
#include "platform/AttributedString.h"
#include "platform/TextMeasurer.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

using namespace tw;
using namespace PDFRenderTestSupport;
using namespace Qt::StringLiterals;

// File-local names stay apart from the other tests built in the same unit.
namespace DualDialogueInPDFTests {

// One speaker of a dual dialogue: the cue and the lines of the speech as typed.
struct Speaker {
    QString cue;
    QStringList lines;
};

// Each pair stands side by side. No word of a first speaker is a word of a second speaker, so
// a printed word tells its column. A long first cue beside a short second one; a first speech
// whose lines run long beside one that starts a line with "than"; parentheticals and lyrics in
// both columns; a pair taller than a page, whose repeated cues are longer by their CONT'D.
QList<std::pair<Speaker, Speaker>> pairs()
{
    QList<std::pair<Speaker, Speaker>> result = {
        { { u"THE EXTREMELY TALL GENTLEMAN (O.S.)"_s,
              { u"Did you see a man with an umbrella standing by our gate?"_s } },
            { u"STEEL"_s, { u"No one came past here tonight."_s } } },
        { { u"HAROLD"_s,
              { u"(wiping his hands)"_s,
                  u"You always say that and then you come home later every single evening."_s } },
            { u"MARGARET"_s, { u"Worse than any night before."_s } } },
        { { u"ALICE"_s,
              { u"(whispering, so that nobody on our bench can hear)"_s,
                  u"~Oh river runs so deep and wide beneath a silver moon"_s } },
            { u"BOB"_s,
                { u"(not looking up from her newspaper at all)"_s,
                    u"~Mountains stand proud over sleeping towns"_s } } },
    };
    Speaker tallFirst { u"SOME VERY LONG WINDED ORATOR (O.S.)"_s, {} };
    Speaker tallSecond { u"QUIET LISTENER NEAR WINDOWS (V.O.)"_s, {} };
    for (int line = 1; line <= 70; ++line) {
        tallFirst.lines.append(u"Oak-%1 keeps going on."_s.arg(line));
        tallSecond.lines.append(u"Elm-%1 stays put."_s.arg(line));
    }
    result.append({ tallFirst, tallSecond });
    return result;
}

QString source()
{
    QString text = u"INT. PARK - DAY\n\n"_s;
    for (const auto& [first, second] : pairs()) {
        text += first.cue + u'\n' + first.lines.join(u'\n') + u"\n\n"_s;
        text += second.cue + u" ^\n"_s + second.lines.join(u'\n') + u"\n\nThey part.\n\n"_s;
    }
    return text;
}

// A word as compared: in lower case (a stylesheet may print a cue, a parenthetical or a lyric in
// capitals), without the brackets of a parenthetical or an extension (one face's opening bracket
// is not read back as text).
QString folded(const QString& word)
{
    QString result = word.toLower();
    result.remove(u'(');
    result.remove(u')');
    return result;
}

// The printed words of one speaker's cue and speech, folded.
QSet<QString> wordsOf(const Speaker& speaker)
{
    static const QRegularExpression space(u"\\s+"_s);
    QSet<QString> words;
    const QStringList texts = QStringList(speaker.lines) << speaker.cue;
    for (const QString& text : texts) {
        for (const QString& word : text.split(space, Qt::SkipEmptyParts))
            words.insert(folded(word.startsWith(u'~') ? word.mid(1) : word));
    }
    return words;
}

using Word = PrintedWord;

// The words of every page as pdftotext -bbox reports them, folded.
QList<QList<Word>> wordsOfPages(const QString& pdf)
{
    QList<QList<Word>> pages = printedWordsOfPages(pdf);
    for (QList<Word>& page : pages) {
        for (Word& word : page)
            word.text = folded(word.text);
    }
    return pages;
}

// Words on one printed line: their boxes share most of their height. (Boxes run from the
// face's ascent to its descent, so the boxes of lines one above the other may touch.)
bool besideEachOther(const QRectF& one, const QRectF& other)
{
    const qreal shared = std::min(one.bottom(), other.bottom()) - std::max(one.top(), other.top());
    return shared > 0.5 * std::min(one.height(), other.height());
}

// Two words printed over each other: their boxes cross by more than a hair sideways and by more
// than a quarter of the lower box's height (the boxes of lines one above the other may touch).
bool overprinted(const QRectF& one, const QRectF& other)
{
    const QRectF shared = one.intersected(other);
    return shared.width() > 0.5 && shared.height() > 0.25 * std::min(one.height(), other.height());
}

// The settings of a user who changed nothing (MORE and CONT'D on), read from a store of their
// own so that the process's preferences do not count.
PaginationSettings applicationSettings()
{
    const QTemporaryDir dir;
    UserDefaults store(dir.filePath(u"defaults.ini"_s));
    for (const auto& [key, value] : UserDefaultsHandler::preparedUserDefaults())
        store.registerDefaults(QVariantMap { { key, value } });
    return PaginationPreferences::read(store);
}

struct Built {
    QString pdf;
    std::shared_ptr<const PageMetrics> metrics;
};

// Builds the Fountain text as the application builds a script set in `stylesheet` on `paper`.
std::optional<Built> build(TemplateType stylesheet, const QSizeF& paper, const QString& path)
{
    PDFOutput::install();
    BuildPDFOperation::Input input;
    input.string = source();
    input.mode = DocumentMode::fountain;
    input.templateType = stylesheet;
    input.paperSize = paper;
    input.settings = applicationSettings();
    auto operation = std::make_shared<BuildPDFOperation>(std::move(input));
    operation->start();
    const PDFBuildResults results = operation->results();
    if (!results.pdf || !results.paginator || !results.pdf->write(path))
        return std::nullopt;
    return Built { path, results.paginator->pageMetrics() };
}

qreal blankIn(const FontSpec& font)
{
    AttributedString::Attributes attributes;
    attributes.setFont(font);
    return TextMeasurer::boundingSize(AttributedString(u" "_s, attributes), 999).width();
}

TEST(DualDialogueInPDF, SpeakersPrintedSideBySideStandTwoBlanksApart)
{
    if (!hasTool(u"pdftotext"_s))
        GTEST_SKIP() << "pdftotext is not installed";
    QSet<QString> vocabulary[2];
    QList<QString> cueStarts[2];
    for (const auto& [first, second] : pairs()) {
        vocabulary[0] += wordsOf(first);
        vocabulary[1] += wordsOf(second);
        cueStarts[0].append(folded(first.cue.section(u' ', 0, 0)));
        cueStarts[1].append(folded(second.cue.section(u' ', 0, 0)));
    }
    // Words the paginator adds at a cut, which either column may print.
    const QString more = folded(Paginator::MoreString.trimmed());
    const QString continued = folded(Paginator::ContinuedString.trimmed());
    for (const QString& added : { more, continued }) {
        vocabulary[0].remove(added);
        vocabulary[1].remove(added);
    }
    ASSERT_FALSE(vocabulary[0].intersects(vocabulary[1])) << "a word in both columns";

    const struct {
        const char* name;
        QSizeF size;
    } papers[] = { { "Letter", QSizeF(612, 792) }, { "A4", QSizeF(595.28, 841.89) } };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Pages where the tall pair goes on below its repeated cues, CONT'D and all.
    int continuedPages = 0;
    for (const TemplateType stylesheet : allTemplates()) {
        for (const auto& paper : papers) {
            const std::string layout
                = templateTypeRawValue(stylesheet).toStdString() + " (" + paper.name + ")";
            SCOPED_TRACE(layout);
            const std::optional<Built> built
                = build(stylesheet, paper.size, dir.filePath(u"dual-%1.pdf"_s.arg(paper.name)));
            ASSERT_TRUE(built);
            const qreal twoBlanks = 2 * blankIn(built->metrics->bodyFont);
            int pairsBeside = 0;
            QSet<QString> printed[2];
            for (const QList<Word>& page : wordsOfPages(built->pdf)) {
                // No two words on the page overlap: a repeated cue with its CONT'D stands clear of
                // the speech under it, of the other column and of what follows.
                for (qsizetype one = 0; one < page.size(); ++one) {
                    for (qsizetype other = one + 1; other < page.size(); ++other) {
                        EXPECT_FALSE(overprinted(page.at(one).box, page.at(other).box))
                            << "\"" << page.at(one).text.toStdString() << "\" and \""
                            << page.at(other).text.toStdString() << "\" overlap";
                    }
                }
                const auto prints = [&page](const QString& start) {
                    return std::any_of(page.cbegin(), page.cend(),
                        [&start](const Word& word) { return word.text.startsWith(start); });
                };
                continuedPages += prints(continued) && prints(u"oak-"_s) && prints(u"elm-"_s) ? 1 : 0;
                // Where each column's cues start on this page: a word the paginator adds at a cut
                // belongs to the second column when it stands at or right of the second's cues
                // (a continued cue), or nearer them than the first's (a MORE).
                std::optional<qreal> cueX[2];
                for (const Word& word : page) {
                    for (int side = 0; side < 2; ++side) {
                        if (cueStarts[side].contains(word.text) && vocabulary[side].contains(word.text))
                            cueX[side] = std::min(cueX[side].value_or(word.box.left()), word.box.left());
                    }
                }
                QList<Word> columns[2];
                for (const Word& word : page) {
                    for (int side = 0; side < 2; ++side) {
                        if (vocabulary[side].contains(word.text)) {
                            columns[side].append(word);
                            printed[side].insert(word.text);
                        }
                    }
                    if ((word.text == more || word.text == continued) && cueX[0] && cueX[1]) {
                        const qreal threshold
                            = word.text == continued ? *cueX[1] - 0.5 : (*cueX[0] + *cueX[1]) / 2;
                        columns[word.box.left() >= threshold ? 1 : 0].append(word);
                    }
                }
                for (const Word& first : std::as_const(columns[0])) {
                    for (const Word& second : std::as_const(columns[1])) {
                        if (!besideEachOther(first.box, second.box))
                            continue;
                        ++pairsBeside;
                        EXPECT_GE(second.box.left() - first.box.right(), twoBlanks - 0.05)
                            << "\"" << first.text.toStdString() << "\" and \"" << second.text.toStdString()
                            << "\" read as one line, " << second.box.left() - first.box.right()
                            << " pt apart";
                    }
                }
            }
            // Every word of both speakers was printed and found.
            for (int side = 0; side < 2; ++side) {
                const QStringList missing = (vocabulary[side] - printed[side]).values();
                EXPECT_TRUE(missing.isEmpty()) << "not found: " << missing.join(u' ').toStdString();
            }
            EXPECT_GT(pairsBeside, 0);
        }
    }
    EXPECT_GT(continuedPages, 0);
}

} // namespace DualDialogueInPDFTests
