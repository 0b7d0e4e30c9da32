#pragma once

#include "platform/AttributedString.h"
#include "platform/FontSpec.h"
#include "platform/ParagraphStyle.h"
#include "platform/Range.h"
#include "platform/UndoManager.h"
#include "text/model/AttributeStore.h"
#include "text/model/FormatterHost.h"

#include <QObject>
#include <QPointer>
#include <QTextBlockFormat>
#include <QTextLayout>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QTextDocument;

namespace tw {

class TextStorage;

// Told of every processed text change; the attached formatter plays this role.
class TextEngineDelegate {
public:
    virtual ~TextEngineDelegate() = default;
    // Called after the characters of `editedRange` (new positions) replaced `editedRange.length -
    // changeInLength` old characters, with the attributes of the new characters already set by
    // the inheritance rule. Attribute changes made here are batched and reach the screen when it
    // returns; they never call the delegate again.
    virtual void textEngineDidProcessEditing(Range editedRange, qsizetype changeInLength) = 0;
};

// The editor's text machinery without widgets: the document's text (a QTextDocument shared with
// the document), the attributes of every character (AttributeStore), the selection, the typing
// attributes and the undo record of text replacements.
//
// Rules that keep a keystroke cheap wherever it lands:
// - The QTextDocument's own undo is off for good; every text change, whoever makes it (the
//   engine, a view's key handling, a paste), is recorded here as one replacement in the
//   UndoManager, whose steps move the document's change count.
// - Attributes never enter the QTextDocument's formatting: character attributes reach the
//   screen as QTextLayout format ranges of the paragraphs whose attributes changed (set from the
//   contentsChange handler), and paragraph styles as block formats, compared with the block's
//   current one and applied together in one edit block after the change was handled (never
//   inside contentsChange, never one edit block per paragraph, never an empty one).
// - Styling never registers undo steps and never leaves the QTextDocument marked modified: the
//   document's edited state is its change count.
//
// Main thread only. The engine shares the text storage with the document; the undo manager is
// the document's and may outlive the engine (its steps then edit the storage directly).
class TextEngine : public QObject, public FormatterHost {
    Q_OBJECT

public:
    TextEngine(std::shared_ptr<TextStorage> storage, UndoManager* undoManager, QObject* parent = nullptr);
    ~TextEngine() override;

    QTextDocument* document() const;
    const std::shared_ptr<TextStorage>& storage() const { return m_storage; }
    UndoManager* undoManager() const { return m_undoManager; }

    // The whole text, paragraphs separated by line feeds.
    const QString& string() const override { return m_store.string(); }
    qsizetype length() const { return m_store.length(); }

    // --- text changes ------------------------------------------------------------------------

    // Replaces the characters of `range` with `text` as one undoable step. Returns false (and
    // changes nothing) for a range outside the text.
    bool replaceCharacters(Range range, const QString& text, const QString& actionName = QString());
    // Inserts at the selection, replacing it, and puts the caret after the text; the new text
    // takes the typing attributes.
    void insertText(const QString& text);
    // Pastes `text` over the selection as typed text, in one undo group, after cleaning it for
    // pasting (line ends become line feeds; NUL, ESC and a few other control characters are
    // dropped, see EditorClipboard::cleanedForPaste); the caret ends after it.
    void pasteText(const QString& text);

    // --- attributes (batched between beginEditing and endEditing) ---------------------------

    void beginEditing() override;
    void endEditing() override;
    // Forgets the paragraphs waiting for new screen formats; a text styled in pieces names
    // each piece again when it is styled, so the whole text is not put on screen twice.
    void holdScreenFormats() override;
    void refreshScreenFormats(Range range) override;
    bool isEditing() const { return m_editingLevel > 0; }

    AttributedString::Attributes attributesAt(
        qsizetype index, Range* effectiveRange = nullptr) const override;
    QVariant attributeAt(const QString& key, qsizetype index, Range* effectiveRange = nullptr) const override;
    void enumerateAttribute(const QString& key, Range range,
        const std::function<void(const QVariant& value, Range range, bool& stop)>& body) const override;
    void setAttributes(const AttributedString::Attributes& attributes, Range range);
    // ParagraphStyleKey values go to setParagraphStyle.
    void addAttribute(const QString& key, const QVariant& value, Range range) override;
    void addAttributes(const AttributedString::Attributes& attributes, Range range);
    void removeAttribute(const QString& key, Range range) override;
    void applyFontTraits(unsigned traitMask, Range range) override;
    void addAttributeInRanges(const QString& key, const QVariant& value, const QList<Range>& ranges) override;
    void applyFontTraitsInRanges(unsigned traitMask, const QList<Range>& ranges) override;
    void resetStyles(Range range, const StyleReset& reset) override;
    void setParagraphStyle(const ParagraphStyle& style, Range range) override;
    QList<std::pair<QVariant, Range>> attributeRuns(const QString& key, Range range) const;
    AttributedString attributedSubstring(Range range) const;
    const AttributeStore& attributeStore() const { return m_store; }

