#include "text/model/TextEngine.h"

#include "documents/TextStorage.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "text/model/EditorClipboard.h"
#include "text/model/EditorFormats.h"
#include "text/model/TextFormatter.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThreadPool>
#include <algorithm>
#include <utility>

namespace tw {

namespace {

// Replaces `range` of `document` with `text` (line feeds become paragraph breaks).
void replaceInDocument(QTextDocument& document, Range range, const QString& text)
{
    QTextCursor cursor(&document);
    cursor.setPosition(int(range.location));
    cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
    if (text.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(text);
}

// A layout that lays nothing out. QTextDocument reports its changes only while it has a layout;
// until a view installs its own, this one keeps a document without a view reporting, without
// the cost of laying the whole text out.
class NoDocumentLayout : public QAbstractTextDocumentLayout {
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter*, const PaintContext&) override { }
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return QSizeF(); }
    QRectF frameBoundingRect(QTextFrame*) const override { return QRectF(); }
    QRectF blockBoundingRect(const QTextBlock&) const override { return QRectF(); }

protected:
    void documentChanged(int, int, int) override { }
};

} // namespace

TextEngine::TextEngine(std::shared_ptr<TextStorage> storage, UndoManager* undoManager, QObject* parent)
    : QObject(parent)
    , m_storage(std::move(storage))
    , m_undoManager(undoManager)
    , m_font(QStringLiteral("Courier"), 17)
{
    QTextDocument* doc = m_storage.get();
    // Every text change is an undo step from now on; the document's edited state is its change
    // count, whatever the QTextDocument's own modified flag says after format changes.
    m_storage->setEditsRecorded(true);
    doc->setUndoRedoEnabled(false);
    if (!doc->findChild<QAbstractTextDocumentLayout*>(QString(), Qt::FindDirectChildrenOnly))
        doc->setDocumentLayout(new NoDocumentLayout(doc));
    QTextOption option = doc->defaultTextOption();
    // Scanning every paragraph for its direction costs a fifth of a keystroke; the editor's text
    // runs left to right.
    option.setTextDirection(Qt::LeftToRight);
    doc->setDefaultTextOption(option);
    m_applyingFormats = true;
    doc->setDefaultFont(EditorFormats::screenFont(m_font));
    m_applyingFormats = false;
    // The editor's layout draws from its own insets and sets no margin of the document's; set
    // before changes are heard, the view setting it again costs no whole-text report.
    doc->setDocumentMargin(0);
    connect(doc, &QTextDocument::contentsChange, this, &TextEngine::contentsChanged);
    // A new layout (a view taking the document) is announced as a report of the whole text,
    // right after this signal; no character changed.
    connect(doc, &QTextDocument::documentLayoutChanged, this, [this] { m_layoutReportComing = true; });
    if (m_undoManager) {
        // Any other step, and any undo or redo, ends a typing run.
        const auto endRun = [this] { m_typingRun.reset(); };
        connect(m_undoManager, &UndoManager::actionRegistered, this, endRun);
        connect(m_undoManager, &UndoManager::didUndo, this, endRun);
        connect(m_undoManager, &UndoManager::didRedo, this, endRun);
        // After a save the next keystroke is a change of its own, so the document counts it.
        connect(m_undoManager, &UndoManager::coalescingBroken, this, endRun);
    }
    resetFromDocument();
}

TextEngine::~TextEngine()
{
    if (m_formatter)
        m_formatter->hostWillBeDestroyed();
    // Changes made without an editor count by the storage's flag again: it starts clear, so the
    // next one is heard.
    m_storage->setEditsRecorded(false);
    m_storage->setModified(false);
    // The attributes of a long text are a million small objects: freeing them took the better
    // part of a second of closing. They are plain values that nothing else refers to (shared
    // parts count their owners atomically), so a worker thread frees them.
    if (m_store.paragraphCount() > 10000) {
        QThreadPool::globalInstance()->start(
            [store = std::make_shared<AttributeStore>(std::move(m_store))] { Q_UNUSED(store) });
    }
    // The text document and its paragraphs' layouts, when this engine held the last reference,
    // are taken apart over the next turns of the event loop rather than now.
    TextStorage::releaseInPieces(std::move(m_storage));
}

