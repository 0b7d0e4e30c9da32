#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

class FormatterHost;
class TextFormatter;

// A stable text form of what live styling gives a text, for case files and inspection: the
// text is styled as the editor styles it (in "Ledgerline Mono" 12 pt, on a column of 500 points,
// the formatter coloured from a theme whose colours all differ, each printed by the name of its
// theme field), then dumped paragraph by paragraph.
//
//   geometry column=500 letter=7.2 indent=51 tab=29
//   ¶ {0,17} first=51 head=51 tail=432.68 [align=right|center|left|justified] [lineHeight=1.1]
//     {0,16} "INT. HOUSE - DAY" bold colour=sceneHeader
//     {16,1} "\n"
//
// A paragraph line gives its range (its line break included) and its paragraph style; empty
// paragraphs are left out. Under it, the runs of characters that print alike, each with the
// attributes that differ from plain text: bold, italic, another font, the text colour when it is
// not the palette's text colour ("colour=none" for no colour), then every other attribute by its
// key ("UnderlineStyle=1", "CharacterHighlight=BOB", "TWCodeHighlight=codeBackground", ...) and
// "drawn=" for a colour drawn over the text without being stored in it (a boneyard). Colours
// print as their theme field ("markup", "sceneHeader", "codeBlockBackground"), a field's colour
// at another opacity as "link@0.2", a highlighted character's colour as the character's name,
// anything else as "#rrggbb". Numbers have at most two decimals. Strings are quoted as
// ElementDump quotes them.
//
// The format changes only deliberately: case files depend on it. Main thread only (the
// formatters measure text with the GUI's fonts).
class StylingDump {
public:
    StylingDump() = delete;

    enum class Mode { fountain, markdown };

    struct Options {
        Mode mode = Mode::fountain;
        // The "Live Margins" preference (screenplay geometry, centred and right lines).
        bool liveMargins = true;
        // The "Italicize Synopses" preference.
        bool italicSynopses = false;
        // Character names (upper case) whose dialogue is highlighted, each in a colour of its own.
        QStringList highlighted;
    };

    // One case file: notes ("%% " lines) and options ("%%% mode: fountain|markdown",
    // "%%% live margins: on|off", "%%% italic synopses: on|off", "%%% highlight: NAME", one name
    // a line), the text, a line "%%%% expected" and the dump. The text ends with the line before
    // the separator; its final line feed belongs to the separator.
    struct Case {
        QString header; // the notes and option lines as written, each with its line feed
        Options options;
        QString text;
        QString expected;
    };
    // Nothing, and `error` when given, for a file without the separator or with an unknown option.
    static std::optional<Case> readCase(const QString& content, QString* error = nullptr);
    // The case file of `file` with `expected` as its dump.
    static QString writeCase(const Case& file, const QString& expected);

    // Styles `text` with `options` and dumps it. Sets the two preferences named in Options for
    // the time of the styling and puts their earlier values back.
    static QString styleAndDump(const QString& text, const Options& options);
    // Dumps `host`'s text as `formatter` (attached to it) left it, naming the palette's colours
    // and those of `highlighted`.
    static QString dump(
        const FormatterHost& host, const TextFormatter& formatter, const QStringList& highlighted);
};

} // namespace tw
