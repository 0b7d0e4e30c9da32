/*
 * Exercises the theme controller against real files: listing, lookup by name, the fallback when a
 * remembered theme cannot be used, loading into a live theme, and the link to documents. The
 * fixture gives each test empty shipped and user folders and no remembered theme. Tests then write
 * theme files, set the remembered path where needed, and ask the controller what it finds. The
 * folders, the defaults and the document callback outlive a single test, so they have to be put
 * back afterwards.
 */
#include "ThemeFixture.h"

#include "documents/Document.h"
#include "documents/DocumentServices.h"
#include "platform/UserDefaults.h"
#include "ui/model/ThemeController.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <sys/stat.h>

using namespace tw;
using namespace ThemeTesting;

namespace {

// A TEST_F suite takes its name from the fixture class, so this empty subclass gives these tests a
// suite name of their own.
class ThemeControllerTest : public ThemeFolders { };

QVariantMap linkColour(const char* hex)
{
    return { { QStringLiteral("link_color"), QString::fromLatin1(hex) } };
}

} // namespace

TEST_F(ThemeControllerTest, ListsShippedAndUserThemesByNameCapitalsFirst)
{
    shipTheme(QStringLiteral("a.theme"), themeJson(QStringLiteral("Classic")));
    shipTheme(QStringLiteral("b.theme"), themeJson(QStringLiteral("Alpha")));
    addUserTheme(QStringLiteral("z.theme"), themeJson(QStringLiteral("Zeta"), QStringLiteral("dark")));
    addUserTheme(QStringLiteral("lower.theme"), themeJson(QStringLiteral("alpha")));
    // Names are compared by character code, so Zeta comes before alpha. The file names, and
    // whether a theme is shipped or the user's own, do not affect the order.
    EXPECT_EQ(listedNames(),
        QStringList({ QStringLiteral("Alpha"), QStringLiteral("Classic"), QStringLiteral("Zeta"),
            QStringLiteral("alpha") }));

    const QList<ListedTheme> themes = ThemeController::readThemesFromApplicationSupport();
    // Index 2 is Zeta in the order checked above.
    EXPECT_EQ(themes[2].path, QDir(userFolder()).filePath(QStringLiteral("z.theme")));
    EXPECT_EQ(themes[2].theme.mode(), ThemeDisplayMode::dark);
}

TEST_F(ThemeControllerTest, UnusableFilesAreSkippedWithTheConsoleLine)
{
    shipTheme(QStringLiteral("classic.theme"), themeJson(QStringLiteral("Classic")));
    addUserTheme(QStringLiteral("Notes.txt"), themeJson(QStringLiteral("Text")));
    addUserTheme(QStringLiteral("noname.theme"), R"({"mode": "dark"})");
    addUserTheme(QStringLiteral("numeric.theme"), R"({"name": 7})");
    addUserTheme(QStringLiteral("array.theme"), R"([{"name": "A"}])");
    addUserTheme(QStringLiteral("string.theme"), R"("Classic")");
    addUserTheme(QStringLiteral("broken.theme"), R"({"name": "Broken",)");
    // The extension is matched with its case, so .THEME counts as unusable although the content is
    // valid.
    addUserTheme(QStringLiteral("upper.THEME"), themeJson(QStringLiteral("Upper")));
    // The padding alone is as long as the size limit, so the name, the mode and the JSON syntax
    // push the file over it.
    addUserTheme(QStringLiteral("huge.theme"),
        themeJson(QStringLiteral("Huge"), QStringLiteral("light"),
            { { QStringLiteral("padding"), QString(ThemeController::maximumThemeFileSize, u'x') } }));
    // Hidden files are not looked at.
    addUserTheme(QStringLiteral(".hidden.theme"), themeJson(QStringLiteral("Hidden")));
    // A pipe would block a reader for ever; it is skipped like any other unusable entry.
    const QByteArray pipe = QDir(userFolder()).filePath(QStringLiteral("pipe.theme")).toLocal8Bit();
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    addUserTheme(QStringLiteral("good.theme"), themeJson(QStringLiteral("Good")));

    // Installed after the files are written, and the themes are listed just once below, since a
    // second listing would log the same lines again.
    const MessageCapture capture;
    EXPECT_EQ(listedNames(), QStringList({ QStringLiteral("Classic"), QStringLiteral("Good") }));
    // One line for each of Notes.txt, noname, numeric, array, string, broken, upper.THEME, huge
    // and the pipe. The hidden file adds none.
    EXPECT_EQ(capture.count(unreadableLine()), 9);
}

