/*
 * Builds a window's toolbar above its tab container and keeps the buttons, selection dot, colours
 * and template label in step with the theme, the document and the window's state. Clicks and
 * keyboard actions become notifications carrying window() as their object, and handlers for a
 * single window compare that object before acting. loadView creates the widgets, viewDidLoad
 * registers the lasting observers, and viewWillAppear and viewDidDisappear make and drop the
 * bindings tied to the shown document. The popovers share one open state, which also holds the
 * toolbar in place. On window close the document is detached from the controllers first, then
 * saved and released.
 */
#include "window/MainContainerViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TemplateType.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/SoundPlayer.h"
#include "platform/widgets/SplitViewController.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "progress/SprintBar.h"
#include "progress/SprintBarController.h"
#include "progress/SprintViewController.h"
#include "ui/DotView.h"
#include "ui/EditorButton.h"
#include "ui/NavButton.h"
#include "ui/PreviewButton.h"
#include "ui/SettingsButton.h"
#include "ui/TWPopover.h"
#include "ui/TemplateButton.h"
#include "ui/ThemesViewController.h"
#include "ui/model/Delay.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemePalette.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerView.h"
#include "window/MainSplitViewController.h"
#include "window/MainTabViewController.h"
#include "window/TemplatesViewController.h"
#include "window/model/DocumentAssembly.h"
#include "window/model/MainSplitRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScreen>

#include <algorithm>

namespace tw {

namespace {

// Re-centres the dot whenever the toolbar's buttons may have moved (the toolbar was resized or
// shown); the move waits for the layout to settle.
class DotFollower : public QObject {
public:
    DotFollower(QObject* parent, std::function<void()> follow)
        : QObject(parent)
        , m_follow(std::move(follow))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The queued call runs after the current event has been delivered, when the layout has
        // placed the buttons. Having this object as its context, a call still waiting is dropped
        // if the filter is deleted first.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show
            || event->type() == QEvent::LayoutRequest)
            QMetaObject::invokeMethod(
                this, [this] { m_follow(); }, Qt::QueuedConnection);
        // The base class returns false, so the toolbar still receives the event it is being
        // watched for.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_follow;
};

// The template popover hangs from this many points at the right end of the format button.
constexpr int templateAnchorWidth = 50;
// What a popover adds around its content, and the gap left below it at the window's edge.
constexpr int popoverChrome = 12;

// Returns a controller the caller owns, or null when the scene yields none. The parent window is
// set only when the content is a TemplatesViewController, while the document goes to whatever
// controller was made.
ViewController* defaultTemplatePopoverContent(QWidget* parentWindow, Document* document)
{
    std::unique_ptr<ViewController> content = SceneRegistry::shared().instantiateController<ViewController>(
        QStringLiteral("Templates"), QStringLiteral("Templates View Controller"));
    if (auto* chooser = dynamic_cast<TemplatesViewController*>(content.get()))
        chooser->setParentWindow(parentWindow);
    if (content)
        content->setRepresentedObject(document);
    return content.release();
}

// One factory serves every controller in the process. The reference lets
// setTemplatePopoverContentFactory replace it in place, and the next template popover to open uses
// the new one.
MainContainerViewController::PopoverContentFactory& templatePopoverContentFactory()
{
    static MainContainerViewController::PopoverContentFactory factory = defaultTemplatePopoverContent;
    return factory;
}

} // namespace

void MainContainerViewController::setTemplatePopoverContentFactory(PopoverContentFactory factory)
{
    // An empty function restores the default content, so the stored factory can be called without
    // a check.
    templatePopoverContentFactory() = factory ? std::move(factory) : defaultTemplatePopoverContent;
}

MainContainerViewController::MainContainerViewController(QObject* parent)
    : TarnwickViewController(parent)
{
}

MainContainerViewController::~MainContainerViewController()
{
    // Observers go first, so that closing notifications caused by the deletions below cannot reach
    // a half-destroyed controller.
    NotificationCenter::defaultCenter().removeObservers(this);
    if (m_documentRevertObserver)
        NotificationCenter::defaultCenter().removeObserver(m_documentRevertObserver);
    if (m_toolbar)
        m_toolbar->setDelegate(nullptr);
    // The sprint bar's timers run on this controller's scheduler: it goes first.
    delete m_sprintBarController;
    // The controller is a QObject child of this one and would otherwise be deleted by the base
    // destructor, after the m_timers member it was given has already been destroyed.
    m_sprintBarController = nullptr;
    unbindToolbarHiding();
    // The popovers are children of m_view, which may have deleted them already; the QPointers are
    // null in that case and nothing is deleted twice.
    for (const QPointer<TWPopover>& popover : { m_themePopover, m_templatePopover, m_sprintPopover }) {
        if (popover)
            delete popover.data();
    }
    if (m_compareWindowController)
        delete m_compareWindowController.data();
}

