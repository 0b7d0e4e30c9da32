#pragma once

#include "Parsers/TWDOutlineObject.h"
#include "platform/AttributedString.h"
#include "platform/Range.h"

#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <functional>
#include <optional>

namespace tw {

// The navigator's outline scan: section headers, synopses, notes, scene headings, include
// directives, links, reference links and images, found by regular expressions straight on the
// document text (no parser), so it is cheap enough for every edit. It takes the raw text: line
// ends are not cleaned, and CR and CR LF end lines as LF does. Text between "/*" and "*/" is
// never outlined; an unclosed "/*" is ordinary text.
//
// Use: make one per refresh, set the flags and selectedRange, then setAttributedString (which
// scans at once, on the calling thread), then read items() and selectedItemIndex(). The text,
// the items and the selection are locked, so another thread may read them during a scan; the
// flags are plain fields to set before the text.
class TWDScriptOutliner {
public:
    TWDScriptOutliner();

    TWDScriptOutliner(const TWDScriptOutliner&) = delete;
    TWDScriptOutliner& operator=(const TWDScriptOutliner&) = delete;

    // Stores a copy and scans it. An empty text leaves the previous items in place.
    void setAttributedString(const AttributedString& string);
    // A copy of the stored text; none before the first assignment.
    std::optional<AttributedString> attributedString() const;

    QList<TWDOutlineObject> items() const;
    void setItems(const QList<TWDOutlineObject>& items);
    // Index into items() of the item at the cursor: the item the last match at or before the
    // end of the selection gave (or would have given). Only overwritten when such a match
    // exists, so it starts at 0.
    quint64 selectedItemIndex() const;
    void setSelectedItemIndex(quint64 index);
    // The editor's selection; Range::notFound() (the initial value) for none.
    Range selectedRange() const;
    void setSelectedRange(Range range);

    // Rescans the stored text.
    void outlineScript();

    // The alternatives of the combined scan pattern for the flags that are on, in a fixed
    // order; empty when every flag is off.
    QString patternsToMatch() const;

    // Closing pairs that the bracketed alternatives need in their line, as mask bits.
    enum Closer {
        noteCloser = 1, // "]]"
        includeCloser = 2, // "}}"
        referenceCloser = 4, // "]["
        linkCloser = 8, // "](" (images and links)
        allClosers = 15,
    };

    // Receives each match of the combined pattern in order of position: its untrimmed range
    // moved by the stretch's offset, and the item its trimmed text gives (none when the text is
    // of no kind; a match without an item still counts for selectedItemIndex()).
    using MatchHandler = std::function<void(Range range, std::optional<TWDOutlineObject> item)>;
    // Scans `string`, a stretch of text without comments that starts at `offset` in the
    // document, with the current flags. Every match lies within one line, and a stretch edge
    // acts as a line edge, so a stretch cut at line ends (or at comment markers) gives the
    // same matches the whole text gives there. False (and nothing reported) when the combined
    // pattern does not compile; true with nothing reported when every flag is off.
    bool enumerateMatches(const QString& string, qsizetype offset, const MatchHandler& handler) const;

    // Sets levels in place: a section header keeps its own; a scene heading sits one below the
    // last section header (0 before any); every other item one below the last section header
    // or scene heading.
    static void assignLevels(QList<TWDOutlineObject>& items);

    // Strip mark-up characters from display texts (a note never shows its brackets either way).
    bool stripMarkup = true;
    bool showSectionHeaders = true;
    bool showSceneHeaders = true;
    bool showSynopses = true;
    bool showNotes = true;
    bool showIncludedFiles = true;
    bool showLinks = true;
    bool showReferenceLinks = true;
    bool showImages = true;

private:
    void processStringToItems();
    // Scans `string`, a stretch of the text starting at `offset`, appending to `items`.
    void extractItemsFromString(const QString& string, qsizetype offset, QList<TWDOutlineObject>& items);
    // The combined pattern without the alternatives whose closing pair is not in `closers`.
    QString patternsToMatch(int closers) const;
    // The item a trimmed match gives, by the first kind test that holds; none for no kind.
    std::optional<TWDOutlineObject> itemForText(const QString& text, Range range) const;

    TWDOutlineObject sectionHeaderItem(const QString& text, Range range) const;
    TWDOutlineObject synopsisItem(const QString& text, Range range) const;
    TWDOutlineObject sceneHeaderItem(const QString& text, Range range) const;
    TWDOutlineObject noteItem(const QString& text, Range range) const;
    TWDOutlineObject includedFileItem(const QString& text, Range range) const;
    TWDOutlineObject linkItem(const QString& text, Range range) const;
    TWDOutlineObject referenceLinkItem(const QString& text, Range range) const;
    TWDOutlineObject imageItem(const QString& text, Range range) const;

    // Held for a whole scan; re-entrant because the scan reads the text through its accessor.
    mutable QRecursiveMutex m_textLock;
    std::optional<AttributedString> m_attributedString;

    mutable QMutex m_stateLock;
    QList<TWDOutlineObject> m_items;
    quint64 m_selectedItemIndex = 0;
    Range m_selectedRange = Range::notFound();
};

} // namespace tw