TEST_F(ThemeControllerTest, WithoutAUsableUserFolderTheShippedThemesComeUnsorted)
{
    shipTheme(QStringLiteral("a.theme"), themeJson(QStringLiteral("Zulu")));
    shipTheme(QStringLiteral("b.theme"), themeJson(QStringLiteral("Alpha")));
    QDir().mkpath(QFileInfo(userFolder()).path());
    // A plain file now sits where the folder belongs. The name must equal the last part of
    // userFolder(), or nothing would be blocked.
    writeFile(QFileInfo(userFolder()).path(), QStringLiteral("Themes"), "not a folder");
    // The order is that of the files, a.theme before b.theme, and not that of the theme names.
    EXPECT_EQ(listedNames(), QStringList({ QStringLiteral("Zulu"), QStringLiteral("Alpha") }));

    QFile::remove(userFolder());
    // With the plain file out of the way the list is sorted again. The test never creates the
    // folder itself, so the check below shows that the program did.
    EXPECT_EQ(listedNames(), QStringList({ QStringLiteral("Alpha"), QStringLiteral("Zulu") }));
    EXPECT_TRUE(QFileInfo(userFolder()).isDir());
}

TEST_F(ThemeControllerTest, LookupsByNameReadTheFirstListedFileAfresh)
{
    const QString shipped = shipTheme(QStringLiteral("classic.theme"), themeJson(QStringLiteral("Classic")));
    addUserTheme(
        QStringLiteral("classic.theme"), themeJson(QStringLiteral("Classic"), QStringLiteral("dark")));
    // Two themes share the name, and the shipped one is listed before the user's.
    EXPECT_EQ(ThemeController::urlForThemeNamed(QStringLiteral("Classic")), shipped);
    // The lookup is case-sensitive.
    EXPECT_EQ(ThemeController::urlForThemeNamed(QStringLiteral("classic")), std::nullopt);

    // This miss comes first on purpose: finding the theme once its file exists shows that the
    // earlier answer was not cached.
    EXPECT_EQ(ThemeController::themeFromName(QStringLiteral("Late")), std::nullopt);
    addUserTheme(QStringLiteral("late.theme"),
        themeJson(QStringLiteral("Late"), QStringLiteral("dark"), linkColour("#123456")));
    const std::optional<Theme> late = ThemeController::themeFromName(QStringLiteral("Late"));
    ASSERT_TRUE(late);
    EXPECT_EQ(late->mode(), ThemeDisplayMode::dark);
    EXPECT_EQ(late->linkColor(), QColor(0x12, 0x34, 0x56));
    // A colour the file does not set keeps the value of a default-constructed theme.
    EXPECT_EQ(late->textColor(), Theme().textColor());
}

TEST_F(ThemeControllerTest, CurrentThemeFallsBackToClassicThenToTheFirstListed)
{
    struct Case {
        const char* what;
        QStringList shipped; // theme names, one file each
        std::optional<QString> remembered; // file name in the user folder
        QByteArray rememberedContent; // empty: no file there
        QString expected;
    };
    // The order of preference is the remembered file, then Classic, then the first theme in the
    // sorted list, then the built-in theme. With Beta and Alpha shipped and the remembered file
    // gone, the result is Alpha although Beta was written first.
    const Case cases[] = {
        { "nothing remembered", { QStringLiteral("Alpha"), QStringLiteral("Classic") }, std::nullopt, {},
            QStringLiteral("Classic") },
        { "remembered file deleted", { QStringLiteral("Alpha"), QStringLiteral("Classic") },
            QStringLiteral("gone.theme"), {}, QStringLiteral("Classic") },
        { "remembered file broken", { QStringLiteral("Alpha"), QStringLiteral("Classic") },
            QStringLiteral("broken.theme"), "{ not json", QStringLiteral("Classic") },
        { "remembered file holds an array", { QStringLiteral("Classic") }, QStringLiteral("array.theme"),
            "[1, 2]", QStringLiteral("Classic") },
        { "remembered file usable", { QStringLiteral("Alpha"), QStringLiteral("Classic") },
            QStringLiteral("mine.theme"), themeJson(QStringLiteral("Mine")), QStringLiteral("Mine") },
        { "no Classic listed", { QStringLiteral("Beta"), QStringLiteral("Alpha") },
            QStringLiteral("gone.theme"), {}, QStringLiteral("Alpha") },
        { "no Classic, nothing remembered", { QStringLiteral("Beta") }, std::nullopt, {},
            QStringLiteral("Beta") },
        { "no themes at all", {}, QStringLiteral("gone.theme"), {}, QStringLiteral("Default") },
        { "no themes, nothing remembered", {}, std::nullopt, {}, QStringLiteral("Default") },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Resets the folders and the remembered path for each row, or themes from earlier rows
        // would still be listed. The framework has already called SetUp and will call TearDown at
        // the end, so this order keeps the calls paired.
        TearDown();
        SetUp();
        for (const QString& name : test.shipped)
            shipTheme(name.toLower() + QStringLiteral(".theme"), themeJson(name));
        if (test.remembered) {
            const QString path = QDir(userFolder()).filePath(*test.remembered);
            // Without content the path is still remembered below, which makes it point to a file
            // that does not exist.
            if (!test.rememberedContent.isEmpty())
                writeFile(userFolder(), *test.remembered, test.rememberedContent);
            UserDefaults::standard().set(ThemeController::currentThemeURLKey(), path);
        }
        ThemeController controller;
        // Keeps the expected warnings about broken files out of the test output.
        const MessageCapture quiet;
        controller.loadCurrentTheme();
        EXPECT_EQ(controller.currentTheme()->name(), test.expected);
    }
}