void MainContainerViewController::setRepresentedObject(QObject* object)
{
    TarnwickViewController::setRepresentedObject(object);
    // Children receive what the base class now holds, so the tabs and this controller work on the
    // same document.
    for (ViewController* child : childViewControllers())
        child->setRepresentedObject(representedObject());
    if (m_sprintBarController)
        m_sprintBarController->setDocument(document());
    m_sprintBarController->setOpenSprintPopover([this] { openSprintPopover(); });
}

SplitViewController* MainContainerViewController::splitViewController() const
{
    return m_splitViewController.data();
}

// Swaps the split view whose sidebar state drives the sidebar button. Null is accepted: the old
// connections are dropped and the button is brought up to date as if no sidebar were collapsed.
void MainContainerViewController::setSplitViewController(SplitViewController* controller)
{
    if (m_splitViewController) {
        // Passing nullptr as the slot removes every connection from this signal to this object, so
        // a replaced split view can no longer change the button.
        disconnect(m_splitViewController, &SplitViewController::itemCollapsedChanged, this, nullptr);
        if (auto* main = qobject_cast<MainSplitViewController*>(m_splitViewController.data()))
            disconnect(main, &MainSplitViewController::sidebarHiddenChanged, this, nullptr);
    }
    m_splitViewController = controller;
    if (controller) {
        // Two signals are needed because the sidebar can vanish in two ways: its item is
        // collapsed, or, in a MainSplitViewController, it is squeezed out without being collapsed.
        connect(controller, &SplitViewController::itemCollapsedChanged, this,
            &MainContainerViewController::updateSidebarButton);
        if (auto* main = qobject_cast<MainSplitViewController*>(controller))
            connect(main, &MainSplitViewController::sidebarHiddenChanged, this,
                &MainContainerViewController::updateSidebarButton);
    }
    updateSidebarButton();
}

// Shows the sidebar button only while the sidebar itself is hidden. The first split item that
// behaves as a sidebar decides the collapsed state; without a split view or such an item it counts
// as not collapsed. Before loadView there is no button, and the call does nothing.
void MainContainerViewController::updateSidebarButton()
{
    if (!m_sidebarButton)
        return;
    bool collapsed = false;
    if (m_splitViewController) {
        for (const SplitViewItem* item : m_splitViewController->splitViewItems()) {
            if (item->behavior() == SplitViewItem::Behavior::Sidebar) {
                collapsed = item->isCollapsed();
                break;
            }
        }
    }
    const auto* main = qobject_cast<const MainSplitViewController*>(m_splitViewController.data());
    const bool hidden = MainSplitRules::isSidebarHidden(collapsed, main && main->isSidebarSqueezedOut());
    // isVisibleTo tells whether the button would show if the toolbar did, so the comparison also
    // holds while the window is not on screen. On a change the other buttons shift by 40 pixels,
    // so the room is shared out anew and the dot is moved after its button.
    if (m_sidebarButton->isVisibleTo(m_toolbar) != hidden) {
        m_sidebarButton->setVisible(hidden);
        fitToolbarControls();
        m_selection.recenterDot();
    }
}

TWPopover* MainContainerViewController::openPopover() const
{
    return m_openPopover.data();
}

TWPopover* MainContainerViewController::themePopover() const
{
    return m_themePopover.data();
}

TWPopover* MainContainerViewController::templatePopover() const
{
    return m_templatePopover.data();
}

TWPopover* MainContainerViewController::sprintPopover() const
{
    return m_sprintPopover.data();
}

WindowController* MainContainerViewController::compareWindowController() const
{
    return m_compareWindowController.data();
}

// Before the view is loaded this gives the offset a fresh MainContainerView starts with, 40.
int MainContainerViewController::containerTopOffset() const
{
    return m_view ? m_view->containerTopOffset() : MainContainerView::toolbarHeight;
}

