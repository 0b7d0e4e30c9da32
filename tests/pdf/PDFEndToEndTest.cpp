/*
 * Judges finished PDFs from the outside: a test passes a document to render(), which starts
 * tw-render as a separate process and hands back the path of the PDF, and then puts its questions
 * to helpers that start a command-line tool on that path and parse the answer. The helpers keep
 * nothing between calls, so the same file is read again for another page or mode. Tests share no
 * state; the PDFs live in a QTemporaryDir of the test and vanish with it. The presence check has
 * to come first, because a tool that could not start gives empty output, which looks like an empty
 * page.
 */
#include "support/TestSupport.h"

#include "documents/TemplateController.h"
#include "documents/TemplateType.h"
#include "pagination/Templates/PageMetrics.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using namespace tw;

// File-local names stay apart from the other tests built in the same unit.
namespace PDFEndToEndTests {

// Renders fixtures through tw-render (the application's own background build) and checks the
// PDFs with independent tools: pdftotext for what a reader sees, qpdf for structure and link
// annotations, pdfinfo for the document's information and paper.
namespace {

// The outcome of one finished process. The default exit code of -1 stands for a run that did not
// end normally, so comparing with 0 also catches a timeout, a crash and a program that could not
// be started.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Blocks until the program ends, for at most 120 seconds. QProcess collects both output channels
// while it waits, so a tool that prints a lot does not stall on a full pipe, and the output is
// complete when it is read here.
ToolRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        // A program that failed to start also arrives here, since waitForFinished() then returns
        // false; killing it is harmless. The second wait lets a killed child end before the
        // QProcess object is destroyed.
        process.kill();
        process.waitForFinished();
        return {};
    }
    // After a crash QProcess::exitCode() has no valid value, so the exit status is looked at first
    // and a crash is reported as -1.
    return ToolRun { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput(), process.readAllStandardError() };
}

QString renderTool()
{
    return TestSupport::toolPath(QStringLiteral("tw-render"));
}

// The renderer is looked up as a file at its own path, the three tools through the search path.
// pdffonts is not in the list; the tests that call embeddedFonts() look for it themselves.
bool toolsPresent()
{
    if (!QFileInfo::exists(renderTool()))
        return false;
    for (const char* tool : { "qpdf", "pdfinfo", "pdftotext" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    }
    return true;
}

QString fixture(const QString& name)
{
    return TestSupport::dataPath(QStringLiteral("pdf/presenters/") + name);
}

// Renders `input` into `dir`; an empty string when tw-render failed.
QString render(
    const QTemporaryDir& dir, const QString& input, const QStringList& options, const QString& name)
{
    const QString output = dir.filePath(name + QStringLiteral(".pdf"));
    const ToolRun result = run(renderTool(), QStringList { input, output } + options);
    // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void. The
    // failure is recorded here with the tool's error output, and the caller stops on the empty
    // string.
    EXPECT_EQ(result.exitCode, 0) << result.errors.constData();
    return result.exitCode == 0 ? output : QString();
}

// Page numbers start at 1. Giving the same number as first and last page limits the output to that
// page, and the final "-" sends it to standard output. `mode` decides the order of the text:
// -layout keeps columns side by side as on paper, -raw follows the order of the page's content
// stream.
QString pageText(const QString& pdf, int page, const QString& mode)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"),
        { mode, QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
            QStringLiteral("-") })
                                 .output);
}

QString pdfinfo(const QString& pdf)
{
    return QString::fromUtf8(run(QStringLiteral("pdfinfo"), { pdf }).output);
}

