/*
 * Checks the string helpers built on regular expressions: matching with or without a range,
 * extracting a capture, replacing, escaping and cleaning newlines. The capture, replacement and
 * newline tests run tables of cases, and where two functions do the same job both must give the
 * same answer. Logging is observed through LogCapture, which sends Qt's messages through
 * captureMessage into its own list by way of the file-wide pointer capturedLog. There is one such
 * pointer, so two captures must not be alive at once: the end of the inner one would leave the
 * outer one deaf.
 */
#include "Parsers/StringRegex.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

using namespace tw;

namespace {

// Qt takes a plain function as message handler, which cannot carry an object, so the handler finds
// the living LogCapture's list here. Null means no capture is alive and messages are dropped.
QStringList* capturedLog = nullptr;

void captureMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (capturedLog)
        capturedLog->append(message);
}

// Collects what the code under test logs while it is alive.
class LogCapture {
public:
    LogCapture()
    {
        // The list is set before the handler is installed, so the first message already has
        // somewhere to go.
        capturedLog = &m_messages;
        m_previous = qInstallMessageHandler(captureMessage);
    }
    ~LogCapture()
    {
        // The earlier handler goes back in first; only then is the list, which dies with this
        // object, let go.
        qInstallMessageHandler(m_previous);
        capturedLog = nullptr;
    }
    const QStringList& messages() const { return m_messages; }

private:
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(StringRegexTest, MatchingUsesLineAnchors)
{
    EXPECT_TRUE(isMatchedByRegex(QString(), QStringLiteral("^$")));
    EXPECT_TRUE(isMatchedByRegex(QStringLiteral("one\nTWO"), QStringLiteral("^TWO$")));
    EXPECT_FALSE(isMatchedByRegex(QStringLiteral("one\ntwo"), QStringLiteral("^TWO$")));
    // A lone carriage return also ends a line, so ^ matches at offset 4.
    EXPECT_TRUE(isMatchedByRegex(QStringLiteral("one\rtwo"), QStringLiteral("^two"), Range(0, 7)));
    // Five characters from 0 are "one\nt", which cut the word short.
    EXPECT_FALSE(isMatchedByRegex(QStringLiteral("one\ntwo"), QStringLiteral("two"), Range(0, 5)));
    EXPECT_TRUE(isMatchedByRegex(
        QStringLiteral("one\ntwo"), QStringLiteral("TWO"), Regex::CaseInsensitive, Range(4, 3)));
    // Caller's options replace the line anchors.
    EXPECT_FALSE(
        isMatchedByRegex(QStringLiteral("one\ntwo"), QStringLiteral("^two"), Regex::NoOptions, Range(0, 7)));
    // A range beyond the text is clamped.
    EXPECT_TRUE(isMatchedByRegex(QStringLiteral("one"), QStringLiteral("e$"), Range(1, 99)));
}

TEST(StringRegexTest, OnlyTheRangedMatchLogsABadPattern)
{
    // The text holds "a{" literally, so a false result below comes from the pattern failing to
    // compile and not from missing text.
    const QString text = QStringLiteral("a{b}");
    LogCapture log;
    EXPECT_FALSE(isMatchedByRegex(text, QStringLiteral("a{")));
    EXPECT_TRUE(log.messages().isEmpty());

    EXPECT_FALSE(isMatchedByRegex(text, QStringLiteral("a{"), Range(0, 4)));
    EXPECT_FALSE(isMatchedByRegex(text, QStringLiteral("{{"), Regex::CaseInsensitive, Range(0, 4)));
    ASSERT_EQ(log.messages().size(), 2);
    // The expected message comes from compiling the same pattern with the same option, so the test
    // does not depend on the library's wording.
    EXPECT_EQ(log.messages().at(0),
        Regex(QStringLiteral("a{"), Regex::AnchorsMatchLines).error().localizedDescription);
    EXPECT_TRUE(log.messages().at(1).contains(QStringLiteral("{{")));

    // With a bad pattern extraction gives an empty string and both replacements give the text back
    // unchanged. None of them logs, so the count stays at two.
    EXPECT_EQ(stringByMatching(text, QStringLiteral("a{"), 0), QString());
    EXPECT_EQ(stringByReplacingOccurrencesOfRegex(text, QStringLiteral("a{"), QStringLiteral("x")), text);
    EXPECT_EQ(stringByReplacingOccurrencesOfPattern(text, QStringLiteral("(("), QStringLiteral("x")), text);
    EXPECT_EQ(log.messages().size(), 2);
}

TEST(StringRegexTest, CaptureExtraction)
{
    const QString text = QStringLiteral("Title: Big Fish\nAuthor: John");
    struct Case {
        QString pattern;
        int capture;
        QString expected;
    };
    // Capture 0 is the whole match and 1 upwards are the groups. Each way of having no result, a
    // negative index included, ends in an empty string.
    const Case cases[] = {
        { QStringLiteral("^(\\w+): (.*)$"), 0, QStringLiteral("Title: Big Fish") },
        { QStringLiteral("^(\\w+): (.*)$"), 2, QStringLiteral("Big Fish") },
        { QStringLiteral("^Author: (\\w+)"), 1, QStringLiteral("John") },
        { QStringLiteral("^Draft: (.*)$"), 1, QString() }, // no match
        { QStringLiteral("^(Title"), 1, QString() }, // does not compile
        { QStringLiteral("^(\\w+)"), 5, QString() }, // no such group
        { QStringLiteral("^(\\w+)(x)?"), 2, QString() }, // group took no part
        { QStringLiteral("^(\\w+)"), -1, QString() },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stringByMatching(text, c.pattern, c.capture), c.expected) << c.pattern.toStdString();
        EXPECT_EQ(firstMatchByRegex(text, c.pattern, c.capture), c.expected) << c.pattern.toStdString();
    }
}