void MainContainerViewController::loadView()
{
    m_view = new MainContainerView;
    m_toolbar = new HideableToolbarView(m_view);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    auto* row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(0);

    m_sidebarButton = new NavButton(m_toolbar);
    m_sidebarButton->setObjectName(QStringLiteral("sidebarButton"));
    m_sidebarButton->setToolTip(QStringLiteral("Show Sidebar"));
    m_sidebarButton->setFixedSize(40, 40);
    m_sidebarButton->setAction([this] { openSidebar(m_sidebarButton); });
    // Hidden until updateSidebarButton finds the sidebar collapsed or squeezed out.
    m_sidebarButton->setVisible(false);
    row->addWidget(m_sidebarButton);
    m_editorButton = new EditorButton(m_toolbar);
    m_editorButton->setObjectName(QStringLiteral("editorButton"));
    m_editorButton->setToolTip(QStringLiteral("Editor"));
    m_editorButton->setFixedSize(40, 40);
    m_editorButton->setAction([this] { switchToEditor(); });
    m_previewButton = new PreviewButton(m_toolbar);
    m_previewButton->setObjectName(QStringLiteral("previewButton"));
    m_previewButton->setToolTip(QStringLiteral("Preview"));
    m_previewButton->setFixedSize(40, 40);
    m_previewButton->setAction([this] { switchToPreview(); });
    row->addWidget(m_editorButton);
    row->addWidget(m_previewButton);
    // The stretch takes the spare width, keeping the editor and preview buttons at the left and
    // the template, theme and sprint controls at the right.
    row->addStretch(1);

    m_formatButton = new TemplateButton(m_toolbar);
    m_formatButton->setObjectName(QStringLiteral("formatButton"));
    m_formatButton->setTitle(QStringLiteral("Template"));
    m_formatButton->setMinimumWidth(160);
    m_formatButton->setFixedHeight(40);
    m_formatButton->setFocusPolicy(Qt::NoFocus);
    connect(m_formatButton, &QPushButton::clicked, this, [this] { openTemplatePopover(); });
    row->addWidget(m_formatButton);
    row->addSpacing(8);

    m_themeButton = new SettingsButton(m_toolbar);
    m_themeButton->setObjectName(QStringLiteral("themeButton"));
    m_themeButton->setToolTip(QStringLiteral("Theme"));
    m_themeButton->setFixedSize(40, 40);
    m_themeButton->setFocusPolicy(Qt::NoFocus);
    m_themeButton->setAction([this] { openThemePopover(); });
    row->addWidget(m_themeButton);
    row->addSpacing(4);

    // The slot holds the sprint bar, collapsed to its icon until a sprint runs.
    m_sprintBarSlot = new QWidget(m_toolbar);
    m_sprintBarSlot->setObjectName(QStringLiteral("sprintBarSlot"));
    m_sprintBarSlot->setFixedSize(24, 40);
    row->addWidget(m_sprintBarSlot);
    // The sprint bar's timers run on m_timers, so this controller must not outlive that member;
    // the destructor deletes it explicitly for that reason.
    m_sprintBarController = new SprintBarController(m_sprintBarSlot, nullptr, nullptr, &m_timers, this);
    m_sprintBarController->setDocument(document());

    m_selection.attach(m_toolbar);
    m_selection.dotView()->setObjectName(QStringLiteral("dotView"));
    // The controls are fitted before the dot is moved, because hiding or showing one can shift the
    // button the dot sits under. The filter is a child of the toolbar and is deleted along with
    // it.
    m_toolbar->installEventFilter(new DotFollower(m_toolbar, [this] {
        fitToolbarControls();
        m_selection.recenterDot();
    }));

    auto* tabs = new MainTabViewController;
    m_tabController = tabs;
    // The tab controller's signals are passed on as this controller's own, so listeners need not
    // know the tabs.
    connect(tabs, &MainTabViewController::menusShouldFollowMode, this,
        &MainContainerViewController::menusShouldFollowMode);
    connect(tabs, &MainTabViewController::viewToggleTitleChanged, this,
        &MainContainerViewController::viewToggleTitleChanged);
    addChildViewController(tabs);
    tabs->view()->setParent(m_view);
    m_view->setTabContainer(tabs->view());
    m_view->setToolbar(m_toolbar);

    setView(m_view);
    awakeViewsFromNib(m_view);
}

// Hides controls the toolbar has no room for, the template button first, then the theme button and
// sprint slot together. With the sidebar button hidden, a 24 pixel slot and a template button of
// 160, the tabs take 80, the trailing group 40 + 4 + 24 = 68 and the template button 160 + 8 =
// 168. A 400 pixel toolbar leaves 376 inside its margins, enough for all 316. At 300 the 276 left
// hold only the 148 of tabs and trailing group, and at 160 the 136 left hold the tabs alone.
void MainContainerViewController::fitToolbarControls()
{
    if (!m_toolbar)
        return;
    const QMargins margins = m_toolbar->layout()->contentsMargins();
    const int available = m_toolbar->width() - margins.left() - margins.right();
    const int tabs = m_editorButton->width() + m_previewButton->width()
        + (m_sidebarButton->isVisibleTo(m_toolbar) ? m_sidebarButton->width() : 0);
    const int trailing = m_themeButton->width() + 4 + m_sprintBarSlot->width();
    // The larger of minimum width and size hint is used, so a long template name needs more room
    // than the 160 minimum. The 8 is the spacing that follows the button in the row.
    const int format = std::max(m_formatButton->minimumWidth(), m_formatButton->sizeHint().width()) + 8;
    const bool showTrailing = available >= tabs + trailing;
    const bool showFormat = showTrailing && available >= tabs + format + trailing;
    // Visibility is set only when it differs. A change makes the layout post a new LayoutRequest,
    // which DotFollower answers by calling this method again, so setting it unconditionally could
    // keep the two going round. The sprint slot follows the theme button's state and is not tested
    // itself.
    if (m_themeButton->isVisibleTo(m_toolbar) != showTrailing) {
        m_themeButton->setVisible(showTrailing);
        m_sprintBarSlot->setVisible(showTrailing);
    }
    if (m_formatButton->isVisibleTo(m_toolbar) != showFormat)
        m_formatButton->setVisible(showFormat);
}

