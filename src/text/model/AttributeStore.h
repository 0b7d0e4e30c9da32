#pragma once

#include "platform/AttributedString.h"
#include "platform/Range.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

namespace tw {

// The attributes of an editor's text, kept per paragraph so that the cost of an edit depends on
// the paragraphs it touches, never on where they are in the text.
//
// The store mirrors the paragraphs of a QTextDocument: entry i holds the attribute runs of
// block i over the block's characters plus its separator (a line feed; the last entry's line
// feed stands for the document's implicit final separator). Positions passed in and out are
// positions in the whole text, in UTF-16 code units, as the document counts them. The store also
// keeps the whole text as one QString with line feeds between paragraphs, so readers (the
// formatters' patterns) can work on it without copying.
//
// Attribute runs never reach across paragraphs; reading operations merge equal neighbours so
// callers see the same longest runs as in one attributed string. Main thread only.
class AttributeStore {
public:
    AttributeStore();

    // Forgets all attributes and mirrors `text` (line feeds separate paragraphs).
    void reset(const QString& text);

    const QString& string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    int paragraphCount() const { return int(m_blocks.size()); }
    // Start of paragraph `index` in the text; its length with its separator.
    qsizetype paragraphStart(int index) const;
    qsizetype paragraphLength(int index) const { return m_blocks[size_t(index)].length(); }
    // Index of the paragraph holding `position` (the last one for the end of the text).
    int paragraphAt(qsizetype position) const;

    // Applies a text change: the characters of `range` (old positions) are replaced by `text`,
    // which takes attributes by the platform's inheritance rule (AttributedString). Line feeds in
    // `text` start new paragraphs. Returns the index of the first paragraph touched.
    int replaceCharacters(Range range, const QString& text);

    // Attribute access over whole-text ranges; ranges are clamped to the text.
    AttributedString::Attributes attributesAt(qsizetype index, Range* effectiveRange = nullptr) const;
    QVariant attribute(const QString& key, qsizetype index, Range* effectiveRange = nullptr) const;
    void setAttributes(const AttributedString::Attributes& attributes, Range range);
    void addAttribute(const QString& key, const QVariant& value, Range range);
    void addAttributes(const AttributedString::Attributes& attributes, Range range);
    void removeAttribute(const QString& key, Range range);
    // Adds and removes bold and italic (FontSpec::Trait masks); text without a font takes
    // `baseFont` with the traits.
    void applyFontTraits(unsigned traitMask, Range range, const FontSpec& baseFont);
    // Removes `removedKeys`, applies `traitMask` (when not 0) as applyFontTraits does and sets
    // the foreground colour (when given) over `range`, as one change of each paragraph.
    void resetStyles(Range range, const QStringList& removedKeys, unsigned traitMask,
        const FontSpec& baseFont, const std::optional<QVariant>& foreground);
    // The same over many ranges (any order, overlapping or not), each paragraph changed once.
    void addAttribute(const QString& key, const QVariant& value, const QList<Range>& ranges);
    void applyFontTraits(unsigned traitMask, const QList<Range>& ranges, const FontSpec& baseFont);
    // Gives every font attribute the family and size of `font`, keeping its traits.
    void replaceFonts(const FontSpec& font);
    // Gives `style` (ParagraphStyleKey) to the whole of every paragraph whose first character
    // lies in `range`; the empty paragraph after a final line feed counts as starting at the
    // text's end and takes it when a non-empty `range` reaches that end.
    void setParagraphStyle(const ParagraphStyle& style, Range range);
    // The style of the paragraph holding `index`, if its first character carries one.
    std::optional<ParagraphStyle> paragraphStyleAt(qsizetype index) const;
    // Counts the paragraphs meeting `range` as changed (their screen formats are made again).
    void markChanged(Range range);
    // Longest stretches of `range` over which `key` keeps one value (an invalid QVariant where
    // absent), in text order, merged across paragraphs.
    QList<std::pair<QVariant, Range>> attributeRuns(const QString& key, Range range) const;

    // The runs of paragraph `index`, positions relative to the paragraph's start.
    const AttributedString& paragraph(int index) const { return m_blocks[size_t(index)]; }

