#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tw {

// Makes installed font files usable whose own labels lie about the face they hold.
//
// Debian's Courier Prime files all call themselves "Courier Prime Regular", weight 300, upright,
// whether they hold the regular, bold, italic or bold-italic outlines, so fontconfig answers a
// regular request with whichever file it meets first. A family name or a style claim is no proof
// of a face: the faces of such packages are known by their file names, and a copy of each file,
// labelled with its true family, style, weight, slant and PostScript name, is registered as an
// application font. Nothing is written to disk. A request for the family then finds the labelled
// copies, whose weights and slants match exactly, before the mislabelled originals.
//
// Needs a QGuiApplication. Thread-safe; registration happens once per process.
class FontFaceRegistry {
public:
    // What a face is, as it is to be labelled.
    struct Face {
        QString family;
        QString styleName; // "Regular", "Bold", "Italic", "Bold Italic"
        QString postScriptName; // at most 63 printable ASCII characters, no blanks
        int weight = 400; // OS/2 weight class: 400 regular, 700 bold
        bool italic = false;
    };

    // A copy of the sfnt font `font` (TrueType or CFF-flavoured OpenType, not a collection) with
    // its naming, OS/2 weight and style bits and head style bits describing `face`. Name records
    // other than the family, style, full-name, unique-id and PostScript-name ones are kept. An
    // empty array when `font` is not a well-formed sfnt.
    static QByteArray relabel(const QByteArray& font, const Face& face);

    // Registers the corrected faces of every known mislabelled family that is installed; later
    // calls do nothing. Returns the families registered (empty when none are installed).
    static QStringList registerCorrectedFaces();

    // The folders searched for font files: the "fonts" folders of the data folders named by
    // XDG_DATA_DIRS, then of /usr/local/share and /usr/share.
    static QStringList fontFolders();
};

} // namespace tw
