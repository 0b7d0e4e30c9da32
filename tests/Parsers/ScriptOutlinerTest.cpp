/*
 * Tests the outliner, which turns a script into a flat list of items with type, level, range, text
 * and an active mark, and checks the command-line tool that prints the same list. Most tests go
 * through a text dump of the items; the others set flags or a selection on a TWDScriptOutliner,
 * hand it the text and read items() straight afterwards. Options are therefore set before the
 * text. Ranges refer to the raw text with its own line ends, so expected offsets depend on every
 * character before them.
 */
#include "Parsers/ElementDump.h"
#include "Parsers/TWDScriptOutliner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace tw;

using namespace Qt::StringLiterals;

namespace {

// Without a selection no item is marked active, so the dump has no " active" at the end of a line.
QString outline(const QString& text, std::optional<Range> selection = std::nullopt)
{
    return ElementDump::outlineAndDump(text, selection);
}

// Several tests share this text, and the expected ranges are counted by hand: inserting one
// character moves every later offset. The lines ". not a heading", "..nor this" and "== not a
// synopsis" are near misses that must give no item.
const QString fountainText = QStringLiteral("# Act One\n"
                                            "= The setup\n"
                                            "INT. HOUSE - DAY\n"
                                            "A note [[check this]] in action.\n"
                                            ".flashback\n"
                                            ". not a heading\n"
                                            "..nor this\n"
                                            "### Deep section\n"
                                            "ext. street - night [[inline note]]\n"
                                            "{{include: chapters/one.fountain}}\n"
                                            "== not a synopsis");

} // namespace

// A section's level is its number of # signs less one, so "###" gives 2 even straight after a
// level 0 section; the scene below it gets 3 and the include below that 4. Scene headings are
// upper-cased in both text and raw, while their ranges still point at the text as written.
TEST(ScriptOutlinerTest, OutlinesAScreenplay)
{
    // Scene headings sit one below the last section, everything else one below the last
    // section or scene; a heading line swallows the note inside it; a full stop followed by a
    // blank is found by the scan but gives no item; the lower-case include keeps its opening
    // braces until the last path component is taken.
    EXPECT_EQ(outline(fountainText),
        QStringLiteral(
            "section-header {0,9} level=0 indent=15 text=\"Act One\" raw=\"# Act One\"\n"
            "synopsis {10,11} level=1 indent=30 text=\"The setup\" raw=\"= The setup\"\n"
            "scene-heading {22,16} level=1 indent=30 text=\"INT. HOUSE - DAY\"\n"
            "note {46,14} level=2 indent=45 text=\"check this\" raw=\"[[check this]]\"\n"
            "scene-heading {72,10} level=1 indent=30 text=\"FLASHBACK\" raw=\".FLASHBACK\"\n"
            "section-header {110,16} level=2 indent=45 text=\"Deep section\" raw=\"### Deep section\"\n"
            "scene-heading {127,35} level=3 indent=60 text=\"EXT. STREET - NIGHT [[INLINE NOTE]]\"\n"
            "included-file {163,34} level=4 indent=60 text=\"one.fountain\"\n"));
}