void MainContainerViewController::viewDidLoad()
{
    TarnwickViewController::viewDidLoad();
    m_toolbar->setDrawsBackground(true);
    m_toolbar->update();
    m_view->update();

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Registered while the view is in no window yet: the handlers sort out which window a
    // notification concerns.
    center.addObserver(NotificationName::updateEditor(), nullptr, this, [this](const Notification&) {
        if (m_toolbar)
            m_toolbar->update();
    });
    center.addObserver(NotificationName::activateEditorButton(), nullptr, this,
        [this](const Notification& notification) { activateEditorButton(&notification); });
    center.addObserver(NotificationName::activatePreviewButton(), nullptr, this,
        [this](const Notification& notification) { activatePreviewButton(&notification); });
    center.addObserver(NotificationName::textViewTextDidChange(), nullptr, this,
        [this](const Notification& notification) { textDidChange(notification); });
    // Any popover of the application, in any window, counts.
    center.addObserver(
        Popover::willCloseNotification(), nullptr, this, [this](const Notification&) { popoverWillClose(); });
    center.addObserver(
        Popover::didCloseNotification(), nullptr, this, [this](const Notification&) { popoverDidClose(); });
    // This notification has two observers: this one refreshes the template label after labelDelay,
    // while the next one asks for a rebuild at once. Neither checks the sender, so the container
    // of every window responds for its own document.
    center.addObserver(NotificationName::updatePDFPreview(), nullptr, this, [this](const Notification&) {
        // The delayed call is not tied to this object's lifetime, so it checks the guard in case
        // the controller is deleted during the wait.
        const QPointer<MainContainerViewController> guard(this);
        delay(labelDelay, [guard] {
            if (guard)
                guard->updateFormatTemplateLabel();
        });
    });
    center.addObserver(NotificationName::updatePDFPreview(), nullptr, this,
        [this](const Notification&) { resetPagination(); });
    center.addObserver(NotificationName::resetPagination(), nullptr, this,
        [this](const Notification&) { resetPagination(); });
}

// Connects the view to its document each time it is about to appear. Without a document nothing is
// bound, and the editor is not selected either.
void MainContainerViewController::viewWillAppear()
{
    TarnwickViewController::viewWillAppear();
    Document* shown = document();
    if (!shown)
        return;
    m_sprintBarController->bind();
    // A live connection is kept, so appearing twice without disappearing in between does not
    // update the label twice per change. viewDidDisappear clears the handle, which lets the next
    // appearance connect to the document shown by then.
    if (!m_stylesheetBinding)
        m_stylesheetBinding = connect(shown, &Document::stylesheetNameChanged, this,
            &MainContainerViewController::updateFormatTemplateLabel);
    // Called without a notification, this skips the window check and only moves the selection. The
    // post that follows tells the window's other listeners to show the editor as well.
    activateEditorButton();
    NotificationCenter::defaultCenter().post(NotificationName::switchToEditor(), window());
    bindToolbarHiding();
    updateFormatTemplateLabel();
    // The previous observer is taken away first, since it may be bound to an earlier document and
    // two would refresh the label twice. The new one hears reloads of the shown document only.
    if (m_documentRevertObserver)
        NotificationCenter::defaultCenter().removeObserver(m_documentRevertObserver);
    const QPointer<MainContainerViewController> guard(this);
    m_documentRevertObserver = NotificationCenter::defaultCenter().addObserver(
        NotificationName::forceDocumentReload(), shown, this, [guard](const Notification&) {
            if (guard)
                guard->updateFormatTemplateLabel();
        });
}

void MainContainerViewController::viewDidAppear()
{
    TarnwickViewController::viewDidAppear();
    // The toolbar reports showing and hiding to this controller only between appearing and
    // disappearing, so the container's offset is not moved for a view that is off screen.
    m_toolbar->setDelegate(this);
    m_toolbar->update();
    const QPointer<MainContainerViewController> guard(this);
    delay(rebuildDelayAfterAppearing, [guard] {
        if (guard)
            guard->resetPagination();
    });
}

// Undoes what viewWillAppear and viewDidAppear set up: delegate, hiding preference, stylesheet
// connection and reload observer. Anything bound there must be dropped here, or it would go on
// acting for a document no longer shown.
void MainContainerViewController::viewDidDisappear()
{
    TarnwickViewController::viewDidDisappear();
    m_toolbar->setDelegate(nullptr);
    unbindToolbarHiding();
    disconnect(m_stylesheetBinding);
    m_stylesheetBinding = {};
    if (m_documentRevertObserver)
        NotificationCenter::defaultCenter().removeObserver(m_documentRevertObserver);
}

