/*
 * Checks which sounds TypingSoundManager requests for which keys, without playing audio. The
 * manager loads its sounds through the player while it is being constructed, and later key presses
 * become copy, play or stop requests. FakePlayer writes these down as text, so a test compares
 * plain string lists, order included. Ordinary keys play a copy and may overlap, while Return
 * stops the stored sounds and plays one of them directly.
 */
#include "text/model/TypingSoundManager.h"
#include "text/model/TypingSoundPlayer.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace tw;
using namespace Qt::StringLiterals;

namespace TypingSoundManagerTests {

// Records what the manager asks of the audio back end; sounds in `missing` fail to load.
class FakePlayer : public TypingSoundPlayer {
public:
    // Records the request even when it reports failure, so the list shows what was asked for, not
    // what succeeded.
    bool load(const QString& name, double volume) override
    {
        loads.append(name);
        volumes.append(volume);
        return !missing.contains(name);
    }
    void playCopy(const QString& name) override { calls.append(u"copy "_s + name); }
    void play(const QString& name) override { calls.append(u"play "_s + name); }
    void stop(const QString& name) override { calls.append(u"stop "_s + name); }

    QStringList missing;
    QStringList loads;
    QList<double> volumes;
    // One log shared by copies, plays and stops, so that their relative order can be checked.
    QStringList calls;
};

TEST(TypingSoundManagerTest, LoadsTheEightSoundsOnceAtFullVolume)
{
    // Shared ownership lets the test go on reading the records after the manager has been given
    // the player.
    auto player = std::make_shared<FakePlayer>();
    TypingSoundManager manager(player);
    // The same order is expected from loading, from allKeys() and, in a later test, from
    // stopAllSounds().
    const QStringList expected = { u"key-new-01"_s, u"key-new-02"_s, u"key-new-03"_s, u"key-new-04"_s,
        u"key-new-05"_s, u"backspace"_s, u"bell"_s, u"return"_s };
    EXPECT_EQ(player->loads, expected);
    EXPECT_EQ(player->volumes, QList<double>(8, 1.0));
    QStringList names;
    for (const TypingSoundManager::Sound& sound : manager.allKeys())
        names.append(sound.name);
    EXPECT_EQ(names, expected);
    // Typing loads nothing more.
    manager.playKeyPress(u"a"_s);
    EXPECT_EQ(player->loads.size(), 8);
}

TEST(TypingSoundManagerTest, KeyPressPlaysACopyOfItsGroupsSound)
{
    // Letters match in either case: "a" and "A" share a sound. Whatever belongs to no letter
    // group, such as a digit, a space, an accented letter or an empty string, falls back to
    // key-new-05.
    const struct {
        const char16_t* letter;
        const char16_t* sound;
    } cases[] = {
        { u"a", u"key-new-01" },
        { u"A", u"key-new-01" },
        { u"u", u"key-new-01" },
        { u"L", u"key-new-02" },
        { u"t", u"key-new-02" },
        { u"h", u"key-new-03" },
        { u"D", u"key-new-03" },
        { u"k", u"key-new-04" },
        { u"x", u"key-new-04" },
        { u"b", u"key-new-05" },
        { u"7", u"key-new-05" },
        { u" ", u"key-new-05" },
        { u",", u"key-new-05" },
        { u"\u00e9", u"key-new-05" },
        // The whole string must be one letter of a group.
        { u"ae", u"key-new-05" },
        { u"", u"key-new-05" },
    };
    for (const auto& c : cases) {
        auto player = std::make_shared<FakePlayer>();
        TypingSoundManager manager(player);
        manager.playKeyPress(QString::fromUtf16(c.letter));
        EXPECT_EQ(player->calls, QStringList { u"copy "_s + QString::fromUtf16(c.sound) })
            << QString::fromUtf16(c.letter).toStdString();
    }
}

TEST(TypingSoundManagerTest, RapidPressesOverlapAndStoppingLeavesCopiesPlaying)
{
    auto player = std::make_shared<FakePlayer>();
    TypingSoundManager manager(player);
    // Ten quick presses must give ten copies with no stop in between, so one press does not cut
    // off the one before.
    for (int press = 0; press < 10; ++press)
        manager.playKeyPress(u"e"_s);
    EXPECT_EQ(player->calls, QStringList(10, u"copy key-new-01"_s));
    player->calls.clear();
    // Only the stored sounds are stopped, in their order; no copy is named.
    manager.stopAllSounds();
    EXPECT_EQ(player->calls,
        (QStringList { u"stop key-new-01"_s, u"stop key-new-02"_s, u"stop key-new-03"_s, u"stop key-new-04"_s,
            u"stop key-new-05"_s, u"stop backspace"_s, u"stop bell"_s, u"stop return"_s }));
}

TEST(TypingSoundManagerTest, KeysOfTheTextView)
{
    // The key decides what stays silent, not its text. Backspace carries "\b" yet plays nothing
    // here, and the arrow keys are silent, whereas Delete and F1, also without text, still get the
    // fallback sound.
    const struct {
        int key;
        const char16_t* text;
        QStringList calls;
    } cases[] = {
        { Qt::Key_A, u"a", { u"copy key-new-01"_s } },
        { Qt::Key_S, u"S", { u"copy key-new-02"_s } },
        { Qt::Key_Space, u" ", { u"copy key-new-05"_s } },
        { Qt::Key_Tab, u"\t", { u"copy key-new-05"_s } },
        { Qt::Key_Delete, u"", { u"copy key-new-05"_s } },
        { Qt::Key_Escape, u"\x1b", { u"copy key-new-05"_s } },
        { Qt::Key_F1, u"", { u"copy key-new-05"_s } },
        { Qt::Key_Left, u"", {} },
        { Qt::Key_Right, u"", {} },
        { Qt::Key_Up, u"", {} },
        { Qt::Key_Down, u"", {} },
        { Qt::Key_Home, u"", {} },
        { Qt::Key_End, u"", {} },
        { Qt::Key_PageUp, u"", {} },
        { Qt::Key_PageDown, u"", {} },
        { Qt::Key_Backspace, u"\b", {} },
        { Qt::Key_Shift, u"", {} },
    };
    for (const auto& c : cases) {
        auto player = std::make_shared<FakePlayer>();
        TypingSoundManager manager(player);
        manager.keyPressed(c.key, QString::fromUtf16(c.text));
        EXPECT_EQ(player->calls, c.calls) << c.key;
    }
}

TEST(TypingSoundManagerTest, ReturnStopsEverythingThenPlaysTheCarriageReturn)
{
    auto player = std::make_shared<FakePlayer>();
    TypingSoundManager manager(player);
    manager.keyPressed(Qt::Key_Return, u"\r"_s);
    // Eight stops, one for each loaded sound, plus the play make 9 calls. The stops must come
    // first, because the return sound is itself among those stopped and would be cut off
    // otherwise. The assertion also guards the first and last lookups below against an empty list.
    ASSERT_EQ(player->calls.size(), 9);
    EXPECT_EQ(player->calls.constLast(), u"play return"_s);
    EXPECT_EQ(player->calls.constFirst(), u"stop key-new-01"_s);
}

TEST(TypingSoundManagerTest, AMissingSoundIsLeftOutAndTheRestWork)
{
    auto player = std::make_shared<FakePlayer>();
    // Must be filled in before the manager is constructed, since that is when the sounds are
    // loaded.
    player->missing = { u"key-new-01"_s, u"return"_s };
    TypingSoundManager manager(player);
    EXPECT_FALSE(manager.keyPress1().loaded);
    EXPECT_TRUE(manager.keyPress2().loaded);
    manager.playKeyPress(u"a"_s);
    manager.playKeyPress(u"s"_s);
    manager.keyPressed(Qt::Key_Return, u"\r"_s);
    // The letter "a" belongs to the missing key-new-01 and "s" to key-new-02, so only the second
    // press is sure of its sound. A sound that failed to load is not named to the player again,
    // not even in a stop request.
    EXPECT_FALSE(player->calls.contains(u"copy key-new-01"_s));
    EXPECT_FALSE(player->calls.contains(u"play return"_s));
    EXPECT_FALSE(player->calls.contains(u"stop return"_s));
    EXPECT_TRUE(player->calls.contains(u"copy key-new-02"_s));
}

TEST(TypingSoundManagerTest, WithoutAPlayerNothingLoadsAndNothingCrashes)
{
    // With no player the manager must still construct and accept keys, and it reports its sounds
    // as not loaded.
    TypingSoundManager manager(nullptr);
    manager.playKeyPress(u"a"_s);
    manager.keyPressed(Qt::Key_Return, u"\r"_s);
    EXPECT_FALSE(manager.carriageReturn().loaded);
}

} // namespace TypingSoundManagerTests
