/*
 * Edits the list of binned cards, which lives in the document: each change reads the whole list,
 * alters the copy and writes it back, then emits cardsChanged. Insertions and removals by row also
 * register an undo step that repeats or reverses them through the same static helpers. A drag
 * begins with beginDraggingRow, which remembers the row until applyDrop moves it within the bin or
 * removeDraggedRow takes it out for another receiver. The static functions at the end work out
 * fonts and card heights for the table.
 */
#include "sideboard/model/BinModel.h"

#include "common/Global.h"
#include "documents/Document.h"
#include "platform/AttributedString.h"
#include "platform/ParagraphStyle.h"
#include "platform/TextMeasurer.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "sideboard/model/SideboardRules.h"
#include "text/model/TextEngine.h"

#include <algorithm>

namespace tw {

QString BinModel::actionName()
{
    return QStringLiteral("Binning");
}

QString BinModel::exportSeparator()
{
    return QStringLiteral("\n\n---\n\n");
}

BinModel::BinModel(QObject* parent)
    : QObject(parent)
{
}

Document* BinModel::document() const
{
    return m_document.data();
}

void BinModel::setDocument(Document* document)
{
    m_document = document;
    // The remembered row is an index into the previous document's cards and would point at an
    // unrelated card in the new one.
    m_rowBeingDragged = -1;
}

QStringList BinModel::binnedObjects() const
{
    return m_document ? m_document->binnedObjects() : QStringList();
}

void BinModel::setBinnedObjects(const QStringList& cards)
{
    if (m_document)
        m_document->setBinnedObjects(cards);
}

int BinModel::count() const
{
    return int(binnedObjects().size());
}

bool BinModel::isValidRow(int row) const
{
    return row >= 0 && row < count();
}

std::optional<QString> BinModel::objectValue(int row) const
{
    if (!isValidRow(row))
        return std::nullopt;
    return binnedObjects().at(row);
}

bool BinModel::insertInto(Document* document, const QString& text, int row)
{
    if (!document)
        return false;
    QStringList cards = document->binnedObjects();
    // A row equal to the size is allowed and appends: with three cards, 0 to 3 are valid here, but
    // only 0 to 2 in removeFrom.
    if (row < 0 || row > cards.size())
        return false;
    cards.insert(row, text);
    document->setBinnedObjects(cards);
    return true;
}

std::optional<QString> BinModel::removeFrom(Document* document, int row)
{
    if (!document)
        return std::nullopt;
    QStringList cards = document->binnedObjects();
    if (row < 0 || row >= cards.size())
        return std::nullopt;
    const QString text = cards.takeAt(row);
    document->setBinnedObjects(cards);
    return text;
}

// Call this only after insertInto or removeFrom has succeeded: that proves m_document is not null,
// which is not checked here. The row is the card's position at the moment of the change, so the
// actions fit only when steps are undone and redone in order.
void BinModel::registerStep(const QString& text, int row, bool inserted)
{
    UndoManager* undoManager = m_document->undoManager();
    if (!undoManager)
        return;
    // The steps outlive neither the document (which owns the undo manager) nor act on a
    // panel that is gone: they write the document and tell the model only while it exists.
    const QPointer<Document> document = m_document;
    const QPointer<BinModel> model = this;
    // These call the static helpers rather than insertStringAtRow and removeItemAtRow, which would
    // register a further step on each undo. A destroyed document arrives as null, and the helper
    // then does nothing.
    const std::function<void()> insert = [document, model, text, row] {
        if (insertInto(document, text, row) && model)
            Q_EMIT model->cardsChanged();
    };
    const std::function<void()> remove = [document, model, row] {
        if (removeFrom(document, row) && model)
            Q_EMIT model->cardsChanged();
    };
    // The reversing action goes first and the repeating one second, so an insertion passes remove,
    // then insert.
    undoManager->registerUndo(inserted ? remove : insert, inserted ? insert : remove, actionName());
    undoManager->setActionName(actionName());
}

void BinModel::insertStringAtRow(const QString& text, int row)
{
    if (!insertInto(m_document, text, row))
        return;
    registerStep(text, row, true);
    Q_EMIT cardsChanged();
}

void BinModel::removeItemAtRow(int row)
{
    const std::optional<QString> removed = removeFrom(m_document, row);
    if (!removed)
        return;
    registerStep(*removed, row, false);
    Q_EMIT cardsChanged();
}

int BinModel::addNewBinItem()
{
    if (!m_document)
        return -1;
    const int row = count();
    // The empty card is added without an undo step, unlike insertStringAtRow.
    insertInto(m_document, QString(), row);
    Q_EMIT cardsChanged();
    return row;
}

void BinModel::replaceItemAtRow(int row, const QString& text)
{
    if (!isValidRow(row))
        return;
    QStringList cards = binnedObjects();
    // Compared before the card is overwritten. No undo step is registered here; the change count
    // is raised directly, and only when the text differs, while cardsChanged goes out either way.
    const bool changed = cards.at(row) != text;
    cards[row] = text;
    m_document->setBinnedObjects(cards);
    if (changed)
        m_document->updateChangeCount(DocumentBase::ChangeType::Done);
    Q_EMIT cardsChanged();
}

std::optional<QString> BinModel::beginDraggingRow(int row)
{
    std::optional<QString> text = objectValue(row);
    if (text)
        m_rowBeingDragged = row;
    return text;
}

void BinModel::removeDraggedRow()
{
    const int row = m_rowBeingDragged;
    // Cleared before the removal, so a second request for the same drag finds -1 and removes
    // nothing.
    m_rowBeingDragged = -1;
    if (isValidRow(row))
        removeItemAtRow(row);
}

void BinModel::applyDrop(const Drop& drop)
{
    UndoManager* undoManager = m_document ? m_document->undoManager() : nullptr;
    // The grouping makes the removal and the insertion of a move one undo step. Each begin needs
    // its end below, so don't return early in between.
    if (undoManager)
        undoManager->beginUndoGrouping(actionName());
    if (drop.string) {
        const int target = drop.targetRow;
        if (!drop.copyOnly && drop.source == DropSource::Bin && isValidRow(m_rowBeingDragged)) {
            const int from = m_rowBeingDragged;
            m_rowBeingDragged = -1;
            removeItemAtRow(from);
            // Removing the card first shifts the later gaps down by one. In A B C D, moving row 1
            // to gap 3 leaves A C D and inserts at 2, giving A C B D; moving row 3 to gap 1 needs
            // no shift and gives A D B C.
            insertStringAtRow(*drop.string, from < target ? target - 1 : target);
        } else {
            // The cut runs inside the open grouping and before the insertion; a copy leaves the
            // source's text alone.
            if (drop.source == DropSource::TextView && !drop.copyOnly && drop.cutFromSource)
                drop.cutFromSource();
            insertStringAtRow(*drop.string, target);
        }
    }
    if (undoManager) {
        undoManager->setActionName(actionName());
        undoManager->endUndoGrouping();
    }
}

std::function<void()> BinModel::cutSelection(TextEngine* engine)
{
    const QPointer<TextEngine> source = engine;
    return [source] {
        if (!source)
            return;
        // The selection is read when the cut runs, not when the function is made, so it is the one
        // current at the drop.
        const Range selection = source->selectedRange();
        if (selection.length > 0)
            source->replaceCharacters(selection, QString());
    };
}

std::optional<QString> BinModel::exportString() const
{
    const QStringList cards = binnedObjects();
    if (cards.isEmpty())
        return std::nullopt;
    return cards.join(exportSeparator());
}

FontSpec BinModel::baseFont()
{
    return FontSpec::firstExisting(
        { QStringLiteral("SF UI Text"), QStringLiteral("Tarnwick Sans"), QStringLiteral("Helvetica") }, 11);
}

FontSpec BinModel::currentFont()
{
    // Read from the defaults on each call, so a changed text size takes effect the next time the
    // font is asked for.
    const qint64 size = UserDefaults::standard().integerForKey(Global::UserDefaults::sidebarTextSize());
    return baseFont().withPointSize(SideboardRules::textPointSize(size));
}

qreal BinModel::cardTextWidth(qreal tableWidth)
{
    // The glyph (16 points) stands 14 points in from the cell's right edge, with 4 more kept
    // clear; a table narrower than the margins still lays the text out, one character a line.
    return std::max<qreal>(tableWidth - 20 - (14 + 16 + 4), 1);
}

qreal BinModel::cardHeight(const QString& text, qreal tableWidth, const FontSpec& font)
{
    AttributedString::Attributes attributes;
    attributes.setFont(font);
    attributes.setParagraphStyle(ParagraphStyle());
    const qreal width = cardTextWidth(tableWidth);
    const auto measure = [&](const QString& string) {
        return TextMeasurer::boundingHeight(AttributedString(string, attributes), width);
    };
    const qreal height = measure(text) + 20;
    const qreal line = measure(QStringLiteral("."));
    // Keeps a card between four and seven lines high plus 20 of padding. With a line of 14 that is
    // 76 to 118, so an empty card gets 76 and ten lines, at 160, are cut to 118.
    return std::clamp(height, 4 * line + 20, 7 * line + 20);
}

qreal BinModel::heightOfRow(int row, qreal tableWidth, const FontSpec& font) const
{
    const std::optional<QString> card = objectValue(row);
    if (!card)
        return emptyRowHeight;
    return cardHeight(*card, tableWidth, font);
}

} // namespace tw