// Reads the count from the pdfinfo line that starts with "Pages:". The label has six characters,
// so "Pages:   4" leaves "   4" after mid(6), which trims to 4. Without such a line, for example
// after a failed run, the result is 0.
int pageCount(const QString& pdf)
{
    for (const QString& line : pdfinfo(pdf).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return 0;
}

// Makes text comparable when pdftotext breaks it up in unexpected places: letters that come out on
// lines of their own, such as "C", "O", "N", join to "CON".
QString withoutWhitespace(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

// The lines of the text that match `pattern`.
QStringList matchingLines(const QString& text, const QString& pattern)
{
    QStringList result;
    // The pattern is not anchored by itself, so it may match in the middle of a line unless it
    // brings its own ^ and $. A line counts once however many matches it holds, so a size of 1
    // means that exactly one line matches.
    const QRegularExpression expression(pattern);
    for (const QString& line : text.split(u'\n')) {
        if (expression.match(line).hasMatch())
            result.append(line);
    }
    return result;
}

// One word of a page as pdftotext -bbox reports it, in PDF page coordinates (y upwards).
struct Word {
    QString text;
    QRectF box;
};

// pdftotext measures yMin and yMax downwards from the top of the page, so the box is turned over
// with the page height. With a height of 792, yMin 72 and yMax 84 give a rectangle from y 708 to
// 720. QRectF::top() is then the word's lower edge on paper and bottom() its upper edge, which
// callers have to keep in mind.
QList<Word> words(const QString& pdf, int page, qreal pageHeight)
{
    const QByteArray html = run(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), pdf, QStringLiteral("-") })
                                .output;
    QList<Word> result;
    QXmlStreamReader reader(html);
    while (!reader.atEnd()) {
        // Anything but the start of a word element is passed over. A malformed document ends the
        // loop too, since atEnd() turns true after an error, and the words read up to there are
        // returned.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"word")
            continue;
        // Taken before readElementText() below, which moves the reader on to the end tag, where
        // the attributes are no longer at hand.
        const QXmlStreamAttributes attributes = reader.attributes();
        const qreal xMin = attributes.value(QStringLiteral("xMin")).toDouble();
        const qreal yMin = attributes.value(QStringLiteral("yMin")).toDouble();
        const qreal xMax = attributes.value(QStringLiteral("xMax")).toDouble();
        const qreal yMax = attributes.value(QStringLiteral("yMax")).toDouble();
        result.append(
            Word { reader.readElementText(), QRectF(xMin, pageHeight - yMax, xMax - xMin, yMax - yMin) });
    }
    return result;
}

// A link rectangle in PDF page coordinates, with y upwards like the boxes from words(). An absent
// uri means that the annotation has no action; an action without a /URI entry gives an empty
// string instead, so the two can be told apart.
struct Annotation {
    QRectF rect;
    std::optional<QString> uri;
};

// The link annotations of one page (1-based), from qpdf's JSON description of the file.
QList<Annotation> linkAnnotations(const QString& pdf, int page)
{
    const QJsonObject root
        = QJsonDocument::fromJson(run(QStringLiteral("qpdf"),
                                      { QStringLiteral("--json=2"), QStringLiteral("--json-key=pages"),
                                          QStringLiteral("--json-key=qpdf"), pdf })
                                      .output)
              .object();
    // In version 2 of qpdf's JSON the "qpdf" entry is an array: a header comes first and the map
    // of objects second. If qpdf failed, at(1) gives an undefined value and the map is empty, so
    // the function ends with an empty list.
    const QJsonObject objects = root.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    // Looks up an indirect reference: "7 0 R" is stored under the key "obj:7 0 R". An unknown
    // reference gives an undefined value, which toObject() and toArray() turn into something
    // empty, so the lookups below need no checks of their own.
    const auto value = [&](const QString& reference) {
        return objects.value(QStringLiteral("obj:") + reference).toObject().value(QStringLiteral("value"));
    };
    const QJsonArray pages = root.value(QStringLiteral("pages")).toArray();
    QList<Annotation> result;
    if (page < 1 || page > pages.size())
        return result;
    const QString pageObject = pages.at(page - 1).toObject().value(QStringLiteral("object")).toString();
    // A PDF may hold the annotation array directly in the page or as an object of its own. qpdf
    // writes a reference as a string, so a string here means one more lookup. The same choice
    // comes up below for the array's entries and for the action.
    QJsonValue annots = value(pageObject).toObject().value(QStringLiteral("/Annots"));
    if (annots.isString())
        annots = value(annots.toString());
    for (const QJsonValue& entry : annots.toArray()) {
        const QJsonObject annotation
            = entry.isString() ? value(entry.toString()).toObject() : entry.toObject();
        if (annotation.value(QStringLiteral("/Subtype")).toString() != u"/Link")
            continue;
        const QJsonArray r = annotation.value(QStringLiteral("/Rect")).toArray();
        Annotation item;
        // /Rect names two opposite corners, in whichever order the writer chose. normalized()
        // makes width and height positive: the corners (200, 100) and (50, 80) become a rectangle
        // at (50, 80) of 150 by 20. Without it the comparisons in covers() would fail for swapped
        // corners.
        item.rect = QRectF(
            QPointF(r.at(0).toDouble(), r.at(1).toDouble()), QPointF(r.at(2).toDouble(), r.at(3).toDouble()))
                        .normalized();
        QJsonValue action = annotation.value(QStringLiteral("/A"));
        if (action.isString())
            action = value(action.toString());
        if (action.isObject()) {
            QString uri = action.toObject().value(QStringLiteral("/URI")).toString();
            if (uri.startsWith(QStringLiteral("u:")))
                uri = uri.mid(2);
            item.uri = uri;
        }
        result.append(item);
    }
    return result;
}

