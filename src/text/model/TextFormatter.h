#pragma once

#include "Parsers/MarkupMatcher.h"
#include "platform/AttributedString.h"
#include "platform/FontSpec.h"
#include "platform/ParagraphStyle.h"
#include "platform/Range.h"
#include "platform/Regex.h"
#include "text/model/FormatterHost.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringView>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

// The root of the editor's live styling, and the formatter of plain-text documents.
//
// Attached to a FormatterHost (the editor's text, or AttributedFormatterHost), it becomes the
// host's delegate: after every edit of the characters it widens the edited range to whole blocks
// of paragraphs (the block holding the edit and the two after it, blocks being separated by a
// blank line), resets paragraph and character styles there to the plain defaults, lets
// subclasses add their mark-up styles (stylizeRange), recolours the range (colorize) and
// re-applies the selection once the pass is over. Only that range is touched: the cost of a key
// depends on the size of the paragraphs around it, not on the length of the document. Whole-text
// passes happen on attach and through restyleAll / colorizeAll.
//
// Subclasses extend setFont, defaultParagraphStyle, clearStylesInRange, stylizeRange and
// colorize, calling this class's version first; in a colouring pass the last colour set on a
// character wins. Styles and colours are real attributes of the host's text, except for the
// private copy (attributedString), whose attributes the host overlays when it draws.
//
// Main thread only. The host must outlive the attachment or call hostWillBeDestroyed first.
class TextFormatter {
public:
    TextFormatter();
    virtual ~TextFormatter();

    TextFormatter(const TextFormatter&) = delete;
    TextFormatter& operator=(const TextFormatter&) = delete;

    // --- Attaching ------------------------------------------------------------------------

    // Takes the host (setTextView), copies its text into the private copy and styles and
    // colours the whole text in one editing batch. A formatter attached elsewhere is detached
    // first.
    void attachToTextView(FormatterHost* host);
    // Drops this formatter's own pending work (other work on the main queue is left alone),
    // clears bold, italic, underline, strikethrough and character highlights from the whole
    // text and gives it the default paragraph style, keeping its colours; removes its
    // drawing-only attributes and stops being the host's delegate. Nothing happens without a
    // host.
    void detachTextView();
    // Stores the host; with one: takes its font (or "Courier" 17 when it has none), gives it
    // the default paragraph style, becomes its delegate, sets the affected range to the whole
    // text and schedules a re-selection. Styles nothing; attachToTextView does.
    void setTextView(FormatterHost* host);
    FormatterHost* textView() const { return m_host; }

    // --- Calls from the host --------------------------------------------------------------

    // An edit of the characters: `editedRange` is the range of the new characters in the new
    // text. Restyles and recolours the affected blocks inside one editing batch, then
    // schedules a re-selection unless the host suppresses selection adjustment. The change in
    // length (new minus old characters) moves what is still to be styled piece by piece; the
    // private copy is rebuilt from the host's text.
    void textStorageDidProcessEditing(Range editedRange, qsizetype changeInLength);
    // Called right before the host changes its text: the private copy lets go of the host's
    // text, which it shares, so the change does not copy the whole text. The copy is made
    // again from the changed text when textStorageDidProcessEditing() follows.
    void textStorageWillProcessEditing();
    // The host is going away: forget it without touching it and drop pending work.
    void hostWillBeDestroyed();

    // The private plain copy of the text, rebuilt on attach, on every edit and after a font
    // change; subclasses put drawing-only attributes into it (the boneyard colour), which reach
    // the host as its temporary attributes.
    const AttributedString& attributedString() const { return m_attributedString; }
    // The attributes to draw the character at `index` with: `offered` with the private copy's
    // attributes at `index` on top. `effectiveRange` receives the stretch of the private copy
    // over which they hold. Outside the private copy (it is rebuilt before every pass, so this
    // only happens between an edit and its report) `offered` comes back unchanged with the
    // single character as its range.
    AttributedString::Attributes drawingAttributesAt(
        qsizetype index, const AttributedString::Attributes& offered, Range* effectiveRange = nullptr) const;

    // --- Properties -----------------------------------------------------------------------

    // Base font. Setting one measures the letter "x" (letterWidth) and derives indentWidth and
    // tabWidth; it restyles nothing by itself (the owner calls restyleAll), but refreshes the
    // private copy and the affected range on a later turn of the main thread.
    const std::optional<FontSpec>& font() const { return m_font; }
    virtual void setFont(const std::optional<FontSpec>& font);

    // Colours: an invalid QColor means "none" and leaves text as earlier steps coloured it.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color) { m_textColor = color; }
    QColor markupColor() const { return m_markupColor; }
    void setMarkupColor(const QColor& color) { m_markupColor = color; }