TEST(ScriptOutlinerTest, OutlinesMarkdown)
{
    const QString text = QStringLiteral("# Title\n"
                                        "Intro with [a link](http://x.y) here.\n"
                                        "![img](p.png)\n"
                                        "See [ref][r] too.\n"
                                        "## Part\n"
                                        "[[todo]] and {{INCLUDE: a/b/c.md}}\n"
                                        "= Summary");
    // Items below "# Title" get level 1 and those below "## Part" level 2. Links, images and
    // includes are indented by 15 per level, whereas sections, synopses and notes get one step
    // more, so at level 2 the note has 45 and the include 30.
    EXPECT_EQ(outline(text),
        QStringLiteral("section-header {0,7} level=0 indent=15 text=\"Title\" raw=\"# Title\"\n"
                       "link {19,20} level=1 indent=15 text=\"[a link](http://x.y)\"\n"
                       "image {46,13} level=1 indent=15 text=\"![img](p.png)\"\n"
                       "reference-link {64,8} level=1 indent=15 text=\"[ref][r]\"\n"
                       "section-header {78,7} level=1 indent=30 text=\"Part\" raw=\"## Part\"\n"
                       "note {86,8} level=2 indent=45 text=\"todo\" raw=\"[[todo]]\"\n"
                       "included-file {99,21} level=2 indent=30 text=\"c.md\"\n"
                       "synopsis {121,9} level=2 indent=45 text=\"Summary\" raw=\"= Summary\"\n"));

    // The include keyword is found in any case but only stripped in capitals.
    EXPECT_EQ(outline(QStringLiteral("{{include: one.fountain}}")),
        QStringLiteral("included-file {0,25} level=0 indent=9 text=\"{{include: one.fountain\"\n"));

    // Reference links are tried before inline links and images, and their pattern may cross
    // brackets: a reference later on the line makes one item from the first bracket on.
    EXPECT_EQ(outline(QStringLiteral("A [b](c) and [d][e]")),
        QStringLiteral("link {2,17} level=0 indent=9 text=\"[b](c) and [d][e]\"\n"));
}

TEST(ScriptOutlinerTest, RawLineEndsEndLinesAndRangesPointIntoTheRawText)
{
    const QString lineFeeds = QStringLiteral("# One\n= syn\nINT. A - DAY\n[[n]]\n");
    QString crlf = lineFeeds;
    // Each line end is now two characters, so an item moves by one for every line before it: the
    // note, on the fourth line, goes from 25 to 28.
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    QString cr = lineFeeds;
    // A lone CR is as long as a line feed, so these ranges equal those of the line feed text.
    cr.replace(u'\n', u'\r');

    EXPECT_EQ(outline(crlf),
        QStringLiteral("section-header {0,5} level=0 indent=15 text=\"One\" raw=\"# One\"\n"
                       "synopsis {7,5} level=1 indent=30 text=\"syn\" raw=\"= syn\"\n"
                       "scene-heading {14,12} level=1 indent=30 text=\"INT. A - DAY\"\n"
                       "note {28,5} level=2 indent=45 text=\"n\" raw=\"[[n]]\"\n"));
    EXPECT_EQ(outline(cr),
        QStringLiteral("section-header {0,5} level=0 indent=15 text=\"One\" raw=\"# One\"\n"
                       "synopsis {6,5} level=1 indent=30 text=\"syn\" raw=\"= syn\"\n"
                       "scene-heading {12,12} level=1 indent=30 text=\"INT. A - DAY\"\n"
                       "note {25,5} level=2 indent=45 text=\"n\" raw=\"[[n]]\"\n"));

    // Mixed line ends, a trailing blank before CR LF and a line separator.
    const QString mixed = QStringLiteral("# A \r\n# B\r# C\n# D\u2028# E");
    TWDScriptOutliner outliner;
    outliner.setAttributedString(AttributedString(mixed));
    QStringList texts;
    for (const TWDOutlineObject& item : outliner.items()) {
        texts.append(item.text);
        // The range may still cover the blank before CR LF while rawText has lost it, hence the
        // trim before comparing.
        EXPECT_EQ(mixed.mid(item.range.location, item.range.length).trimmed(), item.rawText);
    }
    EXPECT_EQ(texts, (QStringList { u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s }));
}

TEST(ScriptOutlinerTest, KeepsMarkupWhenAskedButNeverNoteBrackets)
{
    TWDScriptOutliner outliner;
    outliner.stripMarkup = false;
    outliner.setAttributedString(AttributedString(fountainText));
    QStringList texts;
    for (const TWDOutlineObject& item : outliner.items())
        texts.append(item.text);
    // With stripMarkup off, the #, = and leading full stop stay in the text. Notes lose their
    // brackets anyway, an include is still cut down to its last path component, and scene headings
    // are still upper-cased.
    EXPECT_EQ(texts,
        (QStringList { u"# Act One"_s, u"= The setup"_s, u"INT. HOUSE - DAY"_s, u"check this"_s,
            u".FLASHBACK"_s, u"### Deep section"_s, u"EXT. STREET - NIGHT [[INLINE NOTE]]"_s,
            u"one.fountain"_s }));
}

