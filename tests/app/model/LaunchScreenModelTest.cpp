/*
 * Exercises the launch screen's model without a window: it turns recent paths into rows, picks
 * icons and colours, moves the emphasis between buttons and records the first run. Files that have
 * to exist are made in a temporary folder owned by the fixture, since a path with nothing on disk
 * gets no row. The same folder holds the settings file, which keeps one test's settings apart from
 * another's. Tests about rows load the paths first and then address the rows by index, with a
 * spacer after the last document.
 */
#include "app/model/LaunchScreenModel.h"
#include "app/model/RecentDocuments.h"
#include "common/ColorHex.h"
#include "common/Global.h"
#include "platform/UserDefaults.h"
#include "ui/model/ColorContrast.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tw;

namespace {

class LaunchScreenModelTest : public ::testing::Test {
protected:
    // Creates a one-byte file in the temporary folder and returns its full path. The QFile closes
    // as it leaves scope, so the byte is on disk before the caller loads the path. A failed open
    // is checked with EXPECT because ASSERT can't be used in a function that returns a value.
    QString touch(const QString& name)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }

    // Declared before m_defaults because members are built in order of declaration and the
    // settings path is taken from this folder. Destruction runs the other way, so the folder
    // outlives the settings object.
    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
};

TEST_F(LaunchScreenModelTest, MissingFilesAreSkippedAndTheSpacerRowComesLast)
{
    const QString script = touch(QStringLiteral("Pilot.fountain"));
    const QString notes = touch(QStringLiteral("Notes.MD"));
    QDir().mkpath(m_folder.filePath(QStringLiteral("Binder")));
    LaunchScreenModel model;
    // Four paths go in and one of them names nothing on disk, so three document rows remain in the
    // order given, and the spacer brings the count to four.
    model.loadRecentDocuments({ script, m_folder.filePath(QStringLiteral("Gone.fountain")), notes,
        m_folder.filePath(QStringLiteral("Binder")) });

    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.rows()[0].name, u"Pilot");
    EXPECT_EQ(model.rows()[1].name, u"Notes");
    EXPECT_EQ(model.rows()[2].name, u"Binder");
    EXPECT_TRUE(model.rows()[3].path.isEmpty());
    EXPECT_EQ(model.heightOfRow(0), 50);
    EXPECT_EQ(model.heightOfRow(3), 12);
    EXPECT_FALSE(model.objectValue(3).has_value());
    // Row 3 is the spacer and row 4 is one past the end. Both must give no value instead of
    // reading beyond the list.
    EXPECT_FALSE(model.objectValue(4).has_value());
    EXPECT_FALSE(model.pathToOpen(3).has_value());

    const QVariantMap notesValue = model.objectValue(1).value();
    // The file on disk is Notes.MD, so the extension is lowered to "md" and the name loses it.
    EXPECT_EQ(notesValue.value(QStringLiteral("fileExtension")).toString(), u"md");
    EXPECT_EQ(notesValue.value(QStringLiteral("name")).toString(), u"Notes");
    EXPECT_TRUE(notesValue.value(QStringLiteral("showIcon")).toBool());
    // The expected date is read from the disk again here, so nothing may write to the file between
    // loading and this comparison.
    EXPECT_EQ(notesValue.value(QStringLiteral("date")).toDateTime(), QFileInfo(notes).lastModified());
}

// A row's second line names the extension of a file, and nothing for a folder (no "· .").
TEST_F(LaunchScreenModelTest, TheSecondLineShowsAnExtensionOnlyForFiles)
{
    const QString script = touch(QStringLiteral("Pilot.fountain"));
    QDir().mkpath(m_folder.filePath(QStringLiteral("Binder")));
    QDir().mkpath(m_folder.filePath(QStringLiteral("Season.2")));
    LaunchScreenModel model;
    model.loadRecentDocuments({ script, m_folder.filePath(QStringLiteral("Binder")),
        m_folder.filePath(QStringLiteral("Season.2")) });
    ASSERT_EQ(model.rowCount(), 4);
    const struct {
        int row;
        QString subtitle;
    } cases[] = {
        { 0, QStringLiteral("today  ·  .fountain") },
        { 1, QStringLiteral("today") },
        // A dot in a folder's name starts no extension.
        { 2, QStringLiteral("today") },
    };
    for (const auto& row : cases) {
        // The date text is a fixed word, which keeps the result independent of the clock. Row 0
        // has the extension "fountain" and gives "today  ·  .fountain"; row 1 has an empty one,
        // which must drop the separator and the dot together.
        const QVariantMap value = model.objectValue(row.row).value();
        EXPECT_EQ(LaunchScreenModel::subtitle(
                      QStringLiteral("today"), value.value(QStringLiteral("fileExtension")).toString()),
            row.subtitle)
            << row.row;
    }
}