    // Extra line height: the line-height multiple is lineSpacing + 1.
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing) { m_lineSpacing = spacing; }

    // In points, derived from the font.
    qreal letterWidth() const { return m_letterWidth; }
    qreal indentWidth() const { return m_indentWidth; }
    qreal tabWidth() const { return m_tabWidth; }

    // Width of the editor's text column in points (screenplay geometry is a fraction of it).
    qreal maxColumnWidth() const { return m_maxColumnWidth; }
    void setMaxColumnWidth(qreal width) { m_maxColumnWidth = width; }
    bool liveMargins() const { return m_liveMargins; }
    void setLiveMargins(bool on) { m_liveMargins = on; }

    // The separator of paragraph blocks for the widening of an edit: a blank line.
    const QString& paragraphSeparator() const { return m_paragraphSeparator; }
    Range affectedRange() const { return m_affectedRange; }

    // --- The styling chain ----------------------------------------------------------------

    // A fresh style each call: line-height multiple lineSpacing + 1; head and first-line head
    // indent indentWidth; tail indent -indentWidth (from the trailing edge); default tab
    // interval tabWidth + indentWidth; six left tab stops at 14, 21, ... 49 letter widths.
    virtual ParagraphStyle defaultParagraphStyle() const;
    // Removes underline, strikethrough, bold, italic and "CharacterHighlight" over `range` and
    // gives its paragraphs the default paragraph style.
    virtual void clearStylesInRange(Range range);
    // Clearing and default paragraph style over `range`; subclasses add their mark-up styles
    // within affectedRange(). Within a pass over the whole affected range (an edit's, a piece's,
    // a whole-text restyle) the clearing and colorize's own resets are made as one change of
    // the host instead of through clearStylesInRange.
    virtual void stylizeRange(Range range);
    // Recolours affectedRange(): removes backgrounds, forced and code highlights and page-break
    // marks, gives the text textColor, and marks "{{...}}" directives in markupColor.
    virtual void colorize();
    // colorize over the whole text.
    void colorizeAll();
    // stylizeRange and colorize over the whole text in one editing batch: what the owner calls
    // after changing the font, colours, column width or highlighted characters.
    void restyleAll();

    // --- Styling piece by piece -------------------------------------------------------------
    //
    // A long text is styled in pieces on the main thread, between other events, so that a
    // window opens at once and keys are taken while the rest is still plain. The result is the
    // one of a whole-text pass: each piece is whole blocks of paragraphs (a blank line ends a
    // block), as an edit's pass is.

    // Attaches as attachToTextView() does, but styles nothing: the whole text is left to
    // styleNextPiece().
    void attachToTextViewInPieces(FormatterHost* host);
    // Leaves the whole text to styleNextPiece() (after a change of font, colours or column).
    void restyleAllInPieces();
    // True while part of the text is still to be styled.
    bool hasPendingStyling() const { return !m_pendingStyling.empty(); }
    // How many characters are still to be styled.
    qsizetype pendingStylingLength() const;
    // What is still to be styled, in text order, never overlapping.
    const std::vector<Range>& pendingStyling() const { return m_pendingStyling; }
    // Styles and colours, in one editing batch, about `size` characters still to be styled:
    // those from the block holding `focus` onwards (the top of the visible text), or, with
    // nothing left there, the first ones left. The piece is widened to whole blocks. Returns
    // the range styled; an empty range when nothing was left.
    Range styleNextPiece(qsizetype focus, qsizetype size);

    void defaultIndentStyleInRange(Range range);
    // One widening step: the block of paragraphs holding `range`, with the blank line that ends
    // it; applied again to its own result it adds the next block.
    Range expandedParagraphRangeAroundRange(Range range) const;
    // Sets the foreground colour over `range`; nothing for an empty or not-found range or an
    // invalid colour.
    void colorTextInRange(Range range, const QColor& color);
    // The same over many ranges at once (the spans of one kind of mark-up).
    void colorTextInRanges(const QList<Range>& ranges, const QColor& color);
    void colorDirectives();
    // Gives the host's typing attributes the attributes at the selection's start, unless the
    // selection is at the start or reaches the end of the text.
    void updateTypingAttributes();
    // Schedules a re-selection after the current pass (once, however often it is asked for),
    // unless the selection reaches the end of the text. When it runs it does nothing if the
    // formatter was detached or destroyed meanwhile or the host suppresses selection adjustment.
    void activateTimerForResetSelection();

