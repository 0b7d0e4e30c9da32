// Screenplay elements written as Fountain, taken out of the program and read back in, must come
// back as the same kinds with the same texts, line breaks included. Each way out and back is a
// "road": a function from Fountain text to the Fountain text that the import gives back. Where a
// format cannot hold something (FDX has no centred or lyric paragraphs, no sections or
// synopses, and upper-cases names), the road's expectation says so.

#include "Parsers/FountainParser.h"
#include "Parsers/FountainWriter.h"
#include "interchange/TWFDXParser.h"
#include "interchange/TWFDXWriter.h"

#include "support/FountainReadBack.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tw;

using namespace Qt::StringLiterals;

namespace {

QString entry(ElementType type, const QString& text)
{
    return elementTypeRawValue(type) + u": "_s + text;
}

// --- Roads -------------------------------------------------------------------------------------

// The FDX export (the writer the export command uses) and the FDX import.
QString fdxRoad(const QString& fountain)
{
    TWFDXParser parser;
    const QString back = parser.parseData(TWFDXWriter::fdxDataForFountainText(fountain));
    EXPECT_TRUE(parser.isComplete());
    return back;
}

// What FDX keeps of a screenplay: centred lines become action, lyrics outside a speech
// become dialogue with no cue and so read as action, sections and synopses are not written,
// and character names are upper-cased.
QStringList fdxKeeps(const QStringList& elements)
{
    QStringList kept;
    for (const QString& element : elements) {
        const qsizetype colon = element.indexOf(u": "_s);
        const QString kind = element.left(colon);
        const QString text = element.mid(colon + 2);
        if (kind == elementTypeRawValue(ElementType::sectionHeader)
            || kind == elementTypeRawValue(ElementType::synopsis))
            continue;
        if (kind == elementTypeRawValue(ElementType::centered)
            || kind == elementTypeRawValue(ElementType::lyric))
            kept << entry(ElementType::action, text);
        else if (kind == elementTypeRawValue(ElementType::characterCue))
            kept << entry(ElementType::characterCue, text.toUpper());
        else
            kept << element;
    }
    return kept;
}

struct Road {
    QString name;
    std::function<QString(const QString&)> travel;
    // The elements the road is expected to give back, from those the original text gives.
    std::function<QStringList(const QStringList&)> expected;
};

QList<Road> roads()
{
    return { { u"FDX"_s, fdxRoad, fdxKeeps } };
}

// --- Cases -------------------------------------------------------------------------------------

struct Case {
    QString name;
    QString fountain;
    // What the parser reads from `fountain`.
    QStringList elements;
    // Roads whose result differs from what their `expected` function gives, by road name.
    QMap<QString, QStringList> roadOverrides;
};

// Texts that other kinds' marks or rules could claim.
const QStringList& awkwardTexts()
{
    static const QStringList texts = { u"EST. CITY"_s, u".EST. CITY"_s, u"i/e. car"_s,
        u"!INT. STAYS ACTION"_s, u"FADE TO:"_s, u"Cut to:"_s, u"> THE END <"_s, u"MARY (30s) walks in."_s,
        u"I **really** mean it"_s, u"A \\*literal\\* star"_s, u"BOB ^"_s, u"[[no note]] here"_s };
    return texts;
}

// Texts of several lines, for the kinds that hold several lines.
const QStringList& multiLineTexts()
{
    static const QStringList texts
        = { u"MARY (30s) walks in.\nShe sits."_s, u"BOB\nleaves."_s, u"Yes.\nNo.\nCUT TO:\nMaybe."_s };
    return texts;
}

struct Shape {
    ElementType kind;
    bool multiLine;
    // Writes one element of the kind with `text`, and what it needs around it.
    std::function<void(FountainWriter&, const QString&)> write;
    // The elements the parser gives for it.
    std::function<QStringList(const QString&)> elements;
};

QList<Shape> shapes()
{
    const auto single = [](ElementType type, std::function<QString(const QString&)> shown) {
        return [type, shown](const QString& text) { return QStringList { entry(type, shown(text)) }; };
    };
    const auto same = [](const QString& text) { return text; };
    const auto upper = [](const QString& text) { return text.toUpper(); };
    return {
        { ElementType::sceneHeader, false, [](FountainWriter& w, const QString& t) { w.addSceneHeading(t); },
            single(ElementType::sceneHeader, upper) },
        { ElementType::action, true, [](FountainWriter& w, const QString& t) { w.addAction(t); },
            single(ElementType::action, same) },
        { ElementType::characterCue, false,
            [](FountainWriter& w, const QString& t) { w.addDialogueBlock(t, { u"Hello."_s }); },
            [](const QString& t) {
                return QStringList { entry(ElementType::characterCue, t),
                    entry(ElementType::dialogue, u"Hello."_s) };
            } },
        { ElementType::parenthetical, false,
            [](FountainWriter& w, const QString& t) {
                w.addCharacterCue(u"ANN"_s);
                w.addParenthetical(u'(' + t + u')');
                w.addDialogue(u"Yes."_s);
            },
            [](const QString& t) {
                return QStringList { entry(ElementType::characterCue, u"ANN"_s),
                    entry(ElementType::parenthetical, u'(' + t + u')'),
                    entry(ElementType::dialogue, u"Yes."_s) };
            } },
        { ElementType::dialogue, true,
            [](FountainWriter& w, const QString& t) {
                w.addCharacterCue(u"ANN"_s);
                w.addDialogue(t);
            },
            [](const QString& t) {
                QStringList elements { entry(ElementType::characterCue, u"ANN"_s) };
                for (const QString& line : t.split(u'\n'))
                    elements << entry(ElementType::dialogue, line);
                return elements;
            } },
        { ElementType::transition, false, [](FountainWriter& w, const QString& t) { w.addTransition(t); },
            single(ElementType::transition, upper) },
        { ElementType::centered, false, [](FountainWriter& w, const QString& t) { w.addCentered(t); },
            single(ElementType::centered, same) },
        { ElementType::lyric, true, [](FountainWriter& w, const QString& t) { w.addLyric(t); },
            single(ElementType::lyric, same) },
        { ElementType::sectionHeader, false, [](FountainWriter& w, const QString& t) { w.addSection(t, 2); },
            single(ElementType::sectionHeader, same) },
        { ElementType::synopsis, false, [](FountainWriter& w, const QString& t) { w.addSynopsis(t); },
            single(ElementType::synopsis, same) },
        { ElementType::note, false, [](FountainWriter& w, const QString& t) { w.addNote(t); },
            single(ElementType::note, [](const QString& t) { return u"[["_s + t + u"]]"_s; }) },
    };
}

// Kind and text that Fountain has no mark for: what the parser reads instead.
QStringList unwritable(ElementType kind, const QString& text)
{
    // A forced heading may not start with "." itself.
    if (kind == ElementType::sceneHeader && text == u".EST. CITY")
        return { entry(ElementType::action, u"..EST. CITY"_s) };
    // A line in "> ... <" is centred, whatever else marks it.
    if (kind == ElementType::transition && text == u"> THE END <")
        return { entry(ElementType::centered, u"THE END"_s) };
    if (kind == ElementType::centered && text == u"> THE END <")
        return { entry(ElementType::centered, u"THE END <"_s) };
    // A line ending in "TO:" reads as a transition before "#" or "=" is looked at.
    if ((kind == ElementType::sectionHeader || kind == ElementType::synopsis) && text.endsWith(u"TO:"))
        return { entry(
            ElementType::transition, (kind == ElementType::sectionHeader ? u"## "_s : u"= "_s) + text) };
    // Inside a speech "!" is the action mark; no mark keeps such a line dialogue.
    if (kind == ElementType::dialogue && text == u"!INT. STAYS ACTION")
        return { entry(ElementType::characterCue, u"ANN"_s),
            entry(ElementType::action, u"INT. STAYS ACTION"_s) };
    return {};
}

QList<Case> cases()
{
    QList<Case> list;
    for (const Shape& shape : shapes()) {
        QStringList texts = awkwardTexts();
        if (shape.multiLine)
            texts += multiLineTexts();
        for (const QString& text : texts) {
            FountainWriter writer;
            writer.addAction(u"Before."_s);
            shape.write(writer, text);
            writer.addAction(u"After."_s);
            QStringList elements = unwritable(shape.kind, text);
            if (elements.isEmpty())
                elements = shape.elements(text);
            elements.prepend(entry(ElementType::action, u"Before."_s));
            elements.append(entry(ElementType::action, u"After."_s));
            QMap<QString, QStringList> overrides;
            // A cue with no dialogue after it reads as action once FDX has put it in a paragraph of
            // its own.
            if (shape.kind == ElementType::dialogue && text == u"!INT. STAYS ACTION")
                overrides.insert(u"FDX"_s,
                    { entry(ElementType::action, u"Before."_s), entry(ElementType::action, u"ANN"_s),
                        entry(ElementType::action, u"INT. STAYS ACTION"_s),
                        entry(ElementType::action, u"After."_s) });
            list.append({ elementTypeRawValue(shape.kind) + u" \u00ab"_s + text + u"\u00bb"_s, writer.text(),
                elements, overrides });
        }
    }

    // Texts typed by hand rather than written by FountainWriter.
    list.append({ u"a page break"_s, u"Before.\n\n===\n\nAfter."_s,
        { entry(ElementType::action, u"Before."_s), entry(ElementType::pageBreak, u"==="_s),
            entry(ElementType::action, u"After."_s) },
        {} });
    // The blanks after a name are not part of it: FDX gives the same character back without them.
    list.append({ u"a cue with trailing blanks"_s, u"BOB  \nHi.\n\nBOB\nAgain."_s,
        { entry(ElementType::characterCue, u"BOB  "_s), entry(ElementType::dialogue, u"Hi."_s),
            entry(ElementType::characterCue, u"BOB"_s), entry(ElementType::dialogue, u"Again."_s) },
        { { u"FDX"_s,
            { entry(ElementType::characterCue, u"BOB"_s), entry(ElementType::dialogue, u"Hi."_s),
                entry(ElementType::characterCue, u"BOB"_s),
                entry(ElementType::dialogue, u"Again."_s) } } } });
    list.append({ u"a name with lower-case letters"_s, u"@McKAY\nHi."_s,
        { entry(ElementType::characterCue, u"McKAY"_s), entry(ElementType::dialogue, u"Hi."_s) }, {} });
    list.append({ u"dual dialogue"_s, u"BOB\nHi.\n\nANN ^\nHey."_s,
        { entry(ElementType::dualDialogueCharacterCue, u"BOB"_s), entry(ElementType::dialogue, u"Hi."_s),
            entry(ElementType::dualDialogueCharacterCue, u"ANN"_s), entry(ElementType::dialogue, u"Hey."_s) },
        // FDX has no dual dialogue: the pair comes back as two speeches.
        { { u"FDX"_s,
            { entry(ElementType::characterCue, u"BOB"_s), entry(ElementType::dialogue, u"Hi."_s),
                entry(ElementType::characterCue, u"ANN"_s), entry(ElementType::dialogue, u"Hey."_s) } } } });
    return list;
}

} // namespace

TEST(FountainRoundTripTest, WrittenElementsReadBackAsTheirKind)
{
    for (const Case& c : cases())
        EXPECT_EQ(fountainReadBack(c.fountain), c.elements) << qPrintable(c.name) << "\n"
                                                            << qPrintable(c.fountain);
}

TEST(FountainRoundTripTest, EveryRoadGivesTheSameElementsBack)
{
    for (const Road& road : roads()) {
        for (const Case& c : cases()) {
            const QString back = road.travel(c.fountain);
            const QStringList expected = c.roadOverrides.value(road.name, road.expected(c.elements));
            EXPECT_EQ(fountainReadBack(back), expected)
                << qPrintable(road.name) << ": " << qPrintable(c.name) << "\n--- sent:\n"
                << qPrintable(c.fountain) << "\n--- came back:\n"
                << qPrintable(back);
        }
    }
}
