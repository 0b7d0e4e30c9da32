// The controller's reactions once it is set up: format switching, theme colours and fonts, the
// status bar's counts, the application's editor notifications, the Touch Bar and the menu
// commands that act on the editor itself. Construction, the view and the life cycle are in
// EditorViewController.cpp.

#include "editor/EditorViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "editor/EditorCommandsController.h"
#include "editor/EditorFlash.h"
#include "editor/EditorThemeColors.h"
#include "editor/FloatingView.h"
#include "editor/ProgressOverlay.h"
#include "editor/StandardTitlePageEditorViewController.h"
#include "editor/StatusBarView.h"
#include "editor/model/CompletionsHandler.h"
#include "editor/model/FormatterThemeColors.h"
#include "editor/model/LinkCommands.h"
#include "editor/model/StatusBarCounter.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScrollerStyle.h"
#include "platform/widgets/TouchBar.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "progress/model/SprintTimerAccess.h"
#include "text/LineNumberRulerView.h"
#include "text/model/TextEngine.h"
#include "text/model/TextFormatter.h"
#include "ui/model/ThemeController.h"

#include <QFileDialog>
#include <QLabel>

namespace tw {

namespace {

namespace Keys = Global::UserDefaults;

// The "Editor Font" preference as a font, when it holds one.
std::optional<FontSpec> storedEditorFont()
{
    // With no font in the preference the result is empty, and the callers then leave the text
    // view's own font as it is.
    const std::optional<QFont> font
        = UserDefaultsHandler::fontFromData(UserDefaults::standard().dataForKey(Keys::editorFont()));
    if (!font)
        return std::nullopt;
    // QFont reports a point size of -1 when its size was set in pixels; 12 points stand in for it.
    const qreal size = font->pointSizeF() > 0 ? font->pointSizeF() : 12;
    return FontSpec(font->family(), size, font->bold(), font->italic());
}

// The shortest decimal form with at least one digit after the point ("14.0", "13.5").
QString pointSizeText(qreal size)
{
    QString text = QString::number(size, 'g', 12);
    // The 'g' format drops trailing zeros, so 14 arrives as "14" and becomes "14.0 pt", while 13.5
    // already has its point. An exponent form is left alone, since ".0" after the exponent would
    // not give a number.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_qs;
    return text + u" pt"_qs;
}

} // namespace

// --- formats and colours ------------------------------------------------------------------

void EditorViewController::showProgress(const QString& message)
{
    // Dismissing an overlay only hides it, so a dismissed one is freed here, when the next takes
    // its place.
    if (m_progressIndicator && m_progressIndicator->isDismissed())
        m_progressIndicator->deleteLater();
    auto* overlay = new ProgressOverlay;
    m_progressIndicator = overlay;
    overlay->show(message, view());
}

// Swaps the formatter behind a progress overlay. The order matters: the old formatter lets go of
// the text view first, and the new one gets its theme colours before m_styling attaches it, so
// that the styling has the right colours to work with. A null formatter leaves no current
// formatter and skips the attaching.
void EditorViewController::changeFormat(
    const QString& name, TextFormatter* formatter, CompletionType completionType)
{
    showProgress(u"Switching to "_qs + name + u"..."_qs);
    if (m_currentFormatter && m_currentFormatter->textView())
        m_currentFormatter->detachTextView();
    m_currentFormatter = formatter;
    updateTextFormatterColors();
    // The display name doubles as a key here: exactly "Fountain" selects the Fountain editor mode
    // and every other name the normal one, so renaming the format in modeChoice would change the
    // editor's behaviour too.
    if (m_textView) {
        m_textView->setEditorMode(
            name == u"Fountain" ? TWTextView::EditorMode::fountain : TWTextView::EditorMode::normal);
    }
    if (document())
        m_completionsHandler->setCompletionType(completionType);
    if (formatter)
        m_styling->attach(*formatter, true);
    if (m_progressIndicator)
        m_progressIndicator->dismiss();
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
}

// Attaches the formatter that belongs to the document's present mode. Colours come before the
// attaching, as in changeFormat, but there is no overlay, no change of completion type and no
// Touch Bar notification.
void EditorViewController::attachedTextFormatter()
{
    Document* owner = document();
    if (!owner || !m_engine || !m_textView)
        return;
    TextFormatter* formatter = modeChoice(owner->mode()).formatter;
    m_currentFormatter = formatter;
    updateTextFormatterColors();
    m_styling->attach(*formatter, false);
}

void EditorViewController::documentModeDidChange(const Notification& notification)
{
    auto* changed = qobject_cast<Document*>(notification.object);
    // m_currentDocumentMode holds the mode last applied, so a repeated notification for the same
    // mode costs neither an overlay nor a restyling. While it is empty, the notification passes
    // whatever its mode.
    if (!changed || (m_currentDocumentMode && *m_currentDocumentMode == changed->mode()))
        return;
    m_currentDocumentMode = changed->mode();
    const ModeChoice choice = modeChoice(changed->mode());
    changeFormat(choice.name, choice.formatter, choice.completionType);
}

void EditorViewController::updateTextFormatterColors()
{
    if (m_currentFormatter)
        FormatterThemeColors::apply(*m_currentFormatter, *theme());
}

// The formatter's colours and those of the surrounding widgets are taken from the same theme in
// one go, so that the text and its frame agree after a theme change.
void EditorViewController::updateColors()
{
    TarnwickViewController::updateColors();
    updateTextFormatterColors();
    EditorThemeColors::apply({ m_textView, m_statusBarView, m_lineNumberRuler, m_floatingView, m_fontLabel,
                                 m_wordCountLabel, m_characterCountLabel },
        *theme(), document() != nullptr);
}

// Sets the font on the view alone; the styling gets its copy of the preference through update().
void EditorViewController::configureTextViewFont()
{
    if (!m_textView)
        return;
    if (const std::optional<FontSpec> font = storedEditorFont())
        m_textView->setEditorFont(*font);
}

void EditorViewController::update(bool showProgressOverlay, const std::optional<QString>& progressMessage)
{
    QPointer<EditorViewController> self(this);
    if (showProgressOverlay) {
        const QString message = progressMessage.value_or(u"Updating..."_qs);
        // Showing the overlay is a separate block, posted ahead of the restyling. Both blocks hold
        // a QPointer, because the controller may be gone by the time they run.
        MainQueue::post([self, message] {
            if (self)
                self->showProgress(message);
        });
    }
    // Every assignment to the formatters happens here, on the main thread, between styling
    // passes: never while a pass reads them.
    MainQueue::post([self, showProgressOverlay] {
        if (!self)
            return;
        // The preference is read when the block runs, not when update() was called, so a font
        // stored in between is the one applied. The styling and the view are given the same value.
        const std::optional<FontSpec> font = storedEditorFont();
        self->m_styling->applyPreferences(self->m_lineSpacing, font);
        TWTextView* view = self->m_textView;
        if (view) {
            if (font)
                view->setEditorFont(*font);
            view->resizeMargins();
            view->viewport()->update();
        }
        if (self->m_statusBarView)
            self->m_statusBarView->update();
        // The column width is asked for only after the font and the margins are set, so the
        // restyling works with the width that results from them.
        if (view)
            self->m_styling->restyleForColumn(view->maxColumnWidth());
        // Only a call that asked for an overlay dismisses it; a plain update(false) leaves one
        // that is already up to whoever showed it.
        if (showProgressOverlay && self->m_progressIndicator)
            self->m_progressIndicator->dismiss();
        // Focus goes back to the text only when the view is really on screen in a window.
        if (view && self->window() && view->isVisible())
            view->setFocus();
        if (view && self->document()) {
            const bool dark = self->document()
                && ThemeController::forDocument(*self->document())->currentTheme()
                && ThemeController::forDocument(*self->document())->currentTheme()->mode()
                    == ThemeDisplayMode::dark;
            // Cursor and scroller knob contrast with the background: light ones on a dark theme,
            // dark or default ones otherwise. A document without a current theme counts as not
            // dark.
            view->setCursorMode(dark ? CursorMode::light : CursorMode::dark);
            ScrollerStyle::apply(*view, dark ? ScrollerKnobStyle::light : ScrollerKnobStyle::defaultStyle);
        }
    });
}

void EditorViewController::setCharactersToHighlight(const HighlightColors& colors)
{
    m_styling->setCharacterHighlights(colors);
}

// --- status bar ---------------------------------------------------------------------------

void EditorViewController::restartWordCount()
{
    // The counter learns the bar's visibility just before it starts; a missing status bar counts
    // as a hidden one.
    m_counter->setBarHidden(!m_statusBarView || m_statusBarView->isHidden());
    m_counter->restart();
}

void EditorViewController::executeWordCount()
{
    m_counter->setBarHidden(!m_statusBarView || m_statusBarView->isHidden());
    m_counter->executeWordCount();
}

// --- notifications ------------------------------------------------------------------------

bool EditorViewController::passesWindowCheck(const Notification& notification) const
{
    const Window* own = window();
    const auto* other = qobject_cast<Window*>(notification.object);
    // A controller in a window accepts only notifications sent for that very window. One without a
    // window accepts only those whose object is not a Window at all, so a notification meant for
    // another editor's window is refused in both cases.
    return own ? other == own : other == nullptr;
}

void EditorViewController::flashText(const Notification& notification)
{
    if (!passesWindowCheck(notification) || !m_textView || !m_engine || !document())
        return;
    // What to flash travels under the "object" key of userInfo, because the notification's own
    // object is taken up by the window that passesWindowCheck compares.
    m_flash->flash(notification.userInfo.value(u"object"_qs), theme()->flashBackgroundColor());
}

std::optional<Range> EditorViewController::flashedRange() const
{
    return m_flash->flashedRange();
}

void EditorViewController::adjustTextViewUp(const Notification& notification)
{
    if (!passesWindowCheck(notification) || !m_textView)
        return;
    m_textView->setTopPadding(100.0);
    m_textView->resizeMargins();
    reselectAfterInsetChange();
}

void EditorViewController::adjustTextViewDown(const Notification& notification)
{
    if (!passesWindowCheck(notification) || !m_textView)
        return;
    // The lowered position is 20 below the 100 of adjustTextViewUp with typewriter scrolling on,
    // and 40 below it with it off.
    m_textView->setTopPadding(
        UserDefaults::standard().boolForKey(Keys::typewriterScrolling()) ? 120.0 : 140.0);
    m_textView->resizeMargins();
    reselectAfterInsetChange();
}

void EditorViewController::reselectAfterInsetChange()
{
    // Selecting away and back once the new inset has settled makes the view scroll the selection
    // into place again and draw everything at the new offset.
    QPointer<EditorViewController> self(this);
    m_timers->schedule(0.1, [self] {
        if (!self || !self->m_engine || !self->m_textView)
            return;
        // The selection is read when the timer fires, so if the user moved the cursor during the
        // 0.1 s wait, the new place is restored and not the old one.
        const Range noted = self->m_engine->selectedRange();
        self->m_engine->setSelectedRange(Range(0, 0));
        self->m_engine->setSelectedRange(noted);
        self->m_textView->viewport()->update();
    });
}

void EditorViewController::editorFontDidChange()
{
    // Restyling applies the font to the whole text, which takes a while in a long script: the
    // changes of a burst (a pinch, a held Ctrl+plus) are applied once, after the last of them.
    if (m_fontUpdateTimer != 0)
        m_timers->cancel(m_fontUpdateTimer);
    QPointer<EditorViewController> self(this);
    m_fontUpdateTimer = m_timers->schedule(fontUpdateDelay, [self] {
        if (!self)
            return;
        // Cleared before the update, so that the next change does not cancel a timer that has
        // already fired and the size label no longer treats the change as waiting.
        self->m_fontUpdateTimer = 0;
        self->update(false);
    });
}

void EditorViewController::magnificationDidChange()
{
    QPointer<EditorViewController> self(this);
    MainQueue::post([self] {
        if (!self || !self->m_textView || !self->m_fontLabel)
            return;
        // The size the editor is taking on: the stored font while its change waits to be
        // applied, else the view's own.
        const std::optional<FontSpec> pending
            = self->m_fontUpdateTimer != 0 ? storedEditorFont() : std::nullopt;
        self->m_fontLabel->setText(
            pointSizeText(pending ? pending->pointSize() : self->m_textView->editorFont().pointSize()));
        // Centred over the text, where the eye is while zooming.
        FloatingView* overlay = self->m_floatingView;
        // Half of the space left over on each axis goes before the badge: in an 800 by 600 view a
        // badge of 120 by 40 lands at (340, 280).
        const QSize area = self->m_textView->size();
        overlay->move((area.width() - overlay->width()) / 2, (area.height() - overlay->height()) / 2);
        // At the normal animation scale the badge is visible for 2.5 s in all: 0.5 s fading in, 1
        // s at full opacity and 1 s fading out. Further zooming restarts this, so the badge stays
        // up during a long pinch.
        overlay->show(1.0);
    });
}

void EditorViewController::forceDocumentReload(const Notification& notification)
{
    Document* owner = document();
    // Several documents can be open; only a reload of this editor's own document counts, matched
    // by identity.
    if (!owner || notification.object != owner)
        return;
    // The load comes before the cursor and scroll position are restored, since both refer to the
    // text just read and the range check below needs its length.
    setupInitialLoad();
    // The text read again brings its own view state: the stored cursor where it still fits,
    // and the stored scroll position.
    if (!m_engine || !m_textView)
        return;
    const Range cursor = owner->cursorPosition();
    // The file may have become shorter. With 100 characters, a stored cursor at 100 of length 0
    // still fits, while a selection from 98 of length 5 would end at 103 and is dropped, leaving
    // the selection as the load left it.
    if (cursor.location >= 0 && cursor.end() <= m_engine->length())
        m_engine->setSelectedRange(cursor);
    // Scrolling comes last, because setting the selection can itself scroll the view and would
    // override the stored offset.
    m_textView->scrollToVerticalOffset(owner->lastScrollPosition());
}

Range EditorViewController::rangeAtTopOfEditor() const
{
    if (!m_textView)
        return Range::notFound();
    // cursorForPosition takes viewport coordinates, so (0, 0) is the top left corner of what is
    // visible now, not the start of the text. The result is an empty range at the character
    // nearest to it.
    const QTextCursor cursor = m_textView->cursorForPosition(QPoint(0, 0));
    return Range(cursor.position(), 0);
}

void EditorViewController::paginationDidFinish(const QList<PageBreakLocation>& pageBreakLocations)
{
    if (!m_textView)
        return;
    m_textView->setPageBreakLocations(pageBreakLocations);
}

// --- Touch Bar ----------------------------------------------------------------------------

std::unique_ptr<TouchBar> EditorViewController::makeTouchBar()
{
    // An invalid QVariant means that no duration was ever stored, which is kept apart from a
    // stored 0.
    const QVariant stored = UserDefaults::standard().objectForKey(Keys::lastDodarIzorizDuration());
    const std::optional<qint64> minutes
        = stored.isValid() ? std::optional<qint64>(stored.toLongLong()) : std::nullopt;
    m_touchBarModel = EditorTouchBarModel::make(
        minutes, m_sprintTimer ? m_sprintTimer->duration() : 0, m_sprintTimer && m_sprintTimer->isRunning());
    // The model is stored in m_touchBarModel before this branch, so it is up to date whether the
    // bar comes from the installed maker or is built here.
    if (m_touchBarMaker)
        return m_touchBarMaker(m_touchBarModel);
    auto bar = std::make_unique<TouchBar>();
    bar->defaultItemIdentifiers = { m_touchBarModel.itemIdentifier };
    bar->customizationAllowedItemIdentifiers = { m_touchBarModel.itemIdentifier };
    return bar;
}

void EditorViewController::invalidateTouchBars()
{
    // The old bar is destroyed first, because makeTouchBar overwrites the model that bar was made
    // from.
    m_touchBar.reset();
    m_touchBar = makeTouchBar();
}

// --- link, include and title page commands --------------------------------------------------

void EditorViewController::convertLinksToInline()
{
    if (m_engine)
        LinkCommands::convertLinksToInline(*m_engine);
}

void EditorViewController::convertLinksToReferences()
{
    if (m_engine)
        LinkCommands::convertLinksToReferences(*m_engine);
}

void EditorViewController::insertLink()
{
    if (m_engine)
        LinkCommands::insertLink(*m_engine);
}

void EditorViewController::includeFiles()
{
    Window* own = window();
    if (!own || !m_engine || !m_textView)
        return;
    // Checked before any dialog opens, so the user is not asked to pick files that could not be
    // included.
    if (!m_textView->allowIncludes()) {
        m_textView->showInclusionAlert();
        return;
    }
    const QPointer<EditorViewController> self = this;
    // Runs when the choice arrives, which may be much later. The controller, engine and view are
    // therefore checked again, and allowIncludes is asked afresh rather than remembered from the
    // time the dialog opened.
    auto chosen = [self](const QList<QUrl>& files) {
        if (self && self->m_engine && self->m_textView)
            LinkCommands::includeFiles(
                *self->m_engine, self->document(), self->m_textView->allowIncludes(), files);
    };
    if (m_includeFileChooser) {
        m_includeFileChooser(own, chosen);
        return;
    }
    auto* dialog = new QFileDialog(own, QStringLiteral("Please select the files you want to include"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The answer is read when the dialog finishes: not every file dialog reports its choice
    // through a selection signal, but every one finishes.
    const QPointer<QFileDialog> asked(dialog);
    // With the controller as the context object, the connection ends with the controller. A
    // cancelled dialog or an empty selection leaves the text untouched.
    connect(dialog, &QFileDialog::finished, this, [asked, chosen](int result) {
        if (asked && result == QDialog::Accepted && !asked->selectedUrls().isEmpty())
            chosen(asked->selectedUrls());
    });
    // open() returns at once and does not wait for an answer, so nothing after it may count on the
    // files.
    dialog->open();
}

void EditorViewController::insertTitlePage()
{
    Window* own = window();
    if (!own || !m_textView)
        return;
    // present() hands over ownership, so the member has to hold the window controller while the
    // sheet is up. It becomes null when the sheet could not be created.
    m_titlePageEditorWindowController = StandardTitlePageEditorViewController::present(m_textView, own);
}

} // namespace tw