TEST(ScriptOutlinerTest, SkipsCommentsUnlessUnclosed)
{
    // A stretch starts right after "*/", so its first line counts as a line start.
    EXPECT_EQ(outline(QStringLiteral("/* # hidden\nINT. X - DAY */# Shown\n/* INT. Y\n# After")),
        QStringLiteral("section-header {27,7} level=0 indent=15 text=\"Shown\" raw=\"# Shown\"\n"
                       "section-header {45,7} level=0 indent=15 text=\"After\" raw=\"# After\"\n"));
    EXPECT_EQ(outline(QStringLiteral("/**/# A")),
        QStringLiteral("section-header {4,3} level=0 indent=15 text=\"A\" raw=\"# A\"\n"));
}

TEST(ScriptOutlinerTest, FlagsChooseTheKinds)
{
    // Pairs a show flag, held as a pointer to member, with the type of item it lets through. A new
    // kind needs a row here and a line in the text below.
    struct Case {
        bool TWDScriptOutliner::*flag;
        TWDOutlineObjectType type;
    };
    const Case cases[] = {
        { &TWDScriptOutliner::showSectionHeaders, TWDOutlineObjectType::sectionHeader },
        { &TWDScriptOutliner::showSynopses, TWDOutlineObjectType::synopsis },
        { &TWDScriptOutliner::showSceneHeaders, TWDOutlineObjectType::sceneHeader },
        { &TWDScriptOutliner::showNotes, TWDOutlineObjectType::note },
        { &TWDScriptOutliner::showIncludedFiles, TWDOutlineObjectType::includedFile },
        { &TWDScriptOutliner::showLinks, TWDOutlineObjectType::link },
        { &TWDScriptOutliner::showReferenceLinks, TWDOutlineObjectType::referenceLink },
        { &TWDScriptOutliner::showImages, TWDOutlineObjectType::image },
    };
    // One line for each kind, so switching on a single flag must give exactly one item.
    const QString text
        = QStringLiteral("# S\n= Y\nINT. A - B\n[[n]]\n{{include: f}}\n[l](u)\n[r][x]\n![i](p)\n");
    for (const Case& c : cases) {
        TWDScriptOutliner outliner;
        // Sets every flag on each pass, because the outliner's defaults would otherwise let other
        // kinds through.
        for (const Case& other : cases)
            outliner.*(other.flag) = other.flag == c.flag;
        outliner.setAttributedString(AttributedString(text));
        const QList<TWDOutlineObject> items = outliner.items();
        ASSERT_EQ(items.size(), 1) << int(c.type);
        EXPECT_EQ(items.first().type, c.type);
    }

    // With all flags off, nothing may be reported even though each kind occurs in the text.
    TWDScriptOutliner none;
    for (const Case& c : cases)
        none.*(c.flag) = false;
    none.setAttributedString(AttributedString(text));
    EXPECT_TRUE(none.items().isEmpty());
}