void TextEngine::defer(std::function<void()> work)
{
    MainQueue::post(std::move(work));
}

QTextDocument* TextEngine::document() const
{
    return m_storage.get();
}

void TextEngine::resetFromDocument()
{
    m_store.reset(m_storage->string());
    m_pendingBlockFormats.clear();
    m_selectedRange = Range(std::min(m_selectedRange.location, m_store.length()), 0);
}

QString TextEngine::documentText(int position, int length) const
{
    if (length <= 0)
        return QString();
    QTextCursor cursor(m_storage.get());
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void TextEngine::contentsChanged(int position, int charsRemoved, int charsAdded)
{
    const bool layoutReport = std::exchange(m_layoutReportComing, false);
    if (m_applyingFormats || (layoutReport && position == 0 && charsRemoved == 0))
        return;
    const qsizetype newLength = m_storage->characterCount() - 1;
    const qsizetype oldLength = m_store.length();
    position = int(std::clamp<qsizetype>(position, 0, std::min(oldLength, newLength)));
    charsRemoved = int(std::clamp<qsizetype>(charsRemoved, 0, oldLength - position));
    charsAdded = int(std::clamp<qsizetype>(charsAdded, 0, newLength - position));
    if (oldLength - charsRemoved + charsAdded != newLength) {
        // The report does not describe the change (it happens when the document is replaced
        // wholesale): compare the whole text.
        charsRemoved = int(oldLength - position);
        charsAdded = int(newLength - position);
    }

    QString oldText = m_store.string().mid(position, charsRemoved);
    QString newText = documentText(position, charsAdded);
    // Reports often cover more than what changed (format changes report unchanged text): keep
    // only the characters that differ.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    while (prefix < shorter && oldText[prefix] == newText[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
        && oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    if (prefix == oldText.size() && prefix == newText.size())
        return;
    oldText = oldText.mid(prefix, oldText.size() - prefix - suffix);
    newText = newText.mid(prefix, newText.size() - prefix - suffix);
    const qsizetype start = position + prefix;

    m_inContentsChange = true;
    if (m_formatter)
        m_formatter->textStorageWillProcessEditing();
    m_store.replaceCharacters(Range(start, oldText.size()), newText);
    // The document may have made new blocks (with empty layouts) for all it reported, even
    // where the characters came back the same: their formats are made again too.
    m_store.markChanged(Range(position, charsAdded));
    // Drawing-only runs the change cut into are dropped; the paragraphs that showed them are
    // drawn again without them unless the formatter sets them again.
    for (const TemporaryRun& run : m_temporaryOnScreen) {
        if (run.range.end() > start && run.range.location < start + oldText.size()) {
            const qsizetype from = std::min(run.range.location, start);
            const qsizetype to
                = std::max(run.range.end() + newText.size() - oldText.size(), start + newText.size());
            m_store.markChanged(Range(from, to - from));
        }
    }
    shiftRuns(m_temporary, Range(start, oldText.size()), newText.size() - oldText.size());
    shiftRuns(m_temporaryOnScreen, Range(start, oldText.size()), newText.size() - oldText.size());
    if (m_typing && !newText.isEmpty() && !m_typingAttributes.isEmpty())
        m_store.setAttributes(m_typingAttributes, Range(start, newText.size()));
    // Typing over a selection can narrow to a deletion ("two" → "t" removes "wo"); the run it
    // starts still grows by the characters typed next.
    m_changeTypesText = charsAdded > 0;
    registerReplacement(Range(start, newText.size()), oldText, newText);

    const Range edited(start, newText.size());
    const qsizetype delta = newText.size() - oldText.size();
    if (m_selectedRange.end() > m_store.length())
        m_selectedRange = Range(std::min(m_selectedRange.location, m_store.length()), 0);
    beginEditing();
    if (m_delegate && m_store.length() > 0)
        m_delegate->textEngineDidProcessEditing(edited, delta);
    if (m_formatter)
        m_formatter->textStorageDidProcessEditing(edited, delta);
    endEditing();
    m_inContentsChange = false;
    Q_EMIT textDidChange(edited, delta);
    if (!m_pendingBlockFormats.empty() && !m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &TextEngine::applyPendingParagraphStyles, Qt::QueuedConnection);
    }
}

