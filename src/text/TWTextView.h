#pragma once

#include "text/CleanTextView.h"
#include "text/model/EditorMagnification.h"
#include "text/model/TWDLayoutManager.h"
#include "text/model/TextEngine.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <utility>

class QTextBlock;

namespace tw {

class CompletionPopup;
class CompletionTrigger;
class Document;
class LineGeometry;
class SpellingState;
class TypingSoundManager;
class TableActionSource;

// The editor's text view: turns key, mouse and focus events into calls on its TextEngine and
// the engine's state into paint. It shows the engine's QTextDocument (the document's text),
// keeps the engine's selection and its own cursor in step, draws the layout manager's marks
// under and over the text and the spelling underlines, and after each key lets the engine apply
// the paragraph formats the key changed.
//
// The view's own undo is off: Undo and Redo keys go to the engine's undo manager.
class TWTextView : public CleanTextView {
    Q_OBJECT

public:
    // The mode of the text: Fountain screenplays get scene-heading help, everything else none.
    enum class EditorMode { fountain, normal };

    explicit TWTextView(QWidget* parent = nullptr);
    ~TWTextView() override;

    // Shows `engine`'s text; the engine is not owned and must outlive the view or be replaced.
    void setEngine(TextEngine* engine);
    TextEngine* engine() const { return m_engine; }

    TWDLayoutManager& layoutManager() { return m_layoutManager; }
    const TWDLayoutManager& layoutManager() const { return m_layoutManager; }
    // New page starts for the page-break marks; repaints only the marks that are on screen
    // before or after.
    void setPageBreakLocations(const QList<PageBreakLocation>& locations);

    EditorMode editorMode() const { return m_editorMode; }
    // Only the Fountain mode parses for completions.
    void setEditorMode(EditorMode mode);

    // True while the last key event carried no characters (the formatter then leaves the
    // selection alone). Kept in the engine, where the formatter reads it.
    bool shouldSuppressSelectionAdjustment() const;
    void setShouldSuppressSelectionAdjustment(bool suppress);

    void setEditorFont(const FontSpec& font) override;
    qreal maxColumnWidth() const override;
    // The inherited origin moved up by textContainerOriginLift: the first line starts that much
    // closer to the top than the vertical inset, and the scroll operations (scrollRangeToTop,
    // typewriter centring) work from the lines as laid out there.
    QPointF textContainerOrigin() const override;
    static constexpr qreal textContainerOriginLift = 80;

    SpellingState* spelling() const { return m_spelling; }

    // While true the completion trigger is not run: set by Return, navigation keys and
    // deletions, and by the trigger when it rejects a line; cleared by other typed characters.
    bool suppressAutocomplete() const;
    void setSuppressAutocomplete(bool suppress);

    // After a key: in typewriter mode ("Typewriter Scrolling") a caret below the middle of the
    // visible area is brought back to the middle; otherwise, unless `onlyInTypewriterMode`, a
    // caret within twice the vertical inset of the bottom scrolls the view down by one inset.
    void adjustScrollPositionForTypewriterScrolling(bool onlyInTypewriterMode);

Q_SIGNALS:
    // A Return reached the list handling: the completion lists are due for a refresh.
    void screenplayReloadRequested();
    // A typed character left completion allowed ("EnableAutocompletion" on): time to offer it.
    void autocompleteRequested();
    // The context menu's "Cut to Bin" and "Copy to Bin" were chosen.
    void cutToBinRequested();
    void copyToBinRequested();

public:
    // The completion state (trigger, parse, search string) and the list it opens.
    CompletionTrigger* completion() const { return m_completion; }
    CompletionPopup* completionPopup() const { return m_completionPopup; }

    // Where the layout manager's marks go for the paragraphs now on screen (view coordinates).
    TWDLayoutManager::ViewGeometry viewGeometry() const;
    // The characters of the paragraphs now on screen.
    Range visibleCharacterRange() const;
    // Line geometry of the text as it lies in the view (container y is view y).
    LineGeometry lineGeometry() const;
    // Top of the line holding `position`, in viewport coordinates; none outside the text.
    std::optional<double> lineTop(qsizetype position) const;

    // The open document (held weakly): drops store assets and includes in it.
    Document* editorDocument() const;
    void setEditorDocument(Document* document);
    // False for documents that cannot hold includes (plain Fountain and Markdown files): drops
    // from outside the editor are refused with an alert that offers the conversion.
    bool allowIncludes() const { return m_allowIncludes; }
    void setAllowIncludes(bool allow) { m_allowIncludes = allow; }
    // Tells the user that this text cannot hold includes and offers the conversion to the
    // application's own format (a sheet on the window).
    void showInclusionAlert();

    // Typing sounds play while this is on; it follows "EnableSoundEffects".
    bool soundEffectsEnabled() const { return m_soundEffectsEnabled; }
    void setSoundEffectsEnabled(bool enabled) { m_soundEffectsEnabled = enabled; }
    // The view's sounds, made on first use with the QSoundEffect player unless one was set.
    TypingSoundManager& typingSoundManager();
    void setTypingSoundManager(std::unique_ptr<TypingSoundManager> manager);

    // Copy and paste variants. None of them carries the editor's formatting.
    // Copies the selection as RTF only, emphasis marks turned into bold and italic.
    void copyAsRichText();
    // Copies the selection converted to HTML, as plain text.
    void copyAsHTML();
    // Pastes the characters of the clipboard's rich text (else its plain text), cleaned as a
    // paste is.
    void pasteAsMarkdown();

