#include "support/TestFiles.h"

#include "platform/PackageLimits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tw;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 MB = 1024 * 1024;

PackageLimits smallLimits()
{
    PackageLimits limits;
    limits.maximumEntrySize = 2 * MB;
    limits.maximumTotalSize = 3 * MB;
    limits.maximumEntryCount = 5;
    return limits;
}

} // namespace

// A folder is judged from the sizes the file system gives, before a byte is read: each file, the
// total and the number of entries (folders included) each have a limit, and the message names
// the first file in name order that breaks one.
TEST(PackageLimitsTest, AFolderIsJudgedFromItsSizesFileByFileInNameOrder)
{
    const struct {
        const char* label;
        QList<std::pair<QString, qint64>> files;
        std::optional<int> code;
        QString message;
    } cases[] = {
        { "within", { { u"a.txt"_s, 2 * MB }, { u"sub/b.txt"_s, MB } }, std::nullopt, {} },
        // Rounded up: a file just over the limit never reads as the limit itself.
        { "one file over", { { u"a.txt"_s, 10 }, { u"sub/huge.png"_s, 2 * MB + 1 } },
            PackageLimits::FileTooLarge,
            u"The document cannot be opened: its file \"sub/huge.png\" is 3 MB, more than the 2 MB a file in "
            u"a document may have."_s },
        // "b/" comes before "c" in name order, so the larger file in it is the one named.
        { "first in name order", { { u"c.bin"_s, 1 << 30 }, { u"b/z.bin"_s, 3LL << 30 } },
            PackageLimits::FileTooLarge,
            u"The document cannot be opened: its file \"b/z.bin\" is 3072 MB, more than the 2 MB a file in a "
            u"document may have."_s },
        { "together over", { { u"a.txt"_s, 2 * MB }, { u"b.txt"_s, MB + 1 } }, PackageLimits::PackageTooLarge,
            u"The document cannot be opened: its files come to more than the 3 MB a document may hold."_s },
        { "too many", { { u"a"_s, 0 }, { u"b"_s, 0 }, { u"c/d"_s, 0 }, { u"c/e"_s, 0 }, { u"f"_s, 0 } },
            PackageLimits::TooManyEntries,
            u"The document cannot be opened: it holds more than 5 files and folders."_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        for (const auto& [name, size] : c.files)
            TestSupport::makeSparseFile(folder.filePath(name), size);
        const std::optional<Error> error = smallLimits().folderError(folder.path());
        ASSERT_EQ(error.has_value(), c.code.has_value());
        if (error) {
            EXPECT_EQ(error->domain, PackageLimits::errorDomain());
            EXPECT_EQ(error->code, *c.code);
            EXPECT_EQ(error->localizedDescription, c.message);
        }
    }
}

// A member's own rule runs before the general limits, with the member's path below the package;
// a symbolic link is counted but not followed, so a link to a huge file refuses nothing.
TEST(PackageLimitsTest, AMembersOwnRuleComesFirstAndLinksAreNotFollowed)
{
    QTemporaryDir outside;
    TestSupport::makeSparseFile(outside.filePath(u"huge"_s), 1LL << 32);
    QTemporaryDir folder;
    TestSupport::writeFileMakingFolders(folder.filePath(u"bin/1.txt"_s), "card");
    ASSERT_TRUE(QFile::link(outside.filePath(u"huge"_s), folder.filePath(u"link"_s)));
    TestSupport::makeSparseFile(folder.filePath(u"text.md"_s), MB);

    QList<QStringList> seen;
    PackageLimits limits = smallLimits();
    limits.checkEntry = [&seen](const QStringList& components, qint64 size) -> std::optional<Error> {
        seen.append(components);
        if (size > 1000)
            return Error(u"Test"_s, 7, u"text too long"_s);
        return std::nullopt;
    };
    const std::optional<Error> error = limits.folderError(folder.path());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, 7);
    EXPECT_EQ(seen, (QList<QStringList> { { u"bin"_s, u"1.txt"_s }, { u"text.md"_s } }));

    limits.maximumEntryCount = 3; // "bin", "bin/1.txt" and the link, with text.md one too many
    EXPECT_EQ(limits.folderError(folder.path())->code, PackageLimits::TooManyEntries);
}
