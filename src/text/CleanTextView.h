#pragma once

#include "platform/FontSpec.h"
#include "platform/SchedulerHolder.h"
#include "text/CursorMode.h"

#include <QCursor>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <optional>

class QMenu;

namespace tw {

class InsertionPoint;
class MarginDocumentLayout;

// The text view beneath the editor (and the scratchpad): a plain-text view over a QTextDocument
// laid out by MarginDocumentLayout, with
// - a caret of its own (InsertionPoint) that fades instead of blinking,
// - an I-beam mouse cursor drawn for light or dark themes,
// - a centred text column as wide as a number of letters chosen in the settings ("Column Width
//   Index"), and a vertical inset that typewriter mode enlarges to half the visible height,
// - four text-checking switches kept in the settings, so a change made in one view applies to
//   every view made later.
//
// Owners set the paddings, the paper name, typewriter mode, the cursor mode and
// canResizeMargins, and call resizeMargins(). Main thread only.
class CleanTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    // Settings keys of the checking switches.
    static QString automaticSpellCheckingKey(); // "AutomaticSpellChecking"
    static QString autocorrectEnabledKey(); // "AutocorrectEnabled"
    static QString automaticGrammarCheckingKey(); // "AutomaticGrammarChecking"
    static QString smartQuoteSubstitutionKey(); // "AutomaticallySubstituteSmartQuotes"

    explicit CleanTextView(QWidget* parent = nullptr);
    ~CleanTextView() override;

    // Shows `document`, laid out by a MarginDocumentLayout installed on it.
    void setTextDocument(QTextDocument* document);
    MarginDocumentLayout* marginLayout() const;

    // The set-up a view gets once it is built: dash substitution off, the caret installed and
    // its timer started, the dark cursor, the margins, the column-width setting followed, the
    // checking switches loaded.
    void awakeFromNib();

    bool useCustomInsertionPoint() const { return m_useCustomInsertionPoint; }
    void setUseCustomInsertionPoint(bool use) { m_useCustomInsertionPoint = use; }
    qreal insertionPointWidth() const { return m_insertionPointWidth; }
    void setInsertionPointWidth(qreal width) { m_insertionPointWidth = width; }
    const std::optional<QString>& paperName() const { return m_paperName; }
    void setPaperName(const std::optional<QString>& name) { m_paperName = name; }
    int columnWidthIndex() const { return m_columnWidthIndex; }
    void setColumnWidthIndex(int index) { m_columnWidthIndex = index; }
    qreal padding() const { return m_padding; }
    void setPadding(qreal padding) { m_padding = padding; }
    qreal topPadding() const { return m_topPadding; }
    void setTopPadding(qreal padding) { m_topPadding = padding; }
    bool suppressBlinking() const { return m_suppressBlinking; }
    void setSuppressBlinking(bool suppress) { m_suppressBlinking = suppress; }
    bool useTypewriterScrolling() const { return m_useTypewriterScrolling; }
    void setUseTypewriterScrolling(bool use) { m_useTypewriterScrolling = use; }
    bool useColumnWidth() const { return m_useColumnWidth; }
    void setUseColumnWidth(bool use) { m_useColumnWidth = use; }
    bool canResizeMargins() const { return m_canResizeMargins; }
    void setCanResizeMargins(bool can) { m_canResizeMargins = can; }

    CursorMode cursorMode() const { return m_cursorMode; }
    // Rebuilds the mouse cursor from the mode's I-beam.
    void setCursorMode(CursorMode mode);
    const QCursor& textCursorShape() const { return m_cursor; }

    InsertionPoint* insertionPoint() const { return m_insertionPoint; }
    // The clock of the caret's blinking (its fade timer and the blink phases); by default the
    // event loop's. The scheduler must outlive the view; nullptr goes back to the default.
    void setTimerScheduler(TimerScheduler* scheduler);
    // Seconds from one showing of the caret to the next while the view has focus and nothing
    // is selected: the caret shows for 2 × blinkInterval, fades out, and the next phase shows
    // it again at the insertion point.
    qreal blinkPhaseInterval() const;
    QColor insertionPointColor() const;
    void setInsertionPointColor(const QColor& color);

    // The editor font; setting it lays the text out again and, with canResizeMargins, recomputes
    // the margins.
    const FontSpec& editorFont() const { return m_editorFont; }
    virtual void setEditorFont(const FontSpec& font);

    // Width of the text column in points; 0 when the column does not apply.
    virtual qreal maxColumnWidth() const;
    // Recomputes the text-container inset from the column, the paddings and typewriter mode.
    void resizeMargins();
    // The current inset (horizontal, vertical).
    QSizeF textContainerInset() const { return m_textContainerInset; }
    // Where the text column's top-left corner lies in the text (at scroll position 0): the inset
    // here. The first paragraph starts this far down (never above the text's top); the space
    // below the last one makes up the rest of twice the vertical inset.
    virtual QPointF textContainerOrigin() const;

