#pragma once

#include "platform/AttributedString.h"
#include "platform/FontSpec.h"
#include "platform/ParagraphStyle.h"
#include "platform/Range.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace tw {

class TextFormatter;

// What a live-styling formatter needs of the text it styles and of the view that shows it. The
// editor's text engine implements it over the document's text; AttributedFormatterHost
// implements it over an AttributedString for tests and tools.
//
// Units and threading: every position and length is in UTF-16 code units of string(); ranges
// are clamped to the text and a Range::notFound() or empty range changes nothing. Every member
// is called on the main thread only.
//
// Attributes use the keys of AttributedString::Attributes (FontKey with a FontSpec,
// ParagraphStyleKey, ForegroundColorKey and BackgroundColorKey with a QColor,
// UnderlineStyleKey and StrikethroughStyleKey with an int, 1 = single) plus the editor's own
// keys below, each holding a QColor that the layout draws. Setting attributes never changes the
// characters, never enters undo and never marks the document edited.
//
// Re-entry: the host reports edits to its delegate (textStorageDidProcessEditing) only for
// changes of the characters; the attribute calls a formatter makes during a pass are never
// reported back to it.
class FormatterHost {
public:
    // The editor's custom attributes. A line of "=" signs drawn as a page-break rule.
    static inline const QString PageBreakKey = QStringLiteral("FTNPageBreak");
    // The dialogue of a highlighted character: a full-width background.
    static inline const QString CharacterHighlightKey = QStringLiteral("CharacterHighlight");
    // Text between "+" marks: a background line by line, the selection left out.
    static inline const QString ForcedHighlightKey = QStringLiteral("TWForcedHighlight");
    // Code spans: a background line by line, the selection left out.
    static inline const QString CodeHighlightKey = QStringLiteral("TWCodeHighlight");
    // A flashed range: line by line, and full width from the run's own left edge.
    static inline const QString HighlightKey = QStringLiteral("TWHighlight");
    static inline const QString HighlightFullKey = QStringLiteral("TWHighlightFull");

    virtual ~FormatterHost() = default;

    // --- The text -------------------------------------------------------------------------

    // The plain text. The reference stays valid and unchanged until the next edit of the
    // characters; formatters never edit the characters, so it is stable for a whole pass.
    virtual const QString& string() const = 0;

    // --- Reading attributes ---------------------------------------------------------------

    // All attributes of the character at `index`, the paragraph style included (see
    // paragraphStyleAt); empty attributes outside the text. `effectiveRange`, when given,
    // receives a range around `index` over which they hold (at least the character itself).
    virtual AttributedString::Attributes attributesAt(
        qsizetype index, Range* effectiveRange = nullptr) const = 0;

    // One attribute at `index`, an invalid QVariant where it is absent. `effectiveRange`, when
    // given, receives a range around `index` over which that attribute keeps this value.
    virtual QVariant attributeAt(
        const QString& key, qsizetype index, Range* effectiveRange = nullptr) const = 0;

    // Calls `body` for each stretch of `range` over which `key` keeps one value (an invalid
    // QVariant where it is absent), in text order; `stop` ends the walk. Stretches need not be
    // the longest possible. `body` must not change the attributes.
    virtual void enumerateAttribute(const QString& key, Range range,
        const std::function<void(const QVariant& value, Range range, bool& stop)>& body) const = 0;

    // The paragraph style of the paragraph holding `index` (the last paragraph for the text's
    // length), or a default ParagraphStyle where none was set.
    virtual ParagraphStyle paragraphStyleAt(qsizetype index) const = 0;

    // --- Changing attributes --------------------------------------------------------------

    // Sets one attribute over the characters of `range`, keeping their other attributes.
    // ParagraphStyleKey must go through setParagraphStyle instead.
    virtual void addAttribute(const QString& key, const QVariant& value, Range range) = 0;
    // Removes one attribute from the characters of `range`.
    virtual void removeAttribute(const QString& key, Range range) = 0;
    // Adds and removes bold and italic on the fonts of `range` (FontSpec::Trait masks: Bold,
    // Italic, Unbold, Unitalic, combinable). Text without a font attribute takes the view's font
    // with the traits.
    virtual void applyFontTraits(unsigned traitMask, Range range) = 0;
    // The same over many ranges at once (the spans of one kind of mark-up), in any order and
    // overlapping or not; a host may change each paragraph once for all the ranges in it.
    virtual void addAttributeInRanges(const QString& key, const QVariant& value, const QList<Range>& ranges)
    {
        for (const Range& range : ranges)
            addAttribute(key, value, range);
    }
    virtual void applyFontTraitsInRanges(unsigned traitMask, const QList<Range>& ranges)
    {
        for (const Range& range : ranges)
            applyFontTraits(traitMask, range);
    }
    // Gives `style` to every paragraph whose first character lies in `range`; the empty
    // paragraph after a final line break counts as starting at the text's end and takes the
    // style when a non-empty `range` reaches that end. A paragraph is the text up to and
    // including its line break; its geometry comes from the style at its first character, as
    // the text system fixes paragraph styles. A host may store the style on every character of
    // `range` (ParagraphStyleKey) as long as paragraphStyleAt follows that rule. Formatters only
    // pass ranges that start at a paragraph's start.
    virtual void setParagraphStyle(const ParagraphStyle& style, Range range) = 0;

