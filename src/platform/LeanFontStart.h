#pragma once

#include <QString>

#include <functional>

namespace tw {

// A start of the font database for programs that print and show nothing on screen.
//
// Starting fonts the usual way costs a headless render most of its fixed time: fontconfig reads
// its whole configuration (dozens of rule files, and every file it offers to enable), then Qt
// registers every installed face. The lean start makes fontconfig's current configuration one
// that names the same font folders in the same order and the same caches, without the rule files
// and without the folders whose faces only fontconfig's own fallback ever picks (the per-script
// collections). Every family a document's fonts or their fallback lists name is then registered
// from the same files as in a full start, so it lays out and prints the same glyphs.
//
// It holds only while nothing reaches past those families. Two things would: a family asked for
// that is installed outside the lean folders, and a character that none of a font's own families
// draws (fontconfig would pick the face, from a different set). FontResolver watches both and
// calls the handler given to install(), which must start the work again in a full start (the
// tools restart themselves); the handler does not return.
class LeanFontStart {
public:
    // Makes the lean configuration fontconfig's current one. Must run before anything loads a
    // font. False, and nothing changed, when the environment names a fontconfig configuration
    // (FONTCONFIG_FILE, FONTCONFIG_PATH, FONTCONFIG_SYSROOT), when a font folder's cache is
    // missing or out of date (only a full start scans it, with the system's rules for scanning),
    // or when the lean configuration cannot be made. `insufficient`
    // is called, once, when the lean start would give other faces.
    static bool install(std::function<void()> insufficient);
    // True once install() succeeded.
    static bool isActive();

    // True when the system's full configuration has a face of `family` (fontconfig's comparison:
    // case and blanks ignored). Loads that configuration on first use; for families the lean set
    // lacks, so a start that only asks for its own families never pays for it.
    static bool installedInFullStart(const QString& family);

    // Calls the handler given to install(); without one (a program that did not start lean) does
    // nothing.
    static void reportInsufficient(const QString& reason);

    // The folders a full start would also read but the lean one leaves out, as fontconfig globs.
    static QStringList leftOutFolders();
};

} // namespace tw
