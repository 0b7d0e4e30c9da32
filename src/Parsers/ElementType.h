#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

namespace tw {

// The kinds of parsed blocks. The raw values are display names that other parts of the
// program compare and store, so they are exact, case-sensitive strings; the case order is
// fixed (a kind hashes to its position).
enum class ElementType {
    action,
    sceneHeader,
    transition,
    centered,
    sectionHeader,
    synopsis,
    pageBreak,
    paragraphBreak,
    lyric,
    characterCue,
    dialogue,
    parenthetical,
    dualDialogueCharacterCue,
    boneyard,
    lineBreak,
    html,
    blockquote,
    orderedListItem,
    unorderedListItem,
    horizontalRule,
    inlineImage,
    codeBlock,
    tableRow,
    directive,
    termList,
    forcedRight,
    toc,
    note,
    endNote,
    pdf,
};

inline constexpr int elementTypeCount = 30;

// The display name of a kind ("Scene Header", "TableRow", "Image (inline)" ...).
QString elementTypeRawValue(ElementType type);

// The kind whose raw value is exactly `rawValue`; none for any other string.
std::optional<ElementType> elementTypeFromRawValue(const QString& rawValue);

inline size_t qHash(ElementType type, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(type), seed);
}

} // namespace tw
