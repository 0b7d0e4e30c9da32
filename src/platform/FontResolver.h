#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tw {

// Turns the font family names the application asks for into installed families.
//
// A requested family is used as is when a font of exactly that family is installed; otherwise a
// fixed table names a metric-compatible stand-in ("Ledgerline Mono" -> Courier Prime,
// "Helvetica" -> Liberation Sans, ...), used when that family is installed. A family with
// neither counts as missing, so a caller's list of choices moves on to its next name.
//
// Thread-safe: fonts are resolved on background build threads too. Answers are cached; call
// clearCache() after registering application fonts so they are seen.
//
// Fonts returned here are set up for measuring and PDF output: no hinting, sizes in points. Each
// carries a list of fallback families of its own kind (monospaced, serif or sans) that draw the
// scripts its face lacks, so monospaced text stays monospaced in Cyrillic or Greek.
//
// Faces are chosen by what they are: families whose installed files mislabel their styles are
// registered again with true labels (FontFaceRegistry) before the first lookup.
class FontResolver {
public:
    // The installed family to use for `requested`, or an empty string when it is missing.
    static QString resolveFamily(const QString& requested);
    // True when resolveFamily(requested) is not empty.
    static bool familyExists(const QString& requested);
    // The first candidate that exists, as requested (not the stand-in's name); empty if none.
    static QString firstExisting(const QStringList& candidates);
    // A font of the resolved family. For a missing family this is the system font of that size;
    // callers that must fall back differently check familyExists first.
    static QFont font(const QString& requested, qreal pointSize);
    // The font the application uses where the system's interface font is meant. Fixed for
    // every machine with the stand-in fonts installed, so layouts are reproducible.
    static QFont systemFont(qreal pointSize);

    // The stand-in for a requested family, whether or not it is installed; empty when the table
    // has no entry.
    static QString standInFamily(const QString& requested);
    // Warns once per process for each character of `text` that no face `font` may fall back on
    // can draw (it would print as an empty box). Cheap for characters already checked.
    static void reportMissingGlyphs(const QString& text, const QFont& font);

    // In a lean font start (LeanFontStart), makes sure every character of `text` is drawn by one
    // of `font`'s own families, and reports the start insufficient when one is not: fontconfig
    // would choose that face, and it chooses from fewer faces in a lean start. Does nothing in a
    // full start. Cheap for characters already checked for the same font.
    static void requireOwnFaces(QStringView text, const QFont& font);

    // Registers the corrected faces and reads the installed families now, as the first lookup
    // would. Starting up fonts is a large fixed cost (fontconfig's configuration, then the
    // font database); a program that will measure text soon calls this on a spare thread while
    // it reads its input, and lookups on other threads wait for it instead of doing it again.
    static void loadInstalledFamilies();

    // Forgets the installed families and every cached answer (not the characters reported).
    static void clearCache();
};

} // namespace tw
