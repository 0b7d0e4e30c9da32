/*
 * Pins the preference keys, their types and their registered values. Two expected tables, typed by
 * hand, are compared entry by entry with the two sets UserDefaultsHandler offers. Another test
 * registers the defaults on an empty settings file and reads them back, first with nothing stored
 * and then with stored values that must survive a second registration. The last one follows the
 * editor font, which the table leaves open because it depends on the fonts of the machine.
 */
#include "common/Global.h"
#include "common/UserDefaultsHandler.h"
#include "platform/FontResolver.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tw;

namespace {

namespace Keys = Global::UserDefaults;

// One expected entry of a set. The key is spelled out beside the accessor, so a change to the
// accessor's text shows up as a difference.
struct KeyCase {
    const QString& (*member)(); // null for keys without a member
    const char* key;
    QMetaType::Type type;
    QVariant registered; // invalid: checked separately (font data)
};

// Both the table comparison and the read-back test use this map, since the three CustomFonts keys
// register the same value.
QVariant fonts()
{
    return QVariantMap { { QStringLiteral("heading"), QStringLiteral("Ledgerline Mono") },
        { QStringLiteral("body"), QStringLiteral("Ledgerline Mono") } };
}

// Typed from the tables of preference keys, in their order.
const std::vector<KeyCase>& editorSet()
{
    // The editor font has to stay first: the font test takes it with front(). Its value is an
    // invalid QVariant, so only its key and type are compared here.
    static const std::vector<KeyCase> cases {
        { Keys::editorFont, "Editor Font", QMetaType::QByteArray, QVariant() },
        { Keys::columnWidthIndex, "Column Width Index", QMetaType::Int, 0 },
        { Keys::lineSpacingIndex, "Line Spacing Index", QMetaType::Int, 1 },
        { Keys::sidebarTextSize, "SidebarTextSize", QMetaType::Int, 0 },
        { Keys::boldSceneHeadings, "Bold Scene Headings", QMetaType::Bool, true },
        { Keys::doubleSpaceSceneHeadings, "Double Space Scene Headings", QMetaType::Bool, true },
        { Keys::automaticMoreAndContinued, "Automatic More and Contd", QMetaType::Bool, true },
        { Keys::showMarkupInNavigator, "Show Markup in Navigator", QMetaType::Bool, true },
        { Keys::autocapitalizeSceneHeaders, "AutocapitalizeSceneHeaders", QMetaType::Bool, false },
        { Keys::linkScrolling, "Link Scrolling", QMetaType::Bool, true },
        { Keys::enableAutocompletion, "EnableAutocompletion", QMetaType::Bool, true },
        { Keys::saveCursorPosition, "SaveCursorPosition", QMetaType::Bool, false },
    };
    return cases;
}

const std::vector<KeyCase>& windowStateSet()
{
    // The accessor name does not always match the key: showNavSectionHeaders reads
    // "ShowNavSections" and enableDebugMode reads "EnableDebug". The three null rows are compared
    // by key text alone. QVariantList { 0 } is a list with one element, the number 0, not an empty
    // list.
    static const std::vector<KeyCase> cases {
        { Keys::sidebarIsOpen, "Open Sidebar", QMetaType::Bool, true },
        { Keys::selectedSidebarItemIndex, "Selected Sidebar Item Index", QMetaType::Int, 0 },
        { Keys::activeFileType, "Active File Type", QMetaType::QString, QStringLiteral("Fountain") },
        { Keys::activeStylesheet, "Active Stylesheet", QMetaType::QString, QStringLiteral("Screenplay") },
        { Keys::liveMargins, "Live Margins", QMetaType::Bool, true },
        { Keys::autoHideToolbar, "Auto Hide Toolbar", QMetaType::Bool, false },
        { Keys::typewriterScrolling, "Typewriter Scrolling", QMetaType::Bool, false },
        { Keys::showLineNumbers, "ShowLineNumbers", QMetaType::Bool, false },
        { Keys::releaseNotesVersionNumber, "ReleaseNotesVersionNumber", QMetaType::Int, 1 },
        { Keys::showPageNumbersInEditor, "ShowPageNumbersInEditor", QMetaType::Bool, false },
        { Keys::showInvisibles, "Show Invisibles", QMetaType::Bool, false },
        { Keys::showNavLevel, "ShowNavLevel", QMetaType::Bool, true },
        { Keys::enableSoundEffects, "EnableSoundEffects", QMetaType::Bool, false },
        { Keys::lastDodarIzorizDuration, "LastDodarIzorizDuration", QMetaType::Int, 30 },
        { Keys::showNavSectionHeaders, "ShowNavSections", QMetaType::Bool, true },
        { Keys::showNavSceneHeaders, "ShowNavSceneHeaders", QMetaType::Bool, true },
        { Keys::showNavSynopses, "ShowNavSynopses", QMetaType::Bool, true },
        { Keys::showNavNotes, "ShowNavNotes", QMetaType::Bool, true },
        { Keys::showNavIncludedFiles, "ShowNavIncludedFiles", QMetaType::Bool, true },
        { Keys::showNavLinks, "ShowNavLinks", QMetaType::Bool, true },
        { Keys::showNavReferenceLinks, "ShowNavReferenceLinks", QMetaType::Bool, true },
        { Keys::showNavImages, "ShowNavImages", QMetaType::Bool, true },
        { Keys::enableDebugMode, "EnableDebug", QMetaType::Bool, false },
        { nullptr, "CustomFontsManuscript", QMetaType::QVariantMap, fonts() },
        { nullptr, "CustomFontsScreenplay", QMetaType::QVariantMap, fonts() },
        { nullptr, "CustomFontsGraphic Novel", QMetaType::QVariantMap, fonts() },
        { Keys::completedGettingStartedPages, "CompletedGettingStartedPages", QMetaType::QVariantList,
            QVariantList { 0 } },
        { Keys::reportTemplateType, "ReportTemplateType", QMetaType::Int, 0 },
        { Keys::lastUsedDocumentMode, "LastUsedDocumentMode", QMetaType::QString,
            QStringLiteral("Fountain") },
        { Keys::charactersSortByKey, "CharactersSortByKey", QMetaType::QString, QStringLiteral("name") },
        { Keys::charactersSortByDirection, "CharactersSortByDirection", QMetaType::QString,
            QStringLiteral("asc") },
        { Keys::showStatusBar, "ShowStatusBar", QMetaType::Bool, false },
        { Keys::useLargeInvisibles, "UseLargeInvisibles", QMetaType::Bool, false },
        { Keys::italicizeSynopses, "ItalicizeSynopses", QMetaType::Bool, false },
        { Keys::darkLaunchScreen, "DarkLaunchScreen", QMetaType::Bool, false },
        { Keys::invisiblesAlpha, "InvisiblesAlpha", QMetaType::Int, 1 },
    };
    return cases;
}

// Compares position by position, so an entry moved within a set fails even when its key and value
// are right.
void expectSet(const UserDefaultsHandler::Defaults& actual, const std::vector<KeyCase>& expected)
{
    // The sizes must match before the loop indexes both lists with the same i. A failure here
    // leaves only this helper, so the caller goes on to its next set.
    ASSERT_EQ(actual.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const KeyCase& c = expected[i];
        const auto& [key, value] = actual[qsizetype(i)];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(key, QString::fromLatin1(c.key)) << "in the set's order";
        if (c.member) {
            EXPECT_EQ(c.member(), QString::fromLatin1(c.key));
        }
        // The type needs its own check because QVariant compares numbers across types: an Int 1
        // would equal a Bool true.
        EXPECT_EQ(value.typeId(), int(c.type));
        // An invalid expected value means "do not compare"; without this test the font bytes would
        // be held against an empty QVariant and fail.
        if (c.registered.isValid()) {
            EXPECT_EQ(value, c.registered);
        }
    }
}

} // namespace