    // The paragraph style that lays out the paragraph holding `index`: the style of its first
    // character, else the default paragraph style.
    ParagraphStyle paragraphStyleAt(qsizetype index) const override;
    const ParagraphStyle& defaultParagraphStyle() const { return m_defaultParagraphStyle; }
    void setDefaultParagraphStyle(const ParagraphStyle& style) override;

    // The font of text without a font attribute (the view's font).
    std::optional<FontSpec> font() const override { return m_font; }
    const FontSpec& baseFont() const { return m_font; }
    // Gives text without a font attribute `font`; the screen formats follow with the next
    // styling pass or turn of the event loop.
    void setFont(const FontSpec& font);
    // Makes the document's default font the screen font of baseFont() again, where something
    // else (a widget's font change) set another: text in the base font names no font of its own
    // in its screen formats, so it is drawn in the default.
    void keepDefaultFont();

    // --- selection and typing ----------------------------------------------------------------

    Range selectedRange() const { return m_selectedRange; }
    // Clamped to the text; emits selectionChanged when it moves.
    void setSelectedRange(Range range);
    const AttributedString::Attributes& typingAttributes() const { return m_typingAttributes; }
    // While set, text arriving in the document counts as typed by the user: it takes the typing
    // attributes, and consecutive keys are grouped into one undo step (the view sets it around
    // its key handling). A run of characters inserted at one caret is one step, and so is a run
    // of deletions at one caret; anything else ends the run: a caret move, an edit that is not
    // typed (a paste, a mark-up command, an undo), a deletion after insertions or the reverse,
    // a line break typed after other characters, an open undo group.
    void setUserTyping(bool typing)
    {
        m_typing = typing;
        m_keyTyping = typing;
        if (typing)
            ++m_keyCount;
    }
    // Ends the current typing run: the next typed key starts a new undo step.
    void breakUndoCoalescing() { m_typingRun.reset(); }
    void setTypingAttributes(const AttributedString::Attributes& attributes)
    {
        m_typingAttributes = attributes;
    }

    // Set by the view while the last key event carried no characters; the formatter skips its
    // re-selection while it is set.
    bool shouldSuppressSelectionAdjustment() const override { return m_suppressSelectionAdjustment; }
    void setShouldSuppressSelectionAdjustment(bool suppress) { m_suppressSelectionAdjustment = suppress; }

    // Width of the view's text column in points (the formatters size dialogue from it).
    qreal maxColumnWidth() const { return m_maxColumnWidth; }
    void setMaxColumnWidth(qreal width) { m_maxColumnWidth = width; }

    // A listener told of every edit before the formatter (tests and tools use it).
    TextEngineDelegate* editDelegate() const { return m_delegate; }
    void setEditDelegate(TextEngineDelegate* delegate) { m_delegate = delegate; }

    // The attached formatter: told of every edit of the characters; told when the engine goes.
    void setDelegate(TextFormatter* formatter) override { m_formatter = formatter; }
    TextFormatter* delegate() const override { return m_formatter; }
    // Runs `work` on a later turn of the main thread.
    void defer(std::function<void()> work) override;

    // Applies the block formats that changed while the last change was handled. The view calls
    // it after each key; otherwise it runs from the event loop (or at once after an edit the
    // engine made itself).
    void applyPendingParagraphStyles();
    bool hasPendingParagraphStyles() const { return !m_pendingBlockFormats.empty(); }

    // Puts every paragraph's attributes on screen again (after a font change, for instance).
    void refreshAllFormats();

    // Drawing-only attributes, laid over the text's own attributes on screen (later calls win
    // where they overlap); never stored in the text. Cleared and set again by the formatter at
    // each pass; in between, edits move them with the text.
    void setTemporaryAttributes(Range range, const AttributedString::Attributes& attributes) override;
    void clearTemporaryAttributes() override;
    // The text's attributes of paragraph `index` with the drawing-only ones laid over them.
    AttributedString displayedParagraph(int index) const;