TEST_F(LaunchScreenModelTest, OnlyDocumentRowsSelectAndSelectingMovesTheEmphasisToOpen)
{
    LaunchScreenModel model;
    // An empty list still leaves the spacer, so the count is 1 and row 0 is not a document.
    model.loadRecentDocuments({});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.shouldSelectRow(0));
    // Views commonly use -1 for no row, so a negative index has to be refused like the spacer.
    EXPECT_FALSE(model.shouldSelectRow(-1));
    EXPECT_TRUE(model.newButton().filled);
    EXPECT_FALSE(model.openButton().enabled);
    // The key hints keep the design's spacing: one space after "Browse...", three after "New".
    EXPECT_EQ(model.browseButton().text, u"Browse... Ctrl+O");
    EXPECT_EQ(model.newButton().text, u"New   Ctrl+N");

    model.loadRecentDocuments({ touch(QStringLiteral("A.fountain")) });
    // The call is more than a question, because accepting a row also changes the buttons. Row 1 is
    // the spacer and is refused, which leaves New filled; row 0 is accepted, and after that Open
    // is enabled and filled. The order of these checks therefore matters.
    EXPECT_FALSE(model.shouldSelectRow(1));
    EXPECT_TRUE(model.newButton().filled);
    EXPECT_TRUE(model.shouldSelectRow(0));
    EXPECT_TRUE(model.openButton().enabled);
    EXPECT_TRUE(model.openButton().filled);
    EXPECT_EQ(model.openButton().inactiveColor, colorFromHex(QStringLiteral("2faad1"), 1));
    EXPECT_EQ(model.openButton().textColor, QColor(Qt::white));
    EXPECT_FALSE(model.newButton().filled);
    // The two buttons trade looks: Open now has the blue 2faad1 that New has while nothing is
    // chosen, and New falls back to the grey 58595b.
    EXPECT_EQ(model.newButton().inactiveColor, colorFromHex(QStringLiteral("58595b"), 1));
}

TEST_F(LaunchScreenModelTest, IconKindsByExtensionInAnyCase)
{
    // This folder has to exist, because being a folder is found on disk and must win over the
    // extension in its name. The /x paths need no files, as their kind follows from the extension.
    QDir().mkpath(m_folder.filePath(QStringLiteral("folder.fountain")));
    const struct {
        QString path;
        LaunchScreenModel::IconKind kind;
    } cases[] = {
        { m_folder.filePath(QStringLiteral("folder.fountain")), LaunchScreenModel::IconKind::Folder },
        { QStringLiteral("/x/a.fountain"), LaunchScreenModel::IconKind::Fountain },
        { QStringLiteral("/x/a.MD"), LaunchScreenModel::IconKind::Markdown },
        { QStringLiteral("/x/a.mdown"), LaunchScreenModel::IconKind::Markdown },
        { QStringLiteral("/x/a.markdown"), LaunchScreenModel::IconKind::Markdown },
        { QStringLiteral("/x/a.Tarnwick"), LaunchScreenModel::IconKind::Tarnwick },
        { QStringLiteral("/x/a.txt"), LaunchScreenModel::IconKind::System },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaunchScreenModel::iconKindForPath(c.path), c.kind) << c.path.toStdString();
}

