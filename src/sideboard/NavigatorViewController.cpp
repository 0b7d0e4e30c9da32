/*
 * Builds the outline panel's widgets and joins them to a NavigatorOutlineModel, which supplies the
 * rows, and a NavigatorTableController, which paints them. Search text, the closing of the filter
 * popover and refresh notifications go to the model; its signals come back as table reloads and
 * scrolling. Appearing binds the model to the document and registers two observers, and
 * disappearing undoes both. Events of the table itself decide whether the model is suspended.
 * Colours must reach the table controller before it reloads, since a colour change is painted only
 * by the next reload.
 */
#include "sideboard/NavigatorViewController.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/Window.h"
#include "sideboard/NavigatorTableController.h"
#include "sideboard/NavigatorTableView.h"
#include "sideboard/NavigatorVisibilityViewController.h"
#include "sideboard/model/NavigatorOutlineModel.h"
#include "ui/ActivatableButton.h"
#include "ui/BorderedView.h"
#include "ui/CustomSearchField.h"
#include "ui/NavShowHideButton.h"
#include "ui/TWPopover.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tw {

// The scheduler holder is declared before the model, so it is initialised first and m_timers.get()
// is ready when the model is built. The model and the table controller share that scheduler.
NavigatorViewController::NavigatorViewController(TimerScheduler* timers, QObject* parent)
    : SideboardChildViewController(parent)
    , m_timers(timers)
    , m_outline(std::make_unique<NavigatorOutlineModel>(m_timers.get()))
{
    m_tableController = new NavigatorTableController(m_outline.get(), m_timers.get(), this);
    connect(m_outline.get(), &NavigatorOutlineModel::itemsChanged, this, &NavigatorViewController::showItems);
    connect(m_outline.get(), &NavigatorOutlineModel::outlineShown, this,
        [this](quint64 selectedItemIndex) { m_tableController->scrollRowToVisible(int(selectedItemIndex)); });
    // The active flag is part of a row's painted content, so the reload comes first and repaints
    // the rows whose flag changed before the table scrolls.
    connect(m_outline.get(), &NavigatorOutlineModel::activeRowChanged, this, [this](int row) {
        m_tableController->reloadData();
        m_tableController->scrollRowToVisible(row);
    });
}

NavigatorViewController::~NavigatorViewController()
{
    // This observer lasts from viewDidLoad until here, unlike the two that come and go with the
    // panel, so disconnectFromDocument does not cover it. The token is 0 if the view was never
    // loaded.
    if (m_updateSidebarObserver)
        NotificationCenter::defaultCenter().removeObserver(m_updateSidebarObserver);
    disconnectFromDocument();
    m_outline->cancelAll();
}

NavigatorTableView* NavigatorViewController::tableView() const
{
    return m_tableView.data();
}

void NavigatorViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* searchRow = new QWidget(view);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(10, 8, 6, 8);
    searchLayout->setSpacing(4);
    CustomSearchField* searchField = nullptr;
    // The box is the return value, and the field inside it comes back through the second argument;
    // updateColors needs both.
    m_searchFieldContainer = makeSearchBox(searchRow, &searchField);
    m_searchField = searchField;
    auto* visibility = new NavShowHideButton(searchRow);
    visibility->setFixedSize(26, 26);
    visibility->setToolTip(QStringLiteral("Show or hide kinds of items"));
    m_visibilityButton = visibility;
    // Only the box stretches. In a panel 240 wide it gets 240 - 10 - 6 - 4 - 26 = 194, after the
    // margins, the spacing and the fixed button.
    searchLayout->addWidget(m_searchFieldContainer, 1);
    searchLayout->addWidget(visibility);
    column->addWidget(searchRow);

    m_tableView = new NavigatorTableView(view);
    m_tableController->setTableView(m_tableView);
    m_tableObject = m_tableView.data();
    m_tableView->installEventFilter(this);
    column->addWidget(m_tableView, 1);

    if (QWidget* bar = makeBottomBar(view))
        column->addWidget(bar);

    connect(m_searchField, &QLineEdit::textChanged, this, &NavigatorViewController::controlTextDidChange);
    visibility->setAction([this] { openVisibilityPopover(); });
    setView(view);
    awakeViewsFromNib(view);
}