TEST(ScriptOutlinerTest, MarksTheItemAtTheCursor)
{
    const QString twoScenes = QStringLiteral("INT. ONE - DAY\nAction.\nINT. TWO - DAY\nMore action.");
    const QString withNote = QStringLiteral("INT. ONE - DAY\nAction.\nINT. TWO - DAY\n[[n]]\nMore action.");
    // Returns the position of the active item, or -1 if there is none, and passes out the
    // outliner's own index. The two can differ, because that index counts matches of the scan and
    // not items.
    auto activeIndex = [](const QString& text, Range selection, quint64* selected) {
        TWDScriptOutliner outliner;
        // The selection goes in before the text, so that it is known when the items are made.
        outliner.setSelectedRange(selection);
        outliner.setAttributedString(AttributedString(text));
        *selected = outliner.selectedItemIndex();
        const QList<TWDOutlineObject> items = outliner.items();
        qsizetype active = -1;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).active) {
                EXPECT_EQ(active, -1) << "two active items";
                active = i;
            }
        }
        return active;
    };
    quint64 selected = 0;
    // The second heading starts at 23, so a cursor at 45, in the action below it, belongs to item
    // 1: the last match starting before the cursor is the active one.
    EXPECT_EQ(activeIndex(twoScenes, Range(45, 0), &selected), 1);
    EXPECT_EQ(selected, 1u);
    // The note at 38 is the last match before the selection, so it is active and not the scene
    // that contains it.
    EXPECT_EQ(activeIndex(withNote, Range(48, 2), &selected), 2);
    // The selection's end counts: a selection starting in scene one and ending in scene two.
    EXPECT_EQ(activeIndex(twoScenes, Range(3, 21), &selected), 1);
    // Before every match the index stays at 0, so the first item is active.
    EXPECT_EQ(activeIndex(QStringLiteral("Intro\nINT. A - DAY"), Range(2, 0), &selected), 0);
    // No selection: nothing is active.
    EXPECT_EQ(activeIndex(twoScenes, Range::notFound(), &selected), -1);
    // A match that gives no item still takes the index, here past the last item.
    EXPECT_EQ(activeIndex(QStringLiteral("INT. A - DAY\n. x"), Range(15, 0), &selected), -1);
    // The heading is match 0 and ". x" is match 1, but only the heading became an item, so index 1
    // points past the one-item list.
    EXPECT_EQ(selected, 1u);
}

// An empty text is stored but does not rebuild the list, so afterwards the items still describe "#
// A". Their ranges must not be applied to the attributedString() of that moment.
TEST(ScriptOutlinerTest, EmptyTextKeepsThePreviousItems)
{
    TWDScriptOutliner outliner;
    outliner.setAttributedString(AttributedString(QStringLiteral("# A")));
    outliner.setAttributedString(AttributedString());
    ASSERT_EQ(outliner.items().size(), 1);
    ASSERT_TRUE(outliner.attributedString());
    EXPECT_TRUE(outliner.attributedString()->isEmpty());
}

TEST(ScriptOutlinerTest, OutlineObjectBasics)
{
    const TWDOutlineObject empty;
    EXPECT_EQ(empty.type, TWDOutlineObjectType::none);
    EXPECT_EQ(empty.range, Range(0, 0));
    EXPECT_TRUE(empty.text.isEmpty());
    EXPECT_FALSE(empty.active);

    const TWDOutlineObject note(u"[[[a]]] b"_s, u"raw"_s, TWDOutlineObjectType::note, Range(1, 2), 3);
    // Only the double brackets are removed from a note: "[[[a]]] b" keeps the inner pair and the
    // text after it.
    EXPECT_EQ(note.text, u"[a] b");
    EXPECT_EQ(note.rawText, u"raw");
    EXPECT_EQ(note.level, 3u);
    EXPECT_EQ(note.description(), u"3 (5) [a] b");
    // The brackets go only for notes; the same string given as a link comes back unchanged.
    EXPECT_EQ(TWDOutlineObject::textForType(TWDOutlineObjectType::link, u"[[x]]"_s), u"[[x]]");

    struct IndentCase {
        TWDOutlineObjectType type;
        quint64 level;
        quint64 indent;
    };
    // Sections and scenes get 15 * (level + 1), so a scene at level 2 has 45. Links, images,
    // includes and reference links get 15 * level, so an include at level 3 also has 45, but at
    // level 0 they get 9 instead of 0.
    const IndentCase indents[] = {
        { TWDOutlineObjectType::sectionHeader, 0, 15 },
        { TWDOutlineObjectType::sceneHeader, 2, 45 },
        { TWDOutlineObjectType::link, 0, 9 },
        { TWDOutlineObjectType::image, 1, 15 },
        { TWDOutlineObjectType::includedFile, 3, 45 },
        { TWDOutlineObjectType::referenceLink, 0, 9 },
    };
    for (const IndentCase& c : indents) {
        const TWDOutlineObject item(QString(), QString(), c.type, Range(), c.level);
        EXPECT_EQ(item.indent(), c.indent) << int(c.type) << " " << c.level;
    }
}

