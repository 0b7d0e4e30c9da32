/*
 * Supplies the stored spelling of the shared preference keys, with one accessor for each key. An
 * accessor keeps its string in a function-local static and returns a reference to it, so callers
 * may hold on to the reference, and code that runs during static initialisation still gets a
 * finished string. The literals are what the store is searched for: changing one would leave
 * values saved under the old spelling unread, while an accessor can be renamed together with its
 * callers. Spacing varies from key to key, so a spelling cannot be worked out from the accessor's
 * name.
 */
#include "common/Global.h"

namespace tw {

namespace Global::UserDefaults {

// The value under this key is a byte array, not a family name: UserDefaultsHandler::fontData
// writes the font as text in UTF-8 and fontFromData decodes it.
const QString& editorFont()
{
    static const QString key = QStringLiteral("Editor Font");
    return key;
}

// The value is an index, registered as 0, not a width.
const QString& columnWidthIndex()
{
    static const QString key = QStringLiteral("Column Width Index");
    return key;
}

const QString& lineSpacingIndex()
{
    static const QString key = QStringLiteral("Line Spacing Index");
    return key;
}

const QString& sidebarTextSize()
{
    static const QString key = QStringLiteral("SidebarTextSize");
    return key;
}

// The print pane also uses this string as the object name of its check box, so looking up that box
// depends on the spelling too.
const QString& boldSceneHeadings()
{
    static const QString key = QStringLiteral("Bold Scene Headings");
    return key;
}

const QString& doubleSpaceSceneHeadings()
{
    static const QString key = QStringLiteral("Double Space Scene Headings");
    return key;
}

// The stored text ends in "Contd", shorter than the accessor's name.
const QString& automaticMoreAndContinued()
{
    static const QString key = QStringLiteral("Automatic More and Contd");
    return key;
}

const QString& showMarkupInNavigator()
{
    static const QString key = QStringLiteral("Show Markup in Navigator");
    return key;
}

const QString& autocapitalizeSceneHeaders()
{
    static const QString key = QStringLiteral("AutocapitalizeSceneHeaders");
    return key;
}

const QString& linkScrolling()
{
    static const QString key = QStringLiteral("Link Scrolling");
    return key;
}

const QString& enableAutocompletion()
{
    static const QString key = QStringLiteral("EnableAutocompletion");
    return key;
}

const QString& saveCursorPosition()
{
    static const QString key = QStringLiteral("SaveCursorPosition");
    return key;
}

// The stored text reads "Open Sidebar", but the value is a state, registered as true, and not a
// command.
const QString& sidebarIsOpen()
{
    static const QString key = QStringLiteral("Open Sidebar");
    return key;
}

const QString& selectedSidebarItemIndex()
{
    static const QString key = QStringLiteral("Selected Sidebar Item Index");
    return key;
}

const QString& activeFileType()
{
    static const QString key = QStringLiteral("Active File Type");
    return key;
}

// The value is a stylesheet's name. The same name completes a font key: the registered
// "Screenplay" goes with "CustomFontsScreenplay".
const QString& activeStylesheet()
{
    static const QString key = QStringLiteral("Active Stylesheet");
    return key;
}

const QString& liveMargins()
{
    static const QString key = QStringLiteral("Live Margins");
    return key;
}

const QString& autoHideToolbar()
{
    static const QString key = QStringLiteral("Auto Hide Toolbar");
    return key;
}

const QString& typewriterScrolling()
{
    static const QString key = QStringLiteral("Typewriter Scrolling");
    return key;
}

const QString& showLineNumbers()
{
    static const QString key = QStringLiteral("ShowLineNumbers");
    return key;
}

const QString& releaseNotesVersionNumber()
{
    static const QString key = QStringLiteral("ReleaseNotesVersionNumber");
    return key;
}

const QString& showPageNumbersInEditor()
{
    static const QString key = QStringLiteral("ShowPageNumbersInEditor");
    return key;
}

const QString& showInvisibles()
{
    static const QString key = QStringLiteral("Show Invisibles");
    return key;
}

const QString& showNavLevel()
{
    static const QString key = QStringLiteral("ShowNavLevel");
    return key;
}

const QString& enableSoundEffects()
{
    static const QString key = QStringLiteral("EnableSoundEffects");
    return key;
}

const QString& lastDodarIzorizDuration()
{
    static const QString key = QStringLiteral("LastDodarIzorizDuration");
    return key;
}

// The stored text is "ShowNavSections", without "Headers", whereas the scene header key below
// keeps that word.
const QString& showNavSectionHeaders()
{
    static const QString key = QStringLiteral("ShowNavSections");
    return key;
}

const QString& showNavSceneHeaders()
{
    static const QString key = QStringLiteral("ShowNavSceneHeaders");
    return key;
}

const QString& showNavSynopses()
{
    static const QString key = QStringLiteral("ShowNavSynopses");
    return key;
}

const QString& showNavNotes()
{
    static const QString key = QStringLiteral("ShowNavNotes");
    return key;
}

const QString& showNavIncludedFiles()
{
    static const QString key = QStringLiteral("ShowNavIncludedFiles");
    return key;
}

const QString& showNavLinks()
{
    static const QString key = QStringLiteral("ShowNavLinks");
    return key;
}

const QString& showNavReferenceLinks()
{
    static const QString key = QStringLiteral("ShowNavReferenceLinks");
    return key;
}

const QString& showNavImages()
{
    static const QString key = QStringLiteral("ShowNavImages");
    return key;
}

// The stored text is "EnableDebug", without "Mode".
const QString& enableDebugMode()
{
    static const QString key = QStringLiteral("EnableDebug");
    return key;
}

// The value is a list, registered with the single element 0, so it has to be read as a list and
// not as a number.
const QString& completedGettingStartedPages()
{
    static const QString key = QStringLiteral("CompletedGettingStartedPages");
    return key;
}

const QString& reportTemplateType()
{
    static const QString key = QStringLiteral("ReportTemplateType");
    return key;
}

const QString& lastUsedDocumentMode()
{
    static const QString key = QStringLiteral("LastUsedDocumentMode");
    return key;
}

// Works as a pair with charactersSortByDirection: this one names what to sort by, registered as
// "name", and the other the direction, registered as "asc".
const QString& charactersSortByKey()
{
    static const QString key = QStringLiteral("CharactersSortByKey");
    return key;
}

const QString& charactersSortByDirection()
{
    static const QString key = QStringLiteral("CharactersSortByDirection");
    return key;
}

const QString& showStatusBar()
{
    static const QString key = QStringLiteral("ShowStatusBar");
    return key;
}

const QString& useLargeInvisibles()
{
    static const QString key = QStringLiteral("UseLargeInvisibles");
    return key;
}

const QString& italicizeSynopses()
{
    static const QString key = QStringLiteral("ItalicizeSynopses");
    return key;
}

const QString& darkLaunchScreen()
{
    static const QString key = QStringLiteral("DarkLaunchScreen");
    return key;
}

// Registered as the integer 1, though an alpha may be a fraction, so read it as a floating-point
// number.
const QString& invisiblesAlpha()
{
    static const QString key = QStringLiteral("InvisiblesAlpha");
    return key;
}

// With no registered default, a read before the first save finds nothing, so the reader needs a
// fallback of its own. The same goes for installationDate.
const QString& PDFScaleFactor()
{
    static const QString key = QStringLiteral("PDFScaleFactor");
    return key;
}

const QString& installationDate()
{
    static const QString key = QStringLiteral("InstallationDate");
    return key;
}

} // namespace Global::UserDefaults

} // namespace tw