void NavigatorViewController::viewDidLoad()
{
    SideboardChildViewController::viewDidLoad();
    placeholderView()->setText(QStringLiteral("The Navigator panel shows an outline of your document."));
    m_updateSidebarObserver = NotificationCenter::defaultCenter().addObserver(
        NotificationName::updateSidebar(), nullptr, this, [this](const Notification&) { updateOutline(); });
    // Sets the export button and placeholder from the rows the model holds now, without waiting
    // for its next signal: with no rows the button is disabled and the placeholder shows.
    showItems(!m_outline->items().isEmpty());
}

void NavigatorViewController::viewWillAppear()
{
    SideboardChildViewController::viewWillAppear();
    connectToDocument();
}

void NavigatorViewController::viewWillDisappear()
{
    SideboardChildViewController::viewWillDisappear();
    disconnectFromDocument();
}

void NavigatorViewController::connectToDocument()
{
    Document* document = this->document();
    if (!document)
        return;
    m_tableController->setDocument(document);
    const std::shared_ptr<Theme> theme = ThemeController::forDocument(*document)->currentTheme();
    // This setter and the two colour setters only mark the table for a full repaint, so reloadData
    // has to follow them.
    m_tableController->setTheme(theme);
    m_tableController->setTextColor(theme->sidebarTextColor());
    m_tableController->setNotesColor(ThemePalette::navigatorNote(*theme));
    m_tableController->reloadData();
    m_outline->bind(document);
    updateOutline();
    updateTheme();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Should the panel appear twice without disappearing in between, dropping the earlier
    // registration keeps one observer, and so one update for a notification.
    if (m_updateEditorObserver)
        center.removeObserver(m_updateEditorObserver);
    m_updateEditorObserver = center.addObserver(
        NotificationName::updateEditor(), window(), this, [this](const Notification&) { updateTheme(); });
    if (m_documentRevertObserver)
        center.removeObserver(m_documentRevertObserver);
    // The callback holds the controller weakly and does nothing if it is called after the
    // controller is gone.
    QPointer<NavigatorViewController> self(this);
    m_documentRevertObserver = center.addObserver(
        NotificationName::forceDocumentReload(), document, this, [self](const Notification&) {
            if (self)
                self->updateOutline();
        });
}

void NavigatorViewController::disconnectFromDocument()
{
    m_outline->unbind();
    NotificationCenter::defaultCenter().removeObservers(
        { &m_updateEditorObserver, &m_documentRevertObserver });
}

void NavigatorViewController::windowWillClose(const Notification& notification)
{
    const auto* closing = qobject_cast<Window*>(notification.object);
    // A notification whose object is not a Window gives null here. Without the first test it would
    // match a panel that has no window, as both sides would be null.
    if (closing && closing == window())
        m_outline->cancelAll();
    SideboardChildViewController::windowWillClose(notification);
}

bool NavigatorViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Compared and used as a QWidget: the table's hide event also comes from its own destructor,
    // when it is no longer a whole NavigatorTableView.
    if (watched == m_tableObject.data() && watched->isWidgetType()
        && (event->type() == QEvent::Show || event->type() == QEvent::Hide
            || event->type() == QEvent::Resize))
        followTableVisibility(static_cast<const QWidget&>(*watched));
    // The table's events are only observed above; they still go on to the base class, whose answer
    // decides whether the table receives them.
    return SideboardChildViewController::eventFilter(watched, event);
}

// isVisible is also false when a parent widget is hidden, so a table inside a hidden panel counts
// as off screen. A visible table 220 wide gives setSuspended(false); the same table at width 0
// gives setSuspended(true).
void NavigatorViewController::followTableVisibility(const QWidget& table)
{
    // A collapsed sidebar keeps its panes shown at no width.
    const bool onScreen = table.isVisible() && table.width() > 0;
    m_outline->setSuspended(!onScreen);
}