// True when `outer` spans the word's full height at its middle. (A word box may include
// punctuation after the link text, so its horizontal ends are not compared.)
bool covers(const QRectF& outer, const QRectF& word, qreal slack)
{
    // Growing by `slack` on all four sides allows for the difference between font boxes and link
    // rectangles: with a slack of 1, an annotation from y 700 to 714 covers a word from 699.5 to
    // 714.5. Both rectangles must come in the same coordinates.
    const QRectF grown = outer.adjusted(-slack, -slack, slack, slack);
    return grown.top() <= word.top() && grown.bottom() >= word.bottom() && grown.left() <= word.center().x()
        && grown.right() >= word.center().x();
}

} // namespace

// Follows one screenplay from title page to last page. The title page carries neither header,
// footer nor watermark and is left out of the page numbering, so body numbers run one behind the
// PDF's own page numbers.
TEST(PDFEndToEnd, ScreenplayShowsTitlePageDecorationsSceneNumbersAndContinuations)
{
    if (!toolsPresent())
        GTEST_SKIP() << "tw-render, qpdf, pdfinfo or pdftotext is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = render(dir, fixture(QStringLiteral("screenplay.fountain")),
        { QStringLiteral("--stylesheet"), QStringLiteral("Screenplay") }, QStringLiteral("screenplay"));
    ASSERT_FALSE(pdf.isEmpty());

    const QString info = pdfinfo(pdf);
    EXPECT_TRUE(info.contains(QStringLiteral("Creator:         Tarnwick PDF Writer v2.0")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts"))) << info.toStdString();
    EXPECT_EQ(run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }).exitCode, 0);

    const int pages = pageCount(pdf);
    // A title page and two body pages are the least that can show a speech running over a page
    // break. The assertion also keeps the page loop below from passing without having looked at
    // anything.
    ASSERT_GE(pages, 3);
    const int bodyPages = pages - 1;

    const QString title = pageText(pdf, 1, QStringLiteral("-layout"));
    for (const char* expected :
        { "Harbour Lights", "Written by", "A. Writer", "After a ballad", "1 May 2026", "agent@example.com" })
        EXPECT_TRUE(title.contains(QString::fromUtf8(expected))) << expected << "\n" << title.toStdString();
    // The two columns of a term line.
    EXPECT_EQ(matchingLines(title, QStringLiteral("Rights\\s+All reserved")).size(), 1)
        << title.toStdString();
    // The search is case-sensitive, which is what separates the running header in capitals from
    // the title "Harbour Lights" that this page must show.
    EXPECT_FALSE(title.contains(QStringLiteral("HARBOUR LIGHTS")));
    EXPECT_FALSE(title.contains(QStringLiteral("Draft page")));

    QString body;
    for (int page = 2; page <= pages; ++page) {
        const QString text = pageText(pdf, page, QStringLiteral("-layout"));
        // The body's pages are gathered in one string so that the checks after the loop can ask
        // for exactly one match in the whole script. pdftotext closes a page with a form feed,
        // which ends up before the next page's first line; the leading \s in the patterns takes it
        // in.
        body += text;
        // In a PDF of four pages, page 2 is body page 1, and its header must read "HARBOUR LIGHTS
        // 1/3" and its footer "Draft page 1".
        const int number = page - 1;
        EXPECT_TRUE(text.contains(QStringLiteral("HARBOUR LIGHTS %1/%2").arg(number).arg(bodyPages)))
            << "page " << page << "\n"
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Draft page %1").arg(number))) << "page " << page;
        // Case is ignored because the header is set in capitals, where an unresolved placeholder
        // would show as %P.
        EXPECT_FALSE(text.contains(QStringLiteral("%p"), Qt::CaseInsensitive)) << "page " << page;
        // The diagonal watermark comes out as single letters; in reading order they spell it.
        EXPECT_TRUE(withoutWhitespace(pageText(pdf, page, QStringLiteral("-raw")))
                        .contains(QStringLiteral("CONFIDENTIAL")))
            << "page " << page;
    }
    EXPECT_FALSE(
        withoutWhitespace(pageText(pdf, 1, QStringLiteral("-raw"))).contains(QStringLiteral("CONFIDENTIAL")));

    // Scene numbers in both margins, on the heading's line.
    for (const char* scene : { "12A\\s+INT\\. LIGHTHOUSE - NIGHT\\s+12A",
             "13\\s+EXT\\. CLIFF PATH - NIGHT\\s+13", "14\\s+INT\\. LAMP ROOM - LATER\\s+14" })
        EXPECT_EQ(
            matchingLines(body, QStringLiteral("^\\s*") + QString::fromUtf8(scene) + QStringLiteral("\\s*$"))
                .size(),
            1)
            << scene;

    // The speech that runs over a page break.
    EXPECT_EQ(matchingLines(body, QStringLiteral("^\\s+\\(MORE\\)\\s*$")).size(), 1) << body.toStdString();
    // The continued cue must stand alone on an indented line and uses the typographic apostrophe.
    // One match here and one (MORE) above mean that a single break was marked, at both of its
    // ends.
    EXPECT_EQ(matchingLines(body, QStringLiteral("^\\s+KEEPER \\(CONT\u2019D\\)\\s*$")).size(), 1)
        << body.toStdString();
}