    // The MIME type other applications use for a dragged link's text.
    static QString linkType();

    // A card dragged from the bin and dropped at `position`: its text goes in there, and a move
    // asks `bin` (when there is one) to take the card out, in the same undo step.
    void dropBinCard(const QString& text, qsizetype position, bool move, TableActionSource* bin);

    // The context menu for a right-click at `position` (viewport coordinates): the text
    // control's own items with Undo and Redo working on the document's history, spelling
    // guesses for a misspelled word there, and the items of addCustomMenuItems(). A click
    // outside the selection first puts the caret at `position`, so Cut and Copy act on what was
    // clicked, not on an old selection.
    std::unique_ptr<QMenu> makeContextMenu(const QPoint& position);
    // Right after the Paste item (or at index 3 when there is none): a separator, "Copy as
    // HTML", a separator, "Cut to Bin" and "Copy to Bin", each enabled with selected text. A
    // menu that holds "Cut to Bin" already is left as it is.
    void addCustomMenuItems(QMenu& menu);
    // Undo and Redo in the document's history, as the Edit menu has them: only with a step to
    // undo or redo, never in read-only text. Each is a step of its own.
    bool canUndoInDocument() const;
    bool canRedoInDocument() const;
    void undoInDocument();
    void redoInDocument();
    // When the word at `position` is misspelled, puts the spelling dictionary's corrections for
    // it at the top of a context menu (or a disabled "No Guesses Found"), then a separator.
    // Choosing one replaces the word as one undo step. Returns whether the word was misspelled.
    bool addSpellingSuggestions(QMenu& menu, qsizetype position);

    // Zoom: a touchpad pinch, Ctrl with the wheel and Ctrl+plus / Ctrl+minus step the stored
    // editor font one point at a time (see EditorMagnification); every pinch change and every
    // other zoom request posts magnificationDidChange with this view, so the editor shows the
    // size. `steps` > 0 grows the font.
    void magnify(int steps);

    // Scrolls so that the line holding `range`'s location is the first line of the visible
    // area (as far as the scroll range allows); the caret and selection stay where they are. A
    // location outside the text does nothing.
    void scrollRangeToTop(Range range);
    // How far, in points, the top of the visible area lies below the top of the text (its top
    // inset included): the document's remembered scroll position. In a long text, paragraphs
    // above the view that were never laid out count as their lines in the editor font.
    qreal verticalScrollOffset() const;
    // Where the visible area starts: the number of the first paragraph shown and how far its
    // top lies above or below the view's top. The scroll position moves exactly when these do.
    std::pair<int, qreal> topOfView() const;
    // True when the text is long enough (more than 4,096 paragraphs) for scroll positions to
    // count paragraphs never laid out by their lines.
    bool estimatesScrollingHeights() const;
    // Scrolls so that the visible area starts `offset` points below the top of the text, or at
    // the start of the line that covers that point (the view scrolls by lines), as far as the
    // scroll range allows. Negative and non-finite offsets scroll to the top.
    void scrollToVerticalOffset(qreal offset);

protected:
    // Through the engine, which keeps its formats in step with the font.
    void applyFontToDocument(const FontSpec& font) override;
    // Hands the key to EditorKeyDispatch, which holds the key rules and their order.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void dropEvent(QDropEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class KeyTarget;

    // The line spacing a never laid-out paragraph of a long text counts with in scroll
    // positions; 0 when every paragraph is measured exactly. Measured once per walk.
    qreal estimatedLineSpacing() const;
    // The height a paragraph counts for in scroll positions: its own, or, with an estimated line
    // spacing, its lines at that spacing when it was never laid out (it is not laid out for it).
    qreal scrollingHeight(const QTextBlock& block, qreal estimatedLineSpacing) const;

    // A pinch of the touchpad; true when `event` was one.
    bool handleNativeGesture(QEvent* event);
    // An opaque background is drawn by paintEvent(), around opaque highlights; a see-through one
    // is left to the viewport's own fill, which draws what lies behind the view first.
    void updateBackgroundFilling();
    // Draws the selected characters whose own colour reads on the selection again in that
    // colour (the text view draws all selected text in the palette's HighlightedText).
    void paintSelectedTextColours(QPainter& painter, const QRect& clip);
    void viewSelectionChanged();
    void engineSelectionChanged();
    void engineTextChanged(Range editedRange, qsizetype changeInLength);
    // Repaints the visible parts of the paragraphs that hold `range`, once the event loop turns:
    // asked while the text changes, before the layout has the change, measuring the changed
    // paragraph would lay it out twice.
    void updateParagraphs(Range range);
    void updatePendingParagraphs();
    Range m_pendingParagraphs = Range::notFound();
    void scrollToDocumentMidPoint();

    QPointer<TextEngine> m_engine;
    TWDLayoutManager m_layoutManager;
    EditorMode m_editorMode = EditorMode::normal;
    SpellingState* m_spelling = nullptr;
    CompletionTrigger* m_completion = nullptr;
    CompletionPopup* m_completionPopup = nullptr;
    bool m_syncingSelection = false;
    QList<QMetaObject::Connection> m_engineConnections;
    QPointer<Document> m_document;
    bool m_allowIncludes = true;
    bool m_soundEffectsEnabled = false;
    std::unique_ptr<TypingSoundManager> m_typingSounds;
    EditorMagnification m_magnification;
    // Set while the text control's own drop runs (drags from a text view).
    bool m_inStandardDrop = false;
};

} // namespace tw
