#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(ErrorTest, EmptyDomainMeansNoError)
{
    EXPECT_FALSE(Error());
    const Error failure(
        QStringLiteral("org.textbundle.package"), 3, QStringLiteral("Cannot read the text bundle."));
    EXPECT_TRUE(failure);
    EXPECT_EQ(failure.code, 3);
}

// Messages are put together from the system's reasons, which come without a full stop.
TEST(ErrorTest, PartsOfAMessageBecomeWholeSentences)
{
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
        { QStringLiteral(""), QStringLiteral("") },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Error::sentence(c.text), c.sentence) << c.text.toStdString();
    EXPECT_EQ(Error::sentences({ QStringLiteral("The file couldn’t be saved."), QString(),
                  QStringLiteral("Existing file is not writable"), QStringLiteral("save it elsewhere") }),
        QStringLiteral("The file couldn’t be saved. Existing file is not writable. Save it elsewhere."));
}