    // The text control beneath the view (it handles the keys and the mouse and blinks the
    // platform's caret), or nullptr.
    QObject* textControl() const;
    // Whether `timerId` is the timer by which `control` blinks the platform's caret. While the
    // custom caret is in use its ticks never reach the control.
    static bool isPlatformCaretBlinkTimer(const QObject* control, int timerId);
    // Stops the control's own blink timer while the view has the focus and draws its caret.
    void quietPlatformCaret();

    // Places the custom caret for a caret rectangle in viewport coordinates, or lets the plain
    // caret draw when the custom one is off.
    void drawInsertionPoint(const QRectF& caretRect);

    bool isContinuousSpellCheckingEnabled() const { return m_continuousSpellChecking; }
    void setContinuousSpellCheckingEnabled(bool enabled);
    bool isAutomaticSpellingCorrectionEnabled() const { return m_automaticSpellingCorrection; }
    void setAutomaticSpellingCorrectionEnabled(bool enabled);
    bool isGrammarCheckingEnabled() const { return m_grammarChecking; }
    void setGrammarCheckingEnabled(bool enabled);
    bool isAutomaticQuoteSubstitutionEnabled() const { return m_automaticQuoteSubstitution; }
    void setAutomaticQuoteSubstitutionEnabled(bool enabled);
    // Registers the four switches' defaults (spelling, correction and smart quotes on, grammar
    // off) in the settings' registered layer.
    static void registerCheckingDefaults();
    // Registers the four switches' defaults, then reads each and applies it. From then on the
    // view follows a change of any of them in the settings.
    virtual void loadRightClickMenuDefaults();
    // Removes the items titled exactly "Font" or "Layout Orientation".
    virtual void removeUnneededMenuItems(QMenu& menu);
    // Shows an empty text of the view's own in place of the one shown. A view that is going away
    // lets go of its text first: each change of its width lays every paragraph of the text out
    // again, which takes long on a long text.
    void showNoText();

Q_SIGNALS:
    void continuousSpellCheckingChanged(bool enabled);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

    // Gives the shown document the editor font for text that names none.
    virtual void applyFontToDocument(const FontSpec& font);
    // Called when the selection moved: shows or hides the caret as the selection asks.
    virtual void selectionDidChange();
    void updateCaretPlacement();
    // ensureCursorVisible() after an edit. When the edit has left the whole view to be drawn
    // again, the view is not copied along first: every pixel of the copy would be drawn over.
    void ensureCursorVisibleAfterEdit();

private:
    // The caret view's frame for a caret rectangle: centred on the insertion point, or just
    // after the last glyph at the end of a line set flush right.
    QRect caretFrame(const QRectF& caretRect) const;
    void updateInsertionPointLocation(const QRectF& caretRect);
    void hideCaret();
    bool caretShowable() const;
    // Arms the caret's fade timer and, while focused, the next blink phase.
    void restartCaretTimers();
    void armBlinkPhase();
    void stopBlinkPhases();
    void blinkPhase();
    // A layout change may move the insertion point without moving the cursor (a line taking
    // its element's alignment or indent after the key that made it): the caret follows once
    // the event in progress is done.
    void scheduleCaretRelocation();
    void relocateCaret();

    bool m_useCustomInsertionPoint = true;
    qreal m_insertionPointWidth = 2;
    std::optional<QString> m_paperName;
    int m_columnWidthIndex = 1;
    qreal m_padding = 20;
    qreal m_topPadding = 20;
    bool m_suppressBlinking = false;
    bool m_useTypewriterScrolling = false;
    bool m_useColumnWidth = true;
    QCursor m_cursor;
    CursorMode m_cursorMode = CursorMode::dark;
    InsertionPoint* m_insertionPoint = nullptr;
    bool m_canResizeMargins = false;
    FontSpec m_editorFont;
    QSizeF m_textContainerInset;
    bool m_continuousSpellChecking = false;
    bool m_automaticSpellingCorrection = false;
    bool m_grammarChecking = false;
    bool m_automaticQuoteSubstitution = false;
    QMetaObject::Connection m_columnBinding;
    QMetaObject::Connection m_checkingBinding;
    QMetaObject::Connection m_layoutUpdates;
    QMetaObject::Connection m_blockUpdates;
    SchedulerHolder m_scheduler;
    TimerScheduler::Handle m_blinkPhase = 0;
    bool m_caretRelocationPending = false;
    // The caret was hidden until its paragraph is laid out; the relocation shows it.
    bool m_showCaretWhenRelocated = false;
    // Set when the layout asked for the whole text to be drawn again, until the next paint.
    bool m_wholeViewPending = false;
};

} // namespace tw
