#pragma once

#include "ui/model/DataSource.h"
#include "ui/model/OutlineItem.h"

#include <QColor>
#include <QList>

#include <memory>

class QObject;

namespace tw {

class Document;

// What the theme picker shows and does, without a widget.
//
// The tree: a root whose one child is the heading "Theme" with the sections "LIGHT" and "DARK"
// (both always present), each holding one Theme item per listed theme of that mode, in listing
// order. It is rebuilt from the theme folders at every reload; nothing is cached.
//
// Height of the outline's area: 50 + 32 × rows + 40 points, rows = themes + 2 kept within 3...15.
//
// Main thread only.
class ThemePickerModel {
public:
    static constexpr qreal HeaderRowHeight = 50;
    static constexpr qreal ThemeRowHeight = 32;

    ThemePickerModel();

    // The root stays the same item across reloads.
    const std::shared_ptr<OutlineItem>& rootItem() const { return m_outline.rootItem(); }
    // The rows in display order with every item expanded (the root itself is not a row).
    QList<std::shared_ptr<OutlineItem>> rows() const { return m_outline.rows(); }

    // Rebuilds the tree and the outline height (from a listing of its own).
    void reload();
    qreal tableHeight() const { return m_tableHeight; }
    static qreal tableHeightForThemeCount(qsizetype themeCount);
    // 50 for the heading, 32 for every other row, section headings included.
    static qreal rowHeight(const OutlineItem& item);

    // Resets the item to `labelColor`, inactive; a Theme item named (up to canonical
    // equivalence) like `document`'s current theme becomes white and active.
    static void prepareItem(OutlineItem& item, const QColor& labelColor, Document* document);

    // A click on `item`. For a Theme item of a listed theme and a document: loads the first
    // listed theme of that name into the document's theme, stores its path as
    // "CurrentThemeURL", posts updateEditor (object `parentWindow`) and then
    // documentThemeDidChange naming the document, and reloads. Returns whether it did; any other
    // item, a name no longer listed or no document does nothing.
    bool select(const OutlineItem& item, Document* document, QObject* parentWindow);

private:
    DataSource m_outline;
    qreal m_tableHeight = 0;
};

} // namespace tw