// The order matters for this window's own close: popovers shut while their content still has a
// document, the sprint bar is told next, then the document is detached and finally saved. For
// other windows only the base class is called.
void MainContainerViewController::windowWillClose(const Notification& notification)
{
    if (isOwnWindow(notification.object)) {
        for (const QPointer<TWPopover>& popover : { m_themePopover, m_templatePopover, m_sprintPopover }) {
            if (popover)
                popover->performClose();
        }
        // Taken before the represented object is cleared, because document() no longer gives it
        // afterwards. As a QPointer it also turns null if the document is deleted while the
        // controllers let go of it.
        const QPointer<Document> closing = document();
        if (closing && m_sprintBarController)
            m_sprintBarController->windowWillClose();
        // The children let go of the document before its state is released, as they would when
        // the window's views are gone.
        setRepresentedObject(nullptr);
        for (ViewController* child : childViewControllers())
            child->setRepresentedObject(nullptr);
        if (closing)
            saveAndReleaseOnClose(*closing);
    }
    TarnwickViewController::windowWillClose(notification);
}

// Saves the closing document and, when that succeeds, strips it of its text storage, PDF and other
// state. If a document with real changes fails to save, its state is kept and documentSavedOnClose
// carries false, so the listener can still deal with the unsaved text.
void MainContainerViewController::saveAndReleaseOnClose(Document& document)
{
    // A file of the application's own format is written on every close, so the window state it
    // keeps (cursor, scroll position, sidebar) is current. Other documents are saved only with
    // changes: a plain-text file the user did not change stays as it is, and an untouched
    // untitled window leaves no autosave copy behind.
    //
    // For a document without changes that write is the window's own, not the writer's: it is
    // left out when the file is no longer the one the document read (another program changed or
    // removed it, and it is not written over for a cursor position), and taken back when it
    // fails, so closing a clean window never tells of a failed save.
    const bool hadChanges = document.isDocumentEdited();
    const bool keepsWindowState = !document.filePath().isEmpty()
        && MainSplitRules::fileKeepsSidebarWidth(&document)
        && (hadChanges || document.fileStateOnDisk() == DocumentBase::DiskState::Unchanged);
    // Counts one change so that autosave has something to write. For example, a clean file in the
    // application's own format, unchanged on disk, passes all three conditions and is written; the
    // same file altered by another program fails the last one and is left alone.
    if (keepsWindowState)
        document.updateChangeCount(DocumentBase::ChangeType::Done);
    bool saved = document.autosave(nullptr);
    // Only a document without changes of its own gets here. The failed write is forgotten, the
    // pending autosave is cancelled so it does not try again after the close, and the save counts
    // as done so that the state below is released.
    if (!saved && !hadChanges) {
        document.updateChangeCount(DocumentBase::ChangeType::Undone);
        document.cancelScheduledAutosave();
        saved = true;
    }
    if (saved) {
        document.reset();
        document.setPaginatorDelegate({});
        document.setTextStorage(nullptr);
        document.takeCuesFrom(nullptr);
        document.setPdf(nullptr);
        document.setCharactersList({});
    }
    Q_EMIT documentSavedOnClose(&document, saved);
}

// Compares by identity. A controller in no window owns nothing, so a notification without an
// object does not match it by both being null.
bool MainContainerViewController::isOwnWindow(const QObject* object) const
{
    const Window* own = window();
    return own && object == own;
}

// Works out the label's colour from the theme and the way its text is drawn, and keeps the result.
// Measuring the glyphs is repeated only when the key changes, so frequent recolouring with the
// same title, theme and pixel ratio costs little.
QColor MainContainerViewController::formatLabelColor(bool popoverShown) const
{
    const Theme& current = *theme();
    const TextButton::StyledTitle& title = m_formatButton->attributedTitle();
    const qreal pixelRatio = m_formatButton->devicePixelRatioF();
    // The key joins the unadjusted label colour, the background, the pixel ratio, the font and the
    // title. The last two go in through a single arg call, which fills both places at once, so a
    // percent sign in the font key cannot be taken for the title's place marker.
    const QString key = QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(ThemePalette::stylesheetLabel(current, popoverShown).rgba())
                            .arg(current.backgroundColor().rgba())
                            .arg(pixelRatio)
                            .arg(title.font.key(), m_formatButton->text());
    if (key != m_formatLabelKey) {
        const PaintedContrast::Glyph glyph = PaintedContrast::text(
            m_formatButton->text(), title.font, int(title.alignment | Qt::AlignVCenter));
        m_formatLabelColor
            = ThemePalette::stylesheetLabel(current, popoverShown, glyph.size, glyph.drawing, pixelRatio);
        m_formatLabelKey = key;
    }
    return m_formatLabelColor;
}

void MainContainerViewController::colorFormatLabel(bool popoverShown)
{
    // The state is remembered even before the button exists, so later calls from updateColors and
    // updateFormatTemplateLabel keep the colour that suits an open or closed popover.
    m_formatLabelPopoverShown = popoverShown;
    if (m_formatButton)
        m_formatButton->setTextColor(formatLabelColor(popoverShown));
}