TEST(StringRegexTest, ReplacementIsLiteralAndLineAnchored)
{
    struct Case {
        QString text;
        QString pattern;
        QString replacement;
        QString expected;
    };
    // In the second case "$1" is inserted as those two characters, giving "$1b" and not "ab". In
    // the note case the lazy .*? stops at the nearest closing brackets, so two notes become two
    // ellipses and the " y " between them survives.
    const Case cases[] = {
        { QStringLiteral("A\nA"), QStringLiteral("^A"), QStringLiteral("B"), QStringLiteral("B\nB") },
        { QStringLiteral("ab"), QStringLiteral("(a)"), QStringLiteral("$1"), QStringLiteral("$1b") },
        { QStringLiteral("ab"), QStringLiteral("a"), QStringLiteral("\\"), QStringLiteral("\\b") },
        { QStringLiteral("x [[note]] y [[two]]"), QStringLiteral("\\[\\[.*?\\]\\]"), QStringLiteral("…"),
            QStringLiteral("x … y …") },
        { QStringLiteral("abc"), QStringLiteral("z"), QStringLiteral("y"), QStringLiteral("abc") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stringByReplacingOccurrencesOfRegex(c.text, c.pattern, c.replacement), c.expected)
            << c.pattern.toStdString();
        EXPECT_EQ(stringByReplacingOccurrencesOfPattern(c.text, c.pattern, c.replacement), c.expected)
            << c.pattern.toStdString();
    }
}

TEST(StringRegexTest, EscapingCoversExactlyTenCharacters)
{
    EXPECT_EQ(stringByEscapingForRegex(QStringLiteral("\\")), QStringLiteral("\\\\"));
    EXPECT_EQ(stringByEscapingForRegex(QStringLiteral("/")), QStringLiteral("\\/"));
    EXPECT_EQ(stringByEscapingForRegex(QStringLiteral("a\nb")), QStringLiteral("a\\nb"));
    EXPECT_EQ(stringByEscapingForRegex(QStringLiteral("*+?[]()")), QStringLiteral("\\*\\+\\?\\[\\]\\(\\)"));
    // These characters pass through unescaped, so a dot in escaped text still matches any
    // character, itself included.
    EXPECT_EQ(stringByEscapingForRegex(QStringLiteral(".^${}|-")), QStringLiteral(".^${}|-"));
    // The escaped text of a name with brackets matches that name literally.
    const QString name = QStringLiteral("BOB (V.O.) [1]");
    EXPECT_TRUE(isMatchedByRegex(QStringLiteral("> BOB (V.O.) [1] <"), stringByEscapingForRegex(name)));
}

TEST(StringRegexTest, CleaningNewlines)
{
    struct Case {
        QString text;
        QString expected;
    };
    // A pair \r\n counts as one break and a \r without a following \n as another, so "a\r\r\nb"
    // gives two newlines. The explicit length 8 keeps the embedded zero character from ending the
    // input early. The last but one row shows that tabs, form feeds, the Unicode separators and
    // U+0001 stay.
    const Case cases[] = {
        { QStringLiteral("a\r\nb"), QStringLiteral("a\nb") },
        { QStringLiteral("a\rb"), QStringLiteral("a\nb") },
        { QStringLiteral("a\r\r\nb"), QStringLiteral("a\n\nb") },
        { QStringLiteral("a\n\rb"), QStringLiteral("a\n\nb") },
        { QString::fromUtf16(u"a\u001B\u0000\u0008\u0003\u0010\u0018b", 8), QStringLiteral("ab") },
        { QStringLiteral("\t\f\u2028\u2029\u0001"), QStringLiteral("\t\f\u2028\u2029\u0001") },
        { QString(), QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringByCleaningNewlines(c.text), c.expected);
}