bool TextEngine::typingRunTakes(const Replacement& change) const
{
    if (!m_typingRun || !m_keyTyping || m_undoManager->groupingLevel() > 0)
        return false;
    const Replacement& run = *m_typingRun;
    const qsizetype runEnd = run.location + run.newText.size();
    const bool touchesRun
        = change.location <= runEnd && change.location + change.oldText.size() >= run.location;
    // One key's edits are one step (typing over a selection removes it, then inserts).
    if (m_runKey == m_keyCount)
        return touchesRun;
    if (!run.newText.isEmpty() || m_runTypesText) {
        // More characters right behind the run; a line break after a word starts a new step.
        if (change.oldText.isEmpty())
            return !change.newText.isEmpty() && change.location == runEnd && change.newText.front() != u'\n';
        // A correction the key makes in or next to what was typed (capitals, a curly quote).
        return !change.newText.isEmpty() && touchesRun;
    }
    // Deletions: backwards from the run's start (Backspace) or forwards at it (Delete).
    return change.newText.isEmpty() && !change.oldText.isEmpty()
        && (change.location + change.oldText.size() == run.location || change.location == run.location);
}

void TextEngine::mergeIntoTypingRun(const Replacement& change)
{
    // The text the change replaced is the run's new text with, on either side, characters the
    // run never touched (still the original ones); the merged step replaces all of them.
    Replacement& run = *m_typingRun;
    const qsizetype runEnd = run.location + run.newText.size();
    const qsizetype start = std::min(run.location, change.location);
    const QString before
        = change.location < run.location ? change.oldText.left(run.location - change.location) : QString();
    const qsizetype changeEnd = change.location + change.oldText.size();
    const QString after = changeEnd > runEnd ? change.oldText.right(changeEnd - runEnd) : QString();
    QString current = before + run.newText + after;
    current.replace(change.location - start, change.oldText.size(), change.newText);
    run = Replacement { start, before + run.oldText + after, current };
    m_runKey = m_keyCount;
}

void TextEngine::registerReplacement(Range newRange, const QString& oldText, const QString& newText)
{
    if (!m_undoManager)
        return;
    if (m_undoManager->isUndoing() || m_undoManager->isRedoing()
        || !m_undoManager->isUndoRegistrationEnabled()) {
        m_typingRun.reset();
        return;
    }
    const Replacement change { newRange.location, oldText, newText };
    if (typingRunTakes(change)) {
        mergeIntoTypingRun(change);
        return;
    }
    // The steps edit the storage itself, so they still work once the engine is gone; an engine
    // that is still there records nothing while the manager undoes or redoes.
    const std::weak_ptr<TextStorage> weakStorage = m_storage;
    const QPointer<TextEngine> engine = this;
    auto step = std::make_shared<Replacement>(change);
    auto apply = [weakStorage, engine](qsizetype location, qsizetype removeLength, const QString& text) {
        const std::shared_ptr<TextStorage> storage = weakStorage.lock();
        if (!storage)
            return;
        replaceInDocument(*storage, Range(location, removeLength), text);
        if (engine) {
            engine->applyPendingParagraphStyles();
            engine->setSelectedRange(Range(location, text.size()));
        }
    };
    m_undoManager->registerUndo([apply, step] { apply(step->location, step->newText.size(), step->oldText); },
        [apply, step] { apply(step->location, step->oldText.size(), step->newText); });
    // Registering ended the previous run (actionRegistered); a typed step may start the next.
    if (m_keyTyping && m_undoManager->groupingLevel() == 0) {
        m_typingRun = step;
        m_runKey = m_keyCount;
        m_runTypesText = m_changeTypesText;
    }
}