void MainContainerViewController::updateColors()
{
    TarnwickViewController::updateColors();
    // The theme can be applied before loadView, when none of the widgets below exist.
    if (!m_view)
        return;
    const Theme& current = *theme();
    m_view->setBackgroundColor(current.backgroundColor());
    m_toolbar->setBackgroundColor(current.backgroundColor());
    m_toolbar->setBorderColor(current.borderColor());
    m_toolbar->update();
    // The toolbar's glyphs and the stylesheet's name keep the theme's hues, shaded where they
    // would not read on the toolbar.
    const QColor ground = current.backgroundColor();
    // The active glyph is adjusted to controlRatio against the toolbar's ground, while the dot and
    // the sprint bar below receive the theme's primary colour as it is.
    const QColor activeGlyph
        = ThemePalette::onGround(current.themePrimaryColor(), ground, ThemePalette::controlRatio);
    const QColor inactiveGlyph = ThemePalette::toolbarGlyph(current);
    for (ActivatableButton* button :
        { static_cast<ActivatableButton*>(m_editorButton), static_cast<ActivatableButton*>(m_previewButton),
            static_cast<ActivatableButton*>(m_sidebarButton) }) {
        button->setActiveColor(activeGlyph);
        button->setInactiveColor(inactiveGlyph);
    }
    m_themeButton->setActiveColor(activeGlyph);
    m_themeButton->update();
    m_themeButton->setInactiveColor(inactiveGlyph);
    m_themeButton->update();
    if (DotView* dot = m_selection.dotView())
        dot->setColor(current.themePrimaryColor());
    // The label's colour depends on the theme as well, so it is worked out again for the popover
    // state last recorded.
    colorFormatLabel(m_formatLabelPopoverShown);
    m_sprintBarController->setColors(current.themePrimaryColor(), inactiveGlyph);
}

// Handles the user's choice: it moves the selection and announces it. activateEditorButton is the
// receiving side and only moves the selection; if it posted too, answering a notification would
// send out another.
void MainContainerViewController::switchToEditor()
{
    m_selection.select(m_editorButton, true);
    NotificationCenter::defaultCenter().post(NotificationName::switchToEditor(), window());
}

void MainContainerViewController::switchToPreview()
{
    m_selection.select(m_previewButton, true);
    NotificationCenter::defaultCenter().post(NotificationName::switchToPreview(), window());
}

// A null notification means a direct call from this controller and is carried out without a window
// check. A notification counts only when its object is this controller's window.
void MainContainerViewController::activateEditorButton(const Notification* notification)
{
    if (notification && !isOwnWindow(notification->object))
        return;
    m_selection.select(m_editorButton, true);
}

void MainContainerViewController::activatePreviewButton(const Notification* notification)
{
    if (notification && !isOwnWindow(notification->object))
        return;
    m_selection.select(m_previewButton, true);
}

void MainContainerViewController::openSidebar(ActivatableButton* sender)
{
    // The button is not left highlighted; it disappears once the split view reports the sidebar as
    // shown.
    if (sender)
        sender->setActive(false);
    NotificationCenter::defaultCenter().post(NotificationName::openSidebar(), window());
}

// Requests pass through the throttle, and the notification carries no window, unlike the others
// posted here.
void MainContainerViewController::toggleTypewriterMode()
{
    m_typewriterThrottle.request(
        [] { NotificationCenter::defaultCenter().post(NotificationName::updateTypewriterMode()); });
}

void MainContainerViewController::cancelOperation()
{
    Window* own = window();
    // The full-screen test comes first because toggleFullScreen would otherwise put a normal
    // window into full screen.
    if (own && own->isFullScreen())
        own->toggleFullScreen();
}

// Typing in this window sends the toolbar away. Only a fully opaque one is asked to hide, so
// keystrokes during a fade do not start the hiding over again.
void MainContainerViewController::textDidChange(const Notification& notification)
{
    const QObject* object = qobject_cast<Window*>(notification.object);
    if (object != window())
        return;
    if (m_toolbar && m_toolbar->alphaValue() >= 1.0)
        m_toolbar->hideView();
}

// Together with viewDidHide this trades the 40 pixel strip between toolbar and tabs: the offset is
// 40 while the toolbar shows and 0 once it has gone. The offset is set before the window's
// listeners are told to adjust the text.
void MainContainerViewController::viewDidShow()
{
    m_view->setContainerTopOffset(MainContainerView::toolbarHeight);
    NotificationCenter::defaultCenter().post(NotificationName::adjustTextViewUp(), window());
}

void MainContainerViewController::viewDidHide()
{
    m_view->setContainerTopOffset(0);
    NotificationCenter::defaultCenter().post(NotificationName::adjustTextViewDown(), window());
}