TEST_F(LaunchScreenModelTest, DarkLaunchScreenColours)
{
    LaunchScreenModel model;
    model.applyColors(true);
    EXPECT_EQ(model.currentColors().mainBackground, colorFromHex(QStringLiteral("1f1f1f"), 1));
    EXPECT_EQ(model.currentColors().bottomBarBackground, QColor(Qt::black));
    EXPECT_EQ(model.currentColors().textColor, QColor(Qt::white));
    EXPECT_EQ(model.browseButton().activeColor, colorFromHex(QStringLiteral("58595b"), 1));
    // New keeps its own colours.
    EXPECT_EQ(model.newButton().inactiveColor, colorFromHex(QStringLiteral("2faad1"), 1));
    // Switching back on the same model shows that the light colours are set again in full and that
    // nothing dark stays behind.
    model.applyColors(false);
    EXPECT_EQ(model.currentColors().mainBackground, colorFromHex(QStringLiteral("f1f1f1"), 1));
    EXPECT_EQ(model.currentColors().bottomBarBackground, QColor(Qt::white));
    EXPECT_EQ(model.gettingStartedButton().inactiveColor, colorFromHex(QStringLiteral("58595b"), 1));
}

// A row's date line reads as text (4.5:1) on the window and on the chosen row's fill, in the
// light and the dark launch window (it measured 3.85:1 on the chosen row).
TEST_F(LaunchScreenModelTest, DateLinesReadOnTheWindowAndOnTheChosenRow)
{
    for (const bool dark : { false, true }) {
        const LaunchScreenModel::Colors colors = LaunchScreenModel::colors(dark);
        const QColor date = LaunchScreenModel::dateColor(colors);
        const QColor plain = colors.mainBackground;
        // The selection fill is laid over the window background first, because contrast has to be
        // measured against the colour that is finally seen on the chosen row.
        const QColor chosen = ColorContrast::composited(LaunchScreenModel::selectionFill(), plain);
        EXPECT_GE(ColorContrast::ratio(date, plain), ColorContrast::readableRatio) << dark;
        EXPECT_GE(ColorContrast::ratio(date, chosen), ColorContrast::readableRatio) << dark;
        // Still quieter than the name above it.
        EXPECT_LT(ColorContrast::ratio(date, plain), ColorContrast::ratio(colors.textColor, plain)) << dark;
    }
}

TEST_F(LaunchScreenModelTest, InstallationDateIsWrittenOnce)
{
    const QDateTime first(QDate(2026, 1, 2), QTime(3, 4, 5));
    EXPECT_TRUE(LaunchScreenModel::isFirstRun(m_defaults));
    EXPECT_TRUE(LaunchScreenModel::recordFirstRun(m_defaults, first));
    EXPECT_FALSE(LaunchScreenModel::isFirstRun(m_defaults));
    // The second date is a day later, so an overwrite would show in the stored value below. The
    // return value tells whether this call did the writing.
    EXPECT_FALSE(LaunchScreenModel::recordFirstRun(m_defaults, first.addDays(1)));
    EXPECT_EQ(m_defaults.objectForKey(Global::UserDefaults::installationDate()).toDateTime(), first);
    // It survives a fresh reading of the file.
    UserDefaults again(m_defaults.filePath());
    EXPECT_FALSE(LaunchScreenModel::isFirstRun(again));
}

TEST_F(LaunchScreenModelTest, RecentDocumentsKeepTheNewestFirstWithoutDuplicates)
{
    RecentDocuments recent(m_defaults);
    recent.noteDocumentPath(QStringLiteral("/a.fountain"));
    recent.noteDocumentPath(QStringLiteral("/b.md"));
    // Noting a known path again moves it to the front: after /a, /b, /a the list is /a, /b and not
    // three entries.
    recent.noteDocumentPath(QStringLiteral("/a.fountain"));
    recent.noteDocumentPath(QStringLiteral("relative.txt"));
    // The relative path and the null string are both ignored, so the list still has two entries.
    recent.noteDocumentPath(QString());
    EXPECT_EQ(recent.paths(), QStringList({ QStringLiteral("/a.fountain"), QStringLiteral("/b.md") }));
    // Twenty further distinct paths make 22 in all, which is enough to fill the list to its limit.
    // The oldest entries fall off the end, and the last one noted, /19.txt, stands first.
    for (int i = 0; i < 20; ++i)
        recent.noteDocumentPath(QStringLiteral("/%1.txt").arg(i));
    EXPECT_EQ(recent.paths().size(), RecentDocuments::limit);
    EXPECT_EQ(recent.paths().first(), u"/19.txt");
}

} // namespace