TEST(UserDefaultsKeysTest, TheTwoSetsHoldEveryKeyTypeAndValue)
{
    expectSet(UserDefaultsHandler::preparedUserDefaults(), editorSet());
    expectSet(UserDefaultsHandler::windowStateDefaults(), windowStateSet());
    // These two keys are in neither set, so expectSet never reaches them and their text is checked
    // directly.
    EXPECT_EQ(Keys::PDFScaleFactor(), QStringLiteral("PDFScaleFactor"));
    EXPECT_EQ(Keys::installationDate(), QStringLiteral("InstallationDate"));
}

TEST(UserDefaultsKeysTest, RegisteredValuesReadBackWithoutStoredPreferences)
{
    // The folder is declared before the defaults, so it is destroyed after them and the settings
    // file's place exists as long as they do.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("Tarnwick.ini")));
    // Nothing has been stored in the new file, so the values read below can only come from this
    // registration.
    UserDefaultsHandler::registerDefaults(defaults);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Column Width Index")), 0);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Line Spacing Index")), 1);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("LastDodarIzorizDuration")), 30);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("InvisiblesAlpha")), 1);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Active Stylesheet")), QStringLiteral("Screenplay"));
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("CompletedGettingStartedPages")), QVariantList { 0 });
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("Automatic More and Contd")));
    // The key is made of the prefix "CustomFonts" and "Graphic Novel", with the space kept.
    EXPECT_EQ(defaults.dictionaryForKey(QStringLiteral("CustomFontsGraphic Novel")), fonts().toMap());

    // Keys no set registers have no value.
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("PDFScaleFactor")).isValid());
    // A number read for a key without a value gives 0.0, which looks like a real zero; only the
    // invalid object above tells the two apart.
    EXPECT_EQ(defaults.doubleForKey(QStringLiteral("PDFScaleFactor")), 0.0);
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("InstallationDate")).isValid());

    // Registering again, after the user stored values, changes none of them.
    defaults.set(QStringLiteral("Line Spacing Index"), 3);
    // Both stored values differ from the registered ones, 3 against 1 and false against true, so a
    // registration that overwrote them would be seen.
    defaults.set(QStringLiteral("Open Sidebar"), false);
    UserDefaultsHandler::registerDefaults(defaults);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Line Spacing Index")), 3);
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("Open Sidebar")));
}