// Applies the auto-hide preference now and follows later changes to it. It is called on appearing
// and again when a popover closes, so the earlier connection is dropped first and there is never
// more than one.
void MainContainerViewController::bindToolbarHiding()
{
    if (!m_toolbar)
        return;
    m_toolbar->setParentWindow(window());
    unbindToolbarHiding();
    UserDefaults& defaults = UserDefaults::standard();
    m_toolbar->setAllowHiding(defaults.boolForKey(Global::UserDefaults::autoHideToolbar()));
    m_hidingBinding = connect(&defaults, &UserDefaults::changed, this, [this](const QString& key) {
        if (key == Global::UserDefaults::autoHideToolbar() && m_toolbar)
            m_toolbar->setAllowHiding(UserDefaults::standard().boolForKey(key));
    });
}

void MainContainerViewController::unbindToolbarHiding()
{
    if (m_hidingBinding)
        disconnect(m_hidingBinding);
    m_hidingBinding = {};
}

void MainContainerViewController::openThemePopover()
{
    openPopoverOfKind(PopoverKind::Theme);
}

void MainContainerViewController::openTemplatePopover()
{
    openPopoverOfKind(PopoverKind::Template);
}

void MainContainerViewController::openSprintPopover()
{
    openPopoverOfKind(PopoverKind::Sprint);
}

// Opens the popover for one toolbar control, or closes it when it is the one already open. Content
// is built anew each time, while the popover object is kept and reused. When no content can be
// made the method returns before anything is shown or marked as open.
void MainContainerViewController::openPopoverOfKind(PopoverKind kind)
{
    if (!m_view)
        return;
    // A reference to the member itself, so a popover created below is stored there and found again
    // at the next opening.
    QPointer<TWPopover>& popover = kind == PopoverKind::Theme ? m_themePopover
        : kind == PopoverKind::Template                       ? m_templatePopover
                                                              : m_sprintPopover;
    // Another of this window's popovers gives way, as it would to a click outside it.
    if (m_openPopover && m_openPopover != popover)
        m_openPopover->performClose();

    // An open popover keeps the toolbar in place: hiding is switched off until one closes.
    unbindToolbarHiding();
    // The preference connection has to go before this, otherwise a change to the setting could
    // allow hiding again under an open popover. popoverWillClose restores both. This also follows
    // closing the other popover above, whose close handler binds hiding again.
    if (m_toolbar)
        m_toolbar->setAllowHiding(false);

    // A second click on the same control closes its popover; the close handlers then reset the
    // control and the shared state.
    if (popover && m_openPopover == popover) {
        popover->performClose();
        return;
    }

    Window* own = window();
    Document* shown = document();
    ViewController* content = nullptr;
    switch (kind) {
    case PopoverKind::Theme: {
        std::unique_ptr<ThemesViewController> picker
            = SceneRegistry::shared().instantiateController<ThemesViewController>(
                QStringLiteral("Document"), QStringLiteral("Themes Panel"));
        if (!picker)
            return;
        picker->setParentWindow(own);
        picker->setRepresentedObject(shown);
        picker->setOutlineTypesToInclude({ OutlineItemType::Theme });
        content = picker.release();
        break;
    }
    case PopoverKind::Template:
        content = templatePopoverContentFactory()(own, shown);
        if (!content)
            return;
        // The popover hangs below the toolbar inside the window and on the screen: its list
        // scrolls within what is left rather than running past either's bottom edge. The
        // chooser keeps this room and fits its list once its rows are built, as it appears.
        if (auto* templates = qobject_cast<TemplatesViewController*>(content); templates && own) {
            // Works in screen coordinates. With the window's bottom at 900, the screen's at 1080
            // and the toolbar's at 140, the list gets 900 - 140 - 12 = 748 pixels. The + 1 is
            // there because QRect::bottom gives the last row inside the rectangle, 1079 for a
            // height of 1080 from 0.
            int bottom = own->mapToGlobal(QPoint(0, own->height())).y();
            if (const QScreen* screen = own->screen())
                bottom = std::min(bottom, screen->availableGeometry().bottom() + 1);
            templates->fitHeight(
                bottom - m_toolbar->mapToGlobal(QPoint(0, m_toolbar->height())).y() - popoverChrome);
        }
        break;
    case PopoverKind::Sprint: {
        std::unique_ptr<SprintViewController> panel
            = SceneRegistry::shared().instantiateController<SprintViewController>(QStringLiteral("Sprint"));
        if (!panel)
            return;
        // Created earlier than for the other kinds, because the sprint panel must be given its
        // popover before it is shown.
        if (!popover)
            popover = new TWPopover(m_view);
        panel->setParentPopover(popover);
        panel->setParentWindow(own);
        panel->setRepresentedObject(shown);
        content = panel.release();
        break;
    }
    }
    if (!popover)
        popover = new TWPopover(m_view);

    QWidget* anchorView = nullptr;
    QRect anchor;
    switch (kind) {
    case PopoverKind::Theme:
        m_themeButton->setActive(true);
        anchorView = m_themeButton;
        anchor = m_themeButton->rect();
        break;
    case PopoverKind::Template: {
        if (shown)
            colorFormatLabel(true);
        // The button's geometry is in the toolbar's coordinates, so the toolbar has to be the
        // anchor view. With the button at x 200 and 160 wide, the anchor starts at 200 + 160 - 50
        // = 310 and ends at the button's right edge.
        anchorView = m_toolbar;
        const QRect frame = m_formatButton->geometry();
        anchor = QRect(
            frame.x() + frame.width() - templateAnchorWidth, frame.y(), templateAnchorWidth, frame.height());
        break;
    }
    case PopoverKind::Sprint:
        m_sprintBarController->model().setPopoverShown(true);
        anchorView = m_sprintBarController->bar();
        anchor = m_sprintBarController->bar()->rect();
        break;
    }

    popover->setContentViewController(content);
    // The popovers hang below their control.
    popover->show(anchor, anchorView, Popover::Edge::MaxY);
    // Blocks segues through shouldPerformSegue until popoverDidClose clears it. m_openPopover is
    // what a later click compares with to choose between closing and switching.
    m_popoverIsOpen = true;
    m_openPopover = popover;
}