bool TextEngine::replaceCharacters(Range range, const QString& text, const QString& actionName)
{
    if (range.isNotFound() || range.location < 0 || range.length < 0 || range.end() > m_store.length())
        return false;
    replaceInDocument(*m_storage, range, text);
    if (m_undoManager && !actionName.isEmpty())
        m_undoManager->setActionName(actionName);
    applyPendingParagraphStyles();
    return true;
}

void TextEngine::insertText(const QString& text)
{
    const Range selection = m_selectedRange;
    m_typing = true;
    replaceCharacters(selection, text);
    m_typing = false;
    setSelectedRange(Range(selection.location + text.size(), 0));
}

void TextEngine::pasteText(const QString& text)
{
    const QString cleaned = EditorClipboard::cleanedForPaste(text);
    if (m_undoManager)
        m_undoManager->beginUndoGrouping();
    if (!cleaned.isEmpty() || m_selectedRange.length > 0)
        insertText(cleaned);
    if (m_undoManager)
        m_undoManager->endUndoGrouping();
}

void TextEngine::beginEditing()
{
    // What paragraphs held before a batch is kept only while the screen shows every paragraph
    // as stored: a text still styled piece by piece holds back the formats of what is left.
    if (m_editingLevel++ == 0)
        m_store.setKeepingEarlierAttributes(!(m_formatter && m_formatter->hasPendingStyling()));
}

void TextEngine::holdScreenFormats()
{
    m_store.takeChangedParagraphs();
}

void TextEngine::refreshScreenFormats(Range range)
{
    beginEditing();
    m_store.markChanged(range);
    endEditing();
}

void TextEngine::endEditing()
{
    if (m_editingLevel == 0)
        return;
    if (--m_editingLevel == 0)
        flushFormats();
}

void TextEngine::shiftRuns(std::vector<TemporaryRun>& runs, Range oldRange, qsizetype delta)
{
    std::vector<TemporaryRun> kept;
    kept.reserve(runs.size());
    for (TemporaryRun run : runs) {
        if (run.range.end() <= oldRange.location) {
            kept.push_back(run);
        } else if (run.range.location >= oldRange.end()) {
            run.range.location += delta;
            kept.push_back(run);
        }
        // A run the change cut into is dropped until the formatter sets it again.
    }
    runs = std::move(kept);
}

void TextEngine::setTemporaryAttributes(Range range, const AttributedString::Attributes& attributes)
{
    if (range.isNotFound() || range.length <= 0 || attributes.isEmpty())
        return;
    m_temporary.push_back({ range, attributes });
    if (m_editingLevel == 0)
        flushFormats();
}

void TextEngine::clearTemporaryAttributes()
{
    m_temporary.clear();
    if (m_editingLevel == 0)
        flushFormats();
}

void TextEngine::markTemporaryChanges()
{
    if (m_temporary == m_temporaryOnScreen)
        return;
    // Both lists are in the order the formatter set them, which is text order for a pass; a
    // run is unchanged when it appears in both.
    auto lessThan = [](const TemporaryRun& a, const TemporaryRun& b) {
        return a.range.location < b.range.location
            || (a.range.location == b.range.location && a.range.length < b.range.length);
    };
    std::vector<TemporaryRun> wanted = m_temporary;
    std::vector<TemporaryRun> shown = m_temporaryOnScreen;
    std::stable_sort(wanted.begin(), wanted.end(), lessThan);
    std::stable_sort(shown.begin(), shown.end(), lessThan);
    size_t a = 0;
    size_t b = 0;
    while (a < wanted.size() || b < shown.size()) {
        if (a < wanted.size() && b < shown.size() && wanted[a] == shown[b]) {
            ++a;
            ++b;
        } else if (b >= shown.size() || (a < wanted.size() && lessThan(wanted[a], shown[b]))) {
            m_store.markChanged(wanted[a++].range);
        } else {
            m_store.markChanged(shown[b++].range);
        }
    }
    m_temporaryOnScreen = m_temporary;
}

