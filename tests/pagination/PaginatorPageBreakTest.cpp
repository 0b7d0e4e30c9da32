// Page breaks: splitting speeches with MORE and CONT'D, splitting other blocks between sentences
// or lines, moving groups whole, and the cases that must end however little fits a page.

#include "PaginatorFixtures.h"

#include "pagination/SentenceBreaker.h"
#include "platform/TextMeasurer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

using namespace tw;

using namespace PaginatorFixtures;
using namespace Qt::StringLiterals;
using Attributes = AttributedString::Attributes;

namespace {

// A template of `lines` body lines (12 points each) with no allowance past the foot of a page.
std::shared_ptr<PageMetrics> linesTemplate(int lines, bool smartBreaking = true)
{
    auto metrics = std::make_shared<PageMetrics>();
    metrics->printSectionHeaders = true;
    metrics->cheatPageBreakByAmount = 0;
    metrics->smartBreakingAcrossPages = smartBreaking;
    metrics->automaticMoreAndContd = true;
    metrics->pageSize = QSizeF(612, 144 + 12 * lines);
    return metrics;
}

QString sentences(int count, const QString& word = QStringLiteral("word"))
{
    QStringList list;
    for (int i = 1; i <= count; ++i)
        list.append(QStringLiteral("Sentence %1 has a %2 or two in it.").arg(i).arg(word));
    return list.join(u' ');
}

} // namespace

// --- Speeches -------------------------------------------------------------------------------------

TEST(PaginatorPageBreakTest, SpeechSplitWithAndWithoutMoreAndContinued)
{
    ASSERT_TRUE(courierPrimeResolves());
    for (const bool markers : { true, false }) {
        DocumentScript script(ParsedDocumentType::fountain);
        script.paragraph(QStringLiteral("Filler."));
        script.blank();
        const ElementPtr cue = script.add(ElementType::characterCue, QStringLiteral("BRICK"));
        const ElementPtr line = script.add(ElementType::dialogue, sentences(12));
        script.blank();
        script.paragraph(QStringLiteral("After."));
        auto metrics = linesTemplate(10);
        metrics->automaticMoreAndContd = markers;
        const auto paginator = paginate(script.document(), metrics);
        const QList<PagePtr>& pages = paginator->pages();
        ASSERT_GE(pages.size(), 2);
        const Page& first = *pages.at(0);
        const Page& second = *pages.at(1);
        if (markers) {
            EXPECT_EQ(first.elements.last()->attributedString.string(), Paginator::MoreString);
            EXPECT_EQ(first.elements.last()->element->type, ElementType::parenthetical);
            EXPECT_EQ(second.elements.first()->attributedString.string(), u"BRICK (CONT\u2019D)");
        } else {
            EXPECT_EQ(first.elements.last()->element->type, ElementType::dialogue);
            EXPECT_EQ(second.elements.first()->attributedString.string(), u"BRICK");
        }
        EXPECT_TRUE(second.elements.first()->continuous);
        EXPECT_EQ(second.elements.first()->element, cue);
        EXPECT_EQ(second.elements.first()->frame.y(), 0);
        // The speech is cut between sentences and nothing of it is lost.
        const QString before
            = first.elements.at(first.elements.size() - (markers ? 2 : 1))->attributedString.string();
        EXPECT_TRUE(before.endsWith(u"in it. "));
        EXPECT_TRUE(second.elements.at(1)->attributedString.string().startsWith(u"Sentence "));
        QString speech;
        for (const PagePtr& page : pages) {
            for (const PaginatedElementPtr& element : page->elements) {
                if (element->element->type == ElementType::dialogue)
                    speech += element->attributedString.string();
            }
        }
        EXPECT_EQ(speech, line->text);
        // The continued part begins where its text begins in the document.
        EXPECT_EQ(second.elements.at(1)->element->range.location, line->range.location + before.size());
        EXPECT_EQ(paginator->pageBreakLocations().at(1).location, line->range.location + before.size());
    }
}

TEST(PaginatorPageBreakTest, SpeechOverSeveralPagesCarriesTheMarkOnce)
{
    ASSERT_TRUE(courierPrimeResolves());
    DocumentScript script(ParsedDocumentType::fountain);
    const ElementPtr cue = script.add(ElementType::characterCue, QStringLiteral("BRICK"));
    const ElementPtr line = script.add(ElementType::dialogue, sentences(40));
    const auto paginator = paginate(script.document(), linesTemplate(8));
    ASSERT_GE(paginator->pages().size(), 3);
    QString speech;
    for (qsizetype index = 0; index < paginator->pages().size(); ++index) {
        const Page& page = *paginator->pages().at(index);
        EXPECT_EQ(page.elements.first()->attributedString.string(),
            index == 0 ? u"BRICK"_s : u"BRICK (CONT\u2019D)"_s);
        for (const PaginatedElementPtr& element : page.elements) {
            if (element->element->type == ElementType::dialogue)
                speech += element->attributedString.string();
        }
    }
    EXPECT_EQ(speech, line->text);
    EXPECT_EQ(cue->text, u"BRICK (CONT\u2019D)");
}

