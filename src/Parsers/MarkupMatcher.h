#pragma once

#include "platform/Range.h"
#include "platform/Regex.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <functional>

namespace tw {

// The inline mark-up spans (emphasis, notes, highlights, boneyards, directives, links) found in
// linear time.
//
// Each kind stands for one regular expression, given by pattern() and options(), and finds
// exactly the matches that Regex would find for it, capture groups included, but in one pass
// over the text. The expressions look, from each opening mark, for the nearest closing mark;
// over a long paragraph of opening marks that never close (a hostile or half-typed text),
// ICU walks to the end of the line or text from every one of them, which takes quadratic time
// and ends in its time-out. Here the next closing mark and the next character the span may
// not cross are each found by a cursor that only moves forward.
//
// Matching within a range behaves as Regex does with that range: the characters outside it
// are invisible, so a mark at the range's edge has nothing before or after it.
class MarkupMatcher {
public:
    enum class Kind {
        // The print pipeline's passes (groups: opening mark, text, closing mark).
        Bold,
        Italic,
        Underline, // also the editor's underline
        Strikethrough, // also the editor's strikethrough
        Highlight,
        Note, // crosses line ends
        // The editor's live styling (groups: opening mark, text, closing mark).
        EditorBoldItalic,
        EditorBold,
        EditorItalic,
        EditorHighlight,
        // Groups: opening mark, text, the text's last character (none when empty), closing mark.
        EditorNote,
        // Group: the text between the marks. Crosses line ends.
        Boneyard,
        // Bracketed spans: no groups. "{{" ... "}}" across line ends; "[" ... "]" across line ends.
        Directive,
        BracketPair,
        // Groups: "[", title, "]", "(target)", target.
        EditorInlineLink,
        // Groups: "[", title, "][", identifier, "]".
        EditorReferenceLink,
    };

    using Visitor = std::function<void(const Regex::Match& match)>;

    // The regular expression that `kind` stands for, and its options.
    static QString pattern(Kind kind);
    static Regex::Options options(Kind kind);

    // Every match of `kind` in `text` (within `range`), in order of position.
    static QList<Regex::Match> matches(Kind kind, QStringView text);
    static QList<Regex::Match> matches(Kind kind, QStringView text, Range range);
    static void enumerate(Kind kind, QStringView text, Range range, const Visitor& visit);
};

} // namespace tw