    // The text and attributes of `range` as one attributed string.
    AttributedString attributedSubstring(Range range) const;

    // Lets equal attribute sets in paragraph `index` share one copy with the rest of the text
    // (a long text uses a handful of sets; unshared, each run held its own, some kilobytes a
    // paragraph). Reads are unchanged. The engine calls it for each paragraph it puts on screen.
    void shareAttributes(int index);

    // First and last paragraph whose attributes changed since the last takeChangedParagraphs(),
    // or {-1, -1} when none did. Text changes count as changes of the paragraphs they touch.
    std::pair<int, int> takeChangedParagraphs();
    void markAllChanged();

    // What changed since the last take, for a caller that shows the paragraphs and can skip the
    // ones that came back as they were (a restyle clears a paragraph and styles it again).
    struct Changes {
        int first = -1;
        int last = -1;
        // Whether `before` tells every paragraph of [first, last] apart: absent ones were not
        // changed at all; false when everything must be shown again.
        bool itemised = false;
        // By paragraph: its attributes before the first change, when only attributes changed
        // (and earlier ones were kept, see setKeepingEarlierAttributes); an empty text (no
        // paragraph is empty: each has its separator) when it must be shown again whatever it
        // now holds (new text, markChanged).
        QHash<int, AttributedString> before;
    };
    Changes takeChanges();
    // While on, the first attribute change of a paragraph keeps what it held before, for
    // takeChanges(); while off, changed paragraphs are only marked (the caller then shows them
    // again anyway). Off by default.
    void setKeepingEarlierAttributes(bool keep) { m_keepEarlier = keep; }
    // Puts back `same`, which the caller found equal to what paragraph `index` holds (it is not
    // compared again), so that the paragraph shares the storage (and the shared attribute sets)
    // of what it was.
    void restoreParagraph(int index, const AttributedString& same);

private:
    class SetChange;
    // Applies `change` to the attribute sets of `range`, paragraph by paragraph, leaving alone
    // (unmarked) the paragraphs it would not change.
    void changeSets(Range range, SetChange& change);
    void changeSets(const QList<Range>& ranges, SetChange& change);
    // The pool's copy of `attributes` (equal to it), added to the pool when it holds none.
    AttributedString::Attributes pooled(const AttributedString::Attributes& attributes);

    Range clamped(Range range) const;
    // Calls `body` with each paragraph meeting `range` and the part of `range` inside it, in
    // paragraph-relative positions.
    template <typename Body> void forEachParagraph(Range range, Body body);
    template <typename Body> void forEachParagraph(Range range, Body body) const;
    void noteChanged(int first, int last);
    // Paragraphs `first` to `last` must be shown again whatever they hold.
    void noteRedraw(int first, int last);
    // Paragraph `index` is about to change its attributes (`before` is what it holds now).
    void noteAttributeChange(int index, const AttributedString& before);
    bool keepsEarlier(int index) const
    {
        return m_keepEarlier && !m_allRedrawn && !m_earlier.contains(index);
    }
    void rebuildStarts(int from) const;

    QString m_text;
    std::vector<AttributedString> m_blocks;
    // Paragraph starts, valid up to m_startsValidUpTo (exclusive); recomputed lazily after an
    // edit, from the first paragraph it touched.
    mutable std::vector<qsizetype> m_starts;
    mutable int m_startsValidUpTo = 0;
    int m_changedFirst = -1;
    int m_changedLast = -1;
    // See Changes: the paragraphs changed since the last take, with what they held before; set
    // m_allRedrawn stands for every paragraph needing to be shown again.
    QHash<int, AttributedString> m_earlier;
    bool m_allRedrawn = false;
    bool m_keepEarlier = false;
    // An attribute change was made while earlier attributes were not kept.
    bool m_unitemised = false;
    // The distinct attribute sets in use, by a hash of their values.
    QHash<size_t, QList<AttributedString::Attributes>> m_sharedAttributes;
    qsizetype m_sharedAttributeCount = 0;
    // The sets the pool handed out last, recognised by their storage without hashing them.
    std::vector<AttributedString::Attributes> m_recentlyPooled;
};

} // namespace tw