TEST(PaginatorPageBreakTest, CueTypedWithAContinuedMarkGetsNoSecond)
{
    ASSERT_TRUE(courierPrimeResolves());
    const struct {
        QString typed;
        QString repeated;
    } cases[] = {
        { u"BRICK"_s, u"BRICK (CONT\u2019D)"_s },
        { u"BRICK (CONT'D)"_s, u"BRICK (CONT'D)"_s },
        { u"BRICK (cont\u2019d)"_s, u"BRICK (cont\u2019d)"_s },
        { u"BRICK (Cont'd)"_s, u"BRICK (Cont'd)"_s },
        // A mark that is not at the end is no continued mark.
        { u"BRICK (CONT'D) (V.O.)"_s, u"BRICK (CONT'D) (V.O.) (CONT\u2019D)"_s },
    };
    for (const auto& testCase : cases) {
        DocumentScript script(ParsedDocumentType::fountain);
        const ElementPtr cue = script.add(ElementType::characterCue, testCase.typed);
        script.add(ElementType::dialogue, sentences(40));
        const auto paginator = paginate(script.document(), linesTemplate(8));
        ASSERT_GE(paginator->pages().size(), 3) << testCase.typed.toStdString();
        for (qsizetype index = 1; index < paginator->pages().size(); ++index)
            EXPECT_EQ(
                paginator->pages().at(index)->elements.first()->attributedString.string(), testCase.repeated)
                << testCase.typed.toStdString() << ", page " << index + 1;
        EXPECT_EQ(cue->text, testCase.repeated);
    }
}

TEST(PaginatorPageBreakTest, DualDialogueTallerThanAPageIsCutColumnByColumn)
{
    ASSERT_TRUE(courierPrimeResolves());
    // Two speakers side by side, the first of 30 one-sentence lines, the second of 12, on pages
    // of 12 lines after a line of action.
    DocumentScript script(ParsedDocumentType::fountain);
    script.paragraph(u"Filler."_s);
    script.blank();
    QStringList left;
    for (int i = 1; i <= 30; ++i)
        left.append(u"Left %1."_s.arg(i));
    QStringList right;
    for (int i = 1; i <= 12; ++i)
        right.append(u"Right %1."_s.arg(i));
    const ElementPtr alice = script.add(ElementType::dualDialogueCharacterCue, u"ALICE"_s);
    script.add(ElementType::dialogue, left.join(u'\n'));
    script.blank();
    const ElementPtr bob = script.add(ElementType::dualDialogueCharacterCue, u"BOB"_s);
    script.add(ElementType::dialogue, right.join(u'\n'));
    script.blank();
    script.paragraph(u"After."_s);
    const auto metrics = linesTemplate(12);
    const auto paginator = paginate(script.document(), metrics);
    const QList<PagePtr>& pages = paginator->pages();
    ASSERT_GE(pages.size(), 3);

    QString leftPrinted;
    QString rightPrinted;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        const Page& page = *pages.at(index);
        const std::string where = "page " + std::to_string(index + 1) + ": " + pageText(page).toStdString();
        // The cues of a page, each at the head of its column, and what follows them.
        QList<PaginatedElementPtr> cues;
        PaginatedElementPtr column;
        for (const PaginatedElementPtr& element : page.elements) {
            EXPECT_LE(element->frame.bottom(), page.maxHeight + 0.01) << where;
            if (element->element->type == ElementType::dualDialogueCharacterCue) {
                cues.append(element);
                column = element;
            } else if (element->element->type == ElementType::dialogue && column) {
                (column->element == alice ? leftPrinted : rightPrinted)
                    += element->attributedString.string() + u'\n';
                // Each column's text stands in its own column.
                EXPECT_GT(element->frame.x(), column->frame.x() - 72) << where;
                EXPECT_LT(element->frame.x(), column->frame.x() + 72) << where;
            }
        }
        if (index == 0) {
            // The first page ends with both columns cut, each with its MORE in its column.
            ASSERT_EQ(cues.size(), 2) << where;
            EXPECT_EQ(cues.at(0)->frame.y(), cues.at(1)->frame.y()) << where;
            int mores = 0;
            for (const PaginatedElementPtr& element : page.elements) {
                if (element->attributedString.string() == Paginator::MoreString) {
                    ++mores;
                    EXPECT_NEAR(element->frame.x(), (mores == 1 ? cues.at(0) : cues.at(1))->frame.x(), 72)
                        << where;
                }
            }
            EXPECT_EQ(mores, 2) << where;
        } else if (!cues.isEmpty()) {
            // A page a speech runs onto opens with its repeated cue, both level at the top.
            for (const PaginatedElementPtr& cue : cues) {
                EXPECT_TRUE(cue->continuous) << where;
                EXPECT_EQ(cue->frame.y(), 0) << where;
                EXPECT_TRUE(cue->attributedString.string().endsWith(u"(CONT\u2019D)")) << where;
            }
        }
    }
    EXPECT_EQ(leftPrinted.split(u'\n', Qt::SkipEmptyParts), left);
    EXPECT_EQ(rightPrinted.split(u'\n', Qt::SkipEmptyParts), right);
    EXPECT_EQ(bob->text, u"BOB (CONT\u2019D)");
    // The action after the dialogue is kept.
    EXPECT_TRUE(pageText(*pages.last()).endsWith(u"A:After.")) << pageText(*pages.last()).toStdString();
}