    // Several resets over `range` as one change (a restyle clears a long stretch of
    // paragraphs before styling it): removes `removedKeys`, applies `traitMask` to the fonts
    // (as applyFontTraits), gives `paragraphStyle` (as setParagraphStyle) and, when valid, sets
    // `foreground` as the text colour. The parts touch different attributes, so their order
    // does not matter; a host may make them all in one pass over the paragraphs.
    struct StyleReset {
        QStringList removedKeys;
        unsigned traitMask = 0;
        std::optional<ParagraphStyle> paragraphStyle;
        QColor foreground;
    };
    virtual void resetStyles(Range range, const StyleReset& reset)
    {
        beginEditing();
        for (const QString& key : reset.removedKeys)
            removeAttribute(key, range);
        if (reset.traitMask != 0)
            applyFontTraits(reset.traitMask, range);
        if (reset.paragraphStyle)
            setParagraphStyle(*reset.paragraphStyle, range);
        if (reset.foreground.isValid())
            addAttribute(AttributedString::Attributes::ForegroundColorKey,
                QVariant::fromValue(reset.foreground), range);
        endEditing();
    }

    // Drawing-only attributes (a boneyard drawn in the mark-up colour): laid over the text's
    // own attributes when the text is drawn, later calls winning where they overlap. They are
    // never stored in the text, never returned by attributesAt and survive edits only until
    // the formatter next clears them, which it does before every pass that recomputes them.
    virtual void setTemporaryAttributes(Range range, const AttributedString::Attributes& attributes) = 0;
    virtual void clearTemporaryAttributes() = 0;

    // Brackets a styling pass. Calls nest; the host may hold back applying changed paragraph
    // geometry (and repainting) until the outermost endEditing, and must apply it then. Reads
    // between the calls see every change already made.
    virtual void beginEditing() = 0;
    virtual void endEditing() = 0;

    // For a text styled piece by piece: a host that puts attributes on a screen may drop the
    // screen work it still owes for the whole text (holdScreenFormats), since every piece will
    // name its own range once styled (refreshScreenFormats, inside the piece's batch). Hosts
    // without a screen ignore both.
    virtual void holdScreenFormats() { }
    virtual void refreshScreenFormats(Range range) { Q_UNUSED(range) }

    // --- The view -------------------------------------------------------------------------

    // The view's font, or nothing when it has none (the formatter then uses its own fallback).
    virtual std::optional<FontSpec> font() const = 0;
    // The paragraph style the view gives text that has none, for example a new empty document.
    virtual void setDefaultParagraphStyle(const ParagraphStyle& style) = 0;

    // The selection: the caret is a range of length 0. Setting it clamps to the text, takes
    // the typing attributes from the text at the new selection as the view does when the user
    // selects, and does not scroll when the range equals the current one.
    virtual Range selectedRange() const = 0;
    virtual void setSelectedRange(Range range) = 0;

    // The attributes the next typed characters get.
    virtual void setTypingAttributes(const AttributedString::Attributes& attributes) = 0;

    // True while the last key event carried no characters (a bare modifier or an input-method
    // step): the formatter then leaves the selection alone after a pass.
    virtual bool shouldSuppressSelectionAdjustment() const = 0;

    // --- Delegate and deferral ------------------------------------------------------------

    // The formatter that hears about edits: after every change of the characters the host
    // calls formatter->textStorageDidProcessEditing(editedRange, changeInLength) with the
    // range of the new characters in the new text and the change of length, once string()
    // and the selection reflect the edit. The call may come inside the host's own editing
    // batch, never inside a formatter's pass. nullptr stops the reports. The host does not own
    // the formatter; a host destroyed while a formatter is attached calls
    // formatter->hostWillBeDestroyed() first.
    virtual void setDelegate(TextFormatter* formatter) = 0;
    virtual TextFormatter* delegate() const = 0;

    // Runs `work` once, later, on the main thread, after the current event and styling pass
    // (MainQueue::post, or the host's own queue). The formatter guards its own work, so a
    // job of a detached or destroyed formatter does nothing when it runs; the host never has
    // to cancel anything, and cancelling other work is not the formatter's business.
    virtual void defer(std::function<void()> work) = 0;
};

} // namespace tw
