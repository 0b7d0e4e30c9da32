/*
 * Defines the values preferences have before the user changes them, and converts the editor font
 * to and from its stored form. The defaults come in two sets, editor and window state, with no key
 * in common, so the order in which they are registered does not matter. registerDefaults passes
 * both to a store and supplies the font as a function, while preparedUserDefaults returns the
 * editor set with the font already worked out.
 */
#include "common/UserDefaultsHandler.h"

#include "common/Global.h"
#include "platform/FontResolver.h"
#include "platform/UserDefaults.h"

namespace tw {

namespace {

// Applies to the fallback system font as well as to the named families.
constexpr qreal editorFontPointSize = 14;

// Shared by the three "CustomFonts" entries. The family is also the first one the print pane
// offers, so an untouched store shows index 0 there.
QVariantMap customFonts()
{
    return QVariantMap {
        { QStringLiteral("heading"), QStringLiteral("Ledgerline Mono") },
        { QStringLiteral("body"), QStringLiteral("Ledgerline Mono") },
    };
}

} // namespace

// Calling this looks up the editor font at once, with the cost that registerDefaults puts off. Use
// editorSetWithoutFont where the font is not needed.
UserDefaultsHandler::Defaults UserDefaultsHandler::preparedUserDefaults()
{
    Defaults prepared { { Global::UserDefaults::editorFont(), fontData(editorFont()) } };
    prepared += editorSetWithoutFont();
    return prepared;
}

// Kept apart from the font so that both callers share one table; a new editor preference added
// here reaches preparedUserDefaults and registerDefaults alike.
UserDefaultsHandler::Defaults UserDefaultsHandler::editorSetWithoutFont()
{
    namespace Keys = Global::UserDefaults;
    return Defaults {
        { Keys::columnWidthIndex(), 0 },
        { Keys::lineSpacingIndex(), 1 },
        { Keys::sidebarTextSize(), 0 },
        { Keys::boldSceneHeadings(), true },
        { Keys::doubleSpaceSceneHeadings(), true },
        { Keys::automaticMoreAndContinued(), true },
        { Keys::showMarkupInNavigator(), true },
        { Keys::autocapitalizeSceneHeaders(), false },
        { Keys::linkScrolling(), true },
        { Keys::enableAutocompletion(), true },
        { Keys::saveCursorPosition(), false },
    };
}

// The value types matter as much as the values: flags are bool, indexes int, the custom fonts
// dictionaries and the completed pages a list. "CustomFontsGraphic Novel" keeps the space of the
// stylesheet's name.
UserDefaultsHandler::Defaults UserDefaultsHandler::windowStateDefaults()
{
    namespace Keys = Global::UserDefaults;
    return Defaults {
        { Keys::sidebarIsOpen(), true },
        { Keys::selectedSidebarItemIndex(), 0 },
        { Keys::activeFileType(), QStringLiteral("Fountain") },
        { Keys::activeStylesheet(), QStringLiteral("Screenplay") },
        { Keys::liveMargins(), true },
        { Keys::autoHideToolbar(), false },
        { Keys::typewriterScrolling(), false },
        { Keys::showLineNumbers(), false },
        { Keys::releaseNotesVersionNumber(), 1 },
        { Keys::showPageNumbersInEditor(), false },
        { Keys::showInvisibles(), false },
        { Keys::showNavLevel(), true },
        { Keys::enableSoundEffects(), false },
        { Keys::lastDodarIzorizDuration(), 30 },
        { Keys::showNavSectionHeaders(), true },
        { Keys::showNavSceneHeaders(), true },
        { Keys::showNavSynopses(), true },
        { Keys::showNavNotes(), true },
        { Keys::showNavIncludedFiles(), true },
        { Keys::showNavLinks(), true },
        { Keys::showNavReferenceLinks(), true },
        { Keys::showNavImages(), true },
        { Keys::enableDebugMode(), false },
        { QStringLiteral("CustomFontsManuscript"), customFonts() },
        { QStringLiteral("CustomFontsScreenplay"), customFonts() },
        { QStringLiteral("CustomFontsGraphic Novel"), customFonts() },
        { Keys::completedGettingStartedPages(), QVariantList { 0 } },
        { Keys::reportTemplateType(), 0 },
        { Keys::lastUsedDocumentMode(), QStringLiteral("Fountain") },
        { Keys::charactersSortByKey(), QStringLiteral("name") },
        { Keys::charactersSortByDirection(), QStringLiteral("asc") },
        { Keys::showStatusBar(), false },
        { Keys::useLargeInvisibles(), false },
        { Keys::italicizeSynopses(), false },
        { Keys::darkLaunchScreen(), false },
        { Keys::invisiblesAlpha(), 1 },
    };
}

void UserDefaultsHandler::registerDefaults(UserDefaults& defaults)
{
    // The editor font is found when a window first reads it: finding it scans the installed
    // fonts, which programs without an editor (the command-line tools) never need.
    defaults.registerDefault(
        Global::UserDefaults::editorFont(), [] { return QVariant(fontData(editorFont())); });
    defaults.registerDefaults(editorSetWithoutFont());
    defaults.registerDefaults(windowStateDefaults());
}

void UserDefaultsHandler::registerDefaults()
{
    registerDefaults(UserDefaults::standard());
}

QFont UserDefaultsHandler::editorFont()
{
    return editorFont({ QStringLiteral("Tarnwick Sans"), QStringLiteral("Ledgerline Mono") });
}

// The order of the candidates is the order of preference. With "Tarnwick Sans" absent and
// "Ledgerline Mono" installed, the second is used; with neither, the result is the system font, so
// callers get a font in every case.
QFont UserDefaultsHandler::editorFont(const QStringList& candidates)
{
    const QString family = FontResolver::firstExisting(candidates);
    if (family.isEmpty())
        return FontResolver::systemFont(editorFontPointSize);
    return FontResolver::font(family, editorFontPointSize);
}

// Must stay the inverse of fontFromData: QFont's own text form, encoded as UTF-8. Changing one
// side alone would make fonts already stored unreadable.
QByteArray UserDefaultsHandler::fontData(const QFont& font)
{
    return font.toString().toUtf8();
}

// Empty bytes and text that QFont cannot parse both give nullopt, so a caller can tell a missing
// or damaged value from a real font and choose its own fallback.
std::optional<QFont> UserDefaultsHandler::fontFromData(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    QFont decoded;
    if (!decoded.fromString(QString::fromUtf8(data)))
        return std::nullopt;
    return decoded;
}

} // namespace tw
