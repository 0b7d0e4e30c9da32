/*
 * Carries out the editor's text commands: mark-up, lists, forced elements, markers, the bin and
 * scene numbers. Commands that change text fetch the current engine from the editor and hand it to
 * a generator or to EditorCommands, so little state stays here. Scene numbering is the exception:
 * it runs as a task beside a sheet with a progress bar, and the two are tied so that ending either
 * one ends the other. A marker search that wraps shows a fading icon over the editor, tracked in
 * m_wrapView so that a new one replaces the old.
 */
#include "editor/EditorCommandsController.h"

#include "documents/Document.h"
#include "editor/AlertProgressView.h"
#include "editor/EditorViewController.h"
#include "editor/model/EditorCommands.h"
#include "editor/model/EditorMenuValidation.h"
#include "editor/model/MarkupGenerator.h"
#include "editor/model/SceneNumberingTask.h"
#include "editor/model/TWDStyleMarkupGenerator.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSequentialAnimationGroup>

namespace tw {

namespace {

// Shared by all controllers and read when an icon's animation is built, so a change does not
// affect one already running. A scale of 0.5 makes the 200 ms fade-in last 100 ms.
double g_animationDurationScale = 1.0;

// The sheet's end when the work is done; any answer but the first button's (Cancel).
constexpr int WorkDoneResponse = 0;

// A circular arrow on a dark rounded square: the sign that a search went round.
QPixmap wrapAroundImage(qreal devicePixelRatio)
{
    const int side = 131;
    // The pixmap has room for the device pixels, while the drawing below stays in logical units:
    // at a ratio of 2 it is 262 pixels wide and still drawn as 131.
    QPixmap image(QSize(side, side) * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.drawRoundedRect(QRectF(0, 0, side, side), 18, 18);
    const QRectF ring(33, 33, 65, 65);
    QPen pen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // starts at 100 degrees and sweeps 300, ending at 40, which leaves a 60 degree gap near the
    // top for the arrow head.
    painter.drawArc(ring, 100 * 16, 300 * 16);
    // The arrow head at the arc's open end, pointing along it.
    QPainterPath head;
    head.moveTo(72, 20);
    head.lineTo(92, 34);
    head.lineTo(70, 46);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(head);
    return image;
}

} // namespace

EditorCommandsController::EditorCommandsController(EditorViewController& editor, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
{
    m_workQueue.setMaxConcurrentOperationCount(1);
}

EditorCommandsController::~EditorCommandsController()
{
    // Members are destroyed after this body, so the cancelling happens while the queue and the
    // task pointer still exist.
    m_workQueue.cancelAllOperations();
    if (m_task)
        m_task->cancel();
}

void EditorCommandsController::setAnimationDurationScale(double scale)
{
    g_animationDurationScale = scale;
}

// Asked of the editor on each call and not cached; the result can be null, so callers test it
// before they dereference it.
TextEngine* EditorCommandsController::engine() const
{
    return m_editor.engine();
}

// --- mark-up ---------------------------------------------------------------------------------

void EditorCommandsController::wrap(const QString& start, const QString& end)
{
    // The generator lives for this one call, so nothing carries over between mark-up commands. The
    // commands that come through here differ only in their two strings, which need not be alike,
    // as center() and insertNote() show.
    MarkupGenerator generator;
    generator.textView = engine();
    generator.wrapRanges(start, end, true);
}

void EditorCommandsController::bold()
{
    wrap(QStringLiteral("**"), QStringLiteral("**"));
}

void EditorCommandsController::italic()
{
    wrap(QStringLiteral("*"), QStringLiteral("*"));
}

void EditorCommandsController::makeUnderline()
{
    wrap(QStringLiteral("_"), QStringLiteral("_"));
}

void EditorCommandsController::makeHighlight()
{
    wrap(QStringLiteral("+"), QStringLiteral("+"));
}

void EditorCommandsController::makeStrikethrough()
{
    wrap(QStringLiteral("~~"), QStringLiteral("~~"));
}

void EditorCommandsController::center()
{
    wrap(QStringLiteral("> "), QStringLiteral(" <"));
}

void EditorCommandsController::insertNote()
{
    wrap(QStringLiteral("[["), QStringLiteral("]]"));
}

void EditorCommandsController::omit()
{
    // Without an engine this command does nothing and gives no sound, unlike the list commands,
    // which beep.
    if (TextEngine* text = engine())
        TWDStyleMarkupGenerator(text).makeOmit();
}

void EditorCommandsController::insertHeader()
{
    if (TextEngine* text = engine())
        TWDStyleMarkupGenerator(text).makeHeader();
}

void EditorCommandsController::insertFooter()
{
    if (TextEngine* text = engine())
        TWDStyleMarkupGenerator(text).makeFooter();
}

void EditorCommandsController::insertFountainPageBreak()
{
    if (TextEngine* text = engine())
        TWDStyleMarkupGenerator(text).makePageBreak();
}

void EditorCommandsController::removeFormatting()
{
    if (TextEngine* text = engine())
        EditorCommands::removeFormatting(*text);
}

void EditorCommandsController::insertTitlePage()
{
    m_editor.insertTitlePage();
}

WindowController* EditorCommandsController::titlePageEditorWindowController() const
{
    return m_editor.titlePageEditorWindowController();
}

// --- scene numbers ---------------------------------------------------------------------------

void EditorCommandsController::insertSceneNumbers()
{
    numberScenes(SceneNumbering::Kind::add);
}

void EditorCommandsController::removeSceneNumbers()
{
    numberScenes(SceneNumbering::Kind::remove);
}

void EditorCommandsController::numberScenes(SceneNumbering::Kind kind)
{
    Document* document = m_editor.document();
    TextEngine* text = engine();
    TWTextView* view = m_editor.textView();
    // One numbering run at a time: a task that is neither finished nor cancelled blocks a new one.
    // A cancelled task does not block, even if it has not been deleted yet.
    if (!document || !text || !view || (m_task && !m_task->isFinished() && !m_task->isCancelled())) {
        SoundPlayer::shared().beep();
        return;
    }
    // Read before the task starts, because renumbering changes the text and can move the view; the
    // finished handler puts it back.
    const int scrollPosition = view->verticalScrollBar()->value();

    auto* task = new SceneNumberingTask(kind, *text, *document, m_workQueue, this);
    m_task = task;
    auto* progressView = new AlertProgressView;
    m_alertProgressView = progressView;
    connect(task, &SceneNumberingTask::progressChanged, progressView, &AlertProgressView::updateProgress);

    Alert alert;
    alert.messageText = task->title();
    alert.buttonTitles = { QStringLiteral("Cancel") };
    alert.accessoryView = progressView;
    const QPointer<SceneNumberingTask> guard(task);
    // The sheet's number is also kept in a local, so the finished handler closes the sheet of its
    // own run even if m_sheet has since been given another.
    const quint64 sheet = m_sheet
        = AlertPresenter::shared().beginSheet(alert, m_editor.window(), [guard](int response) {
              // Only the Cancel button stops the task. The finished handler ends the sheet with
              // WorkDoneResponse, which skips this branch.
              if (response == Alert::firstButtonReturn && guard)
                  guard->cancel();
              // Either answer disposes of the task. The pointer is tested again, so a task
              // destroyed during cancel() is not touched, and deleteLater() lets a signal still
              // being delivered complete first.
              if (guard)
                  guard->deleteLater();
          });
    const QPointer<TWTextView> viewGuard(view);
    connect(task, &SceneNumberingTask::finished, this, [sheet, viewGuard, scrollPosition] {
        if (viewGuard)
            viewGuard->verticalScrollBar()->setValue(scrollPosition);
        AlertPresenter::shared().endAlert(sheet, WorkDoneResponse);
    });
    // Started last, when the sheet is up and the handlers are connected, so even a task that
    // finished inside start() would close its sheet.
    task->start();
}

// --- lists, forced elements, markers, bin ----------------------------------------------------

void EditorCommandsController::convertToBulletedList()
{
    TextEngine* text = engine();
    // The selection goes in as a list of one range. A missing engine and a conversion that reports
    // failure both end in the beep.
    if (!text || !EditorCommands::convertToBulletedList(*text, { text->selectedRange() }))
        SoundPlayer::shared().beep();
}

void EditorCommandsController::convertToNumberedList()
{
    TextEngine* text = engine();
    if (!text || !EditorCommands::convertToNumberedList(*text, { text->selectedRange() }))
        SoundPlayer::shared().beep();
}

void EditorCommandsController::forceSceneHeader()
{
    if (TextEngine* text = engine())
        EditorCommands::forceElement(*text, EditorCommands::sceneHeaderPrefix());
}

void EditorCommandsController::forceTransition()
{
    if (TextEngine* text = engine())
        EditorCommands::forceElement(*text, EditorCommands::transitionPrefix());
}

void EditorCommandsController::insertMarker()
{
    if (TextEngine* text = engine())
        EditorCommands::insertMarker(*text);
}

void EditorCommandsController::goToNextMarker()
{
    TextEngine* text = engine();
    if (!text)
        return;
    const EditorCommands::MarkerSearch result = EditorCommands::goToNextMarker(*text);
    if (result == EditorCommands::MarkerSearch::notFound) {
        SoundPlayer::shared().beep();
        return;
    }
    // There is no return here: a wrapped search has still found a marker, so the view is centred
    // on the cursor as after a plain find.
    if (result == EditorCommands::MarkerSearch::wrapped)
        showWrappedSearchIcon();
    if (TWTextView* view = m_editor.textView())
        view->centerCursor();
}

void EditorCommandsController::moveToBin()
{
    TextEngine* text = engine();
    // Both the engine and the document are needed; if either is null, nothing happens. The last
    // argument is all that separates this command from copyToBin().
    if (Document* document = m_editor.document(); text && document)
        EditorCommands::moveSelectionToBin(*text, *document, true);
}

void EditorCommandsController::copyToBin()
{
    TextEngine* text = engine();
    if (Document* document = m_editor.document(); text && document)
        EditorCommands::moveSelectionToBin(*text, *document, false);
}

void EditorCommandsController::showWrappedSearchIcon()
{
    // Hidden at once because deleteLater() acts only when control returns to the event loop, and
    // two icons would overlap until then.
    if (m_wrapView) {
        m_wrapView->hide();
        m_wrapView->deleteLater();
        m_wrapView = nullptr;
    }
    QWidget* host = m_editor.view();
    if (!host)
        return;
    auto* icon = new QLabel(host);
    icon->setObjectName(QStringLiteral("wrapAroundIcon"));
    // Clicks pass through to the editor while the icon is showing.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setPixmap(wrapAroundImage(host->devicePixelRatioF()));
    icon->setFixedSize(131, 131);
    // Centred once, with no following of later resizes: a host of 800 by 600 puts the corner at
    // 334, 234.
    icon->move((host->width() - 131) / 2, (host->height() - 131) / 2);
    auto* opacity = new QGraphicsOpacityEffect(icon);
    // Set to zero before show(), so the icon does not flash at full strength. The fades set no
    // start value and so begin from the current opacity: 0 to 1, then 1 to 0.
    opacity->setOpacity(0);
    icon->setGraphicsEffect(opacity);
    icon->show();
    icon->raise();
    m_wrapView = icon;

    // The group is a child of the icon, and the fades are children of the group, so deleting the
    // icon removes them too.
    auto* fades = new QSequentialAnimationGroup(icon);
    auto* fadeIn = new QPropertyAnimation(opacity, "opacity", fades);
    fadeIn->setDuration(int(200 * g_animationDurationScale));
    fadeIn->setEndValue(1.0);
    auto* fadeOut = new QPropertyAnimation(opacity, "opacity", fades);
    fadeOut->setDuration(int(1000 * g_animationDurationScale));
    fadeOut->setEndValue(0.0);
    fades->addAnimation(fadeIn);
    fades->addAnimation(fadeOut);
    const QPointer<QLabel> guard(icon);
    connect(fades, &QAbstractAnimation::finished, this, [this, guard] {
        if (!guard)
            return;
        // A replaced icon may finish its fade before it is deleted; the comparison keeps it from
        // clearing the pointer to its successor.
        if (m_wrapView == guard)
            m_wrapView = nullptr;
        guard->hide();
        guard->deleteLater();
    });
    fades->start();
    Q_EMIT wrappedSearchIconShown();
}

bool EditorCommandsController::validateMenuItem(const QString& title) const
{
    const TextEngine* text = engine();
    if (!text)
        return false;
    const Document* document = m_editor.document();
    // A missing document is passed on as no mode, leaving the decision to the validation rules,
    // whereas a missing engine disables every title.
    return EditorMenuValidation::isEnabled(title, text->selectedRange(),
        document ? std::optional<DocumentMode>(document->mode()) : std::nullopt);
}

} // namespace tw
