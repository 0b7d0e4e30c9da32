#include "panels/model/CharactersModel.h"

#include "Parsers/ParsedDocument.h"
#include "documents/Document.h"
#include "pagination/Paginator.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/UserDefaults.h"
#include "support/LaidOutScreenplay.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace CharactersModelTests {

// A document whose last pagination laid out `text` as a screenplay. Storing highlight colours
// resets a document's pagination, so they are given first.
std::unique_ptr<Document> paginated(const QString& text, const HighlightColors& highlights = {})
{
    const std::shared_ptr<Paginator> paginator = TestSupport::laidOutScreenplay(text);
    auto document = Document::make();
    if (!highlights.isEmpty())
        document->setCharactersToHighlight(highlights);
    document->takeCuesFrom(paginator);
    return document;
}

// ANNA speaks on pages 1, 2 and 3, BEN (dual dialogue) and ZED on page 1; page 2 also has a
// parenthetical directly below a cue.
const QString threePages = u"INT. HALL - DAY\n\n"
                           "ANNA\nWhere were you?\n\n"
                           "BEN ^\nOut.\n\n"
                           "ZED\nQuiet.\n\n"
                           "===\n\n"
                           "ANNA (V.O.)\n(softly)\nStill here.\n\n"
                           "===\n\n"
                           "ANNA (CONT'D)\nGone now.\n"_s;

QStringList names(const CharactersModel& model)
{
    QStringList list;
    for (const CharacterData& row : model.characters())
        list.append(row.name);
    return list;
}

TEST(CharactersModel, CountsEveryPlacedCueWithItsFirstPage)
{
    auto document = paginated(threePages, { { u"BEN"_s, QColor(Qt::yellow) } });
    CharactersModel model;
    model.extractCharacters(document.get());
    const QList<CharacterData> expected = {
        { u"ANNA"_s, 3, 1, false },
        { u"BEN"_s, 1, 1, true },
        { u"ZED"_s, 1, 1, false },
    };
    EXPECT_EQ(model.characters(), expected);

    // Without a document or a pagination the rows stay.
    model.extractCharacters(nullptr);
    model.extractCharacters(Document::make().get());
    EXPECT_EQ(model.characters(), expected);
    model.determineHighlightState(nullptr);
    EXPECT_TRUE(model.characters().at(1).isHighlighted);
}

TEST(CharactersModel, ExportsAMarkdownTableWithEscapedNames)
{
    CharactersModel model;
    EXPECT_FALSE(model.exportString()) << "no rows, nothing to export";

    auto document = paginated(u"INT. HALL - DAY\n\nBOB | JR\nHi.\n\nANNA\nHello.\n"_s);
    model.extractCharacters(document.get());
    ASSERT_EQ(names(model), (QStringList { u"ANNA"_s, u"BOB | JR"_s }));
    EXPECT_EQ(model.exportString(),
        u"| **Name** | **Lines** | **First Page** |\n"
        "| --- | --- | --- |\n"
        "| ANNA | 1 | 1 |\n"
        "| BOB \\| JR | 1 | 1 |\n"_s);
}

TEST(CharactersModel, SortIsReadSavedAndUnknownKeysIgnored)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    UserDefaults defaults(folder.filePath(u"defaults.ini"_s));
    auto document = paginated(threePages);

    struct Case {
        const char* what;
        QVariant key;
        QVariant direction;
        QStringList order;
    };
    const QList<Case> cases = {
        { "name descending", u"name"_s, u"desc"_s, { u"ZED"_s, u"BEN"_s, u"ANNA"_s } },
        { "lines descending, ties by name", u"lineCount"_s, u"desc"_s, { u"ANNA"_s, u"BEN"_s, u"ZED"_s } },
        { "lines ascending", u"lineCount"_s, u"asc"_s, { u"BEN"_s, u"ZED"_s, u"ANNA"_s } },
        { "any direction but asc is descending", u"name"_s, u"ASC"_s, { u"ZED"_s, u"BEN"_s, u"ANNA"_s } },
        { "unknown key", u"colour"_s, u"desc"_s, { u"ANNA"_s, u"BEN"_s, u"ZED"_s } },
        { "no direction", u"name"_s, QVariant(), { u"ANNA"_s, u"BEN"_s, u"ZED"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        defaults.set(CharactersModel::sortByKeyDefault(), c.key);
        defaults.set(CharactersModel::sortByDirectionDefault(), c.direction);
        CharactersModel model;
        model.readSavedSortDescriptor(defaults);
        model.extractCharacters(document.get());
        EXPECT_EQ(names(model), c.order);
    }

    CharactersModel model;
    model.extractCharacters(document.get());
    model.setSortDescriptor({ u"lineCount"_s, false }, defaults);
    EXPECT_EQ(names(model), (QStringList { u"ANNA"_s, u"BEN"_s, u"ZED"_s }));
    EXPECT_EQ(defaults.stringForKey(CharactersModel::sortByKeyDefault()), u"lineCount"_s);
    EXPECT_EQ(defaults.stringForKey(CharactersModel::sortByDirectionDefault()), u"desc"_s);
    model.setSortDescriptor({ u"bogus"_s, true }, defaults);
    EXPECT_EQ(defaults.stringForKey(CharactersModel::sortByKeyDefault()), u"lineCount"_s);

    CharactersModel restored;
    restored.readSavedSortDescriptor(defaults);
    restored.extractCharacters(document.get());
    EXPECT_EQ(names(restored), names(model));
}

TEST(CharactersModel, ASpeechBrokenAcrossPagesCountsOnEachPage)
{
    QString speech;
    for (int sentence = 0; sentence < 70; ++sentence)
        speech += u"The storm will not wait for us. "_s;
    const QString text = u"INT. HALL - DAY\n\nANNA\n"_s + speech.trimmed() + u"\n\nBEN\nGo.\n"_s;
    ASSERT_EQ(TestSupport::laidOutScreenplay(text)->pages().size(), 2) << "the speech must break once";
    auto document = paginated(text);
    CharactersModel model;
    model.extractCharacters(document.get());
    const QList<CharacterData> expected = {
        { u"ANNA"_s, 2, 1, false },
        { u"BEN"_s, 1, 2, false },
    };
    EXPECT_EQ(model.characters(), expected);
}

} // namespace CharactersModelTests
