#pragma once

#include "documents/DocumentSideData.h"
#include "platform/FontSpec.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <optional>

class QWidget;

namespace tw {

class EditorViewController;
class TextFormatter;

// Runs the live styling of an editor's text with the formatter the editor has chosen: attaching
// it, restyling the whole text after a change of font, spacing, column or highlighted names, and
// spreading the work over the event loop for a long text.
//
// A text of up to WholeStylingLimit characters is styled at once. A longer one is styled piece by
// piece: first what the view shows, then the rest in slices of a few milliseconds between events,
// with a progress bar under the text that goes once everything is styled. Keys and repaints come
// between the slices; freed memory is given back now and then, so that the working copies of the
// pieces do not pile up.
//
// Reads the editor's current formatter, text engine and text view on every call, so that a
// formatter switched or an engine replaced meanwhile is never styled by mistake. Main thread only.
class EditorStyling : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype WholeStylingLimit = 65536;

    explicit EditorStyling(EditorViewController& editor, QObject* parent = nullptr);
    ~EditorStyling() override;

    // The bar that shows how much of a long text is styled, made hidden inside `parent`.
    QProgressBar* makeProgressBar(QWidget* parent);
    QProgressBar* progressBar() const { return m_progress; }

    // Gives `formatter` the editor's line spacing and column width (and the engine the column
    // too when `engineColumn`), attaches it to the editor's engine, then takes the live-margins
    // preference. Nothing happens without an engine and a view.
    void attach(TextFormatter& formatter, bool engineColumn);
    // Gives the current formatter the line spacing and the live-margins preference, and every
    // formatter of the editor `font` when there is one. Restyles nothing.
    void applyPreferences(qreal lineSpacing, const std::optional<FontSpec>& font);
    // Gives the attached formatter and the engine the column `width` and restyles the whole text.
    void restyleForColumn(qreal width);
    // Highlights the dialogue of `colors`' names in the Fountain formatter, restyling when it
    // is the attached one; the colours already in use restyle nothing.
    void setCharacterHighlights(const HighlightColors& colors);
    // Restyles the whole text with the attached formatter (at once or piece by piece).
    void restyleWholeText();

    // True while a long text is still being styled piece by piece.
    bool isInProgress() const;
    // Styles what is left for at most `milliseconds` (the timer calls it with a short budget;
    // tests with a long one), then shows the progress or hides the bar.
    void continueStyling(int milliseconds);
    // Stops the slices (the editor goes).
    void stop() { m_timer.stop(); }

private:
    // Attaches `formatter` to the engine, or a long text's first piece only.
    void attachFormatter(TextFormatter& formatter);
    void startStylingInPieces();
    // The first character the view shows.
    qsizetype topOfView() const;

    EditorViewController& m_editor;
    QPointer<QProgressBar> m_progress;
    QTimer m_timer;
    // When piece-by-piece styling last gave freed memory back.
    QElapsedTimer m_trimClock;
};

} // namespace tw