protected:
    using MatchHandler = std::function<void(const Regex::Match& match)>;

    // Every match of `pattern` in the host's text within `range`, in order. Matching is
    // confined to the range as if it were the whole text ("^" matches at its start).
    void enumerateMatches(const Regex& pattern, Range range, const MatchHandler& handler) const;
    // The same for a mark-up span, found in linear time (MarkupMatcher).
    void enumerateMarkup(MarkupMatcher::Kind kind, Range range, const MatchHandler& handler) const;
    // The characters of affectedRange() (a view into the host's text, valid during a pass).
    QStringView affectedText() const;
    // Whether the affected text holds `character` / `needle`: the cheap tests that let a pass
    // skip the kinds of mark-up the text lacks. During a pass one scan of the affected text
    // notes which ASCII characters it holds, so each test costs a look-up; a longer needle is
    // searched for only when each of its characters occurs.
    bool affectedTextContains(QChar character) const;
    bool affectedTextContains(QStringView needle) const;
    // Width in points of `text` set in the formatter's font on one unbounded line, trailing
    // blanks included. With a paragraph style, its tab stops and default interval apply (its
    // indents do not), so tabs measure to their stops from the paragraph's zero point.
    qreal widthOfString(const QString& text, const ParagraphStyle* style = nullptr) const;
    // Sets the letter width (setFont measures "x" in the font, to 1/64 point as the layout
    // draws it) and derives the indent (5 letters) and tab (7 letters) widths from it.
    void setLetterWidth(qreal width);
    // Replaces the indent and tab widths that setFont derived from the letter width.
    void setDerivedWidths(qreal indent, qreal tab);
    // Rebuilds the private copy from the host's text, without attributes, and clears the
    // host's drawing-only attributes with it.
    void initializeAttributedStringFromTextStorage();
    // Adds drawing-only attributes over `range`: to the private copy and to the host's
    // temporary attributes.
    void addDrawingAttributes(Range range, const AttributedString::Attributes& attributes);

private:
    void dropPendingWork();
    // Moves the pending pieces over an edit that replaced `oldLength` characters at `location`
    // with `newLength` ones: a piece the edit cut into also covers the new characters.
    void shiftPendingStyling(qsizetype location, qsizetype oldLength, qsizetype newLength);
    // Takes `styled` out of the pending pieces.
    void removePendingStyling(Range styled);
    // Styles `range` and colours the affected range, handing out again the matches of a
    // pattern both passes look for (see m_foundMatches).
    void stylizeAndColorize(Range range);
    // What clearStylesInRange resets, and the attributes colorize removes before colouring.
    FormatterHost::StyleReset clearedStyles() const;
    static QStringList colourResetKeys();

    FormatterHost* m_host = nullptr;
    std::optional<FontSpec> m_font;
    QColor m_textColor;
    QColor m_markupColor;
    qreal m_lineSpacing = 0;
    qreal m_letterWidth = 0;
    qreal m_indentWidth = 0;
    qreal m_tabWidth = 0;
    qreal m_maxColumnWidth = 100.0;
    bool m_liveMargins = true;
    QString m_paragraphSeparator;
    Range m_affectedRange;
    // The parts of the text not styled yet (text order, disjoint, never empty ranges).
    std::vector<Range> m_pendingStyling;
    AttributedString m_attributedString;
    bool m_hasTemporaryAttributes = false;

    // Deferred work holds a weak reference to this token; replacing the token (detach) or
    // destroying it (destruction) turns every job still pending into a no-op.
    std::shared_ptr<TextFormatter*> m_token;
    quint64 m_selectionGeneration = 0;

    // Widths of plain strings in the current font.
    mutable QHash<QString, qreal> m_widthCache;

    // Styling and colouring look for many of the same patterns over the affected range, and
    // neither changes a character: while both run (m_reusingMatches), each pattern's matches
    // over that range are found once. Forgotten when the pass ends and before any change of
    // the text. A match is kept as its groups' ranges, `groups` to a match, one after another.
    struct FoundMatches {
        QString pattern;
        Regex::Options options;
        Range range;
        int groups = 0;
        std::vector<Range> ranges;
    };
    bool m_reusingMatches = false;
    // Set when the pass's styling step has made colorize's resets already.
    bool m_coloursReset = false;
    mutable std::vector<FoundMatches> m_foundMatches;
    // The same for the mark-up spans (emphasis, notes, highlights ...) over the affected range.
    struct FoundMarkup {
        MarkupMatcher::Kind kind;
        QList<Regex::Match> matches;
    };
    mutable std::vector<FoundMarkup> m_foundMarkup;
    // The ASCII characters the affected text holds, noted at the first test of a pass.
    mutable std::optional<std::bitset<128>> m_affectedCharacters;
};

} // namespace tw