TEST(PaginatorPageBreakTest, SpeechBreakRules)
{
    struct Case {
        const char* name;
        QStringList speech; // "C" cue, "P" parenthetical, "D" line
        QStringList pages;
    };
    // Pages of three lines: the action and its blank take two, so one line of the speech fits.
    const Case cases[] = {
        // Nothing of the first line fits under the cue: the speech moves whole.
        { "cue alone", { u"C"_s, u"D"_s }, { u"A:Filler. | PB: "_s, u"C:BRICK | D:Go."_s } },
        // A parenthetical after the cue: the cue stays with MORE; the parenthetical starts the
        // next page under the repeated cue.
        { "parenthetical", { u"C"_s, u"P"_s, u"D"_s },
            { u"A:Filler. | PB:  | C:BRICK | P:   (MORE)"_s, u"C:BRICK (CONT’D) | P:(beat) | D:Go."_s } },
    };
    for (const Case& testCase : cases) {
        DocumentScript script(ParsedDocumentType::fountain);
        script.paragraph(QStringLiteral("Filler."));
        script.blank();
        for (const QString& token : testCase.speech) {
            if (token == u"C")
                script.add(ElementType::characterCue, QStringLiteral("BRICK"));
            else if (token == u"P")
                script.add(ElementType::parenthetical, QStringLiteral("(beat)"));
            else
                script.add(ElementType::dialogue, QStringLiteral("Go."));
        }
        const auto paginator = paginate(script.document(), linesTemplate(3));
        EXPECT_EQ(lines(pageTexts(*paginator)), lines(testCase.pages)) << testCase.name;
    }
}

TEST(PaginatorPageBreakTest, TrailingBlankOfASpeechMayHangBelowThePage)
{
    DocumentScript script(ParsedDocumentType::fountain);
    script.paragraph(QStringLiteral("Filler."));
    script.add(ElementType::lineBreak, QStringLiteral("\n"), QString::fromUtf16(u""));
    script.add(ElementType::characterCue, QStringLiteral("BRICK"));
    script.add(ElementType::dialogue, QStringLiteral("Go."));
    script.blank();
    script.paragraph(QStringLiteral("After."));
    const auto paginator = paginate(script.document(), linesTemplate(3));
    EXPECT_EQ(lines(pageTexts(*paginator)),
        lines(QStringList({ u"A:Filler. | LB: | C:BRICK | D:Go. | PB: "_s, u"A:After."_s })));
}

// --- Other blocks ---------------------------------------------------------------------------------

TEST(PaginatorPageBreakTest, GroupThatFitsExactlyEndsThePage)
{
    DocumentScript script(ParsedDocumentType::fountain);
    script.paragraph(QStringLiteral("One."));
    script.blank();
    script.paragraph(QStringLiteral("Two."));
    const auto paginator = paginate(script.document(), linesTemplate(2));
    ASSERT_EQ(pageTexts(*paginator), QStringList({ u"A:One. | PB: "_s, u"A:Two."_s }));
    // Placed whole on a fresh page, not split off a page left open with no room.
    EXPECT_FALSE(paginator->pages().at(1)->elements.first()->continuous);
}