// Compares two independent readings of page 1: where pdftotext finds a word and where qpdf finds a
// link rectangle. The check works because both are brought to PDF coordinates first.
TEST(PDFEndToEnd, LinkAnnotationsLieOverTheirWords)
{
    if (!toolsPresent())
        GTEST_SKIP() << "tw-render, qpdf, pdfinfo or pdftotext is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = render(dir, fixture(QStringLiteral("guide.md")),
        { QStringLiteral("--stylesheet"), QStringLiteral("Modern Standard") }, QStringLiteral("guide"));
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf }).exitCode, 0);

    // Section titles and page placeholders of the header are resolved.
    const QString first = pageText(pdf, 1, QStringLiteral("-layout"));
    // The header is "%# - page %p of %pp" in the stylesheet's capitals. (The dash is left out of
    // the match: pdftotext does not always map that font's hyphen back to text.)
    EXPECT_EQ(matchingLines(first, QStringLiteral("HARBOUR GUIDE\\s+-?\\s*PAGE 1 OF %1").arg(pageCount(pdf)))
                  .size(),
        1)
        << first.toStdString();

    const QList<Annotation> annotations = linkAnnotations(pdf, 1);
    // 792 has to be the real height of the page in points. With another value the word boxes would
    // shift up or down against the annotations, whose coordinates come straight from the file.
    const QList<Word> pageWords = words(pdf, 1, 792);
    // Gives the box of the first word that equals the text exactly, punctuation included, which is
    // why one case below is spelled "log." with its full stop. A word that is not found gives a
    // null rectangle, on which the loop below stops.
    const auto wordBox = [&](const QString& text) {
        for (const Word& word : pageWords) {
            if (word.text == text)
                return word.box;
        }
        return QRectF();
    };
    // Returns the first annotation that covers the box with one point of slack, or nothing for
    // plain text.
    const auto annotationOver = [&](const QRectF& box) -> std::optional<Annotation> {
        for (const Annotation& annotation : annotations) {
            if (covers(annotation.rect, box, 1.0))
                return annotation;
        }
        return std::nullopt;
    };

    // `linked` says whether a rectangle lies over the word, `uri` which address it opens. A linked
    // word without a uri expects a rectangle that does nothing when clicked.
    struct Case {
        const char16_t* word;
        bool linked;
        std::optional<QString> uri;
    };
    const Case cases[] = {
        { u"map", true, QStringLiteral("https://example.com/map") },
        // "See" comes right before the link "the harbour map"; the first "harbour" of the page
        // is plain text.
        { u"See", false, std::nullopt },
        { u"harbour", false, std::nullopt },
        // Not a URL: the rectangle is there, with no action.
        { u"log.", true, std::nullopt },
        { u"table", true, QStringLiteral("https://example.com/table") },
    };
    // Three of the five cases are linked, so this count leaves no room for a stray annotation
    // elsewhere on the page, which the word-by-word loop would not notice.
    ASSERT_EQ(annotations.size(), 3);
    for (const Case& testCase : cases) {
        const QString text = QString::fromUtf16(testCase.word);
        const QRectF box = wordBox(text);
        ASSERT_FALSE(box.isNull()) << text.toStdString();
        const std::optional<Annotation> annotation = annotationOver(box);
        ASSERT_EQ(annotation.has_value(), testCase.linked) << text.toStdString();
        if (!annotation)
            continue;
        EXPECT_EQ(annotation->uri, testCase.uri) << text.toStdString();
        // The rectangle is the link's line, not the whole paragraph.
        EXPECT_LT(annotation->rect.height(), 20) << text.toStdString();
    }
}