// Refuses every segue, whatever its identifier, while a popover is open.
bool MainContainerViewController::shouldPerformSegue(const QString& identifier) const
{
    Q_UNUSED(identifier)
    return !m_popoverIsOpen;
}

void MainContainerViewController::popoverWillClose()
{
    // Popovers of every window are heard; a container whose view is already gone (its deletion
    // still pending) has nothing left to update.
    if (!isViewLoaded())
        return;
    // A container that is off screen gave up its hiding preference in viewDidDisappear and takes
    // it up again in viewWillAppear, so it is not bound here.
    if (isViewAppeared())
        bindToolbarHiding();
    colorFormatLabel(false);
    if (m_themeButton)
        m_themeButton->setActive(false);
}

void MainContainerViewController::popoverDidClose()
{
    if (!isViewLoaded())
        return;
    // The template may have been changed in the popover, so the label is read from the document
    // again.
    updateFormatTemplateLabel();
    m_popoverIsOpen = false;
    m_openPopover = nullptr;
    closeSprintBar();
    NotificationCenter::defaultCenter().post(NotificationName::updateTouchBars());
}

// This and the three calls after it hand their request to the sprint bar controller, which exists
// only once loadView has run; before that they do nothing.
void MainContainerViewController::setSprintBarShouldHide(bool hide)
{
    if (m_sprintBarController)
        m_sprintBarController->model().setSprintBarShouldHide(hide);
}

void MainContainerViewController::closeSprintBar()
{
    if (m_sprintBarController)
        m_sprintBarController->closeSprintBar();
}

void MainContainerViewController::tweetSuccess()
{
    if (m_sprintBarController)
        m_sprintBarController->tweetSuccess();
}

void MainContainerViewController::setupTimerForSprintClose(double seconds)
{
    if (m_sprintBarController)
        m_sprintBarController->setupTimerForSprintClose(seconds);
}

void MainContainerViewController::openComparison()
{
    std::unique_ptr<WindowController> compare
        = SceneRegistry::shared().instantiateController<WindowController>(QStringLiteral("Compare"));
    // The earlier controller is deleted from the event loop, not on the spot, as its sheet may
    // still be handling an event. If the scene yields no new one, the pointer becomes null and no
    // sheet opens.
    if (m_compareWindowController)
        m_compareWindowController->deleteLater();
    m_compareWindowController = compare.release();
    // The sheet gets no represented object: it picks its own files.
    Window* own = window();
    if (own && m_compareWindowController) {
        if (Window* sheet = m_compareWindowController->window())
            own->beginSheet(sheet);
    }
}

// DocumentAssembly does the work on the current document and classifies the outcome; a beep sounds
// only for the outcomes it names.
void MainContainerViewController::assemble()
{
    const DocumentAssembly::Result result
        = DocumentAssembly::assemble(document(), DocumentController::shared());
    if (DocumentAssembly::beeps(result.outcome))
        SoundPlayer::shared().beep();
}

bool MainContainerViewController::validateMenuItem(const QString& title) const
{
    // Only this title depends on there being a document; all others are enabled.
    if (title == QStringLiteral("Show Sessions"))
        return document() != nullptr;
    return true;
}

// Asks the current document for a rebuild and does nothing without one, which covers delayed calls
// arriving after the window has let go of its document.
void MainContainerViewController::resetPagination()
{
    if (Document* shown = document())
        shown->requestRebuild();
}

void MainContainerViewController::updateFormatTemplateLabel()
{
    const Document* shown = document();
    if (!shown || !m_formatButton)
        return;
    const QString name = templateTypeRawValue(shown->templateType());
    // Trimming is used only for the test: a name of blanks gives "Template", while any other name
    // is shown exactly as it is.
    m_formatButton->setTitle(name.trimmed().isEmpty() ? QStringLiteral("Template") : name);
    // The colour is worked out from the drawn text, so a new title needs a new one. The fitting
    // comes last because the title also changes the button's size hint.
    colorFormatLabel(m_formatLabelPopoverShown);
    fitToolbarControls();
}

} // namespace tw
