/*
 * Reads the title page of a text into an editable model and writes it back through an engine,
 * checking both the fields and the resulting text. Most write tests go through one helper that
 * fills in samples, loads the text, applies an edit, inserts the title page and undoes it. Entries
 * that belong to no field are kept and written after the fields. The other tests look at the model
 * alone: which key feeds which field, and how keys are capitalised.
 */
#include "editor/model/TitlePageEditorModel.h"
#include "Parsers/FountainParser.h"
#include "platform/AttributedString.h"

#include "text/model/EngineEditor.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace TitlePageEditorModelTests {

using Model = TitlePageEditorModel;

// The flag must be set before parsing. The map is ordered by key, so two title pages compare equal
// even when their entries stand in a different order in the text.
QMap<QString, QStringList> parsedTitlePage(const QString& text)
{
    FountainParser parser;
    parser.continuePastTitlePage = false;
    parser.parse(AttributedString(text));
    return parser.titlePage;
}

// Loads `text`, lets `edit` change the fields, writes the title page back through an engine and
// answers the new text; also checks that the write was one undo step.
template <typename Edit> QString written(const QString& text, Edit edit)
{
    Model model;
    // Samples go in before loading: a text with a title page replaces them, and a text without one
    // leaves them to be written. The fixed date keeps the result independent of the day the test
    // runs.
    model.addDefaultValues(QDate(2026, 3, 4));
    model.loadExistingTitlePage(text);
    edit(model);
    EngineEditor editor(text, Range(0, 0));
    model.insertTitlePage(*editor.engine);
    const QString result = editor.text();
    // Writing back an identical title page must not add an undo step.
    EXPECT_EQ(editor.steps(), result == text ? 0 : 1);
    editor.undo();
    EXPECT_EQ(editor.text(), text);
    return result;
}

// The expected start is built from the model's own sample values, because the date format and the
// sample names are not what is tested. This works since `written` fills its model with the same
// date. The empty contact field gets no line.
TEST(TitlePageEditorModelTest, ATextWithoutTitlePageGetsTheSamplesInFront)
{
    Model model;
    model.addDefaultValues(QDate(2026, 3, 4));
    EXPECT_FALSE(model.loadExistingTitlePage(u"INT. HOUSE - DAY\n\nShe waits."_s));
    EXPECT_EQ(model.value(Model::Title), u"This Particular Screenplay"_s);
    EXPECT_EQ(model.value(Model::Contact), QString());
    EXPECT_TRUE(model.value(Model::Date).contains(u"2026"_s));
    EXPECT_TRUE(model.value(Model::Source).startsWith(u"based on the novel by "_s));

    const QString result = written(u"INT. HOUSE - DAY\n\nShe waits."_s, [](Model&) {});
    const QString expectedStart = u"Title: This Particular Screenplay\nCredit: written by\nAuthor:\n\t"_s
        + model.value(Model::Authors).split(u'\n').join(u"\n\t"_s) + u"\nSource: "_s
        + model.value(Model::Source) + u"\nDraft Date: "_s + model.value(Model::Date)
        + u"\nRevision: Second Draft\n\nINT. HOUSE - DAY"_s;
    EXPECT_TRUE(result.startsWith(expectedStart)) << result.toStdString();
    // The sample authors hold an empty line, written as a lone tab.
    EXPECT_TRUE(result.contains(u"\n\t\n\t"_s));
}

// "Contact Info" feeds the contact field, while a plain "Contact" matches no field and stays among
// the kept entries, whose keys are in lower case.
TEST(TitlePageEditorModelTest, FieldsTakeTheirKeysAndTheRestIsKept)
{
    Model model;
    model.addDefaultValues();
    ASSERT_TRUE(model.loadExistingTitlePage(
        u"Title: Big Fish\nAuthors: Kim\nContact: desk\nContact Info: agent\nNotes: late\n\nINT. X - DAY\n"_s));
    EXPECT_EQ(model.value(Model::Title), u"Big Fish"_s);
    EXPECT_EQ(model.value(Model::Authors), u"Kim"_s);
    EXPECT_EQ(model.value(Model::Contact), u"agent"_s);
    // Samples are gone: a field without an entry is empty.
    EXPECT_EQ(model.value(Model::Credit), QString());
    EXPECT_EQ(model.value(Model::Date), QString());
    const QMap<QString, QStringList> kept
        = { { u"contact"_s, { u"desk"_s } }, { u"notes"_s, { u"late"_s } } };
    EXPECT_EQ(model.titlePage(), kept);
}