AttributedString TextEngine::displayedParagraph(int index) const
{
    const AttributedString& paragraph = m_store.paragraph(index);
    if (m_temporaryOnScreen.empty())
        return paragraph;
    const qsizetype start = m_store.paragraphStart(index);
    const Range span(start, paragraph.length());
    AttributedString shown = paragraph;
    bool changed = false;
    for (const TemporaryRun& run : m_temporaryOnScreen) {
        const Range overlap = run.range.intersection(span);
        if (overlap.length == 0)
            continue;
        shown.addAttributes(run.attributes, Range(overlap.location - start, overlap.length));
        changed = true;
    }
    return changed ? shown : paragraph;
}

namespace {

// Whether two paragraphs differ in their paragraph style alone: their characters draw alike.
bool sameButForParagraphStyle(const AttributedString& before, const AttributedString& now)
{
    const QString& key = AttributedString::Attributes::ParagraphStyleKey;
    AttributedString restyled = now;
    const QVariant style = before.attribute(key, 0);
    if (style.isValid())
        restyled.addAttribute(key, style, Range(0, restyled.length()));
    else
        restyled.removeAttribute(key, Range(0, restyled.length()));
    return restyled == before;
}

} // namespace

void TextEngine::flushFormats()
{
    markTemporaryChanges();
    const AttributeStore::Changes changes = m_store.takeChanges();
    if (changes.first < 0)
        return;
    const int first = changes.first;
    const int last = changes.last;
    QTextBlock block = m_storage->findBlockByNumber(first);
    int dirtyStart = -1;
    int dirtyEnd = -1;
    for (int index = first; index <= last && block.isValid(); ++index, block = block.next()) {
        // A restyle clears its paragraphs and styles them again: most come back as they were
        // and keep what the screen shows of them.
        bool charactersAsBefore = false;
        if (changes.itemised) {
            const auto found = changes.before.constFind(index);
            if (found == changes.before.cend())
                continue;
            if (!found->isEmpty()) {
                const AttributedString& before = *found;
                if (before == m_store.paragraph(index)) {
                    m_store.restoreParagraph(index, before);
                    continue;
                }
                charactersAsBefore = sameButForParagraphStyle(before, m_store.paragraph(index));
            }
        }
        m_store.shareAttributes(index);
        const AttributedString& paragraph = m_store.paragraph(index);
        if (!charactersAsBefore) {
            const QList<QTextLayout::FormatRange> ranges = EditorFormats::formatRanges(
                m_temporaryOnScreen.empty() ? paragraph : displayedParagraph(index), m_font,
                colourWindow(block));
            QTextLayout* layout = block.layout();
            if (layout->formats() != ranges) {
                layout->setFormats(ranges);
                if (dirtyStart < 0)
                    dirtyStart = block.position();
                dirtyEnd = block.position() + block.length() - 1;
            }
        }
        const std::optional<ParagraphStyle> style = paragraph.attributesAt(0).paragraphStyle();
        const QTextBlockFormat format = EditorFormats::blockFormat(style.value_or(m_defaultParagraphStyle));
        if (block.blockFormat() != format)
            m_pendingBlockFormats.insert_or_assign(index, format);
        else
            m_pendingBlockFormats.erase(index);
    }
    if (dirtyStart >= 0) {
        m_applyingFormats = true;
        // Lays the paragraphs out again with their new formats; no text changed.
        m_storage->markContentsDirty(dirtyStart, std::max(1, dirtyEnd - dirtyStart));
        m_applyingFormats = false;
        Q_EMIT formatsChanged(Range(dirtyStart, dirtyEnd - dirtyStart));
    }
    if (!m_inContentsChange)
        applyPendingParagraphStyles();
}

