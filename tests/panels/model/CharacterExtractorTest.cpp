#include "panels/model/CharacterExtractor.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "panels/model/CharacterGender.h"

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace CharacterExtractorTests {

std::unique_ptr<Document> screenplay(const QString& text)
{
    auto document = Document::make();
    document->setMode(DocumentMode::fountain);
    document->textStorage()->setString(text);
    return document;
}

// Cue texts per scene; each scene starts with a heading.
QString scenes(const QList<QStringList>& cuesPerScene, const QString& separator = u"INT. ROOM - DAY"_s)
{
    QString text;
    for (const QStringList& cues : cuesPerScene) {
        text += separator + u"\n\n"_s;
        for (const QString& cue : cues)
            text += cue + u"\nSome words.\n\n"_s;
    }
    return text;
}

TEST(CharacterGender, FlagsAreExclusiveOnlyWhenSet)
{
    CharacterListItem item = CharacterGender::newRecord(u"BOB"_s, 4);
    EXPECT_EQ(item, (CharacterListItem { u"BOB"_s, false, false, true, 4, 0, 0 }));
    CharacterGender::setMale(item, true);
    EXPECT_TRUE(item.male && !item.female && !item.unspecified);
    CharacterGender::setFemale(item, true);
    EXPECT_TRUE(!item.male && item.female && !item.unspecified);
    CharacterGender::setFemale(item, false);
    EXPECT_FALSE(item.male || item.female || item.unspecified) << "clearing a flag sets no other";
    CharacterGender::setUnspecified(item, true);
    EXPECT_TRUE(!item.male && !item.female && item.unspecified);
}

TEST(CharacterExtractor, CleansCueTextIntoNames)
{
    const QList<std::pair<QString, QString>> cases = {
        { u"BOB (V.O.)"_s, u"BOB"_s },
        { u"BOB (O.S.) (CONT'D)"_s, u"BOB"_s },
        { u"ALICE ^"_s, u"ALICE"_s },
        { u"(V.O.) ^"_s, QString() },
        { u"  Bob  "_s, u"Bob"_s },
        // An unclosed parenthesis stays; a parenthesised part never spans lines.
        { u"ANNA (V.O."_s, u"ANNA (V.O."_s },
        { u"ANNA (ON\nPHONE)"_s, u"ANNA (ON\nPHONE)"_s },
    };
    for (const auto& [cue, name] : cases)
        EXPECT_EQ(CharacterExtractor::cleanedName(cue), name) << cue.toStdString();
}

TEST(CharacterExtractor, CountsSpeechesAndWordsPerCleanedName)
{
    auto document = screenplay(u"INT. KITCHEN - DAY\n\n"
                               "BOB\nHello there.\n\n"
                               "ALICE ^\nHi.\n\n"
                               "BOB (V.O.)\n(quietly)\nOne two three.\n\n"
                               "Bob walks off, muttering.\n\n"
                               "~La la la\n\n"
                               "BOB (CONT'D)\n~Sing a song\n"_s);
    CharacterExtractor extractor;
    extractor.extract(*document);

    const QList<CharacterListItem> list = extractor.characterList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).name, u"BOB"_s);
    EXPECT_EQ(list.at(0).numberOfLines, 3);
    // Dialogue after a parenthetical counts; the lyric after an action line has no speaker.
    EXPECT_EQ(list.at(0).wordCount, 2 + 3 + 3);
    EXPECT_EQ(list.at(0).order, 0);
    EXPECT_EQ(list.at(1).name, u"ALICE"_s);
    EXPECT_EQ(list.at(1).numberOfLines, 1);
    EXPECT_EQ(list.at(1).wordCount, 1);
    EXPECT_EQ(list.at(1).order, 1);
    for (const CharacterListItem& item : list)
        EXPECT_TRUE(item.unspecified && !item.male && !item.female);
}

TEST(CharacterExtractor, ExtractingAgainKeepsFlagsAndOrderAndZeroesGoneNames)
{
    auto document = screenplay(scenes({ { u"ANNE"_s, u"BETH"_s } }));
    CharacterExtractor extractor;
    extractor.extract(*document);
    CharacterGender::setFemale(extractor.characters[u"BETH"_s], true);

    document->textStorage()->setString(scenes({ { u"CLARA"_s, u"ANNE"_s, u"ANNE"_s } }));
    extractor.extract(*document);
    const CharacterListItem beth = extractor.characters.value(u"BETH"_s);
    EXPECT_TRUE(beth.female);
    EXPECT_EQ(beth.order, 1);
    EXPECT_EQ(beth.numberOfLines, 0);
    EXPECT_EQ(beth.wordCount, 0);
    EXPECT_EQ(extractor.characters.value(u"ANNE"_s).numberOfLines, 2);
    EXPECT_EQ(extractor.characters.value(u"CLARA"_s).order, 2);

    // Another mode leaves everything as it was.
    document->setMode(DocumentMode::markdown);
    extractor.extract(*document);
    EXPECT_EQ(extractor.characters.size(), 3);
    CharacterExtractor fresh;
    fresh.extract(*document);
    EXPECT_TRUE(fresh.characterList().isEmpty());
    EXPECT_EQ(fresh.genderInteractionCount(), 0);
}

TEST(CharacterExtractor, CountsScenesWhoseFirstSpeakerTalksWithAnotherWoman)
{
    // ANNE, CLARA and DORA are flagged female, BEN male.
    struct Case {
        const char* what;
        QList<QStringList> scenes;
        int count;
    };
    const QList<Case> cases = {
        { "female, male, female", { { u"ANNE"_s, u"BEN"_s, u"CLARA"_s } }, 1 },
        { "first speaker male", { { u"BEN"_s, u"ANNE"_s, u"CLARA"_s } }, 0 },
        { "one woman twice", { { u"ANNE"_s, u"ANNE (CONT'D)"_s } }, 0 },
        { "a scene counts once", { { u"ANNE"_s, u"CLARA"_s, u"DORA"_s } }, 1 },
        { "three scenes",
            { { u"ANNE"_s, u"CLARA"_s }, { u"DORA"_s, u"ANNE"_s }, { u"CLARA"_s, u"BEN"_s, u"DORA"_s } }, 3 },
        { "different scenes", { { u"ANNE"_s }, { u"CLARA"_s } }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto document = screenplay(scenes(c.scenes));
        CharacterExtractor extractor;
        extractor.extract(*document);
        EXPECT_EQ(extractor.genderInteractionCount(), 0) << "nobody is female yet";
        for (const QString& name : { u"ANNE"_s, u"CLARA"_s, u"DORA"_s })
            if (extractor.characters.contains(name))
                CharacterGender::setFemale(extractor.characters[name], true);
        if (extractor.characters.contains(u"BEN"_s))
            CharacterGender::setMale(extractor.characters[u"BEN"_s], true);
        EXPECT_EQ(extractor.genderInteractionCount(), c.count);
    }

    // A transition alone starts a new scene.
    auto document = screenplay(u"INT. ROOM - DAY\n\nANNE\nHello.\n\nCUT TO:\n\nCLARA\nHi.\n"_s);
    CharacterExtractor extractor;
    extractor.extract(*document);
    ASSERT_EQ(extractor.characters.size(), 2);
    CharacterGender::setFemale(extractor.characters[u"ANNE"_s], true);
    CharacterGender::setFemale(extractor.characters[u"CLARA"_s], true);
    EXPECT_EQ(extractor.genderInteractionCount(), 0);
}

} // namespace CharacterExtractorTests
