/*
 * Drives the editor's text formatters and keeps long styling runs going. Attaching and restyling
 * both choose by text length between one full pass and pieces, and both end in continueStyling(),
 * which is the single place that starts or stops the timer and shows or hides the bar. In a
 * piecewise run the timer calls it again after each slice until the formatter has nothing pending.
 * The formatter itself holds what is left to style, so this class keeps only the timer, the bar
 * and the clock for giving memory back.
 */
#include "editor/EditorStyling.h"

#include "common/Global.h"
#include "editor/EditorViewController.h"
#include "platform/MemoryRelease.h"
#include "platform/UserDefaults.h"
#include "text/TWTextView.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"
#include "text/model/TextEngine.h"
#include "text/model/TextFormatter.h"

#include <QWidget>
#include <algorithm>

namespace tw {

namespace {

// A long text is styled in pieces of about this many characters, for at most this long between
// two turns of the event loop, so that keys and repaints come between them.
constexpr qsizetype StylingPieceSize = 16384;
constexpr int StylingSliceMilliseconds = 8;

bool liveMarginsPreferred()
{
    return UserDefaults::standard().boolForKey(Global::UserDefaults::liveMargins());
}

} // namespace

EditorStyling::EditorStyling(EditorViewController& editor, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
{
    // Single shot with a zero interval: each slice runs when the event loop comes round, and the
    // next one exists only if continueStyling() starts the timer again.
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { continueStyling(StylingSliceMilliseconds); });
}

EditorStyling::~EditorStyling() = default;

QProgressBar* EditorStyling::makeProgressBar(QWidget* parent)
{
    m_progress = new QProgressBar(parent);
    m_progress->setObjectName(QStringLiteral("stylingProgress"));
    m_progress->setRange(0, 1000);
    m_progress->setFormat(QStringLiteral("Styling the text… %p%"));
    m_progress->setFocusPolicy(Qt::NoFocus);
    m_progress->setFixedHeight(18);
    m_progress->setVisible(false);
    return m_progress;
}

void EditorStyling::attach(TextFormatter& formatter, bool engineColumn)
{
    TextEngine* engine = m_editor.engine();
    TWTextView* view = m_editor.textView();
    if (!engine || !view)
        return;
    formatter.setLineSpacing(m_editor.lineSpacing());
    formatter.setMaxColumnWidth(view->maxColumnWidth());
    if (engineColumn)
        engine->setMaxColumnWidth(view->maxColumnWidth());
    // Spacing and column are set before this call because attaching may already style text with
    // them.
    attachFormatter(formatter);
    formatter.setLiveMargins(liveMarginsPreferred());
    engine->applyPendingParagraphStyles();
}

void EditorStyling::applyPreferences(qreal lineSpacing, const std::optional<FontSpec>& font)
{
    if (TextFormatter* formatter = m_editor.currentFormatter()) {
        formatter->setLineSpacing(lineSpacing);
        formatter->setLiveMargins(liveMarginsPreferred());
    }
    // Without a font the formatters keep the one they have; with one, those not in use get it too,
    // so a later switch finds it in place.
    if (!font)
        return;
    for (TextFormatter* formatter : { static_cast<TextFormatter*>(&m_editor.markdownFormatter()),
             static_cast<TextFormatter*>(&m_editor.fountainFormatter()), &m_editor.rawFormatter() })
        formatter->setFont(*font);
}

void EditorStyling::restyleForColumn(qreal width)
{
    TextFormatter* formatter = m_editor.currentFormatter();
    TextEngine* engine = m_editor.engine();
    if (!formatter || !engine || !formatter->textView())
        return;
    formatter->setMaxColumnWidth(width);
    engine->setMaxColumnWidth(width);
    restyleWholeText();
    engine->applyPendingParagraphStyles();
}

void EditorStyling::setCharacterHighlights(const HighlightColors& colors)
{
    QHash<QString, QColor> pairs;
    for (auto it = colors.cbegin(); it != colors.cend(); ++it)
        pairs.insert(it.key(), it.value());
    FountainTextFormatter& fountain = m_editor.fountainFormatter();
    // Every appearance sets the colours again; the same ones restyle nothing.
    if (pairs == fountain.characterNameColorPairs())
        return;
    // The colours are stored even while another formatter is current; only the restyling below
    // depends on Fountain being the attached one.
    fountain.setCharacterNameColorPairs(pairs);
    TextEngine* engine = m_editor.engine();
    if (m_editor.currentFormatter() == &fountain && engine && fountain.textView()) {
        restyleWholeText();
        engine->applyPendingParagraphStyles();
    }
}

// `formatter` should already be the editor's current one: the slices that follow ask the editor
// for its formatter and would not continue this one otherwise.
void EditorStyling::attachFormatter(TextFormatter& formatter)
{
    TextEngine* engine = m_editor.engine();
    if (!engine)
        return;
    // The limit itself still counts as short: 65536 characters are styled in one pass, 65537 in
    // pieces.
    if (engine->length() <= WholeStylingLimit) {
        formatter.attachToTextView(engine);
        // A zero budget styles nothing; with nothing pending, the call ends an earlier piecewise
        // run by stopping its timer and hiding the bar.
        continueStyling(0);
        return;
    }
    formatter.attachToTextViewInPieces(engine);
    startStylingInPieces();
}

void EditorStyling::restyleWholeText()
{
    TextFormatter* formatter = m_editor.currentFormatter();
    TextEngine* engine = m_editor.engine();
    if (!formatter || !engine || formatter->textView() != engine)
        return;
    if (engine->length() <= WholeStylingLimit) {
        formatter->restyleAll();
        continueStyling(0);
        return;
    }
    formatter->restyleAllInPieces();
    startStylingInPieces();
}

void EditorStyling::startStylingInPieces()
{
    // What the view shows is styled before it paints again; the rest follows between events.
    TextFormatter* formatter = m_editor.currentFormatter();
    if (formatter && formatter->hasPendingStyling())
        formatter->styleNextPiece(topOfView(), StylingPieceSize);
    // Styles no further piece here, but shows the bar and starts the timer for the rest.
    continueStyling(0);
}

bool EditorStyling::isInProgress() const
{
    const TextFormatter* formatter = m_editor.currentFormatter();
    return formatter && formatter->hasPendingStyling();
}

void EditorStyling::continueStyling(int milliseconds)
{
    TextFormatter* formatter = m_editor.currentFormatter();
    TextEngine* engine = m_editor.engine();
    // A current formatter that is attached to another engine, or to none, counts as finished, so a
    // run ends when the editor's engine is replaced under it.
    const bool attached = formatter && engine && formatter->textView() == engine;
    if (attached && formatter->hasPendingStyling() && milliseconds > 0) {
        const qsizetype top = topOfView();
        QElapsedTimer clock;
        clock.start();
        // The clock is read after each piece, so a call with a budget styles at least one and may
        // overrun: if the first piece takes 12 ms of an 8 ms budget, the slice ends after it.
        do
            formatter->styleNextPiece(top, StylingPieceSize);
        while (formatter->hasPendingStyling() && clock.elapsed() < milliseconds);
        engine->applyPendingParagraphStyles();
    }
    if (!attached || !formatter->hasPendingStyling()) {
        // Memory is given back only when a run was going. Inside its own timeout a single-shot
        // timer is no longer active, so there the visible bar is the sign of it.
        if (m_timer.isActive() || (m_progress && m_progress->isVisible()))
            MemoryRelease::trimSoon(0);
        m_timer.stop();
        // An invalid clock marks the start of a run: the next one first starts its two seconds and
        // trims only after they have passed.
        m_trimClock.invalidate();
        if (m_progress)
            m_progress->setVisible(false);
        return;
    }
    // Styling a long text frees about as much as it keeps (each piece's working copies); given
    // back every two seconds, it does not pile up into the process's peak.
    if (!m_trimClock.isValid() || m_trimClock.elapsed() > 2000) {
        if (m_trimClock.isValid())
            MemoryRelease::trimSoon(0);
        m_trimClock.restart();
    }
    if (m_progress) {
        // The lower bounds avoid a division by zero for an empty text and a negative share if more
        // is pending than the text holds. With 100000 characters and 75000 pending, 25000 are done
        // and the bar gets 250 of 1000, shown as 25%.
        const qsizetype length = std::max<qsizetype>(1, engine->length());
        const qsizetype done = std::max<qsizetype>(0, length - formatter->pendingStylingLength());
        m_progress->setValue(int(done * 1000 / length));
        m_progress->setVisible(true);
    }
    m_timer.start();
}

qsizetype EditorStyling::topOfView() const
{
    TWTextView* view = m_editor.textView();
    TextEngine* engine = m_editor.engine();
    if (!view || !engine)
        return 0;
    // The position comes from the view but is used on the engine's text, so it is clamped to that
    // text's length.
    return std::clamp<qsizetype>(view->cursorForPosition(QPoint(0, 0)).position(), 0, engine->length());
}

} // namespace tw
