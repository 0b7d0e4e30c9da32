// Checks the DOCX and RTF exports against an independent reader: LibreOffice converts them to
// text (and the RTF to flat OpenDocument, for page geometry). Each conversion runs headless
// with a private profile and a time bound; the tests skip when LibreOffice is not installed.

#include "interchange/InterchangeTestSupport.h"

#include "interchange/DOCXWriter.h"
#include "interchange/InterchangeExport.h"
#include "interchange/RTFWriter.h"
#include "pagination/Paginator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>

using namespace tw;

using namespace InterchangeTestSupport;
using namespace Qt::StringLiterals;

namespace {

// Three minutes for each conversion.
constexpr int ConversionTimeoutMs = 180000;

// Empty when soffice isn't found on the search path. The fixture skips on that, so convert() can
// rely on a usable path.
QString soffice()
{
    return QStandardPaths::findExecutable(u"soffice"_s);
}

// Converts `input` into `outputFolder` with LibreOffice's `filter` ("txt:Text", "fodt") and
// returns the path of the result, or nothing.
std::optional<QString> convert(
    const QString& input, const QString& filter, const QString& extension, const QString& outputFolder)
{
    // A separate profile keeps the run from being handed to a LibreOffice that is already open,
    // and from depending on the user's settings.
    const QString profile = TestSupport::temporaryHome() + u"/libreoffice-profile"_s;
    const ProcessResult result = run(soffice(),
        { u"-env:UserInstallation="_s + QUrl::fromLocalFile(profile).toString(), u"--headless"_s,
            u"--norestore"_s, u"--convert-to"_s, filter, u"--outdir"_s, outputFolder, input },
        QByteArray(), ConversionTimeoutMs);
    // LibreOffice names its result after the input, so a4.rtf converted to fodt arrives as a4.fodt
    // in the output folder.
    const QString output = outputFolder + u'/' + QFileInfo(input).completeBaseName() + u'.' + extension;
    // An exit code of 0 doesn't prove that a file was written, so its existence is checked too.
    // The failure is recorded here with the process output, and callers stop on the empty result.
    if (!result.finished || result.exitCode != 0 || !QFileInfo::exists(output)) {
        ADD_FAILURE() << "conversion failed: " << result.errors.constData() << result.output.constData();
        return std::nullopt;
    }
    return output;
}

// Brings both sides of a comparison to the same shape: indentation, blank lines and line-end
// carriage returns no longer count, but the order of lines and the spacing inside them still do.
QStringList nonEmptyLines(const QString& text)
{
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        QString trimmed = line.trimmed();
        // The converted text can begin with a byte order mark, which trimmed() doesn't treat as
        // white space. A line that holds nothing else is dropped below.
        if (trimmed.startsWith(QChar(0xFEFF)))
            trimmed.remove(0, 1);
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

// Adds to the fixture what an export has to encode with care: letters and punctuation outside
// ASCII, a tab, and the braces and backslash that are control characters in RTF.
QString testText()
{
    return readFixture(u"roundtrip.fountain"_s)
        + u"\nEXT. CAF\u00c9 - DAY\n\nNa\u00efve \u201cquotes\u201d \u2014 and {braces} \\ and a tab\there.\n"_s;
}

// Creates the folder, parents included, and accepts one that already exists.
QString folderFor(const QString& name)
{
    const QString folder = TestSupport::temporaryHome() + u'/' + name;
    QDir().mkpath(folder);
    return folder;
}

// A length of OpenDocument ("1.5in", "2.54cm", "12pt") in points.
double points(const QString& length)
{
    // Anchored at both ends, so a percentage, a bare number or an empty string doesn't match and
    // counts as 0.
    static const QRegularExpression pattern(u"^(-?[0-9.]+)(in|cm|mm|pt|pc)$"_s);
    const QRegularExpressionMatch match = pattern.match(length);
    if (!match.hasMatch())
        return 0;
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    // An inch is 72 points, 2.54 cm or 25.4 mm, and a pica is 12 points. An A4 width of 21 cm
    // therefore gives about 595.3.
    if (unit == u"in")
        return value * 72;
    if (unit == u"cm")
        return value * 72 / 2.54;
    if (unit == u"mm")
        return value * 72 / 25.4;
    if (unit == u"pc")
        return value * 12;
    return value;
}

// Paragraphs are keyed by their trimmed text, so of two with the same text the later one replaces
// the earlier.
struct FlatDocument {
    QHash<QString, QString> pageLayout;
    // Paragraph text -> the paragraph properties of its style (parents merged in).
    QHash<QString, QHash<QString, QString>> paragraphProperties;
};

// Collects styles and their parents first and resolves them when a paragraph ends. This relies on
// the styles standing before the body text in the file.
FlatDocument readFlatDocument(const QByteArray& data)
{
    FlatDocument document;
    QHash<QString, QHash<QString, QString>> styles;
    QHash<QString, QString> parents;
    QString currentStyle;
    QString paragraphStyle;
    QString paragraphText;
    int paragraphDepth = 0;

    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.qualifiedName().toString();
            const QXmlStreamAttributes attributes = reader.attributes();
            if (name == u"style:style") {
                currentStyle = attributes.value(u"style:name"_s).toString();
                // A style without a parent is stored with an empty name, which later ends the walk
                // up the chain.
                parents.insert(currentStyle, attributes.value(u"style:parent-style-name"_s).toString());
            } else if (name == u"style:paragraph-properties" && !currentStyle.isEmpty()) {
                for (const QXmlStreamAttribute& attribute : attributes)
                    styles[currentStyle].insert(
                        attribute.qualifiedName().toString(), attribute.value().toString());
            } else if (name == u"style:page-layout-properties" && document.pageLayout.isEmpty()
                && attributes.hasAttribute(u"fo:page-width"_s)) {
                // The first layout that states a page width is kept, and later ones are ignored.
                for (const QXmlStreamAttribute& attribute : attributes)
                    document.pageLayout.insert(
                        attribute.qualifiedName().toString(), attribute.value().toString());
            } else if (name == u"text:p" || name == u"text:h") {
                // A paragraph can sit inside another, for instance in a text box. The outermost
                // one sets the style, and the inner text is added to its own.
                if (paragraphDepth++ == 0) {
                    paragraphStyle = attributes.value(u"text:style-name"_s).toString();
                    paragraphText.clear();
                }
            }
        } else if (reader.isEndElement()) {
            const QString name = reader.qualifiedName().toString();
            if (name == u"style:style") {
                currentStyle.clear();
            } else if ((name == u"text:p" || name == u"text:h") && --paragraphDepth == 0) {
                QHash<QString, QString> merged;
                QStringList chain;
                // Walks from the paragraph's style up to its root ancestor and prepends each, so
                // the root comes first. The contains() check ends the walk if parents form a loop.
                for (QString style = paragraphStyle; !style.isEmpty() && !chain.contains(style);
                     style = parents.value(style))
                    chain.prepend(style);
                // Inserting a hash overwrites keys already present, so the nearer style wins: with
                // a left margin of 0in in the parent and 2in in the child, the result is 2in.
                for (const QString& style : chain)
                    merged.insert(styles.value(style));
                document.paragraphProperties.insert(paragraphText.trimmed(), merged);
            }
        } else if (reader.isCharacters() && paragraphDepth > 0) {
            // Takes character data alone. Tabs and repeated spaces are elements of their own in
            // OpenDocument and leave no trace in the key.
            paragraphText += reader.text();
        }
    }
    return document;
}