    // The characters the view shows; the whole text until a view says otherwise. A paragraph
    // longer than LongParagraph characters gets its colours only within ColourMargin characters
    // of them, and its letters laid out plain (EditorFormats::formatRanges(), which keeps every
    // run and the shaping in a paragraph its script needs shaped): Qt lays a whole paragraph out
    // again after every key, and colours split it into runs, each shaped on its own, while its
    // lines break where they do with them. The view tells this before it paints; a
    // paragraph whose shown part its colours no longer cover gets them there at once.
    void setShownCharacters(Range shown);
    bool hasColourWindows() const { return !m_colourWindows.empty(); }
    static constexpr qsizetype LongParagraph = 8192;
    static constexpr qsizetype ColourMargin = 4096;

Q_SIGNALS:
    // After a text change was recorded and styled: `editedRange` in new positions.
    void textDidChange(Range editedRange, qsizetype changeInLength);
    void selectionChanged();
    // Block formats or screen formats of `range` changed (the view repaints it).
    void formatsChanged(Range range);

private:
    void contentsChanged(int position, int charsRemoved, int charsAdded);
    void resetFromDocument();
    void flushFormats();
    QString documentText(int position, int length) const;
    void registerReplacement(Range newRange, const QString& oldText, const QString& newText);

    std::shared_ptr<TextStorage> m_storage;
    QPointer<UndoManager> m_undoManager;
    AttributeStore m_store;
    TextEngineDelegate* m_delegate = nullptr;
    TextFormatter* m_formatter = nullptr;
    ParagraphStyle m_defaultParagraphStyle;
    FontSpec m_font;
    Range m_selectedRange;
    AttributedString::Attributes m_typingAttributes;
    bool m_suppressSelectionAdjustment = false;
    qreal m_maxColumnWidth = 100.0;
    int m_editingLevel = 0;
    // True while the engine changes formats itself, so the document's change signals are not
    // taken for text changes.
    bool m_applyingFormats = false;
    // Set between a new document layout's announcement and the whole-text report that follows.
    bool m_layoutReportComing = false;
    bool m_inContentsChange = false;
    bool m_typing = false;
    bool m_keyTyping = false;
    // Counts the typing windows; the run remembers the one it last grew in.
    quint64 m_keyCount = 0;
    quint64 m_runKey = 0;
    // Whether the change being recorded, and the key that started the run, brought new text.
    bool m_changeTypesText = false;
    bool m_runTypesText = false;
    // The replacement recorded by the newest undo step while it can still grow by typing; the
    // step's closures share it, so growing it changes what the step undoes and redoes.
    struct Replacement {
        qsizetype location = 0;
        QString oldText;
        QString newText;
    };
    std::shared_ptr<Replacement> m_typingRun;
    bool typingRunTakes(const Replacement& change) const;
    void mergeIntoTypingRun(const Replacement& change);
    // Where the caret stands while the run can grow.
    qsizetype typingRunCaret() const
    {
        return m_typingRun->newText.isEmpty() ? m_typingRun->location
                                              : m_typingRun->location + m_typingRun->newText.size();
    }
    bool m_flushQueued = false;
    struct TemporaryRun {
        Range range;
        AttributedString::Attributes attributes;
        bool operator==(const TemporaryRun&) const = default;
    };
    static void shiftRuns(std::vector<TemporaryRun>& runs, Range oldRange, qsizetype delta);
    void markTemporaryChanges();
    // What the formatter asked for, and what the screen formats show.
    std::vector<TemporaryRun> m_temporary;
    std::vector<TemporaryRun> m_temporaryOnScreen;
    // Block formats to apply after the change, by paragraph.
    std::map<int, QTextBlockFormat> m_pendingBlockFormats;
    Range m_shownCharacters = Range(0, std::numeric_limits<qsizetype>::max() / 2);
    // The stretch of each long paragraph (in its own positions) its colours were given for, by
    // its layout; paragraphs given all their colours are not listed.
    std::unordered_map<const QTextLayout*, Range> m_colourWindows;
    // The stretch of a long `block` (in its own positions) to give colours in, noted in
    // m_colourWindows; none for a paragraph of LongParagraph characters or fewer.
    std::optional<Range> colourWindow(const QTextBlock& block);
};

} // namespace tw
