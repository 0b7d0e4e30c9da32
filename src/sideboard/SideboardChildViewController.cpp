/*
 * Holds the behaviour the sideboard's panels share: placing the placeholder, colouring the common
 * parts, switching scrolling, and exporting. The placeholder exists from construction but joins
 * the panel's view only in viewDidLoad(); after that an event filter on that view keeps it full
 * size and on top. The other parts are optional and held by guarded pointers, hence the null
 * checks before each use. An export runs from the button through exportString() to a new document,
 * which gets its type, mode and text before its window is made.
 */
#include "sideboard/SideboardChildViewController.h"

#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/DocumentController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AwakeFromNib.h"
#include "sideboard/BottomBarView.h"
#include "sideboard/PlaceholderView.h"
#include "sideboard/TWScrollView.h"
#include "sideboard/model/SideboardRules.h"
#include "ui/BorderedView.h"
#include "ui/CustomSearchField.h"
#include "ui/ExportButton.h"
#include "ui/PlaceholderActionButton.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"

#include <QEvent>
#include <QHBoxLayout>

namespace tw {

namespace {

// Shared by all panels. The pointer clears itself when the controller is destroyed, and exports
// then go back to the shared one.
QPointer<DocumentController> exportController;

constexpr int bottomBarHeight = 30;
// As tall as the bar, whose layout leaves no margin above or below; change the two sizes together.
constexpr int exportButtonSize = 30;

} // namespace

SideboardChildViewController::SideboardChildViewController(QObject* parent)
    : TarnwickViewController(parent)
    , m_placeholderView(new PlaceholderView)
{
}

// If the panel's view has already destroyed the placeholder, the guarded pointer is null and
// nothing is deleted twice.
SideboardChildViewController::~SideboardChildViewController()
{
    // Once placed, the placeholder belongs to the panel's view; before that, to nobody.
    if (m_placeholderView && !m_placeholderView->parent())
        delete m_placeholderView.data();
}

double SideboardChildViewController::sidebarTextPointSize()
{
    return SideboardRules::textPointSize(
        UserDefaults::standard().integerForKey(Global::UserDefaults::sidebarTextSize()));
}

std::optional<QString> SideboardChildViewController::exportString() const
{
    // An empty string is still a string: a panel that doesn't override this exports an empty
    // document, whereas nullopt would stop the export.
    return QString();
}

void SideboardChildViewController::setDocumentControllerForExport(DocumentController* controller)
{
    exportController = controller;
}

DocumentController& SideboardChildViewController::documentControllerForExport()
{
    return exportController ? *exportController : DocumentController::shared();
}

void SideboardChildViewController::viewDidLoad()
{
    TarnwickViewController::viewDidLoad();
    // Wakes the panel's own controls (the export button tracks the pointer from then on) before
    // the placeholder arrives: its button fires from the press and must never be woken.
    awakeViewsFromNib(view());
    configurePlaceholderView();
}

void SideboardChildViewController::configurePlaceholderView()
{
    QWidget* panel = view();
    if (!m_placeholderView)
        return;
    // Giving a widget a new parent hides it, so show() has to follow; raise() puts it above the
    // children the panel already has.
    m_placeholderView->setParent(panel);
    m_placeholderView->setGeometry(panel->rect());
    m_placeholderView->raise();
    m_placeholderView->show();
    // The placeholder is no part of the panel's layout: it follows the panel's size itself.
    panel->installEventFilter(this);
}

// Watches without consuming: both events go on to the base class. An override in a panel must pass
// on what it doesn't handle, as otherwise the placeholder stops following the panel's size.
bool SideboardChildViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == viewIfLoaded() && m_placeholderView)
        m_placeholderView->setGeometry(viewIfLoaded()->rect());
    // A child added later is stacked above its siblings and would cover the placeholder, so the
    // placeholder is raised again each time.
    if (event->type() == QEvent::ChildAdded && watched == viewIfLoaded() && m_placeholderView)
        m_placeholderView->raise();
    return TarnwickViewController::eventFilter(watched, event);
}

void SideboardChildViewController::viewWillAppear()
{
    TarnwickViewController::viewWillAppear();
}

void SideboardChildViewController::viewDidAppear()
{
    TarnwickViewController::viewDidAppear();
    // Scrolling is switched on only after the panel has appeared, and off again before it starts
    // to disappear.
    if (m_scrollView)
        m_scrollView->setScrollingEnabled(true);
}

void SideboardChildViewController::viewWillDisappear()
{
    TarnwickViewController::viewWillDisappear();
    if (m_scrollView)
        m_scrollView->setScrollingEnabled(false);
}