TEST(UserDefaultsKeysTest, TheEditorFontIsTheFirstInstalledChoiceAt14Points)
{
    // Takes the registered bytes of the first entry, the editor font, and turns them back into a
    // font, so writing and reading the font data are tested together.
    const std::optional<QFont> stored = UserDefaultsHandler::fontFromData(
        UserDefaultsHandler::preparedUserDefaults().front().second.toByteArray());
    // Has to stop the test, since the next line dereferences the optional.
    ASSERT_TRUE(stored);
    const QFont registered = *stored;
    EXPECT_EQ(registered.pointSizeF(), 14.0);
    const QString choice
        = FontResolver::firstExisting({ QStringLiteral("Tarnwick Sans"), QStringLiteral("Ledgerline Mono") });
    // The expected font is worked out on the running machine: the first of the two families that
    // is installed, or the system font when firstExisting returns an empty name. The test
    // therefore passes with or without the two families.
    const QFont expected = choice.isEmpty() ? FontResolver::systemFont(14) : FontResolver::font(choice, 14);
    EXPECT_EQ(registered.family(), expected.family());

    // A machine with none of the choices gets the system font at 14 points.
    const QFont fallback = UserDefaultsHandler::editorFont(
        { QStringLiteral("No Such Family A"), QStringLiteral("No Such Family B") });
    EXPECT_EQ(fallback.family(), FontResolver::systemFont(14).family());
    EXPECT_EQ(fallback.pointSizeF(), 14.0);

    // Data that holds no font leaves the caller's font in place.
    const std::optional<QFont> none = UserDefaultsHandler::fontFromData(QByteArray());
    // An empty optional, not a default font, is what lets value_or below keep the caller's choice.
    EXPECT_FALSE(none);
    const QFont untouched = none.value_or(QFont(QStringLiteral("Inter")));
    EXPECT_EQ(untouched.family(), QStringLiteral("Inter"));
}
