#pragma once

#include "platform/FontSpec.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tw {

class Document;
class TextEngine;

// The bin's cards and every edit the bin panel makes to them, without widgets.
//
// The cards are the document's `binnedObjects`, read and written on every access (no copy is
// kept): without a document the list reads as empty and writes are dropped. Row numbers are
// list indices. Insertions and removals are undoable on the document's undo manager under the
// action name "Binning"; each registers the other as its undo, so undo and redo alternate between
// the two. cardsChanged() is emitted after every write made here or by one of its undo steps: the
// panel reloads its table on it.
//
// Rows outside the list are ignored by every entry point. Main thread only.
class BinModel : public QObject {
    Q_OBJECT

public:
    // Where a drop into the bin comes from.
    enum class DropSource {
        Bin, // this bin's own table: a move reorders
        TextView, // an editor: a move cuts the dragged selection out of it
        Other, // anything else: the text is inserted
    };

    // What a drop brings. `string` is the drag's plain text (none: the drop changes nothing);
    // `targetRow` is the gap the drop lands in (0 before the first card, count() after the last);
    // `copyOnly` is set when the source allows only copying. `cutFromSource`, for a text view,
    // removes the dragged text from it as an undoable edit of the same undo manager.
    struct Drop {
        std::optional<QString> string;
        int targetRow = 0;
        DropSource source = DropSource::Other;
        bool copyOnly = false;
        std::function<void()> cutFromSource;
    };

    static QString actionName(); // "Binning"
    static QString exportSeparator(); // "\n\n---\n\n"
    // Height of a row while the bin is empty, and of a row that does not exist.
    static constexpr qreal emptyRowHeight = 20;

    explicit BinModel(QObject* parent = nullptr);

    Document* document() const;
    void setDocument(Document* document);

    QStringList binnedObjects() const;
    // Stores the list in the document; marks nothing edited and registers no undo.
    void setBinnedObjects(const QStringList& cards);
    int count() const;
    bool isValidRow(int row) const;
    std::optional<QString> objectValue(int row) const;

    // Undoable insertion; `row` may be 0 to count().
    void insertStringAtRow(const QString& text, int row);
    // Undoable removal.
    void removeItemAtRow(int row);
    // Appends an empty card (not undoable) and answers its row; -1 without a document.
    int addNewBinItem();
    // The text edited in the card's preview replaces the card, without an undo step. A change
    // marks the document edited, so that closing the window saves the edit.
    void replaceItemAtRow(int row, const QString& text);

    // Dragging a card out: answers the text the drag carries and remembers the row, or none for
    // a row that does not exist.
    std::optional<QString> beginDraggingRow(int row);
    int rowBeingDragged() const { return m_rowBeingDragged; }
    // A card dragged out was moved into an editor: removes it (undoable) when the row still
    // exists. The drag is then over, so a second call removes nothing.
    void removeDraggedRow();

    // Applies a drop as one undo step: a move within the bin reorders (the card taken from
    // before the gap lands one row earlier), anything else inserts the text at the gap, after
    // cutting it from a source text view on a move. A copy within the bin duplicates the card.
    void applyDrop(const Drop& drop);
    // The cut of a drop from the editor: removes `engine`'s selection as an undoable edit.
    static std::function<void()> cutSelection(TextEngine* engine);

    // The cards joined by exportSeparator(); none when the bin is empty.
    std::optional<QString> exportString() const;

    // The card font at its base size: the first of "SF UI Text", "Tarnwick Sans", "Helvetica"
    // that exists at 11 points, else the system font of 11 points.
    static FontSpec baseFont();
    // baseFont() at the size "SidebarTextSize" now asks for (see SideboardRules::textPointSize).
    static FontSpec currentFont();
    // A row shows its card in a table `tableWidth` wide (20 points of margin on each side) with
    // 10 points above and below, between four and seven lines of `font` high. An empty bin and
    // rows that do not exist are emptyRowHeight high.
    qreal heightOfRow(int row, qreal tableWidth, const FontSpec& font) const;
    // The width a card's text wraps at in a table `tableWidth` wide: 20 points in from the
    // left, and on the right clear of the close glyph the selected card shows in its corner.
    static qreal cardTextWidth(qreal tableWidth);
    static qreal cardHeight(const QString& text, qreal tableWidth, const FontSpec& font);

Q_SIGNALS:
    void cardsChanged();

private:
    // Writes without undo, shared by the operations and their undo steps.
    static bool insertInto(Document* document, const QString& text, int row);
    static std::optional<QString> removeFrom(Document* document, int row);
    // Registers the undo step of a card `text` that was just inserted at `row` (`inserted`)
    // or removed from it; redo does it again.
    void registerStep(const QString& text, int row, bool inserted);

    QPointer<Document> m_document;
    int m_rowBeingDragged = -1;
};

} // namespace tw