void NavigatorViewController::updateOutline()
{
    m_outline->updateOutline();
}

void NavigatorViewController::controlTextDidChange()
{
    if (m_searchField)
        m_outline->setSearchString(m_searchField->text());
}

// Runs on the model's itemsChanged signal and once from viewDidLoad. The model can exist before
// the view does, so the placeholder is touched only after loading, while the table controller
// reloads in either case.
void NavigatorViewController::showItems(bool hasItems)
{
    if (ActivatableButton* button = exportButton())
        button->setEnabled(hasItems);
    if (isViewLoaded())
        placeholderView()->setHidden(hasItems);
    m_tableController->reloadData();
}

void NavigatorViewController::openVisibilityPopover()
{
    // A second press closes the open popover. The pointer is left for popoverDidClose to clear.
    if (m_visibilityPopover) {
        m_visibilityPopover->performClose();
        return;
    }
    auto* popover = new TWPopover(view());
    popover->setBehavior(Popover::Behavior::Semitransient);
    auto* content = new NavigatorVisibilityViewController;
    // The document is handed over before the popover is shown, because the content fills in its
    // check boxes as it appears.
    content->setRepresentedObject(document());
    popover->setContentViewController(content);
    // The popover is still emitting its signal here, so it is deleted later rather than at once.
    // Until then the weak pointer would stay set, which is why popoverDidClose clears it itself;
    // otherwise the next press would try to close a finished popover.
    connect(popover, &Popover::didClose, this, [this, popover] {
        popover->deleteLater();
        popoverDidClose();
    });
    m_visibilityPopover = popover;
    if (m_visibilityButton) {
        popover->show(m_visibilityButton->rect(), m_visibilityButton, Popover::Edge::MaxY);
        m_visibilityButton->setActive(true);
    }
}

void NavigatorViewController::popoverDidClose()
{
    m_visibilityPopover = nullptr;
    if (m_visibilityButton)
        m_visibilityButton->setActive(false);
    // The boxes in the popover may have changed the document's filters, so the model is asked to
    // update its items however the popover was closed.
    m_outline->updateItems();
}

void NavigatorViewController::updateTheme()
{
    applyScrollerColors(m_tableView);
}

void NavigatorViewController::updateColors()
{
    SideboardChildViewController::updateColors();
    // These pointers are null until loadView has run, and a colour update may come earlier.
    if (!m_searchField || !m_visibilityButton || !m_searchFieldContainer)
        return;
    const std::shared_ptr<Theme>& theme = this->theme();
    m_visibilityButton->setActiveColor(ThemePalette::sidebarGlyphActive(*theme));
    m_visibilityButton->setInactiveColor(ThemePalette::sidebarGlyph(*theme));
    // Also carries the theme on to the table, so a theme change reaches the rows through this
    // call.
    setBorderColor(theme->sidebarBorderColor());
    m_searchField->applyTheme(*theme, *m_searchFieldContainer);
    m_searchFieldContainer->update();
}

// Does more than keep the colour: it repaints the bottom bar, then gives the table controller the
// current theme and text colours of the document and reloads it. Without a document it stops after
// the bar, and the rows keep their colours.
void NavigatorViewController::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    if (QWidget* bar = bottomBarView())
        bar->update();
    Document* document = this->document();
    if (!document)
        return;
    const std::shared_ptr<Theme> theme = ThemeController::forDocument(*document)->currentTheme();
    m_tableController->setTheme(theme);
    m_tableController->setTextColor(theme->sidebarTextColor());
    m_tableController->setNotesColor(ThemePalette::navigatorNote(*theme));
    m_tableController->reloadData();
}

std::optional<QString> NavigatorViewController::exportString() const
{
    return m_outline->exportString();
}

} // namespace tw