void SideboardChildViewController::updateColors()
{
    TarnwickViewController::updateColors();
    const Theme& current = *theme();
    // The secondary line isn't coloured here; a panel that shows it sets that colour in its own
    // updateColors(), after calling this one.
    if (m_placeholderView) {
        m_placeholderView->setColor(ThemePalette::panelPlaceholder(current));
        m_placeholderView->actionButton()->setActiveColor(current.sidebarTextColor());
        m_placeholderView->actionButton()->setInactiveColor(current.inactiveColor());
    }
    if (m_bottomBarView) {
        m_bottomBarView->setBorderColor(current.sidebarBorderColor());
        m_bottomBarView->update();
    }
    if (m_exportButton) {
        m_exportButton->setActiveColor(current.themeSecondaryColor());
        m_exportButton->setInactiveColor(ThemePalette::sidebarGlyph(current));
    }
}

// The pointer that `field` refers to is written unconditionally, so `field` must not be null. The
// box owns the search field, and the parent owns the box.
BorderedView* SideboardChildViewController::makeSearchBox(QWidget* parent, CustomSearchField** field)
{
    auto* box = new BorderedView(parent);
    box->setFixedHeight(26);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* searchField = new CustomSearchField(box);
    searchField->setFrame(false);
    searchField->setPlaceholderString(QStringLiteral("Search"));
    layout->addWidget(searchField);
    *field = searchField;
    return box;
}

BottomBarView* SideboardChildViewController::makeBottomBar(QWidget* parent)
{
    auto* bar = new BottomBarView(parent);
    bar->setFixedHeight(bottomBarHeight);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 4, 0);
    // The stretch takes all the free width and so pushes the button to the right end, 4 short of
    // the edge because of the margin.
    layout->addStretch(1);
    auto* button = new ExportButton(bar);
    button->setFixedSize(exportButtonSize, exportButtonSize);
    button->setToolTip(tr("Export"));
    // exportString() is virtual and asked at each press, so the export holds the panel's contents
    // at that moment, not those from when the bar was made.
    button->setAction([this] { exportContents(); });
    layout->addWidget(button);
    setBottomBarView(bar);
    setExportButton(button);
    return bar;
}

void SideboardChildViewController::exportContents()
{
    // Asked before any document is made, so a panel with nothing to export leaves no empty
    // document behind.
    const std::optional<QString> text = exportString();
    if (!text)
        return;
    // Created without being displayed, since type, mode and text must be in place before the
    // windows are built below.
    DocumentBase* made = documentControllerForExport().openUntitledDocumentAndDisplay(false, nullptr);
    if (!made)
        return;
    auto* created = qobject_cast<Document*>(made);
    if (!created) {
        // Another kind of document could not hold the text; it is not left open unseen.
        made->close();
        return;
    }
    prepareExportDocument(*created);
    created->setSuppressFileTypeReadingFromUserDefaults(true);
    if (const std::shared_ptr<TextStorage> storage = created->textStorage())
        storage->setString(*text);
    created->setSuppressSidebar(true);
    created->makeWindowControllers();
    if (created->windowControllers().isEmpty())
        return;
    created->showWindows();
    // The new document holds text that was never saved: closing it asks first, as for any
    // document with unsaved text, and it is autosaved meanwhile.
    if (!text->isEmpty())
        created->updateChangeCount(DocumentBase::ChangeType::Done);
}

void SideboardChildViewController::prepareExportDocument(Document& created) const
{
    // The source document is looked up at export time. Both branches set type and mode together,
    // so the new document never has one without the other.
    if (const Document* source = document()) {
        created.setFileType(source->fileType());
        created.setMode(source->mode());
    } else {
        created.setFileType(QStringLiteral("Markdown"));
        created.setMode(DocumentMode::markdown);
    }
}

void SideboardChildViewController::applyScrollerColors(QAbstractScrollArea* view)
{
    // Returns before the theme lookup, which needs a real document to dereference.
    Document* document = this->document();
    if (!document || !view)
        return;
    QScrollBar* scrollBar = view->verticalScrollBar();
    const std::shared_ptr<Theme> theme = ThemeController::forDocument(*document)->currentTheme();
    // Every mode other than dark gets the light greys. The colours are set once for the theme
    // current now, so a caller has to run this again after a theme change.
    const bool dark = theme->mode() == ThemeDisplayMode::dark;
    QPalette palette = scrollBar->palette();
    palette.setColor(QPalette::Window, dark ? QColor(40, 40, 40) : QColor(240, 240, 240));
    palette.setColor(QPalette::Button, dark ? QColor(150, 150, 150) : QColor(180, 180, 180));
    scrollBar->setPalette(palette);
}

} // namespace tw