// Where the paragraph that is exactly `paragraph` begins in `text`; -1 when there is none.
qsizetype paragraphStart(const QString& text, const QString& paragraph)
{
    // Each rejected match moves the search on by one character, so a later whole paragraph is
    // still found.
    for (qsizetype from = 0;;) {
        const qsizetype index = text.indexOf(paragraph, from);
        if (index < 0)
            return -1;
        const qsizetype end = index + paragraph.size();
        // A match must fill its paragraph: "MARA" at the start of "MARA (V.O.)" is passed over
        // because a space follows it instead of a line end.
        if ((index == 0 || text.at(index - 1) == u'\n') && (end == text.size() || text.at(end) == u'\n'))
            return index;
        from = index + 1;
    }
}

class LibreOfficeInteropTest : public ::testing::Test {
protected:
    // A skip raised here keeps the test body from running at all.
    void SetUp() override
    {
        if (soffice().isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
};

} // namespace

TEST_F(LibreOfficeInteropTest, DOCXConvertsToTextWithContentIntact)
{
    ExportSource source;
    source.text = testText();
    source.fileTypeName = u"Fountain"_s;
    const std::unique_ptr<DOCXWriter> writer = InterchangeExport::docxWriter(source);
    const QString folder = folderFor(u"docx-interop"_s);
    const QString path = folder + u"/screenplay.docx"_s;
    // A null result means that the file was written.
    ASSERT_TRUE(writer->write(path).isNull());

    const std::optional<QString> text = convert(path, u"txt:Text"_s, u"txt"_s, folder + u"/out"_s);
    ASSERT_TRUE(text.has_value());
    // What the writer parsed is the reference, one line for each element with visible text. An
    // element split over two lines, or two joined in one, would fail the comparison.
    QStringList expected;
    for (const ElementPtr& element : writer->parsedDocument()->elements) {
        const QString trimmed = element->text.trimmed();
        if (!trimmed.isEmpty())
            expected << trimmed;
    }
    // Guards against a hollow pass in which both lists are empty or nearly so.
    ASSERT_GT(expected.size(), 20);
    EXPECT_EQ(nonEmptyLines(QString::fromUtf8(readFile(*text))), expected);
}

TEST_F(LibreOfficeInteropTest, RTFConvertsToTextWithContentIntact)
{
    ExportSource source;
    source.text = testText();
    source.templateType = TemplateType::Screenplay;
    // US Letter, in points.
    source.paperSize = QSizeF(612, 792);
    RTFWriter writer(RTFWriter::paginatorForExport(source));
    const QString folder = folderFor(u"rtf-interop"_s);
    const QString path = folder + u"/screenplay.rtf"_s;
    ASSERT_TRUE(writer.write(path).isNull());

    const std::optional<QString> text = convert(path, u"txt:Text"_s, u"txt"_s, folder + u"/out"_s);
    ASSERT_TRUE(text.has_value());
    // The writer's own text goes through the same normalising as the converted file, so just the
    // RTF encoding and its reading are under test.
    const QStringList expected = nonEmptyLines(writer.attributedString().string());
    ASSERT_GT(expected.size(), 20);
    // Pins the special characters in the reference itself. Had they been lost before the RTF was
    // written, both sides would agree and the comparison below would still pass.
    EXPECT_TRUE(expected.contains(u"Na\u00efve \u201cquotes\u201d \u2014 and {braces} \\ and a tab\there."_s))
        << qPrintable(expected.join(u'\n'));
    EXPECT_EQ(nonEmptyLines(QString::fromUtf8(readFile(*text))), expected);
}

TEST_F(LibreOfficeInteropTest, RTFPageSizeAndIndentsMatchThePrintSettings)
{
    ExportSource source;
    source.text = testText();
    source.templateType = TemplateType::Screenplay;
    // A4 in whole points.
    source.paperSize = QSizeF(595, 842);
    RTFWriter writer(RTFWriter::paginatorForExport(source));
    const QString folder = folderFor(u"rtf-geometry"_s);
    const QString path = folder + u"/a4.rtf"_s;
    ASSERT_TRUE(writer.write(path).isNull());

    const std::optional<QString> flat = convert(path, u"fodt"_s, u"fodt"_s, folder + u"/out"_s);
    ASSERT_TRUE(flat.has_value());
    const FlatDocument document = readFlatDocument(readFile(*flat));

    const QMarginsF margins = writer.paginator()->pageMetrics()->margins;
    // One point of tolerance absorbs the rounding when LibreOffice restates lengths in its own
    // units.
    EXPECT_NEAR(points(document.pageLayout.value(u"fo:page-width"_s)), 595, 1);
    EXPECT_NEAR(points(document.pageLayout.value(u"fo:page-height"_s)), 842, 1);
    EXPECT_NEAR(points(document.pageLayout.value(u"fo:margin-left"_s)), margins.left(), 1);
    EXPECT_NEAR(points(document.pageLayout.value(u"fo:margin-right"_s)), margins.right(), 1);

    // The tail indent is measured from the left edge of the text area, the OpenDocument right
    // margin from its right edge. With page margins of 108 and 72 the text is 415 wide, so a tail
    // indent of 300 becomes a right margin of 115.
    const qreal textWidth = 595 - margins.left() - margins.right();
    const AttributedString& text = writer.attributedString();
    for (const QString& line :
        { u"MARA"_s, u"(quietly)"_s, u"Bring the rope."_s, u"CUT TO:"_s, u"Water at the bottom step."_s }) {
        // The whole paragraph must match, since the style is read at its first character and then
        // compared with the converted paragraph of the same text.
        const qsizetype index = paragraphStart(text.string(), line);
        ASSERT_GE(index, 0) << qPrintable(line);
        const ParagraphStyle style = text.attributesAt(index).paragraphStyle().value_or(ParagraphStyle());
        ASSERT_TRUE(document.paragraphProperties.contains(line)) << qPrintable(line);
        const QHash<QString, QString> properties = document.paragraphProperties.value(line);
        // A margin that the styles leave out counts as zero.
        EXPECT_NEAR(points(properties.value(u"fo:margin-left"_s, u"0pt"_s)), style.headIndent(), 0.5)
            << qPrintable(line);
        // OpenDocument gives the first line relative to the left margin, while the paragraph style
        // measures both from the same edge. A first line at 130 with a head indent of 144 gives
        // -14.
        EXPECT_NEAR(points(properties.value(u"fo:text-indent"_s, u"0pt"_s)),
            style.firstLineHeadIndent() - style.headIndent(), 0.5)
            << qPrintable(line);
        EXPECT_NEAR(
            points(properties.value(u"fo:margin-right"_s, u"0pt"_s)), textWidth - style.tailIndent(), 0.5)
            << qPrintable(line);
    }
}

// The word-processor exports carry every footnote of a document whose stylesheet prints them:
// each note is a paragraph of its own ("tag. text", the tag as the export shows the reference)
// right after the paragraph that refers to it, in the order the PDF prints them (last reference
// first). The exports used to leave every note out.
TEST_F(LibreOfficeInteropTest, ExportsCarryEveryFootnoteAfterItsParagraph)
{
    // Twenty paragraphs, the first ten with two references, thirty notes in all.
    QString text = u"# Notes on the crossing\n\n"_s;
    // Gathered apart and appended after the last paragraph, so a note's place in the export can't
    // come from its place in the source.
    QString definitions;
    QList<QStringList> tagsOfParagraph;
    int tag = 0;
    for (int paragraph = 1; paragraph <= 20; ++paragraph) {
        // Numbers run on across paragraphs: the first has 1 and 2, the tenth 19 and 20, the
        // eleventh 21 and the twentieth 30.
        QStringList tags { QString::number(++tag) };
        if (paragraph <= 10)
            tags << QString::number(++tag);
        text
            += u"Paragraph %1 of the crossing, where the ferry waits[^%2]"_s.arg(paragraph).arg(tags.first());
        if (tags.size() == 2)
            text += u" and the river is wide[^%1]"_s.arg(tags.last());
        text += u".\n\n"_s;
        tagsOfParagraph << tags;
        for (const QString& each : std::as_const(tags))
            definitions += u"[^%1]: Remark %1 on the crossing stands here.\n"_s.arg(each);
    }
    text += u"\n"_s + definitions;
    ASSERT_EQ(tag, 30);

    ExportSource source;
    source.text = text;
    source.mode = DocumentMode::markdown;
    source.fileTypeName = u"Markdown"_s;
    source.templateType = TemplateType::Modern;
    source.paperSize = QSizeF(612, 792);
    const QString folder = folderFor(u"footnotes-interop"_s);

    struct Case {
        InterchangeExport::Format format;
        QString extension;
        // How the export shows a reference's tag.
        QString shownTag;
    };
    // For note 2 the RTF line starts with "2. Remark" and the DOCX line with "[^2]. Remark".
    for (const Case& c : { Case { InterchangeExport::Format::RTF, u"rtf"_s, u"%1"_s },
             Case { InterchangeExport::Format::DOCX, u"docx"_s, u"[^%1]"_s } }) {
        SCOPED_TRACE(c.extension.toStdString());
        const QString path = folder + u"/notes."_s + c.extension;
        ASSERT_TRUE(InterchangeExport::exportTo(source, c.format, path).isNull());
        // Both formats convert to notes.txt, so each gets its own output folder. Otherwise the RTF
        // result could pass for that of a failed DOCX conversion.
        const std::optional<QString> converted
            = convert(path, u"txt:Text"_s, u"txt"_s, folder + u"/out-"_s + c.extension);
        ASSERT_TRUE(converted.has_value());
        const QStringList lines = nonEmptyLines(QString::fromUtf8(readFile(*converted)));

        int notesFound = 0;
        for (qsizetype paragraph = 0; paragraph < tagsOfParagraph.size(); ++paragraph) {
            // The words after the number matter: "Paragraph 1" alone would also match paragraphs
            // 10 to 19.
            const QString opening = u"Paragraph %1 of the crossing"_s.arg(paragraph + 1);
            const auto at = std::find_if(lines.cbegin(), lines.cend(),
                [&opening](const QString& line) { return line.startsWith(opening); });
            ASSERT_NE(at, lines.cend()) << qPrintable(opening);
            QStringList expected;
            // Walks the tags backwards, so the first paragraph expects note 2 and then note 1.
            for (auto each = tagsOfParagraph.at(paragraph).crbegin();
                 each != tagsOfParagraph.at(paragraph).crend(); ++each)
                expected << c.shownTag.arg(*each) + u". Remark %1 on the crossing stands here."_s.arg(*each);
            // Takes exactly as many lines as the paragraph has notes, starting right below it.
            const QStringList following = lines.mid(at - lines.cbegin() + 1, expected.size());
            EXPECT_EQ(following, expected) << qPrintable(lines.join(u'\n'));
            // Counts over the whole text, so a note printed a second time elsewhere pushes the
            // total above 30.
            for (const QString& note : std::as_const(expected))
                notesFound += int(lines.count(note));
        }
        EXPECT_EQ(notesFound, 30);
        // A note follows only its own paragraph: the next line after the notes is the next paragraph.
        EXPECT_EQ(lines.size(), 1 + 20 + 30) << qPrintable(lines.join(u'\n'));
    }
}