// Takes each template through the renderer with the fixture that suits its document mode, then
// looks at structure, creator, paper size and leftover placeholders. A further document mode needs
// a case in the switch, since `input` stays empty without one.
TEST(PDFEndToEnd, EveryStylesheetGivesACleanPDF)
{
    if (!toolsPresent())
        GTEST_SKIP() << "tw-render, qpdf, pdfinfo or pdftotext is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TemplateType type : allTemplates()) {
        QString input;
        switch (TemplateController::documentModeForTemplateType(type)) {
        case DocumentMode::fountain:
            input = fixture(QStringLiteral("screenplay.fountain"));
            break;
        case DocumentMode::markdown:
            input = fixture(QStringLiteral("guide.md"));
            break;
        case DocumentMode::plainText:
            input = fixture(QStringLiteral("notes.txt"));
            break;
        }
        const QString name = templateTypeRawValue(type);
        // Two of the templates are rendered on A4 and the others without a paper option, which has
        // to give US Letter. Both sizes are covered in one pass over the templates.
        const bool a4 = type == TemplateType::Novel || type == TemplateType::Stageplay;
        QStringList options = { QStringLiteral("--stylesheet"), name };
        if (a4)
            options += { QStringLiteral("--paper"), QStringLiteral("a4") };
        // The number of the type goes into the file name, so the PDFs of different templates do
        // not overwrite each other in the shared directory.
        const QString pdf = render(dir, input, options, QStringLiteral("stylesheet-%1").arg(int(type)));
        ASSERT_FALSE(pdf.isEmpty()) << name.toStdString();

        const ToolRun check = run(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf });
        EXPECT_EQ(check.exitCode, 0) << name.toStdString() << "\n" << check.output.constData();
        const QString info = pdfinfo(pdf);
        EXPECT_TRUE(info.contains(QStringLiteral("Tarnwick PDF Writer v2.0"))) << name.toStdString();
        EXPECT_TRUE(info.contains(a4 ? QStringLiteral("595 x 842 pts") : QStringLiteral("612 x 792 pts")))
            << name.toStdString() << "\n"
            << info.toStdString();
        EXPECT_GE(pageCount(pdf), 1) << name.toStdString();
        // Whatever the stylesheet, no placeholder reaches the page.
        const QString text = pageText(pdf, pageCount(pdf), QStringLiteral("-layout"));
        EXPECT_FALSE(text.contains(QStringLiteral("%p"))) << name.toStdString();
    }
}

namespace {

QString fontFixture(const QString& name)
{
    return TestSupport::dataPath(QStringLiteral("pdf/fonts/") + name);
}

// Text of the whole document in pdftotext's default reading order, with pages separated by form
// feeds.
QString allText(const QString& pdf)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).output);
}

// The embedded fonts' names as pdffonts lists them, without the subset prefix.
QStringList embeddedFonts(const QString& pdf)
{
    QStringList names;
    const QStringList lines = QString::fromUtf8(run(QStringLiteral("pdffonts"), { pdf }).output).split(u'\n');
    // The first two lines of the pdffonts report are the column titles and a row of dashes. A
    // failed run gives a single empty line, so the loop does not start and the list stays empty.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // The name is the first column. A subset font such as "ABCDEF+CourierPrime-Bold" has its
        // plus sign at index 6, so mid(7) leaves "CourierPrime-Bold"; without a plus sign
        // indexOf() is -1 and mid(0) keeps the whole name.
        const QString name = lines.at(i).section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty())
            names.append(name.mid(name.indexOf(u'+') + 1));
    }
    return names;
}

// Lower-case words (runs of letters and digits) of `text` with their counts.
QHash<QString, int> wordCounts(const QString& text)
{
    // Lower case and the letters-and-digits pattern remove the differences that styling makes:
    // "**Bold** BOLD, 2" counts "bold" twice and "2" once. Asterisks and other mark-up signs do
    // not become words.
    QHash<QString, int> counts;
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    for (auto match = word.globalMatch(text.toLower()); match.hasNext();)
        ++counts[match.next().captured()];
    return counts;
}