TEST(TitlePageEditorModelTest, WritesTheFieldsThenTheKeptEntries)
{
    struct Case {
        const char* name;
        QString text;
        // A std::function, because the rows hold different lambdas in one array.
        std::function<void(Model&)> edit;
        QString expected;
    };
    const auto none = [](Model&) {};
    const Case cases[] = {
        { "title and notes", u"Title: Big Fish\nNotes: for Al\n\nINT. X - DAY\n"_s, none,
            u"Title: Big Fish\nNotes: for Al\n\nINT. X - DAY\n"_s },
        // The field keeps its own key, so the kept "contact" entry does not repeat it.
        { "contact and contact info", u"Title: T\nContact: desk\nContact Info: agent\n\nBody"_s, none,
            u"Title: T\nContact Info: agent\nContact: desk\n\nBody"_s },
        { "several lines", u"Title: T\n\nBody"_s,
            [](Model& model) { model.setValue(Model::Authors, u"\nA & B\n\nC\n"_s); },
            u"Title: T\nAuthor:\n\tA & B\n\t\n\tC\n\nBody"_s },
        { "blank field dropped", u"Title: T\nCredit: by\n\nBody"_s,
            [](Model& model) { model.setValue(Model::Credit, u"  \n \n"_s); }, u"Title: T\n\nBody"_s },
        { "spaces inside a line kept", u"Title: T\n\nBody"_s,
            [](Model& model) { model.setValue(Model::Revision, u"\n Blue  Pages\n"_s); },
            u"Title: T\nRevision:  Blue  Pages\n\nBody"_s },
        { "two kept entries on their own lines", u"Title: T\nNotes: n\nCopyright: c\n\nBody"_s, none,
            u"Title: T\nCopyright: c\nNotes: n\n\nBody"_s },
        { "cleared title page keeps the line breaks after it", u"Title: T\nNotes: n\n\nBody"_s,
            [](Model& model) { model.clearAll(); }, u"Notes: n\n\nBody"_s },
        { "cleared without a title page", u"Body"_s, [](Model& model) { model.clearAll(); }, u"\n\nBody"_s },
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(written(testCase.text, testCase.edit), testCase.expected);
    }
}

// Compares parsed entries rather than text, since order and capitals may change on the way: "TL",
// for one, is capitalised as "Tl".
TEST(TitlePageEditorModelTest, AWrittenTitlePageReadsBackTheSame)
{
    const QString texts[] = {
        u"Title: Big Fish\nCredit: written by\nAuthors:\n\tKim Lee\n\tSam Roe\nSource: a story\n"
        u"Contact: desk\nContact Info:\n\tagent\n\t555 0100\nDate: May 1\nRevisions: Blue\nNotes: n\nTL: "
        u"corner\n\n"
        u"INT. X - DAY\n"_s,
        u"Title: Only\n\nBody\n"_s,
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString result = written(text, [](Model&) {});
        EXPECT_EQ(parsedTitlePage(result), parsedTitlePage(text));
        // From the first blank line on, the text must come back unchanged, line feeds included.
        EXPECT_TRUE(result.endsWith(text.mid(text.indexOf(u"\n\n"_s))));
    }
}

// Capitals inside a word are lowered as well, so "dRAFT date" gives "Draft Date".
TEST(TitlePageEditorModelTest, KeysAreCapitalisedWordByWord)
{
    EXPECT_EQ(Model::capitalizedKey(u"contact info"_s), u"Contact Info"_s);
    EXPECT_EQ(Model::capitalizedKey(u"tl"_s), u"Tl"_s);
    EXPECT_EQ(Model::capitalizedKey(u"dRAFT date"_s), u"Draft Date"_s);
}

} // namespace TitlePageEditorModelTests