TEST(PaginatorPageBreakTest, SentencesAfterTheFirstThatDoesNotFitGoToTheNextPage)
{
    ASSERT_TRUE(courierPrimeResolves());
    DocumentScript script(ParsedDocumentType::fountain);
    script.paragraph(QStringLiteral("Filler."));
    script.blank();
    const QString longSentence
        = u"This sentence is long enough to need two lines of the page at the width of the "
          u"text block here. "_s;
    const ElementPtr action = script.paragraph(u"Short one. "_s + longSentence + u"Short."_s);
    const auto paginator = paginate(script.document(), linesTemplate(3));
    ASSERT_EQ(paginator->pages().size(), 2);
    // "Short." would fit the line left, but once a sentence was refused the rest follows it.
    EXPECT_EQ(paginator->pages().at(0)->elements.last()->attributedString.string(), u"Short one. ");
    const PaginatedElementPtr continued = paginator->pages().at(1)->elements.first();
    EXPECT_EQ(continued->attributedString.string(), longSentence + u"Short."_s);
    EXPECT_TRUE(continued->continuous);
    EXPECT_EQ(continued->element->range, Range(action->range.location + 11, action->range.length - 11));

    // A first part that ends in a line feed loses it.
    DocumentScript lines(ParsedDocumentType::fountain);
    lines.paragraph(QStringLiteral("Filler."));
    lines.blank();
    lines.paragraph(u"First line.\n"_s + longSentence);
    const auto split = paginate(lines.document(), linesTemplate(4));
    ASSERT_EQ(split->pages().size(), 2);
    EXPECT_EQ(split->pages().at(0)->elements.last()->attributedString.string(), u"First line.");
}

TEST(PaginatorPageBreakTest, ContinuedLocationSkipsMarkup)
{
    ASSERT_TRUE(courierPrimeResolves());
    DocumentScript script(ParsedDocumentType::fountain);
    script.paragraph(QStringLiteral("Filler."));
    script.blank();
    const QString source = u"He **runs** off. "_s + sentences(6, u"*bold* word"_s);
    const ElementPtr action = script.paragraph(source);
    const auto paginator = paginate(script.document(), linesTemplate(3));
    ASSERT_GE(paginator->pages().size(), 2);
    const qint64 location = paginator->pageBreakLocations().at(1).location;
    const QString continued = paginator->pages().at(1)->elements.first()->attributedString.string();
    ASSERT_TRUE(continued.startsWith(u"Sentence "));
    // The formatted text lost its asterisks; the location still points at the sentence.
    EXPECT_EQ(script.text().mid(location, 9), u"Sentence ");
    EXPECT_GT(location, action->range.location);
}

TEST(PaginatorPageBreakTest, ShortOverflowIsSqueezedOntoThePage)
{
    ASSERT_TRUE(courierPrimeResolves());
    const QString threeLines = sentences(4);
    for (const bool smart : { true, false }) {
        DocumentScript script(ParsedDocumentType::fountain);
        script.paragraph(QStringLiteral("Filler."));
        script.blank();
        script.paragraph(threeLines);
        script.blank();
        script.paragraph(QStringLiteral("After."));
        const auto paginator = paginate(script.document(), linesTemplate(4, smart));
        const Page& first = *paginator->pages().first();
        // Smart breaking keeps a paragraph that overflows by less than two lines whole;
        // without it the paragraph is cut by lines.
        EXPECT_EQ(first.elements.at(2)->attributedString.string() == threeLines, smart) << smart;
    }
}

TEST(PaginatorPageBreakTest, HeadersSynopsesAndNonTextBlocksAreNeverCut)
{
    ASSERT_TRUE(courierPrimeResolves());
    struct Case {
        const char* name;
        ElementType kind;
    };
    for (const Case& testCase : { Case { "header", ElementType::sectionHeader },
             Case { "synopsis", ElementType::synopsis }, Case { "table row", ElementType::tableRow } }) {
        DocumentScript script(ParsedDocumentType::markdown);
        script.paragraph(QStringLiteral("Filler."));
        script.blank();
        script.header(1, QStringLiteral("Act"));
        const ElementPtr block = script.add(testCase.kind,
            QStringLiteral("A block of text long enough to take "
                           "two lines of the page when it is laid out."));
        block->level = 2;
        block->rowValues = { QStringLiteral("left"), QStringLiteral("right") };
        script.paragraph(QStringLiteral("After."));
        Paginator paginator(script.document());
        auto metrics = linesTemplate(3);
        metrics->printSynopsis = true;
        paginator.setPageMetrics(metrics);
        paginator.paginate();
        // The header fits; the block after it does not, so header and block move together.
        QStringList pages = pageTexts(paginator);
        ASSERT_GE(pages.size(), 2) << testCase.name;
        EXPECT_EQ(pages.at(0), u"A:Filler. | PB: ") << testCase.name;
        EXPECT_TRUE(pages.at(1).startsWith(u"H:Act | ")) << testCase.name;
        if (testCase.kind == ElementType::tableRow) {
            EXPECT_EQ(paginator.pages().at(1)->elements.at(1)->tableRowCells.size(), 2);
        }
    }
}