QString readFixture(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Checks two things that can go wrong separately: the text can be lost or become impossible to
// extract, and styled runs can fall back to a plain face. The first is read from pdftotext, the
// second from the names pdffonts reports.
TEST(PDFEndToEnd, EveryStylesheetPrintsEveryWordInTheRightFaces)
{
    if (!toolsPresent() || QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        GTEST_SKIP() << "tw-render, pdffonts or pdftotext is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TemplateType type : allTemplates()) {
        const DocumentMode mode = TemplateController::documentModeForTemplateType(type);
        const QString input = fontFixture(mode == DocumentMode::fountain ? QStringLiteral("styles.fountain")
                : mode == DocumentMode::markdown                         ? QStringLiteral("styles.md")
                                                                         : QStringLiteral("styles.txt"));
        const QString name = templateTypeRawValue(type);
        const QString pdf = render(
            dir, input, { QStringLiteral("--stylesheet"), name }, QStringLiteral("faces-%1").arg(int(type)));
        ASSERT_FALSE(pdf.isEmpty()) << name.toStdString();

        // Every word of the source, mark-up aside, can be found and copied from the PDF.
        const QHash<QString, int> printed = wordCounts(allText(pdf));
        const QHash<QString, int> source = wordCounts(readFixture(input));
        // At least as many and not exactly as many, since a printed page may repeat words or add
        // its own. A word missing from the PDF counts as 0 and fails.
        for (auto word = source.cbegin(); word != source.cend(); ++word)
            EXPECT_GE(printed.value(word.key()), word.value())
                << name.toStdString() << ": " << word.key().toStdString();

        // Each font is embedded under its own PostScript name, and styled runs use styled faces.
        const QStringList fonts = embeddedFonts(pdf);
        ASSERT_FALSE(fonts.isEmpty()) << name.toStdString();
        for (const QString& font : fonts)
            EXPECT_FALSE(font.isEmpty() || font == u"[none]") << name.toStdString();
        // The style checks below need marked-up runs, which plain text does not have.
        if (mode == DocumentMode::plainText)
            continue;
        const auto has
            = [&](const auto& predicate) { return std::any_of(fonts.cbegin(), fonts.cend(), predicate); };
        // Font families name their slanted faces either Italic or Oblique, so both count.
        const auto isItalic = [](const QString& font) {
            return font.contains(QStringLiteral("Italic")) || font.contains(QStringLiteral("Oblique"));
        };
        // The three checks exclude one another: "CourierPrime-BoldItalic" satisfies the last one
        // alone. A document that lost its plain bold or plain italic face cannot pass on the
        // strength of the combined one.
        EXPECT_TRUE(has([&](const QString& font) {
            return font.contains(QStringLiteral("Bold")) && !isItalic(font);
        })) << name.toStdString()
            << ": " << fonts.join(u' ').toStdString();
        EXPECT_TRUE(has([&](const QString& font) {
            return isItalic(font) && !font.contains(QStringLiteral("Bold"));
        })) << name.toStdString()
            << ": " << fonts.join(u' ').toStdString();
        EXPECT_TRUE(has([&](const QString& font) {
            return isItalic(font) && font.contains(QStringLiteral("Bold"));
        })) << name.toStdString()
            << ": " << fonts.join(u' ').toStdString();
        if (type == TemplateType::Screenplay) {
            // The body is Courier Prime, and its plain text is in the regular face.
            EXPECT_TRUE(fonts.contains(QStringLiteral("CourierPrime-Regular")))
                << fonts.join(u' ').toStdString();
            EXPECT_TRUE(fonts.contains(QStringLiteral("CourierPrime-BoldItalic")))
                << fonts.join(u' ').toStdString();
        }
    }
}

// Renders without a stylesheet option, so the renderer's default applies. Text in scripts that the
// body font may lack must still be drawn in suitable faces and be readable back from the file.
TEST(PDFEndToEnd, CyrillicAndJapaneseAreDrawnAndExtractable)
{
    if (!toolsPresent() || QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        GTEST_SKIP() << "tw-render, pdffonts or pdftotext is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = fontFixture(QStringLiteral("scripts.fountain"));
    const QString pdf = render(dir, input, {}, QStringLiteral("scripts"));
    ASSERT_FALSE(pdf.isEmpty());

    const QString text = withoutWhitespace(allText(pdf));
    // Goes through the source one UTF-16 unit at a time and asks that it occurs somewhere in the
    // PDF, not how often or where. Mark-up signs are not exempt, so a character in the fixture
    // that printing drops or changes would make this fail.
    for (const QChar c : readFixture(input)) {
        if (!c.isSpace()) {
            EXPECT_TRUE(text.contains(c)) << QString(c).toStdString() << " in " << text.toStdString();
        }
    }
    // Cyrillic in a screenplay stays on the Courier grid.
    const QStringList fonts = embeddedFonts(pdf);
    EXPECT_TRUE(fonts.contains(QStringLiteral("NimbusMonoPS-Regular"))) << fonts.join(u' ').toStdString();
    // Judged by name: a face with "Sans" but without "Mono" counts as proportional, so
    // "LiberationSans" fails and "DejaVuSansMono" passes.
    for (const QString& font : fonts) {
        EXPECT_FALSE(font.contains(QStringLiteral("Sans")) && !font.contains(QStringLiteral("Mono")))
            << "proportional face " << font.toStdString();
    }
}

// Puts blocks taller than a page through three templates and two papers, 18 renders in all with
// the three fixtures. Numbered sentences make a loss or a repetition at a page break visible, and
// word positions show text that runs off the foot of the page.
TEST(PDFEndToEnd, TallDualDialogueAndParentheticalsStayOnThePaper)
{
    if (!toolsPresent())
        GTEST_SKIP() << "tw-render, qpdf, pdfinfo or pdftotext is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Joins numbered sentences from `from` to `to`, both included: sentences(1, 2, ' ') gives
    // "Sentence 1 is here. Sentence 2 is here." A line break as separator makes separate dialogue
    // lines, a space one long paragraph.
    const auto sentences = [](int from, int to, QChar separator) {
        QStringList list;
        for (int n = from; n <= to; ++n)
            list.append(QStringLiteral("Sentence %1 is here.").arg(n));
        return list.join(separator);
    };
    // `actionLines` pushes the block down the page, so that it starts at different heights.
    // `sentenceCount` must equal the highest sentence number in `block`, because the check below
    // looks for 1 up to that number. The caret after BOB is Fountain's mark for dialogue printed
    // beside the previous speech.
    struct Fixture {
        const char* name;
        int actionLines;
        QString block;
        int sentenceCount;
    };
    const Fixture fixtures[] = {
        { "dual 80 + 80", 0,
            QStringLiteral("ALICE\n") + sentences(1, 80, u'\n') + QStringLiteral("\n\nBOB ^\n")
                + sentences(81, 160, u'\n'),
            160 },
        { "dual 120 + 20", 23,
            QStringLiteral("ALICE\n") + sentences(1, 120, u'\n') + QStringLiteral("\n\nBOB ^\n")
                + sentences(121, 140, u'\n'),
            140 },
        { "parenthetical of 100", 11,
            QStringLiteral("ALICE\n(") + sentences(1, 100, u' ') + QStringLiteral(")\nDone."), 100 },
    };
    const struct {
        const char* option;
        QSizeF size;
    } papers[] = { { "letter", QSizeF(612, 792) }, { "a4", QSizeF(595.28, 841.89) } };
    // \s+ lets a sentence match even where a line break falls between its words. Case is ignored
    // because a template may print text in capitals.
    static const QRegularExpression sentence(
        QStringLiteral("sentence\\s+(\\d+)\\s+is\\s+here"), QRegularExpression::CaseInsensitiveOption);

    for (const TemplateType type :
        { TemplateType::Screenplay, TemplateType::Stageplay, TemplateType::MultiCam }) {
        // The metrics are asked for by template alone, so both papers get the same foot. With a
        // bottom margin of 72, an allowance of 10 would put the foot at 62; a negative allowance
        // counts as 0.
        const auto metrics = TemplateController::pageMetricsForTemplateType(type);
        for (const auto& paper : papers) {
            // The foot of the text block above the paper's lower edge, less the template's
            // allowance below it (word boxes are in PDF coordinates, y upwards).
            const qreal foot
                = metrics->margins.bottom() - std::max<qreal>(0, metrics->cheatPageBreakByAmount);
            for (const Fixture& fixture : fixtures) {
                const std::string where
                    = templateTypeRawValue(type).toStdString() + ", " + paper.option + ", " + fixture.name;
                QString source = QStringLiteral("INT. HALL - NIGHT\n\n");
                for (int line = 1; line <= fixture.actionLines; ++line)
                    source += QStringLiteral("Line %1 of the action.\n").arg(line);
                // The empty line before the block is needed: Fountain takes a line in capitals as
                // a character cue when an empty line precedes it, and after action lines "ALICE"
                // would otherwise read as more action.
                source += QStringLiteral("\n") + fixture.block + QStringLiteral("\n\nThe end.\n");
                const QString input = dir.filePath(QStringLiteral("tall.fountain"));
                QFile file(input);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(source.toUtf8());
                // Closing writes the buffered text to disk before the renderer, a separate
                // process, opens the file. The same two file names are reused for the 18 renders,
                // and opening the source for writing empties it first.
                file.close();
                const QString pdf = render(dir, input,
                    { QStringLiteral("--stylesheet"), templateTypeRawValue(type), QStringLiteral("--paper"),
                        QString::fromLatin1(paper.option) },
                    QStringLiteral("tall"));
                ASSERT_FALSE(pdf.isEmpty()) << where;

                // Every sentence once, read back from the file.
                std::vector<int> seen(size_t(fixture.sentenceCount) + 1, 0);
                for (auto match = sentence.globalMatch(allText(pdf)); match.hasNext();) {
                    const int n = match.next().captured(1).toInt();
                    // Guards the index into `seen`, which has one slot more than there are
                    // sentences so that a sentence's number is its index; slot 0 stays unused.
                    if (n >= 1 && n <= fixture.sentenceCount)
                        ++seen[size_t(n)];
                }
                for (int n = 1; n <= fixture.sentenceCount; ++n)
                    EXPECT_EQ(seen[size_t(n)], 1) << where << ": sentence " << n;

                // No word of the script lies below the text block and its allowance.
                const int pages = pageCount(pdf);
                for (int page = 1; page <= pages; ++page) {
                    for (const Word& word : words(pdf, page, paper.size.height())) {
                        // With y running upwards, top() is the lower edge of the word, so a word
                        // below the foot has the smaller value. Half a point is allowed for
                        // rounding.
                        EXPECT_GE(word.box.top(), foot - 0.5)
                            << where << ", page " << page << ": \"" << word.text.toStdString() << "\"";
                    }
                }
            }
        }
    }
}

// A line drawn partly in a fallback face (a star beside Courier Prime or Liberation Sans) took
// that face's ascent and descent: in a screenplay, whose line height is fixed, its baseline
// stood 2.66 points higher than the line pitch puts it, up against the cue; in Markdown the line
// grew. Every line keeps the pitch of its own font: each word stands on the page and at the
// height where it stands in the same text without the stars, so the pages hold what the
// paginator measured.
TEST(PDFEndToEnd, ALineDrawnPartlyInAFallbackFaceKeepsTheLinePitch)
{
    if (!toolsPresent())
        GTEST_SKIP() << "tw-render, qpdf, pdfinfo or pdftotext is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Describes the same text for two document types. The screenplay block has a cue before the
    // line, so an altered line height would show against its neighbours as well.
    const struct {
        const char* name;
        const char* stylesheet;
        const char* extension;
        QString heading;
        QString block; // %1: the star or nothing, %2: the line's number
    } documents[] = {
        { "screenplay", "Screenplay", "fountain", QStringLiteral("INT. ROOM - DAY\n\n"),
            QStringLiteral("ALICE\n%1Line %2 is here.\n\n") },
        { "markdown", "Modern Standard", "md", QString(), QStringLiteral("%1Line %2 is here.\n\n") },
    };
    for (const auto& document : documents) {
        SCOPED_TRACE(document.name);
        // Where each line's "is" stands: page and bottom of its box.
        std::vector<std::vector<qreal>> placed[2];
        // Pass 0 writes the text without stars and sets the reference; pass 1 adds them. The
        // number serves as index into `placed` and as part of the file names.
        for (const int starred : { 0, 1 }) {
            QString text = document.heading;
            for (int n = 1; n <= 70; ++n)
                text += document.block.arg(starred ? QStringLiteral("\u2B50 ") : QString()).arg(n);
            const QString name = QString::fromLatin1(document.name) + QString::number(starred);
            const QString input = dir.filePath(name + u'.' + QString::fromLatin1(document.extension));
            QFile file(input);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
            file.close();
            const QString pdf = render(dir, input,
                { QStringLiteral("--stylesheet"), QString::fromLatin1(document.stylesheet) }, name);
            ASSERT_FALSE(pdf.isEmpty());
            const int pages = pageCount(pdf);
            for (int page = 1; page <= pages; ++page) {
                std::vector<qreal> bottoms;
                for (const Word& word : words(pdf, page, 792)) {
                    // "is" stands once in each generated line and is drawn in the line's own font,
                    // so its box changes only if the line itself moved. Since y runs upwards,
                    // bottom() is the upper edge of the box on paper.
                    if (word.text == u"is")
                        bottoms.push_back(word.box.bottom());
                }
                // Appended even when the page has no such word, so that the position in the vector
                // remains the page number.
                placed[starred].push_back(bottoms);
            }
        }
        // The comparison below should include page breaks, which takes more than one page.
        EXPECT_GT(placed[0].size(), 1u);
        // Compares page count, lines per page and heights at once and without tolerance, so a line
        // moved to another page fails as surely as one that shifted slightly.
        EXPECT_EQ(placed[1], placed[0]);
    }
}

} // namespace PDFEndToEndTests
