/*
 * Checks how a later start of the application hands its files to the one already running, over a
 * local socket. A message is a header line with a version, one file URL per line and a closing END
 * line, and decoding gives the whole list or nothing. The format is tested first by itself, then a
 * listener is tested with real sockets. Socket names lie in a temporary folder, so the tests do
 * not meet an application that is in use.
 */
#include "app/model/SingleInstance.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

// Puts a correct header and END line around the given lines without checking them, so a refused
// message is refused for its lines and not for its frame. With no lines it gives "TARNWICK-OPEN
// 1\nEND\n".
QByteArray message(const QList<QByteArray>& lines)
{
    QByteArray made = "TARNWICK-OPEN 1\n";
    for (const QByteArray& line : lines)
        made += line + '\n';
    return made + "END\n";
}

} // namespace

TEST(SingleInstanceTest, MessagesCarryAbsoluteLocalPathsAndNothingElse)
{
    // These paths need escaping in a URL: a blank, letters outside ASCII, a '#' and a literal
    // "%20". The last one would come back as a blank if its percent sign were not escaped in turn.
    const QStringList paths
        = { u"/home/ada/Scripts/Pilot draft.fountain"_s, u"/tmp/Ünïcode/Notes #1.md"_s, u"/srv/a%20b.txt"_s };
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode(paths)), paths);
    // No files is a valid message, and its empty list is not the same as a refusal.
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode({})), QStringList());

    QList<QByteArray> tooMany;
    // The loop runs up to and including the maximum, which makes exactly one path too many.
    for (int i = 0; i <= SingleInstance::maximumPathCount; ++i)
        tooMany.append("file:///tmp/" + QByteArray::number(i));
    // Each case breaks one rule in a message that is otherwise well formed. In "aEND" the last
    // bytes match the closing line, but END has to stand on a line of its own.
    const struct {
        const char* name;
        QByteArray message;
    } refused[] = {
        { "no header", "file:///tmp/a\nEND\n" },
        { "another version", "TARNWICK-OPEN 2\nfile:///tmp/a\nEND\n" },
        { "no end", "TARNWICK-OPEN 1\nfile:///tmp/a\n" },
        { "a path that ends in END", "TARNWICK-OPEN 1\nfile:///tmp/aEND\n" },
        { "a relative path", message({ "Pilot.fountain" }) },
        { "another scheme", message({ "https://example.org/a.fountain" }) },
        { "a remote host", message({ "file://server/share/a.fountain" }) },
        { "a query", message({ "file:///tmp/a.fountain?x=1" }) },
        { "a raw blank", message({ "file:///tmp/a b" }) },
        { "a control character", message({ "file:///tmp/a\tb" }) },
        { "raw bytes", message({ "file:///tmp/\xc3\xa9" }) },
        { "an empty line", message({ "file:///tmp/a", "" }) },
        { "too many paths", message(tooMany) },
        { "too long", message({ "file:///tmp/" + QByteArray(SingleInstance::maximumMessageSize, 'a') }) },
    };
    for (const auto& c : refused)
        EXPECT_FALSE(SingleInstance::decode(c.message)) << c.name;
}

// The running side: a whole message is taken and answered, in pieces too; a bad one is dropped
// unanswered and tells nothing.
TEST(SingleInstanceTest, TheRunningApplicationTakesWhatALaterStartSends)
{
    QTemporaryDir folder;
    SingleInstance running(folder.filePath(u"instance.socket"_s));
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::filesReceived);

    const struct {
        const char* name;
        QByteArray message;
        bool taken;
    } cases[] = {
        { "two files", SingleInstance::encode({ u"/tmp/a.fountain"_s, u"/tmp/b c.md"_s }), true },
        { "no files", SingleInstance::encode({}), true },
        { "a bad path", message({ "http://example.org/x" }), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The spy keeps its signals from case to case, so each case compares with the count at its
        // own start.
        const qsizetype before = received.size();
        QLocalSocket socket;
        socket.connectToServer(running.name());
        ASSERT_TRUE(socket.waitForConnected(5000));
        // Sent in two pieces, as a slow sender might.
        socket.write(c.message.left(5));
        // The first piece is just "TARNW", which cuts the header itself, so the receiver has to
        // gather bytes until the message is whole.
        socket.flush();
        socket.write(c.message.mid(5));
        socket.flush();
        // Either outcome ends the wait: a taken message raises the signal, and a refused one
        // closes the connection. Waiting for the signal alone would run a refused case into the
        // time limit.
        ASSERT_TRUE(TestSupport::waitFor(
            [&] { return received.size() > before || socket.state() == QLocalSocket::UnconnectedState; }));
        if (c.taken) {
            ASSERT_EQ(received.size(), before + 1);
            EXPECT_EQ(received.constLast().at(0).toStringList(), SingleInstance::decode(c.message).value());
            // The answer can arrive later than the signal, so the test waits for its three bytes
            // before reading.
            ASSERT_TRUE(TestSupport::waitFor([&] { return socket.bytesAvailable() >= 3; }));
            EXPECT_EQ(socket.readAll(), QByteArray("OK\n"));
        } else {
            EXPECT_EQ(received.size(), before);
        }
    }

    // A second listener on the same name gives way to the one that answers.
    SingleInstance second(running.name());
    EXPECT_FALSE(second.listen());
}

TEST(SingleInstanceTest, ASocketACrashedRunLeftIsTakenOver)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(u"left.socket"_s);
    {
        // A plain file takes the place of the leftover socket: the name is occupied, but nobody
        // answers there. The inner block closes the file before the listener starts.
        QFile left(name);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    SingleInstance running(name);
    EXPECT_TRUE(running.listen());
    EXPECT_TRUE(running.isListening());
}
