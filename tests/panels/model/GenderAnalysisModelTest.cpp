/*
 * Checks how the gender panel's model merges the flags stored on a document with counts taken from
 * its text, writes the merged list back, and derives counts, bar fractions and a sentence from it.
 * The tests build a document through one helper that hands it over unedited, load a model from it,
 * and compare the model's list with the one stored on the document. The document's edited flag is
 * watched as well: a test clears it by hand to stand for a save, then looks whether the next step
 * sets it. load() has to come before the setters, which address a character by its row in the
 * loaded list.
 */
#include "panels/model/GenderAnalysisModel.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "panels/model/CharacterGender.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace GenderAnalysisModelTests {

// BOB: 3 speeches, 6 words; ALICE: 2 speeches, 5 words; CAROL: 1 speech, 1 word.
const QString kitchen = u"INT. KITCHEN - DAY\n\n"
                        "BOB\nOne two.\n\n"
                        "ALICE\nThree four five.\n\n"
                        "BOB\nSix.\n\n"
                        "CAROL\nSeven.\n\n"
                        "BOB (CONT'D)\nEight nine ten.\n\n"
                        "ALICE\nEleven twelve.\n"_s;

// The change count is cleared last, so the caller gets a document that reports no edits whatever
// the mode and text calls did to it. The caller owns it and must keep it alive while a loaded
// model is edited, as the setters write to it.
std::unique_ptr<Document> screenplay(const QString& text)
{
    auto document = Document::make();
    document->setMode(DocumentMode::fountain);
    document->textStorage()->setString(text);
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    return document;
}

// Compares whole names, case included, and gives -1 for an unknown one. The model's setters ignore
// that row, but QList::at() does not accept it.
qsizetype rowOf(const GenderAnalysisModel& model, const QString& name)
{
    const QList<CharacterListItem>& list = model.characterList();
    for (qsizetype row = 0; row < list.size(); ++row)
        if (list.at(row).name == name)
            return row;
    return -1;
}

TEST(GenderAnalysisModel, TakesStoredFlagsButCountsFromTheCurrentText)
{
    auto document = screenplay(kitchen);
    document->setCharactersList({
        // Counts stored by an earlier opening are stale: the text has changed since.
        { u"BOB"_s, true, false, false, 7, 99, 999 },
        { u"GHOST"_s, false, true, false, 8, 4, 40 },
        { u"ALICE"_s, false, false, true, 9, 1, 1 },
        // A later record of a name replaces the earlier one.
        { u"ALICE"_s, false, true, false, 9, 1, 1 },
    });
    GenderAnalysisModel model;
    model.load(document.get());

    // The last two numbers are speeches and words. BOB gets 3 and 6 because the cue "BOB (CONT'D)"
    // counts for BOB: 2 + 1 + 3 words. The number before them is kept for stored names, while
    // CAROL, who was not stored, enters as unspecified with 2.
    const QList<CharacterListItem> expected = {
        { u"BOB"_s, true, false, false, 7, 3, 6 },
        { u"ALICE"_s, false, true, false, 9, 2, 5 },
        { u"CAROL"_s, false, false, true, 2, 1, 1 },
    };
    EXPECT_EQ(model.characterList(), expected);
    EXPECT_EQ(document->charactersList(), expected) << "names gone from the text leave the stored list";
    EXPECT_TRUE(document->isDocumentEdited());

    // Opening again on the same text and flags changes nothing.
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    // A second model knows nothing but the document, so the equality below rests on what the first
    // load wrote back.
    GenderAnalysisModel again;
    again.load(document.get());
    EXPECT_EQ(again.characterList(), expected);
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST(GenderAnalysisModel, FlagEditsAfterASaveMarkTheDocumentChanged)
{
    auto document = screenplay(kitchen);
    GenderAnalysisModel model;
    model.load(document.get());
    // The helper returned an unedited document and no list was stored, so it is load() writing the
    // three found characters that marks it.
    EXPECT_TRUE(document->isDocumentEdited());
    // Without this the mark left by load() would stay and hide whether a setter changed anything.
    document->updateChangeCount(DocumentBase::ChangeType::Cleared);

    // The same row is used on the document's list further down, which works because load() stores
    // the characters in the model's order.
    const qsizetype carol = rowOf(model, u"CAROL"_s);
    model.setUnspecified(carol, true);
    EXPECT_FALSE(document->isDocumentEdited()) << "setting a flag that is already set is no change";

    // Turning female on clears unspecified in the same call, and both changes must reach the
    // stored copy.
    model.setFemale(carol, true);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->charactersList().at(carol).female);
    EXPECT_FALSE(document->charactersList().at(carol).unspecified);

    document->updateChangeCount(DocumentBase::ChangeType::Cleared);
    model.setMale(carol, true);
    EXPECT_TRUE(document->isDocumentEdited()) << "a second edit after another save";
    EXPECT_EQ(document->charactersList(), model.characterList());

    // Rows outside 0 to 2 must be ignored: 99 lies past the end, and -1 is what rowOf() returns
    // for a missing name.
    model.setMale(99, true);
    model.setFemale(-1, true);
    EXPECT_EQ(document->charactersList(), model.characterList());
}

