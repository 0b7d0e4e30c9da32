#pragma once

#include "platform/Range.h"

#include <QList>
#include <QString>

namespace tw {

class Document;
class TextEngine;

// The editor's menu commands that are more than one wrap of mark-up: stripping emphasis,
// forcing a screenplay element, markers, list conversion of the selection and the bin. Each
// works on the engine's text and selection; each one that changes the text is one undo step.
// The caller (the editor's controller) sounds the beep where a command answers that nothing
// was found. Main thread only.
class EditorCommands {
public:
    // Removes the pairs of "**", "*" and "_" that enclose text inside the selection, in that
    // order (so bold pairs are gone before single asterisks are paired), no pair spanning a
    // line feed, and selects the same text without them. Returns the characters removed.
    static qsizetype removeFormatting(TextEngine& engine);

    // Puts `prefix` at the start of the line that holds the selection's end, whatever the line
    // already starts with.
    static void forceElement(TextEngine& engine, const QString& prefix);
    static QString sceneHeaderPrefix() { return QStringLiteral("."); }
    static QString transitionPrefix() { return QStringLiteral("> "); }

    // Inserts the marker in front of the selection and keeps the same text selected behind it.
    static void insertMarker(TextEngine& engine);

    enum class MarkerSearch {
        found,
        // Found only before the selection: the search went round to the start of the text.
        wrapped,
        notFound,
    };
    // Selects the next marker (any letter case) after the selection, else the first one before
    // it; the marker already selected is never found again.
    static MarkerSearch goToNextMarker(TextEngine& engine);

    // Every non-empty line of each range becomes a "*" item. `ranges` ordered by position; false
    // (nothing done) when there are none.
    static bool convertToBulletedList(TextEngine& engine, const QList<Range>& ranges);
    // Numbers the non-empty lines of the ranges as one list running across them. `ranges`
    // ordered by position; false (nothing done) when there are none.
    static bool convertToNumberedList(TextEngine& engine, const QList<Range>& ranges);

    // Puts the selected text at the front of `document`'s bin and, with `removeFromText`, takes
    // it out of the text (one undo step; the bin itself keeps no undo). The new card marks the
    // document edited (one change of its own). Tells the sideboard to reload the bin. Returns
    // the binned text.
    static QString moveSelectionToBin(TextEngine& engine, Document& document, bool removeFromText);

private:
    static qsizetype removePairs(
        TextEngine& engine, const QString& pattern, Range range, qsizetype pairLength);
};

} // namespace tw
