#pragma once

#include <QString>

namespace tw {

// Application-wide constants. A namespace, so that other areas can add their own groups to it.
namespace Global {

// The preference keys the parts of the application share, exactly as they are stored. Each
// key is built once, on first use (thread-safe), and never changes.
// The three "CustomFonts" keys ("CustomFonts" followed by a stylesheet's name) and a few
// single-use keys are written as literals where they are used.
namespace UserDefaults {

// Registered with the editor set (UserDefaultsHandler::preparedUserDefaults).
const QString& editorFont();
const QString& columnWidthIndex();
const QString& lineSpacingIndex();
const QString& sidebarTextSize();
const QString& boldSceneHeadings();
const QString& doubleSpaceSceneHeadings();
const QString& automaticMoreAndContinued();
const QString& showMarkupInNavigator();
const QString& autocapitalizeSceneHeaders();
const QString& linkScrolling();
const QString& enableAutocompletion();
const QString& saveCursorPosition();

// Registered with the window-state set (UserDefaultsHandler::windowStateDefaults).
const QString& sidebarIsOpen();
const QString& selectedSidebarItemIndex();
const QString& activeFileType();
const QString& activeStylesheet();
const QString& liveMargins();
const QString& autoHideToolbar();
const QString& typewriterScrolling();
const QString& showLineNumbers();
const QString& releaseNotesVersionNumber();
const QString& showPageNumbersInEditor();
const QString& showInvisibles();
const QString& showNavLevel();
const QString& enableSoundEffects();
const QString& lastDodarIzorizDuration();
const QString& showNavSectionHeaders();
const QString& showNavSceneHeaders();
const QString& showNavSynopses();
const QString& showNavNotes();
const QString& showNavIncludedFiles();
const QString& showNavLinks();
const QString& showNavReferenceLinks();
const QString& showNavImages();
const QString& enableDebugMode();
const QString& completedGettingStartedPages();
const QString& reportTemplateType();
const QString& lastUsedDocumentMode();
const QString& charactersSortByKey();
const QString& charactersSortByDirection();
const QString& showStatusBar();
const QString& useLargeInvisibles();
const QString& italicizeSynopses();
const QString& darkLaunchScreen();
const QString& invisiblesAlpha();

// Never registered: a number (the preview's zoom) and a date (first launch).
const QString& PDFScaleFactor();
const QString& installationDate();

} // namespace UserDefaults

} // namespace Global

} // namespace tw