TEST_F(ThemeControllerTest, LoadingChangesTheSameThemeObjectInPlace)
{
    const QString first = addUserTheme(QStringLiteral("first.theme"),
        themeJson(QStringLiteral("First"), QStringLiteral("dark"), linkColour("#a00")));
    const QString second
        = addUserTheme(QStringLiteral("second.theme"), R"({"name": "Second", "text_color": "#fff"})");
    ThemeController controller;
    // Holding the pointer from before the loads stands in for a view that keeps its theme while
    // the user switches.
    const std::shared_ptr<Theme> held = controller.currentTheme();
    controller.loadThemeFile(first);
    controller.loadThemeFile(second);
    EXPECT_EQ(controller.currentTheme(), held);
    EXPECT_EQ(held->name(), u"Second");
    // The second file sets only its name and text colour, so the dark mode and the link colour of
    // the first remain. Loading lays a file over the current values and does not start from the
    // defaults.
    EXPECT_EQ(held->mode(), ThemeDisplayMode::dark);
    EXPECT_EQ(held->linkColor(), QColor(0xaa, 0, 0));
    EXPECT_EQ(held->textColor(), QColor(0xff, 0xff, 0xff));
}

TEST_F(ThemeControllerTest, UserThemesSurviveNewControllers)
{
    ThemeController first;
    // Has to be checked before addUserTheme(), which would create a missing folder itself.
    EXPECT_TRUE(QFileInfo(userFolder()).isDir());
    const QString path = addUserTheme(QStringLiteral("mine.theme"), themeJson(QStringLiteral("Mine")));
    ThemeController second;
    ThemeController third;
    EXPECT_TRUE(QFileInfo::exists(path));
    // Later controllers neither delete the user's file nor add files of their own.
    EXPECT_EQ(QDir(userFolder()).entryList(QDir::Files), QStringList({ QStringLiteral("mine.theme") }));
    EXPECT_EQ(listedNames(), QStringList({ QStringLiteral("Mine") }));
}

TEST_F(ThemeControllerTest, DocumentsLoadTheRememberedThemeWhenCreatedAndKeepIt)
{
    shipTheme(QStringLiteral("classic.theme"), themeJson(QStringLiteral("Classic")));
    const QString night = addUserTheme(QStringLiteral("night.theme"), themeJson(QStringLiteral("Night")));
    // From here on a new document loads its theme as it is created, so the remembered path must be
    // set before each make() call.
    ThemeController::install();
    UserDefaults::standard().set(ThemeController::currentThemeURLKey(), night);
    const std::unique_ptr<Document> early = Document::make();
    // Forgetting the path between the two documents separates them: the first keeps Night, and the
    // second falls back to Classic.
    UserDefaults::standard().removeObject(ThemeController::currentThemeURLKey());
    const std::unique_ptr<Document> late = Document::make();
    // The callback is shared by the whole process; clearing it keeps documents made by later tests
    // from running it.
    DocumentServices::setDocumentCreated({});

    ThemeController* controller = ThemeController::forDocument(*early);
    // As a QObject child, the controller is deleted together with its document.
    EXPECT_EQ(controller->parent(), early.get());
    EXPECT_EQ(ThemeController::forDocument(*early), controller);
    EXPECT_EQ(controller->currentTheme()->name(), u"Night");
    EXPECT_EQ(ThemeController::forDocument(*late)->currentTheme()->name(), u"Classic");
}