// One character stands in each group (CAROL keeps the unspecified flag given by load()), so each
// expected dialogue number is a single character's own count.
TEST(GenderAnalysisModel, CountsAndFractionsPerGender)
{
    auto document = screenplay(kitchen);
    GenderAnalysisModel model;
    model.load(document.get());
    model.setMale(rowOf(model, u"BOB"_s), true);
    model.setFemale(rowOf(model, u"ALICE"_s), true);

    const GenderCounts characters = model.characterCounts();
    EXPECT_EQ(characters.male, 1);
    EXPECT_EQ(characters.female, 1);
    EXPECT_EQ(characters.unspecified, 1);
    // Fractions divide by all three groups, the unspecified one included.
    EXPECT_DOUBLE_EQ(characters.maleFraction(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(characters.unspecifiedFraction(), 1.0 / 3);

    struct Measure {
        GenderAnalysisModel::DialogueMeasure measure;
        qint64 male, female, unspecified;
    };
    for (const Measure& m : { Measure { GenderAnalysisModel::DialogueMeasure::lines, 3, 2, 1 },
             Measure { GenderAnalysisModel::DialogueMeasure::words, 6, 5, 1 } }) {
        model.setDialogueMeasure(m.measure);
        const GenderCounts dialogue = model.dialogueCounts();
        EXPECT_EQ(dialogue.male, m.male);
        EXPECT_EQ(dialogue.female, m.female);
        EXPECT_EQ(dialogue.unspecified, m.unspecified);
        const double total = static_cast<double>(m.male + m.female + m.unspecified);
        // The bar has entries for male and female only, yet their fractions still divide by the
        // full total: by words 6/12 and 5/12, which do not add up to one.
        const QList<BarData> bar = GenderAnalysisModel::barData(dialogue);
        ASSERT_EQ(bar.size(), 2);
        EXPECT_EQ(bar.at(0).name, u"M"_s);
        EXPECT_DOUBLE_EQ(bar.at(0).fraction, static_cast<double>(m.male) / total);
        EXPECT_EQ(bar.at(0).color, GenderAnalysisModel::DARK_BLUE());
        EXPECT_EQ(bar.at(1).name, u"F"_s);
        EXPECT_DOUBLE_EQ(bar.at(1).fraction, static_cast<double>(m.female) / total);
        EXPECT_EQ(bar.at(1).color, GenderAnalysisModel::TARNWICK_BLUE());
    }
    EXPECT_EQ(model.characterCounts().total(), 3) << "the measure changes only the dialogue counts";

    // A character without any flag counts nowhere.
    model.setUnspecified(rowOf(model, u"CAROL"_s), false);
    EXPECT_EQ(model.characterCounts().total(), 2);
    // With CAROL out the divisor falls from 3 to 2, so ALICE alone makes one half.
    EXPECT_DOUBLE_EQ(model.characterCounts().femaleFraction(), 0.5);
    // The words measure set by the loop's last pass still holds: 6 for BOB plus 5 for ALICE,
    // without CAROL's one.
    EXPECT_EQ(model.dialogueCounts().total(), 11);
}

TEST(GenderAnalysisModel, EmptyResultsAndTheInteractionSentence)
{
    auto document = screenplay(u"INT. ROOM - DAY\n\nNobody talks.\n"_s);
    GenderAnalysisModel model;
    model.load(document.get());
    EXPECT_TRUE(model.characterList().isEmpty());
    EXPECT_FALSE(document->isDocumentEdited()) << "nothing stored, nothing found";
    for (const GenderCounts& counts : { model.characterCounts(), model.dialogueCounts() }) {
        EXPECT_EQ(counts.total(), 0);
        // A plain 0/0 would give NaN. One NaN among the three makes the sum NaN, which never
        // equals 0.0, so this single comparison covers them all.
        EXPECT_EQ(counts.maleFraction() + counts.femaleFraction() + counts.unspecifiedFraction(), 0.0);
    }
    EXPECT_EQ(model.interactionText(), u"Zero scenes with two or more female characters interacting"_s);

    // A stored list on a document in another mode ends empty.
    document->setCharactersList({ { u"BOB"_s, true, false, false, 0, 1, 1 } });
    document->setMode(DocumentMode::markdown);
    model.load(document.get());
    EXPECT_TRUE(document->charactersList().isEmpty());
    EXPECT_TRUE(document->isDocumentEdited());

    const QList<std::pair<int, QString>> sentences = {
        { 1, u"One scene with two or more female characters interacting"_s },
        { 2, u"2 scenes with two or more female characters interacting"_s },
        { 12, u"12 scenes with two or more female characters interacting"_s },
    };
    // Only zero and one are spelt out, and one takes the singular noun; from 2 on the number is
    // printed in digits.
    for (const auto& [scenes, text] : sentences)
        EXPECT_EQ(GenderAnalysisModel::interactionText(scenes), text);

    // Null is an accepted argument and leaves the model with no characters.
    model.load(nullptr);
    EXPECT_TRUE(model.characterList().isEmpty());
}

// load() runs once here, so the count has to go from 0 to 1 through the setters alone; a number
// fixed at load time would fail.
TEST(GenderAnalysisModel, InteractionFollowsTheEditedFlags)
{
    auto document = screenplay(kitchen);
    GenderAnalysisModel model;
    model.load(document.get());
    EXPECT_EQ(model.interactionCount(), 0);
    // BOB speaks first in the scene, so the scene counts only when BOB is female too.
    model.setFemale(rowOf(model, u"ALICE"_s), true);
    model.setFemale(rowOf(model, u"CAROL"_s), true);
    EXPECT_EQ(model.interactionCount(), 0);
    model.setFemale(rowOf(model, u"BOB"_s), true);
    EXPECT_EQ(model.interactionText(), u"One scene with two or more female characters interacting"_s);
}

} // namespace GenderAnalysisModelTests
