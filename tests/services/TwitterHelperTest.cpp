/*
 * Checks the sentence announcing a finished writing session, the composer address built around it,
 * and the settings that decide whether this address is opened. The data runs in that order:
 * minutes and a signed word count become text, the text becomes a query parameter next to the
 * product page, and the result goes to a callback. Passing the callback and a private defaults
 * file in lets the last step run without a browser.
 */
#include "services/TwitterHelper.h"
#include "platform/UserDefaults.h"
#include "services/ServiceSettings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrlQuery>

using namespace tw;

namespace TwitterHelperTestFile {

TEST(TwitterHelperTest, ResultTextNamesWordsWrittenOrCut)
{
    // The sign of the count picks the verb and is then dropped: -120 reads "cut 120 words", while
    // 0 counts as written. "minute" stays singular for every length.
    const QList<std::tuple<int, int, QString>> cases {
        { 15, 120, QStringLiteral("Done! I wrote 120 words in this 15 minute.") },
        { 15, -120, QStringLiteral("Done! I cut 120 words in this 15 minute.") },
        { 1, 0, QStringLiteral("Done! I wrote 0 words in this 1 minute.") },
        { 90, 12345, QStringLiteral("Done! I wrote 12345 words in this 90 minute.") },
    };
    for (const auto& [minutes, words, text] : cases)
        EXPECT_EQ(TwitterHelper::successText(minutes, words), text) << minutes << " " << words;
}

TEST(TwitterHelperTest, ComposerAddressKeepsTheWholeTextInTheTextParameter)
{
    const QUrl composer(QStringLiteral("https://post.example.com"));
    const QUrl product(QStringLiteral("https://www.example.org/tarnwick-2/"));
    // A raw "&" or "#" would end the parameter early and a raw "+" may be read as a space, so
    // these are escaped, while "?", "/" and ":" may stand in a query as they are.
    const QList<QPair<QString, QByteArray>> cases {
        { QStringLiteral("Done! I wrote 5 words"), "Done!%20I%20wrote%205%20words" },
        { QStringLiteral("cats & dogs = 1+1 #win?"), "cats%20%26%20dogs%20%3D%201%2B1%20%23win?" },
        { QStringLiteral("caf\u00e9 / :)"), "caf%C3%A9%20/%20:)" },
        { QString(), "" },
    };
    for (const auto& [text, encoded] : cases) {
        SCOPED_TRACE(text.toStdString());
        const QUrl url = TwitterHelper::composerURL(text, composer, product);
        EXPECT_EQ(url.toEncoded(),
            "https://post.example.com/intent/tweet?text=" + encoded
                + "&url=https://www.example.org/tarnwick-2/");
        QUrlQuery query(url);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded), text);
    }
}

TEST(TwitterHelperTest, OpensTheComposerOnlyWhenBothHostsAreSet)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    ServiceSettings::registerDefaults(defaults);
    QList<QUrl> opened;
    const auto open = [&](const QUrl& url) { opened.append(url); };

    TwitterHelper::tweetSuccess(15, -120, defaults, open);
    // One host alone must open nothing. This one is stored without a scheme, yet the opened
    // address begins with https.
    defaults.set(ServiceSettings::postComposerHostKey(), QStringLiteral("post.example.com"));
    TwitterHelper::tweetSuccess(15, -120, defaults, open);
    EXPECT_TRUE(opened.isEmpty());

    defaults.set(ServiceSettings::webServiceHostKey(), QStringLiteral("https://www.example.org"));
    TwitterHelper::tweetSuccess(15, -120, defaults, open);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toEncoded(),
        "https://post.example.com/intent/tweet?text=Done!%20I%20cut%20120%20words%20in%20this%2015%20minute."
        "&url=https://www.example.org/tarnwick-2/");
}

} // namespace TwitterHelperTestFile