TEST(PaginatorPageBreakTest, JustifiedTextCutByLines)
{
    ASSERT_TRUE(courierPrimeResolves());
    DocumentScript script(ParsedDocumentType::markdown);
    script.paragraph(QStringLiteral("Filler."));
    script.blank();
    const ElementPtr paragraph = script.paragraph(sentences(8));
    auto metrics = linesTemplate(4, false);
    metrics->hyphenate = true;
    metrics->firstLineIndent = true;
    metrics->printParagraphBreaks = false;
    const auto paginator = paginate(script.document(), metrics);
    ASSERT_EQ(paginator->pages().size(), 2);
    const PaginatedElementPtr cut = paginator->pages().at(0)->elements.last();
    const AttributedString& text = cut->attributedString;
    // The cut paragraph ends in invisible text, so its last line is justified like the rest;
    // its height is that of the visible lines.
    ASSERT_TRUE(text.string().endsWith(Paginator::JustificationAppendedText));
    EXPECT_EQ(text.attributesAt(text.length() - 1).foregroundColor(), QColor(Qt::white));
    AttributedString visible = text;
    visible.deleteCharacters(Range(text.length() - Paginator::JustificationAppendedText.size(),
        Paginator::JustificationAppendedText.size()));
    EXPECT_DOUBLE_EQ(cut->frame.height(), visible.boundingHeight(cut->frame.width()));
    EXPECT_DOUBLE_EQ(cut->frame.height(), 36);
    // The continued part starts flush at the paragraph's indent.
    const PaginatedElementPtr continued = paginator->pages().at(1)->elements.first();
    const ParagraphStyle style
        = continued->attributedString.attributesAt(0).paragraphStyle().value_or(ParagraphStyle());
    EXPECT_EQ(style.firstLineHeadIndent(), style.headIndent());
    EXPECT_EQ(visible.string() + continued->attributedString.string(), paragraph->text);
}

// --- Cases that must end --------------------------------------------------------------------------

// One sentence taller than a whole page used to move from page to page for ever (each new page
// refused it again); on a page holding nothing it is now cut between lines.
TEST(PaginatorPageBreakTest, SentenceTallerThanAPageIsCutByLines)
{
    ASSERT_TRUE(courierPrimeResolves());
    QString giant;
    for (int i = 0; i < 400; ++i)
        giant += QStringLiteral("word%1 ").arg(i);
    giant += u'.';
    enum Variant { Action, ActionAfterHeading, Speech };
    for (const Variant variant : { Action, ActionAfterHeading, Speech }) {
        DocumentScript script(ParsedDocumentType::fountain);
        if (variant != Action) {
            script.add(ElementType::sceneHeader, QStringLiteral("INT. ROOM - DAY"));
            script.blank();
        }
        if (variant == Speech)
            script.add(ElementType::characterCue, QStringLiteral("BRICK"));
        const ElementPtr element
            = script.add(variant == Speech ? ElementType::dialogue : ElementType::action, giant);
        script.blank();
        script.paragraph(QStringLiteral("After."));
        auto metrics = PageMetrics::Screenplay();
        metrics->automaticMoreAndContd = true;
        metrics->pageSize = QSizeF(612, 144 + 12 * 20);
        const auto paginator = paginate(script.document(), metrics);
        const QList<PagePtr>& pages = paginator->pages();
        ASSERT_GE(pages.size(), 3) << variant;
        QString placed;
        for (const PagePtr& page : pages) {
            EXPECT_FALSE(page->elements.isEmpty()) << variant;
            for (const PaginatedElementPtr& piece : page->elements) {
                if (element->range.contains(piece->element->range))
                    placed += piece->attributedString.string();
                // Every line lies on its page (MORE may take the line below).
                const qreal bottom
                    = piece->frame.y() + piece->attributedString.boundingHeight(piece->frame.width());
                EXPECT_LE(bottom, page->maxHeight + 12) << variant;
            }
        }
        EXPECT_EQ(placed, element->text) << variant;
    }
}

// A page too low for a single line: every block overflows it. Each page still takes something,
// so the run ends (it used to start new pages for ever).
TEST(PaginatorPageBreakTest, PagesLowerThanOneLineStillEnd)
{
    DocumentScript script(ParsedDocumentType::fountain);
    script.add(ElementType::sceneHeader, QStringLiteral("INT. ROOM - DAY"));
    script.blank();
    script.paragraph(sentences(3));
    script.blank();
    script.add(ElementType::characterCue, QStringLiteral("BRICK"));
    script.add(ElementType::dialogue, sentences(2));
    script.blank();
    script.header(1, QStringLiteral("Act"));
    script.blank();
    script.paragraph(QStringLiteral("End."));
    for (const bool smart : { true, false }) {
        auto metrics = linesTemplate(0, smart);
        metrics->pageSize = QSizeF(612, 144 + 5);
        const auto paginator = paginate(script.document(), metrics);
        EXPECT_LT(paginator->pages().size(), 40) << smart;
        QString placed;
        for (const PagePtr& page : paginator->pages()) {
            for (const PaginatedElementPtr& piece : page->elements)
                placed += piece->attributedString.string();
        }
        EXPECT_TRUE(placed.contains(u"INT. ROOM - DAY")) << smart;
        EXPECT_TRUE(placed.contains(u"End.")) << smart;
    }
}

