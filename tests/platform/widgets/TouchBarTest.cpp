/*
 * Checks a touch bar model and a sound player, neither of which needs its hardware here. The bar
 * turns a list of identifiers into items, asking its delegate for those it does not make itself,
 * and a performed item passes itself to its action. The player reports through a monitor and the
 * log, so its behaviour is tested without listening.
 */
#include "platform/widgets/TouchBar.h"
#include "platform/widgets/SoundPlayer.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace tw;
using namespace Qt::StringLiterals;

TEST(TouchBarTest, ItemsComeFromTheDelegateOnceAndActionsSeeTheirSender)
{
    int made = 0;
    int lastSegment = -1;
    TouchBar bar;
    bar.customizationIdentifier = u"com.example.touchBar"_s;
    bar.defaultItemIdentifiers
        = { u"sidebar"_s, TouchBar::fixedSpaceLarge(), u"unknown"_s, u"main"_s, TouchBar::otherItemsProxy() };
    bar.setDelegate([&](TouchBar&, const QString& identifier) -> std::unique_ptr<TouchBarItem> {
        if (identifier != u"main"_s && identifier != u"sidebar"_s)
            return nullptr;
        ++made;
        auto item = std::make_unique<TouchBarItem>(identifier);
        item->view = TouchBarItem::View::SegmentedControl;
        item->segmentImageNames = { u"edit"_s, u"preview"_s };
        item->selectedSegment = 0;
        item->action = [&lastSegment](TouchBarItem& sender) { lastSegment = sender.selectedSegment; };
        return item;
    });

    const QList<TouchBarItem*> items = bar.items();
    // Five identifiers give four items: the bar makes the space and the proxy itself, and the one
    // the delegate answers with null is left out.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->identifier(), u"sidebar"_s);
    EXPECT_EQ(items[1]->kind(), TouchBarItem::Kind::Space);
    EXPECT_EQ(items[2]->identifier(), u"main"_s);
    EXPECT_EQ(items[3]->kind(), TouchBarItem::Kind::OtherItemsProxy);
    EXPECT_EQ(bar.item(u"main"_s), items[2]);
    // Still two after the lookup by identifier, so items are kept and not built again.
    EXPECT_EQ(made, 2);

    // The segment is stored before the action runs, since the action reads it from its sender.
    items[2]->perform(1);
    EXPECT_EQ(lastSegment, 1);
    EXPECT_EQ(items[2]->selectedSegment, 1);
    items[2]->enabled = false;
    // A disabled item ignores the call, so the action does not record segment 0.
    items[2]->perform(0);
    EXPECT_EQ(lastSegment, 1);
}

TEST(SoundPlayerTest, MutedPlayersPlayNothingButTellTheirMonitor)
{
    SoundPlayer player;
    player.setMuted(true);
    QStringList heard;
    player.setMonitor([&heard](const QString& name) { heard.append(name); });
    LogCapture log;
    player.play(u"key-new-01"_s);
    player.beep();
    EXPECT_EQ(heard, (QStringList { u"key-new-01"_s, u"beep"_s }));
    EXPECT_TRUE(log.take().isEmpty());

    // Unmuted, a sound that is not among the resources warns once and plays nothing.
    player.setMuted(false);
    player.play(u"no-such-sound"_s);
    // The repeated request stays silent, which keeps a sound missing on every key press from
    // flooding the log.
    player.play(u"no-such-sound"_s);
    EXPECT_EQ(log.take(), QStringList { u"No sound named no-such-sound"_s });
}

// Every sound the application asks for by name is one of its resources.
TEST(SoundPlayerTest, TheNamedSoundsAreShipped)
{
    for (const QString& name :
        { u"key-new-01"_s, u"key-new-05"_s, u"backspace"_s, u"bell"_s, u"return"_s, u"SprintComplete"_s })
        EXPECT_TRUE(QFile::exists(SoundPlayer::resourcePath(name))) << name.toStdString();
}
