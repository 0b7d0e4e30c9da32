/*
 * Checks which names may stand as a single path component, how such a name is joined to a folder,
 * and where the application's folders lie. childPath gives an optional, so a refused name comes
 * back as no value instead of a path. The folder checks build their expectations from
 * QStandardPaths at run time and also require the results to lie under the temporary home from
 * TestSupport.
 */
#include "platform/Paths.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStandardPaths>

using namespace tw;

TEST(PathsTest, OnlyPlainLeafNamesAreSafe)
{
    // Dots are refused only when they are the whole name "." or "..", so ".hidden" and "..." pass.
    // Either kind of slash is refused wherever it stands, even at the end.
    const struct {
        QString name;
        bool safe;
    } cases[] = {
        { QStringLiteral("text.fountain"), true },
        { QStringLiteral(".hidden"), true },
        { QStringLiteral("..."), true },
        { QStringLiteral("name with spaces"), true },
        { QStringLiteral("Ünïcødé 名前"), true },
        { QString(), false },
        { QStringLiteral("."), false },
        { QStringLiteral(".."), false },
        { QStringLiteral("../escape"), false },
        { QStringLiteral("/etc/passwd"), false },
        { QStringLiteral("folder/file"), false },
        { QStringLiteral("folder\\file"), false },
        { QStringLiteral("trailing/"), false },
        { QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("byte"), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paths::isSafeLeafName(c.name), c.safe) << c.name.toStdString();
}

TEST(PathsTest, ChildPathRefusesUnsafeNames)
{
    EXPECT_EQ(Paths::childPath(QStringLiteral("/tmp/dir"), QStringLiteral("a.png")),
        QStringLiteral("/tmp/dir/a.png"));
    // A folder already ending in a slash must not give "/tmp/dir//a.png".
    EXPECT_EQ(Paths::childPath(QStringLiteral("/tmp/dir/"), QStringLiteral("a.png")),
        QStringLiteral("/tmp/dir/a.png"));
    EXPECT_FALSE(Paths::childPath(QStringLiteral("/tmp/dir"), QStringLiteral("..")).has_value());
    EXPECT_FALSE(Paths::childPath(QStringLiteral("/tmp/dir"), QStringLiteral("../../x")).has_value());
    EXPECT_FALSE(Paths::childPath(QStringLiteral("/tmp/dir"), QString()).has_value());
}

TEST(PathsTest, FoldersLieWhereTheApplicationLooksForThem)
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    EXPECT_EQ(Paths::caches(), caches);
    EXPECT_EQ(Paths::applicationSupport(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tarnwick"));
    EXPECT_EQ(Paths::previewCache(), caches + QStringLiteral("/Tarnwick-2/previews"));
    EXPECT_EQ(Paths::reportsCache(), caches + QStringLiteral("/Tarnwick-2/reports"));
    EXPECT_EQ(
        Paths::unzippedDocuments(), caches + QStringLiteral("/com.fernvaleworks.Tarnwick/UnzippedDocuments"));
    // A failure here means the path has left the temporary home.
    EXPECT_TRUE(Paths::applicationSupport().startsWith(TestSupport::temporaryHome()));
    EXPECT_TRUE(Paths::previewCache().startsWith(TestSupport::temporaryHome()));
    EXPECT_FALSE(Paths::temporary().isEmpty());
}