TEST(PaginatorPageBreakTest, PictureTallerThanAPageMovesWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plate.png"));
    QImage picture(40, 2000, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    ASSERT_TRUE(picture.save(path));
    DocumentScript script(ParsedDocumentType::markdown);
    script.paragraph(QStringLiteral("Filler."));
    script.blank();
    script.header(1, QStringLiteral("Plates"));
    script.add(ElementType::inlineImage, QStringLiteral("![plate](") + path + u')');
    script.blank();
    script.paragraph(QStringLiteral("After."));
    // Pictures on disk load from the document's folder.
    const auto paginator = paginate(script.document(), linesTemplate(20, false), [&dir](Paginator& run) {
        ImageSources sources;
        sources.documentURL = QUrl::fromLocalFile(dir.filePath(QStringLiteral("doc.md")));
        run.setImageSources(sources);
    });
    // The header keeps the picture with it on the next page; the picture is not cut into a
    // sizeless copy.
    QList<QRectF> pictures;
    for (const PagePtr& page : paginator->pages()) {
        for (const PaginatedElementPtr& element : page->elements) {
            if (element->element->type == ElementType::inlineImage)
                pictures.append(element->frame);
        }
    }
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_GT(pictures.first().height(), 1000);
    EXPECT_TRUE(pageText(*paginator->pages().at(1)).startsWith(u"H:Plates | Image (inline):"));
}

TEST(PaginatorPageBreakTest, SentenceBreaker)
{
    const QString text = u"Hello there. How are you?\n\nFine."_s;
    const QList<SentenceBreaker::Sentence> list = SentenceBreaker::sentences(text);
    QStringList substrings;
    QStringList enclosing;
    for (const SentenceBreaker::Sentence& sentence : list) {
        substrings.append(text.mid(sentence.substringRange.location, sentence.substringRange.length));
        enclosing.append(text.mid(sentence.enclosingRange.location, sentence.enclosingRange.length));
    }
    EXPECT_EQ(substrings, QStringList({ u"Hello there."_s, u"How are you?"_s, QString(), u"Fine."_s }));
    EXPECT_EQ(enclosing.join(QString()), text);
    EXPECT_TRUE(SentenceBreaker::sentences(QString()).isEmpty());
}

// A block of hard lines (a pasted poem or log) over several pages: it is cut only between its
// lines, each page takes as many lines as it has room for, and every line is printed once, in
// order, with each page beginning where its first line stands in the text.
TEST(PaginatorPageBreakTest, LongBlockOfHardLinesRunsOverPages)
{
    ASSERT_TRUE(courierPrimeResolves());
    const QString heading = u"INT. ROOM - DAY\n\n"_s;
    const QString line = u"He walks across the room."_s;
    QString text = heading;
    for (int i = 0; i < 300; ++i)
        text += line + u'\n';
    const auto paginator = paginate(
        parse(text, ParsedDocumentType::fountain), withApplicationSettings(PageMetrics::Screenplay()));
    const QList<PagePtr>& pages = paginator->pages();
    ASSERT_EQ(pages.size(), 6);

    QStringList printed;
    QList<int> linesPerPage;
    for (const PagePtr& page : pages) {
        int count = 0;
        for (const PaginatedElementPtr& element : page->elements) {
            if (element->element->type != ElementType::action)
                continue;
            for (const QString& part : element->attributedString.string().split(u'\n', Qt::SkipEmptyParts)) {
                printed.append(part);
                ++count;
            }
        }
        linesPerPage.append(count);
    }
    EXPECT_EQ(printed, QStringList(300, line));
    // A page holds 54 lines of 12 points; the first loses two to the heading and its blank. A
    // part that ends in a line feed measures one more, empty line, so each page keeps one free.
    EXPECT_EQ(linesPerPage, QList<int>({ 51, 53, 53, 53, 53, 37 }));

    // Each later page begins at the start of its first line.
    const QList<PageBreakLocation>& locations = paginator->pageBreakLocations();
    ASSERT_EQ(locations.size(), 6);
    qsizetype lineIndex = 0;
    for (qsizetype index = 1; index < pages.size(); ++index) {
        lineIndex += linesPerPage.at(index - 1);
        EXPECT_EQ(locations.at(index).location, heading.size() + lineIndex * (line.size() + 1)) << index;
    }
}

// Hostile long blocks, made here rather than kept as files: ten thousand hard lines, a heading
// cut apart by a thousand CR LF lines, and one 85,000-character line of "(" with the Screenplay
// and Stage Play templates. Each lays out whole: the action on the pages, read in page order,
// is the action the parser found, every character once.
TEST(PaginatorPageBreakTest, HostileLongBlocksArePrintedWhole)
{
    ASSERT_TRUE(courierPrimeResolves());
    const auto withoutLineEnds = [](QString text) { return text.remove(u'\r').remove(u'\n'); };
    const QString hardLines
        = u"INT. ROOM - DAY\n\n"_s + QString(u"He walks across the room.\n"_s).repeated(10000);
    const QString crlfLines
        = u"INT. IN"_s + QString(u"on\r\n"_s).repeated(1000) + u"CLUDED PLACE - DAY\n\nIncluded action\r\n"_s;
    const QString parentheses(85000, u'(');
    struct Case {
        const char* name;
        QString document;
        std::shared_ptr<PageMetrics> metrics;
    };
    const Case cases[] = {
        { "hard lines", hardLines, PageMetrics::Screenplay() },
        { "CR LF lines", crlfLines, PageMetrics::Screenplay() },
        { "parentheses, Screenplay", parentheses, PageMetrics::Screenplay() },
        { "parentheses, Stage Play", parentheses, PageMetrics::StagePlay() },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::shared_ptr<ParsedDocument> document
            = parse(testCase.document, ParsedDocumentType::fountain);
        QString action;
        for (const ElementPtr& element : document->elements) {
            if (element->type == ElementType::action)
                action += withoutLineEnds(element->text);
        }
        ASSERT_GT(action.size(), 1000);
        const auto paginator = paginate(document, withApplicationSettings(testCase.metrics));
        const QList<PagePtr>& pages = paginator->pages();
        ASSERT_GT(pages.size(), 1);
        QString printed;
        for (const PagePtr& page : pages) {
            for (const PaginatedElementPtr& element : page->elements) {
                if (element->element && element->element->type == ElementType::action)
                    printed += withoutLineEnds(element->attributedString.string());
            }
        }
        EXPECT_EQ(printed.size(), action.size());
        EXPECT_TRUE(printed == action);
    }
}

// A paragraph many pages tall keeps no record of its own; each page's part of it gets the lines
// measured for the paragraph, which must draw exactly what laying that part out alone draws:
// the same glyphs, fonts, colours and places, line for line. With screenplay and prose pages
// (the rests of a prose paragraph start flush), in one emphasis and with many.
TEST(PaginatorPageBreakTest, PartsOfATallParagraphDrawWhatTheirOwnLayoutDraws)
{
    ASSERT_TRUE(courierPrimeResolves());
    struct Case {
        const char* name;
        QString document;
        ParsedDocumentType type;
        std::shared_ptr<PageMetrics> metrics;
        // Parts cut between sentences mostly end inside a line and are laid out anew.
        qsizetype minimum = 2;
    };
    const QString emphasis = u"INT. ROOM - DAY\n\n"_s + QString(u"plain **bold** "_s).repeated(3000) + u'\n';
    const QString plain = u"INT. ROOM - DAY\n\n"_s + sentences(900) + u'\n';
    const Case cases[] = {
        { "emphasis, Screenplay", emphasis, ParsedDocumentType::fountain, PageMetrics::Screenplay() },
        { "sentences, Screenplay", plain, ParsedDocumentType::fountain, PageMetrics::Screenplay(), 0 },
        { "emphasis, lines", emphasis, ParsedDocumentType::fountain, linesTemplate(40, false) },
        { "hard lines", u"INT. ROOM - DAY\n\n"_s + QString(u"He walks across the room.\n"_s).repeated(2000),
            ParsedDocumentType::fountain, PageMetrics::Screenplay() },
        { "prose", QString(u"Some *words* and more words. "_s).repeated(2500) + u'\n',
            ParsedDocumentType::markdown, PageMetrics::Modern() },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto paginator
            = paginate(parse(testCase.document, testCase.type), withApplicationSettings(testCase.metrics));
        qsizetype compared = 0;
        for (const PagePtr& page : paginator->pages()) {
            for (const PaginatedElementPtr& placed : page->elements) {
                if (!placed->element || !placed->textDrawing || placed->attributedString.length() < 1000)
                    continue;
                const PaginatedElement& element = *placed;
                const qreal width = element.frame.width();
                ASSERT_TRUE(element.textDrawing->matches(element.attributedString, width));
                TextDrawing::LineList own;
                TextMeasurer::lines(element.attributedString, width, 0, &own);
                // A part ending with a line end has one more line alone, an empty one.
                if (element.attributedString.string().endsWith(u'\n')) {
                    ASSERT_FALSE(own.empty());
                    EXPECT_TRUE(own.back().glyphs.isEmpty() && own.back().fills.isEmpty());
                    own.pop_back();
                }
                ASSERT_EQ(element.textDrawing->lineCount(), qsizetype(own.size()));
                // What each line prints, glyph by glyph: layouts of different lengths may group
                // the glyphs of a line into runs differently, which prints the same.
                struct Printed {
                    FontSpec font;
                    QColor color;
                    quint32 glyph;
                    qreal x;
                    qreal y;
                    bool operator==(const Printed&) const = default;
                };
                const auto printed = [](const TextDrawing::Line& line, qreal dy) {
                    std::vector<Printed> glyphs;
                    for (const TextDrawing::Glyphs& run : line.glyphs) {
                        for (qsizetype at = 0; at < run.indexes.size(); ++at)
                            glyphs.push_back(Printed { run.font, run.color, run.indexes.at(at),
                                run.origin.x() + run.offsets.at(std::size_t(at)),
                                std::round((run.origin.y() + dy) * 1e6) / 1e6 });
                    }
                    return glyphs;
                };
                std::size_t index = 0;
                element.textDrawing->forEachLine([&](const TextDrawing::Line& line, qreal dy) {
                    const std::vector<Printed> drawn = printed(line, dy);
                    std::vector<Printed> alone = printed(own.at(index++), 0);
                    // Alone, the last line also sets the blanks that end it, which print nothing.
                    if (index == own.size() && alone.size() > drawn.size()) {
                        const QString& string = element.attributedString.string();
                        qsizetype blanks = 0;
                        while (blanks < string.size() && string.at(string.size() - 1 - blanks).isSpace())
                            ++blanks;
                        EXPECT_LE(qsizetype(alone.size() - drawn.size()), blanks);
                        alone.resize(drawn.size());
                    }
                    EXPECT_TRUE(drawn == alone) << "line " << index;
                });
                ++compared;
            }
        }
        EXPECT_GT(compared, testCase.minimum);
    }
}

// A script long enough to be measured on helper threads while its pages fill: every placed
// speech, piece of a split speech and parenthetical has the height and the drawing of its own
// layout, and a second run places everything exactly as the first.
TEST(PaginatorPageBreakTest, LongScriptMeasuredBesideTheFillingPlacesWhatItsTextsMeasure)
{
    ASSERT_TRUE(courierPrimeResolves());
    QString text;
    for (int scene = 0; scene < 80; ++scene) {
        text += u"INT. HOUSE %1 - DAY\n\n"_s.arg(scene);
        text += sentences(1 + scene % 4, u"door"_s) + u"\n\n"_s;
        text += u"BRICK\n"_s + sentences(4 + scene % 9) + u"\n\n"_s;
        text += u"STEEL\n(quietly)\n"_s + sentences(1 + scene % 3, u"lamp"_s) + u"\n\n"_s;
    }
    ASSERT_GT(text.size(), 30000);
    const auto run = [&] {
        return paginate(parse(text, ParsedDocumentType::fountain),
            withApplicationSettings(
                TemplateController::pageMetricsForTemplateType(TemplateType::Screenplay)));
    };
    const auto first = run();
    const auto second = run();
    ASSERT_GT(first->pages().size(), 20);
    ASSERT_EQ(first->pages().size(), second->pages().size());
    qsizetype checked = 0;
    for (qsizetype index = 0; index < first->pages().size(); ++index) {
        const QList<PaginatedElementPtr>& placed = first->pages().at(index)->elements;
        const QList<PaginatedElementPtr>& again = second->pages().at(index)->elements;
        ASSERT_EQ(placed.size(), again.size()) << "page " << index;
        for (qsizetype at = 0; at < placed.size(); ++at) {
            const PaginatedElement& element = *placed.at(at);
            EXPECT_EQ(element.frame, again.at(at)->frame) << "page " << index << ", element " << at;
            EXPECT_TRUE(element.attributedString == again.at(at)->attributedString);
            if (!element.element
                || !element.element->isTypeOf({ ElementType::dialogue, ElementType::parenthetical }))
                continue;
            SCOPED_TRACE(
                "page " + std::to_string(index) + ": " + element.attributedString.string().toStdString());
            const qreal width = element.frame.width();
            EXPECT_EQ(element.frame.height(), element.attributedString.boundingHeight(width));
            ASSERT_TRUE(element.textDrawing);
            EXPECT_TRUE(element.textDrawing->matches(element.attributedString, width));
            ++checked;
        }
    }
    EXPECT_GT(checked, 200);
}
