#include "window/MainContainerViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TemplateType.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/SplitViewController.h"
#include "platform/widgets/Window.h"
#include "progress/SprintBarController.h"
#include "ui/DotView.h"
#include "ui/EditorButton.h"
#include "ui/PreviewButton.h"
#include "ui/SettingsButton.h"
#include "ui/TWPopover.h"
#include "ui/TemplateButton.h"
#include "ui/ThemesViewController.h"
#include "ui/model/Delay.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerView.h"
#include "window/MainTabViewController.h"

#include <QEvent>
#include <QHBoxLayout>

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
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show
            || event->type() == QEvent::LayoutRequest)
            QMetaObject::invokeMethod(
                this, [this] { m_follow(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_follow;
};

} // namespace

MainContainerViewController::MainContainerViewController(QObject* parent)
    : TarnwickViewController(parent)
{
}

MainContainerViewController::~MainContainerViewController()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    if (m_documentRevertObserver)
        NotificationCenter::defaultCenter().removeObserver(m_documentRevertObserver);
    if (m_toolbar)
        m_toolbar->setDelegate(nullptr);
    m_sprintBarController->unbind();
    unbindToolbarHiding();
    if (m_themePopover)
        delete m_themePopover.data();
}

void MainContainerViewController::setRepresentedObject(QObject* object)
{
    TarnwickViewController::setRepresentedObject(object);
    for (ViewController* child : childViewControllers())
        child->setRepresentedObject(representedObject());
    if (m_sprintBarController)
        m_sprintBarController->setDocument(document());
}

SplitViewController* MainContainerViewController::splitViewController() const
{
    return m_splitViewController.data();
}

void MainContainerViewController::setSplitViewController(SplitViewController* controller)
{
    m_splitViewController = controller;
}