std::optional<Range> TextEngine::colourWindow(const QTextBlock& block)
{
    const qsizetype length = block.length() - 1;
    if (length <= LongParagraph) {
        m_colourWindows.erase(block.layout());
        return std::nullopt;
    }
    const Range paragraph(block.position(), length);
    const Range shown = m_shownCharacters.intersection(paragraph);
    Range window;
    if (shown.length > 0) {
        const qsizetype from = std::max<qsizetype>(0, shown.location - paragraph.location - ColourMargin);
        const qsizetype to = std::min(length, shown.end() - paragraph.location + ColourMargin);
        window = Range(from, to - from);
    }
    m_colourWindows.insert_or_assign(block.layout(), window);
    return window;
}

void TextEngine::setShownCharacters(Range shown)
{
    m_shownCharacters = shown;
    if (m_colourWindows.empty())
        return;
    bool uncovered = false;
    for (QTextBlock block = m_storage->findBlock(int(shown.location));
         block.isValid() && block.position() <= shown.end(); block = block.next()) {
        const auto found = m_colourWindows.find(block.layout());
        if (found == m_colourWindows.end())
            continue;
        const Range paragraph(block.position(), block.length() - 1);
        const Range part = shown.intersection(paragraph);
        if (part.length == 0
            || found->second.contains(Range(part.location - paragraph.location, part.length)))
            continue;
        m_store.markChanged(paragraph);
        uncovered = true;
    }
    if (uncovered && m_editingLevel == 0 && !m_inContentsChange)
        flushFormats();
}

void TextEngine::applyPendingParagraphStyles()
{
    m_flushQueued = false;
    if (m_pendingBlockFormats.empty() || m_inContentsChange)
        return;
    std::map<int, QTextBlockFormat> pending;
    pending.swap(m_pendingBlockFormats);
    m_applyingFormats = true;
    QTextCursor cursor(m_storage.get());
    bool open = false;
    int from = -1;
    int to = -1;
    QTextBlock block = m_storage->findBlockByNumber(pending.begin()->first);
    int blockNumber = pending.begin()->first;
    for (const auto& [paragraph, format] : pending) {
        while (block.isValid() && blockNumber < paragraph) {
            block = block.next();
            ++blockNumber;
        }
        if (!block.isValid())
            break;
        if (block.blockFormat() == format)
            continue;
        if (!open) {
            cursor.beginEditBlock();
            open = true;
        }
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
        if (from < 0)
            from = block.position();
        to = block.position() + block.length() - 1;
    }
    if (open)
        cursor.endEditBlock();
    m_applyingFormats = false;
    if (from >= 0)
        Q_EMIT formatsChanged(Range(from, to - from));
}

void TextEngine::refreshAllFormats()
{
    beginEditing();
    m_store.markAllChanged();
    endEditing();
}

AttributedString::Attributes TextEngine::attributesAt(qsizetype index, Range* effectiveRange) const
{
    return m_store.attributesAt(index, effectiveRange);
}

QVariant TextEngine::attributeAt(const QString& key, qsizetype index, Range* effectiveRange) const
{
    return m_store.attribute(key, index, effectiveRange);
}

void TextEngine::enumerateAttribute(const QString& key, Range range,
    const std::function<void(const QVariant& value, Range range, bool& stop)>& body) const
{
    bool stop = false;
    for (const auto& [value, run] : m_store.attributeRuns(key, range)) {
        body(value, run, stop);
        if (stop)
            return;
    }
}

void TextEngine::setParagraphStyle(const ParagraphStyle& style, Range range)
{
    beginEditing();
    m_store.setParagraphStyle(style, range);
    endEditing();
}

void TextEngine::setAttributes(const AttributedString::Attributes& attributes, Range range)
{
    beginEditing();
    m_store.setAttributes(attributes, range);
    endEditing();
}

void TextEngine::addAttribute(const QString& key, const QVariant& value, Range range)
{
    if (key == AttributedString::Attributes::ParagraphStyleKey
        && value.metaType() == QMetaType::fromType<ParagraphStyle>()) {
        setParagraphStyle(value.value<ParagraphStyle>(), range);
        return;
    }
    beginEditing();
    m_store.addAttribute(key, value, range);
    endEditing();
}

