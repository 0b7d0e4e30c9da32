/*
 * Checks how message fragments are trimmed, capitalised and closed with a full stop, singly and
 * then joined into one text.
 */
#include "platform/Sentences.h"

#include <gtest/gtest.h>

using namespace tw;

// Messages are put together from the system's reasons, which come without a full stop.
TEST(SentencesTest, PartsOfAMessageBecomeWholeSentences)
{
    // Closing punctuation is looked for behind a closing quotation mark too, so a stop just inside
    // the quotes gets no second one.
    const struct {
        QString text;
        QString sentence;
    } cases[] = {
        { QStringLiteral("Permission denied"), QStringLiteral("Permission denied.") },
        { QStringLiteral("  no space left on device \n"), QStringLiteral("No space left on device.") },
        { QStringLiteral("Done."), QStringLiteral("Done.") },
        { QStringLiteral("Really?"), QStringLiteral("Really?") },
        { QStringLiteral("It is kept in “/tmp/a.”"), QStringLiteral("It is kept in “/tmp/a.”") },
        { QStringLiteral("It is kept in “/tmp/a”"), QStringLiteral("It is kept in “/tmp/a”.") },
        { QString(), QString() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sentences::sentence(c.text), c.sentence) << c.text.toStdString();
    // The empty part is passed over without leaving a second space, and finished sentences stay as
    // they are.
    EXPECT_EQ(Sentences::join({ QStringLiteral("The file couldn’t be saved."), QString(),
                  QStringLiteral("Existing file is not writable"), QStringLiteral("save it elsewhere") }),
        QStringLiteral("The file couldn’t be saved. Existing file is not writable. Save it elsewhere."));
}