ActivatableButton* MainContainerViewController::activeButton() const
{
    return m_activeButton.data();
}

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
    row->addStretch(1);

    m_formatButton = new TemplateButton(m_toolbar);
    m_formatButton->setObjectName(QStringLiteral("formatButton"));
    m_formatButton->setTitle(QStringLiteral("Template"));
    m_formatButton->setMinimumWidth(160);
    m_formatButton->setFixedHeight(40);
    m_formatButton->setFocusPolicy(Qt::NoFocus);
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
    m_sprintBarController = new SprintBarController(m_sprintBarSlot, nullptr, nullptr, &m_timers, this);
    m_sprintBarController->setDocument(document());

    m_dotView = new DotView(m_toolbar);
    m_dotView->setObjectName(QStringLiteral("dotView"));
    m_dotView->resize(m_dotView->sizeHint());
    m_toolbar->installEventFilter(new DotFollower(m_toolbar, [this] {
        if (m_activeButton)
            centerDotWithButton(m_activeButton, false);
    }));

    auto* tabs = new MainTabViewController;
    m_tabController = tabs;
    addChildViewController(tabs);
    tabs->view()->setParent(m_view);
    m_view->setTabContainer(tabs->view());
    m_view->setToolbar(m_toolbar);

    setView(m_view);
    awakeViewsFromNib(m_view);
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
    center.addObserver(
        Popover::didCloseNotification(), nullptr, this, [this](const Notification&) { popoverDidClose(); });
    center.addObserver(NotificationName::updatePDFPreview(), nullptr, this, [this](const Notification&) {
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

void MainContainerViewController::viewWillAppear()
{
    TarnwickViewController::viewWillAppear();
    Document* shown = document();
    if (!shown)
        return;
    m_sprintBarController->bind();
    if (!m_stylesheetBinding)
        m_stylesheetBinding = connect(shown, &Document::stylesheetNameChanged, this,
            &MainContainerViewController::updateFormatTemplateLabel);
    activateEditorButton();
    NotificationCenter::defaultCenter().post(NotificationName::switchToEditor(), window());
    bindToolbarHiding();
    updateFormatTemplateLabel();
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
    m_toolbar->setDelegate(this);
    m_toolbar->update();
    const QPointer<MainContainerViewController> guard(this);
    delay(rebuildDelayAfterAppearing, [guard] {
        if (guard)
            guard->resetPagination();
    });
}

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

void MainContainerViewController::windowWillClose(const Notification& notification)
{
    const bool own = isOwnWindow(notification.object);
    TarnwickViewController::windowWillClose(notification);
    if (!own)
        return;
    if (m_themePopover)
        m_themePopover->performClose();
    if (m_sprintBarController)
        m_sprintBarController->windowWillClose();
    setRepresentedObject(nullptr);
    for (ViewController* child : childViewControllers())
        child->setRepresentedObject(nullptr);
}

bool MainContainerViewController::isOwnWindow(const QObject* object) const
{
    const Window* own = window();
    return own && object == own;
}

void MainContainerViewController::updateColors()
{
    TarnwickViewController::updateColors();
    if (!m_view)
        return;
    const Theme& current = *theme();
    m_view->setBackgroundColor(current.backgroundColor());
    m_toolbar->setBackgroundColor(current.backgroundColor());
    m_toolbar->setBorderColor(current.borderColor());
    m_toolbar->update();
    for (ActivatableButton* button : { static_cast<ActivatableButton*>(m_editorButton),
             static_cast<ActivatableButton*>(m_previewButton) }) {
        button->setActiveColor(current.themePrimaryColor());
        button->setInactiveColor(current.inactiveColor());
    }
    m_themeButton->setActiveColor(current.themePrimaryColor());
    m_themeButton->update();
    m_themeButton->setInactiveColor(current.inactiveColor());
    m_themeButton->update();
    m_dotView->setColor(current.themePrimaryColor());
    m_formatButton->setTextColor(current.inactiveColor());
    m_sprintBarController->setColors(current.themePrimaryColor(), current.inactiveColor());
}

void MainContainerViewController::switchToEditor()
{
    activateSelectedButton(m_editorButton);
    NotificationCenter::defaultCenter().post(NotificationName::switchToEditor(), window());
}

void MainContainerViewController::switchToPreview()
{
    activateSelectedButton(m_previewButton);
    NotificationCenter::defaultCenter().post(NotificationName::switchToPreview(), window());
}

void MainContainerViewController::activateEditorButton(const Notification* notification)
{
    if (notification && !isOwnWindow(notification->object))
        return;
    activateSelectedButton(m_editorButton);
}

void MainContainerViewController::activatePreviewButton(const Notification* notification)
{
    if (notification && !isOwnWindow(notification->object))
        return;
    activateSelectedButton(m_previewButton);
}

void MainContainerViewController::activateSelectedButton(ActivatableButton* button)
{
    if (!button)
        return;
    if (m_activeButton)
        m_activeButton->setActive(false);
    button->setActive(true);
    m_activeButton = button;
    centerDotWithButton(button, true);
}

void MainContainerViewController::centerDotWithButton(ActivatableButton* button, bool animated)
{
    if (m_dotView && button)
        m_dotView->centerDotWithView(button, animated);
}

void MainContainerViewController::openSidebar(ActivatableButton* sender)
{
    if (sender)
        sender->setActive(false);
    NotificationCenter::defaultCenter().post(NotificationName::openSidebar(), window());
}

void MainContainerViewController::toggleTypewriterMode()
{
    m_typewriterThrottle.request(
        [] { NotificationCenter::defaultCenter().post(NotificationName::updateTypewriterMode()); });
}

void MainContainerViewController::cancelOperation()
{
    Window* own = window();
    if (own && own->isFullScreen())
        own->showNormal();
}

void MainContainerViewController::textDidChange(const Notification& notification)
{
    const QObject* object = qobject_cast<Window*>(notification.object);
    if (object != window())
        return;
    if (m_toolbar && m_toolbar->alphaValue() >= 1.0)
        m_toolbar->hideView();
}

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
    Document* shown = document();
    if (!shown || !m_themeButton)
        return;
    if (!m_themePopover) {
        m_themePopover = new TWPopover(m_view);
        auto* picker = new ThemesViewController;
        m_themePopover->setContentViewController(picker);
    }
    auto* picker = qobject_cast<ThemesViewController*>(m_themePopover->contentViewController());
    if (picker) {
        picker->setParentWindow(window());
        picker->setRepresentedObject(shown);
    }
    popoverWillShow();
    m_themeButton->setActive(true);
    m_themePopover->show(m_themeButton->rect(), m_themeButton, Popover::Edge::MaxY);
}

void MainContainerViewController::popoverWillShow()
{
    // An open popover keeps the toolbar in place: hiding is switched off until it closes.
    unbindToolbarHiding();
    if (m_toolbar)
        m_toolbar->setAllowHiding(false);
    m_popoverIsOpen = true;
}

void MainContainerViewController::popoverDidClose()
{
    m_popoverIsOpen = false;
    if (m_themeButton)
        m_themeButton->setActive(false);
    if (!isViewAppeared())
        return;
    bindToolbarHiding();
    updateFormatTemplateLabel();
}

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
    m_formatButton->setTitle(name.trimmed().isEmpty() ? QStringLiteral("Template") : name);
}

} // namespace tw