void TextEngine::addAttributes(const AttributedString::Attributes& attributes, Range range)
{
    beginEditing();
    m_store.addAttributes(attributes, range);
    endEditing();
}

void TextEngine::removeAttribute(const QString& key, Range range)
{
    beginEditing();
    m_store.removeAttribute(key, range);
    endEditing();
}

void TextEngine::applyFontTraits(unsigned traitMask, Range range)
{
    beginEditing();
    m_store.applyFontTraits(traitMask, range, m_font);
    endEditing();
}

void TextEngine::addAttributeInRanges(const QString& key, const QVariant& value, const QList<Range>& ranges)
{
    if (key == AttributedString::Attributes::ParagraphStyleKey) {
        FormatterHost::addAttributeInRanges(key, value, ranges);
        return;
    }
    beginEditing();
    m_store.addAttribute(key, value, ranges);
    endEditing();
}

void TextEngine::applyFontTraitsInRanges(unsigned traitMask, const QList<Range>& ranges)
{
    beginEditing();
    m_store.applyFontTraits(traitMask, ranges, m_font);
    endEditing();
}

void TextEngine::resetStyles(Range range, const StyleReset& reset)
{
    beginEditing();
    std::optional<QVariant> foreground;
    if (reset.foreground.isValid())
        foreground = QVariant::fromValue(reset.foreground);
    m_store.resetStyles(range, reset.removedKeys, reset.traitMask, m_font, foreground);
    if (reset.paragraphStyle)
        m_store.setParagraphStyle(*reset.paragraphStyle, range);
    endEditing();
}

QList<std::pair<QVariant, Range>> TextEngine::attributeRuns(const QString& key, Range range) const
{
    return m_store.attributeRuns(key, range);
}

AttributedString TextEngine::attributedSubstring(Range range) const
{
    return m_store.attributedSubstring(range);
}

ParagraphStyle TextEngine::paragraphStyleAt(qsizetype index) const
{
    if (m_store.length() == 0)
        return m_defaultParagraphStyle;
    return m_store.paragraphStyleAt(index).value_or(m_defaultParagraphStyle);
}

void TextEngine::setDefaultParagraphStyle(const ParagraphStyle& style)
{
    if (style == m_defaultParagraphStyle)
        return;
    m_defaultParagraphStyle = style;
    // Paragraphs without a style of their own are laid out in it: none is shown as it is now.
    m_store.markAllChanged();
}

void TextEngine::keepDefaultFont()
{
    const QFont screen = EditorFormats::screenFont(m_font);
    if (m_storage->defaultFont() == screen)
        return;
    m_applyingFormats = true;
    m_storage->setDefaultFont(screen);
    m_applyingFormats = false;
}

void TextEngine::setFont(const FontSpec& font)
{
    if (font == m_font)
        return;
    m_font = font;
    keepDefaultFont();
    // As a view's font change does, the font goes to the whole text, traits kept.
    m_store.replaceFonts(font);
    // Every paragraph's formats name fonts; they are made again at the next flush: the next
    // styling pass (a formatter restyles everything after a font change) or a turn of the
    // event loop, whichever comes first.
    m_store.markAllChanged();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_editingLevel == 0)
                flushFormats();
        },
        Qt::QueuedConnection);
}

void TextEngine::setSelectedRange(Range range)
{
    if (range.isNotFound())
        return;
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, m_store.length());
    const qsizetype end = std::clamp<qsizetype>(range.location + range.length, start, m_store.length());
    const Range clamped(start, end - start);
    if (m_typingRun && !(clamped.length == 0 && clamped.location == typingRunCaret()))
        m_typingRun.reset();
    if (m_store.length() > 0) {
        const qsizetype source = clamped.length > 0 ? start : std::max<qsizetype>(start - 1, 0);
        m_typingAttributes = m_store.attributesAt(std::min(source, m_store.length() - 1));
    }
    if (clamped == m_selectedRange)
        return;
    m_selectedRange = clamped;
    Q_EMIT selectionChanged();
}

} // namespace tw