TEST(ScriptOutlinerTest, BadInputNeverFails)
{
    // 5 * 1024 * 1024 / 64 is 81920 repeats of a 63-character piece, which makes one line of about
    // five million characters without a break.
    const QString longLine = QStringLiteral("Words *with **some _mark-up `code` [link](u) ![i](p) [[n]] and ")
                                 .repeated(5 * 1024 * 1024 / 64);
    const QList<QString> inputs = {
        longLine,
        QString(5 * 1024 * 1024, u'a'),
        QStringLiteral("*a _b **c ").repeated(50000),
        QStringLiteral("[[a\n").repeated(50000),
        QStringLiteral("[a\n").repeated(50000),
        QStringLiteral("![a](\n").repeated(50000),
        QStringLiteral("{{INCLUDE: a\n").repeated(50000),
        QStringLiteral("/* a\n").repeated(50000),
        QStringLiteral("#").repeated(10000) + QStringLiteral(" deep"),
        QStringLiteral("\r").repeated(100000),
    };
    for (const QString& input : inputs) {
        TWDScriptOutliner outliner;
        // A cursor in the middle makes the search for the active item run over these inputs too.
        outliner.setSelectedRange(Range(input.size() / 2, 0));
        outliner.setAttributedString(AttributedString(input));
        for (const TWDOutlineObject& item : outliner.items()) {
            // Whatever the input, each range must lie inside it, since callers use it to address
            // the text.
            ASSERT_GE(item.range.location, 0);
            ASSERT_LE(item.range.end(), input.size());
        }
    }

    TWDScriptOutliner deep;
    deep.setAttributedString(AttributedString(QStringLiteral("#").repeated(10000) + QStringLiteral(" deep")));
    ASSERT_EQ(deep.items().size(), 1);
    // The level has no upper limit: 10,000 signs give 9,999.
    EXPECT_EQ(deep.items().first().level, 9999u);
    EXPECT_EQ(deep.items().first().text, u"deep");
}

TEST(ScriptOutlinerTest, ToolPrintsTheOutline)
{
    const QString tool = TestSupport::toolPath(QStringLiteral("tw-parse"));
    // The tool is a separate program, so a build without it skips this test instead of failing it.
    if (!QFileInfo::exists(tool))
        GTEST_SKIP() << "tw-parse is not built";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.fountain"));
    QString text = fountainText;
    // CR LF is used so that the tool's ranges show whether it keeps the file's line ends; with
    // converted ones every item after the first line would have a different offset.
    text.replace(u'\n', QStringLiteral("\r\n"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Closing writes out the buffered text before the other process opens the file.
    file.close();

    // Gives the exit code and the standard output. A crash is reported as -1, which keeps it apart
    // from the exit code 2 expected for bad arguments.
    auto run = [&tool](const QStringList& arguments) {
        QProcess process;
        process.start(tool, arguments);
        process.waitForFinished(60000);
        return std::pair { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()) };
    };
    const auto plain = run({ path, QStringLiteral("--outline") });
    EXPECT_EQ(plain.first, 0);
    EXPECT_EQ(plain.second, outline(text));
    // Here the options come before the path, unlike in the first run, so both orders have to work.
    // The selection 30,2 lies in the first scene heading, which starts at 24 in the CR LF text.
    const auto selected
        = run({ QStringLiteral("--outline"), QStringLiteral("--selection"), QStringLiteral("30,2"), path });
    EXPECT_EQ(selected.first, 0);
    EXPECT_EQ(selected.second, outline(text, Range(30, 2)));
    EXPECT_TRUE(selected.second.contains(u" active\n"));

    // Each of these calls must end with code 2: an outline combined with a mode, a selection
    // without --outline, and a selection of "-1", which is not a location and length pair.
    EXPECT_EQ(run({ path, QStringLiteral("--outline"), QStringLiteral("--mode"), QStringLiteral("markdown") })
                  .first,
        2);
    EXPECT_EQ(run({ path, QStringLiteral("--selection"), QStringLiteral("1") }).first, 2);
    EXPECT_EQ(
        run({ path, QStringLiteral("--outline"), QStringLiteral("--selection"), QStringLiteral("-1") }).first,
        2);
}
