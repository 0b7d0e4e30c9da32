/*
 * Fills a four-column table from a characters model and keeps it in step with a document.
 * Notifications, header clicks and the colour popover lead to handlers that update the model, the
 * font or the represented object and then call reloadTable(), which rebuilds the cells through
 * makeCellView(). Between calls, m_reloadTimer folds a burst of pagination notices into one
 * extraction, and m_suppressPagination, set by popoverDidClose(), makes the next delayedReload()
 * drop its notice. The load and unload observers last from viewDidLoad() to the destructor, the
 * other three while the view is on screen.
 */
#include "panels/CharactersViewController.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TemplateController.h"
#include "documents/TextStorage.h"
#include "panels/CharacterCellView.h"
#include "panels/CharacterHighlightView.h"
#include "panels/ColorPickerViewController.h"
#include "panels/HighlightColumn.h"
#include "platform/DocumentController.h"
#include "platform/FontSpec.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "ui/ActivatableButton.h"
#include "ui/TWPopover.h"
#include "ui/model/ColorContrast.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace tw {

namespace {

constexpr int highlightColumnWidth = 40;
constexpr int numberColumnWidth = 64;
// What the name column loses to the other columns and the cell margins when a name wraps.
constexpr double nameWidthAllowance = 43;

// One table column. The identifier is matched against linesColumn(), firstPageColumn() and
// highlightColumn() to choose the kind of cell, and the title goes into the header.
struct Column {
    const char16_t* identifier;
    const char16_t* title;
    // Compared with the key of the model's sort descriptor, which is also saved in the user
    // defaults; after a rename here, a saved sort with the old key would match no column.
    const char16_t* sortKey;
};

// Name first, the highlight circle last. The name column's identifier is none of the three
// special ones.
constexpr Column columns[] = {
    { u"Name", u"Name", u"name" },
    { u"Lines", u"Lines", u"lineCount" },
    { u"FirstPage", u"Page", u"firstPage" },
    { u"Highlight", u"", u"isHighlighted" },
};
// The array's order is the order on screen. Index 0 has to stay the name column: loadView()
// stretches it and shouldSelectRow() places the popover by it.
constexpr int columnCount = int(std::size(columns));

// The decimal form of a size that always shows a fraction: 11 gives "11.0".
QString sizeText(qreal size)
{
    // QString::number() drops a zero fraction but keeps a real one, so 12.5 is already "12.5" and
    // passes through unchanged.
    QString text = QString::number(size);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

// This identifier and the two below must equal the strings in columns[]. If they differed,
// columnIndex() would return -1 and makeCellView() would build a name cell in that column.
const QString& CharactersViewController::linesColumn()
{
    static const QString identifier = QStringLiteral("Lines");
    return identifier;
}

const QString& CharactersViewController::firstPageColumn()
{
    static const QString identifier = QStringLiteral("FirstPage");
    return identifier;
}

const QString& CharactersViewController::highlightColumn()
{
    static const QString identifier = QStringLiteral("Highlight");
    return identifier;
}

const QString& CharactersViewController::storyboardName()
{
    static const QString name = QStringLiteral("Characters");
    return name;
}

const QString& CharactersViewController::loadCharactersNotification()
{
    static const QString name = QStringLiteral("LoadCharacters");
    return name;
}

const QString& CharactersViewController::unloadCharactersNotification()
{
    static const QString name = QStringLiteral("UnloadCharacters");
    return name;
}

// The font picked here, at the same 11 points as m_currentPointSize starts with, serves only until
// updateCurrentFont() first replaces it with the system font in the sidebar's size.
CharactersViewController::CharactersViewController(TimerScheduler* timers, QObject* parent)
    : SideboardChildViewController(parent)
    , m_timers(timers)
    , m_currentFont(FontSpec::firstExisting(
          { QStringLiteral("SF UI Text"), QStringLiteral("Tarnwick Sans"), QStringLiteral("Helvetica") }, 11)
                        .screenFont())
{
}

CharactersViewController::~CharactersViewController()
{
    // The timer's callback captures this, so a reload still pending must be cancelled before the
    // object goes.
    m_timers->cancel(m_reloadTimer);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Covers the on-screen observers too, since the controller can be destroyed without
    // viewDidDisappear() having run.
    for (NotificationCenter::Token token :
        { m_loadObserver, m_unloadObserver, m_sidebarObserver, m_autocompleteObserver, m_paginateObserver })
        center.removeObserver(token);
    if (m_colorPickerPopover)
        m_colorPickerPopover->deleteLater();
}

void CharactersViewController::registerScenes(SceneRegistry& registry)
{
    registry.registerScene(storyboardName(), QString(), [] {
        auto controller = std::make_unique<WindowController>();
        // Built with the default null scheduler. The placeholder text is set before the controller
        // is handed over, so it is already stored when viewDidLoad() reads it.
        auto* content = new CharactersViewController;
        content->setPlaceholderText(
            tr("The characters who speak in your screenplay appear here once it is laid out."));
        controller->setContentViewController(content);
        return std::unique_ptr<QObject>(controller.release());
    });
    registry.registerScene(storyboardName(), QStringLiteral("ColorPicker"),
        [] { return std::unique_ptr<QObject>(new ColorPickerViewController); });
}

void CharactersViewController::setPlaceholderText(const QString& text)
{
    m_placeholderText = text;
    // Before the view is loaded only the string is kept; viewDidLoad() passes it to the
    // placeholder later.
    if (isViewLoaded() && placeholderView())
        placeholderView()->setText(text);
}

void CharactersViewController::loadView()
{
    auto* view = new QWidget;
    view->resize(360, 480);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_tableView = new QTableWidget(0, columnCount, view);
    m_header = new HighlightColumn(m_tableView);
    // The header must be installed before the section calls below: it gets its sections from the
    // table's model, and resize modes can only be set on sections that exist.
    m_tableView->setHorizontalHeader(m_header);
    for (int index = 0; index < columnCount; ++index) {
        auto* item = new QTableWidgetItem(QString::fromUtf16(columns[index].title));
        item->setData(Qt::UserRole, QString::fromUtf16(columns[index].identifier));
        m_tableView->setHorizontalHeaderItem(index, item);
    }
    m_header->setHighlightSection(columnIndex(highlightColumn()));
    m_header->setSectionsClickable(true);
    // The name column takes whatever width the fixed ones leave: 64 + 64 + 40 = 168 pixels go to
    // lines, page and highlight.
    m_header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int index = 1; index < columnCount; ++index) {
        m_header->setSectionResizeMode(index, QHeaderView::Fixed);
        m_header->resizeSection(
            index, columns[index].identifier == highlightColumn() ? highlightColumnWidth : numberColumnWidth);
    }
    m_tableView->verticalHeader()->hide();
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setShowGrid(false);
    column->addWidget(m_tableView, 1);
    if (QWidget* bar = makeBottomBar(view))
        column->addWidget(bar);

    connect(m_header, &QHeaderView::sectionClicked, this, &CharactersViewController::sortByColumn);
    // Acts on the press and ignores the result, because the table's NoSelection mode already keeps
    // rows from being selected.
    connect(m_tableView, &QTableWidget::cellPressed, this, [this](int row, int) { shouldSelectRow(row); });
    setView(view);
}

QColor CharactersViewController::cellBackgroundColor() const
{
    const QWidget* table = m_tableView.data();
    const QColor white(Qt::white);
    if (!table)
        return white;
    // White where the table's own text reads on it; a dark theme's table keeps its own surface.
    const QPalette& palette = table->palette();
    // Black text on white has a high contrast ratio and keeps the white surface; near-white text
    // has a ratio close to 1 and falls back to the palette's Base, the surface that text is meant
    // for.
    return ColorContrast::ratio(palette.color(QPalette::Text), white) >= ColorContrast::readableRatio
        ? white
        : palette.color(QPalette::Base);
}

QColor CharactersViewController::nameColor() const
{
    const QWidget* table = m_tableView.data();
    if (!table)
        return m_textColor;
    // The fallback colour suits either background: cellBackgroundColor() returns white only when
    // the palette's text reads on it, and otherwise the Base that belongs to that text.
    return ColorContrast::readable(
        m_textColor, table->palette().color(QPalette::Text), cellBackgroundColor());
}

bool CharactersViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Cells are given their colours when they are made, so a theme change shows only after they
    // are rebuilt. The event is still passed on to the base class.
    if (watched == m_tableView.data() && event->type() == QEvent::PaletteChange)
        reloadData();
    return SideboardChildViewController::eventFilter(watched, event);
}

void CharactersViewController::viewDidLoad()
{
    SideboardChildViewController::viewDidLoad();
    if (m_tableView)
        m_tableView->installEventFilter(this);
    placeholderView()->setText(m_placeholderText);
    // The saved sort has to be read before the indicator is updated, as the arrow is drawn from
    // the model's descriptor.
    m_model.readSavedSortDescriptor(UserDefaults::standard());
    updateSortIndicator();
    // Plain greys until the view is shown with a document and takes its theme's colours.
    if (ActivatableButton* button = exportButton()) {
        button->setActiveColor(QColor(Qt::gray));
        button->setInactiveColor(QColor(Qt::lightGray));
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // These two stay registered while the window is off screen, so a document switch reaches it
    // then as well.
    m_loadObserver = center.addObserver(loadCharactersNotification(), nullptr, this,
        [this](const Notification& notification) { loadCharacters(notification); });
    m_unloadObserver = center.addObserver(
        unloadCharactersNotification(), nullptr, this, [this](const Notification&) { unloadCharacters(); });
}

void CharactersViewController::viewWillAppear()
{
    SideboardChildViewController::viewWillAppear();
    extractCharacters();
    updateCurrentFont();
    // Clears any earlier registration first, so that appearing twice without disappearing in
    // between does not leave two observers for one notice.
    removeAppearanceObservers();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_autocompleteObserver = center.addObserver(NotificationName::autocompleteFinished(), nullptr, this,
        [this](const Notification& notification) { updateTableView(notification); });
    m_sidebarObserver = center.addObserver(
        NotificationName::updateSidebar(), nullptr, this, [this](const Notification&) { reloadData(); });
    m_paginateObserver = center.addObserver(NotificationName::documentDidPaginate(), nullptr, this,
        [this](const Notification& notification) { delayedReload(notification); });
}

void CharactersViewController::viewDidDisappear()
{
    SideboardChildViewController::viewDidDisappear();
    removeAppearanceObservers();
}

void CharactersViewController::removeAppearanceObservers()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Walks over the addresses of the members so that each can be reset to 0; a later call or the
    // destructor then does not hand in a token that was already removed.
    for (NotificationCenter::Token* token :
        { &m_autocompleteObserver, &m_sidebarObserver, &m_paginateObserver }) {
        center.removeObserver(*token);
        *token = 0;
    }
}

int CharactersViewController::columnIndex(const QString& identifier) const
{
    for (int index = 0; index < columnCount; ++index)
        if (QString::fromUtf16(columns[index].identifier) == identifier)
            return index;
    return -1;
}

// An index outside the columns gives an empty key, which sortByColumn() takes as nothing to sort
// by.
QString CharactersViewController::sortKeyOfColumn(int column) const
{
    if (column < 0 || column >= columnCount)
        return QString();
    return QString::fromUtf16(columns[column].sortKey);
}

CharacterCellView* CharactersViewController::cellView(int row, int column) const
{
    if (!m_tableView)
        return nullptr;
    return qobject_cast<CharacterCellView*>(m_tableView->cellWidget(row, column));
}

// Reads the rows anew from the document's pagination, whereas reloadData() keeps the rows and only
// works out their highlight state again.
void CharactersViewController::extractCharacters()
{
    m_model.extractCharacters(document());
    reloadTable();
}

void CharactersViewController::reloadData()
{
    updateCurrentFont();
    m_model.determineHighlightState(document());
    reloadTable();
}

// Redraws nothing itself: rows take the new font and get new heights at the next reloadTable().
// The cached heights are dropped because they were measured for the earlier font.
void CharactersViewController::updateCurrentFont()
{
    m_currentPointSize = sidebarTextPointSize();
    m_currentFont = FontSpec::systemFont(m_currentPointSize).screenFont();
    m_cachedStringHeights.clear();
}

void CharactersViewController::loadCharacters(const Notification& notification)
{
    auto* shown
        = qobject_cast<Document*>(notification.userInfo.value(QStringLiteral("document")).value<QObject*>());
    // A notice without a "document" entry, or with an object of another type, leaves the current
    // document in place.
    if (!shown)
        return;
    setRepresentedObject(shown);
    updateCurrentFont();
    m_model.determineHighlightState(document());
    reloadTable();
}

void CharactersViewController::unloadCharacters()
{
    // Clearing the document comes first, so that document() is already null when the highlight
    // state is worked out and makeCellView() returns no cells.
    setRepresentedObject(nullptr);
    updateCurrentFont();
    m_model.determineHighlightState(document());
    reloadTable();
}

void CharactersViewController::updateTableView(const Notification& notification)
{
    QWidget* own = viewIfLoaded() ? viewIfLoaded()->window() : nullptr;
    // The notice is posted for every window's completion; only the one whose object is this view's
    // own window counts here.
    if (notification.object != own)
        return;
    updateCurrentFont();
    reloadTable();
}

void CharactersViewController::delayedReload(const Notification& notification)
{
    Q_UNUSED(notification)
    if (m_suppressPagination) {
        // Works once: the flag is cleared as this notice is dropped, so the next notice schedules
        // a reload again.
        m_suppressPagination = false;
        return;
    }
    // Each notice restarts the delay. Notices at 0, 0.05 and 0.08 seconds lead to a single
    // extraction, at about 0.18 seconds.
    m_timers->cancel(m_reloadTimer);
    m_reloadTimer = m_timers->schedule(reloadDelay, [this] {
        // The timer has fired, so its handle is forgotten before the extraction; 0 stands for no
        // reload pending.
        m_reloadTimer = 0;
        extractCharacters();
    });
}

void CharactersViewController::popoverDidClose()
{
    m_suppressPagination = true;
    // Runs from the popover's own didClose signal, so the popover is deleted later and not while
    // it is still emitting.
    if (m_colorPickerPopover)
        m_colorPickerPopover->deleteLater();
    m_colorPickerPopover = nullptr;
    refreshAfterPopover();
}

void CharactersViewController::refreshAfterPopover()
{
    updateCurrentFont();
    m_model.determineHighlightState(document());
    reloadTable();
}

void CharactersViewController::closeCharactersWindow()
{
    if (QWidget* view = viewIfLoaded())
        view->window()->close();
}

QVariantMap CharactersViewController::objectValue(int row) const
{
    if (row < 0 || row >= characters().size())
        return {};
    const CharacterData& data = characters().at(row);
    return {
        { QStringLiteral("text"), data.name },
        { QStringLiteral("color"), nameColor() },
        { QStringLiteral("font"), m_currentFont },
        { QStringLiteral("numberOfLines"), data.lineCount },
        { QStringLiteral("firstPage"), data.firstPage },
        { QStringLiteral("isHighlighted"), data.isHighlighted },
    };
}

int CharactersViewController::heightOfRow(int row)
{
    if (row < 0 || row >= characters().size())
        return 0;
    const QString& name = characters().at(row).name;
    // Family, size and name make up the key: Helvetica at 11 points and the name ANNA give
    // "Helvetica 11.0_ANNA". Rows with the same name share one entry.
    const QString key = m_currentFont.family() + u' ' + sizeText(m_currentPointSize) + u'_' + name;
    if (const auto cached = m_cachedStringHeights.constFind(key); cached != m_cachedStringHeights.cend())
        return *cached;
    // Without a table the width would come out as 0 - 43 = -43; the lower limit of 1 keeps the
    // rectangle valid. The height is left practically unbounded so that a wrapped name is measured
    // in full.
    const double width = std::max(1.0, (m_tableView ? m_tableView->width() : 0) - nameWidthAllowance);
    const QRectF measured
        = QFontMetricsF(m_currentFont)
              .boundingRect(QRectF(0, 0, width, std::numeric_limits<int>::max()), Qt::TextWordWrap, name);
    // The text height, at least the point size, gets a fifth more plus 4 pixels. A measured height
    // of 15 gives 18 + 4 = 22; at 11 points the smallest row is 13.2 rounded to 13, plus 4, which
    // is 17.
    const int height = int(std::lround(std::max(measured.height(), m_currentPointSize) * 1.2)) + 4;
    m_cachedStringHeights.insert(key, height);
    return height;
}

// Rebuilds the whole table from the model, in the model's order. Cell widgets do not survive it,
// so a pointer from cellView() must not be kept across a reload.
void CharactersViewController::reloadTable()
{
    const int rows = int(characters().size());
    if (ActivatableButton* button = exportButton())
        button->setEnabled(rows > 0);
    if (PlaceholderView* placeholder = placeholderView(); placeholder && isViewLoaded())
        placeholder->setHidden(rows > 0);
    if (!m_tableView)
        return;
    m_tableView->clearContents();
    m_tableView->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        // makeCellView() returns null when there is no document, and the cell then stays empty.
        // The table takes ownership of each widget it is given.
        for (int column = 0; column < columnCount; ++column)
            if (CharacterCellView* cell = makeCellView(row, column))
                m_tableView->setCellWidget(row, column, cell);
        m_tableView->setRowHeight(row, heightOfRow(row));
    }
}

// The row must be below the character count, as the name is looked up without a further check;
// reloadTable() keeps to that by looping over the count.
CharacterCellView* CharactersViewController::makeCellView(int row, int column)
{
    Document* shown = document();
    if (!shown || row < 0 || column < 0 || column >= columnCount)
        return nullptr;
    const QString identifier = QString::fromUtf16(columns[column].identifier);
    QString cellIdentifier = CharacterCellView::characterCellIdentifier();
    if (identifier == linesColumn())
        cellIdentifier = CharacterCellView::linesCellIdentifier();
    else if (identifier == firstPageColumn())
        cellIdentifier = CharacterCellView::firstPageCellIdentifier();
    else if (identifier == highlightColumn())
        cellIdentifier = CharacterCellView::highlightCellIdentifier();
    auto* cell = new CharacterCellView(cellIdentifier);
    // Every cell starts on the table's surface: a row with a colour keeps the background it was
    // made with, and a white one under a dark theme's light text cannot be read.
    cell->setBackgroundColor(cellBackgroundColor());
    cell->setObjectValue(objectValue(row));
    const HighlightColors& colors = shown->charactersToHighlight();
    const auto color = colors.constFind(characters().at(row).name);
    // Colours are stored by character name. A name without an entry is passed on as no colour,
    // which draws the circle empty.
    updateViewForHighlightColor(cell, color != colors.cend() ? std::optional<QColor>(*color) : std::nullopt);
    return cell;
}

void CharactersViewController::updateViewForHighlightColor(
    CharacterCellView* view, const std::optional<QColor>& color)
{
    // A coloured row changes only its circle. The view may have no circle, hence the null check
    // here and in the branch below.
    if (color) {
        if (CharacterHighlightView* circle = view->highlightView()) {
            circle->setFillColor(*color);
            circle->setFilled(true);
        }
        return;
    }
    view->setBackgroundColor(cellBackgroundColor());
    if (CharacterHighlightView* circle = view->highlightView())
        circle->setFilled(false);
}

bool CharactersViewController::shouldSelectRow(int row)
{
    Document* shown = document();
    if (row < 0 || !shown)
        return false;
    if (m_colorPickerPopover) {
        // The open popover is dismissed by this click; it opens nothing.
        TWPopover* open = m_colorPickerPopover.data();
        // The pointer is cleared and the signal disconnected before closing, so a didClose from
        // this close does not reach popoverDidClose(), which would set m_suppressPagination and
        // refresh a second time.
        m_colorPickerPopover = nullptr;
        disconnect(open, nullptr, this, nullptr);
        open->performClose();
        open->deleteLater();
        refreshAfterPopover();
        return false;
    }
    // Only tests that the row really shows a cell; the popover is placed by the row's rectangle
    // further down.
    CharacterCellView* anchor = cellView(row, 0);
    if (!anchor || row >= characters().size())
        return false;
    std::unique_ptr<ColorPickerViewController> picker
        = SceneRegistry::shared().instantiateController<ColorPickerViewController>(
            storyboardName(), QStringLiteral("ColorPicker"));
    // Without a picker from the scene registry no popover is created, and m_colorPickerPopover
    // stays null for the next click.
    if (!picker)
        return false;
    picker->setCharacterName(characters().at(row).name);
    picker->setParentDocument(shown);
    auto* popover = new TWPopover(view());
    m_colorPickerPopover = popover;
    picker->setPopover(popover);
    // Ownership leaves the unique_ptr here, so the name, document and popover are set on the
    // picker beforehand.
    popover->setContentViewController(picker.release());
    connect(popover, &Popover::didClose, this, &CharactersViewController::popoverDidClose);
    // The row's place in the table, not its cell widget's: the table places a row's widgets
    // only when it next lays itself out.
    const QRect rowRect = m_tableView->visualRect(m_tableView->model()->index(row, 0));
    // visualRect() answers in viewport coordinates, so the viewport, not the table, has to be the
    // widget the rectangle refers to.
    popover->show(rowRect, m_tableView->viewport(), Popover::Edge::MinY);
    return false;
}

void CharactersViewController::sortByColumn(int column)
{
    const QString key = sortKeyOfColumn(column);
    if (key.isEmpty())
        return;
    const std::optional<CharactersModel::SortDescriptor>& current = m_model.sortDescriptor();
    // Worked out before the model changes, because current refers to the model's own descriptor.
    // With the sort on "name", a click on Lines gives "lineCount" ascending, a second click
    // descending and a third ascending again.
    const bool ascending = !(current && current->key == key && current->ascending);
    m_model.setSortDescriptor({ key, ascending }, UserDefaults::standard());
    updateSortIndicator();
    reloadTable();
}

void CharactersViewController::updateSortIndicator()
{
    if (!m_header)
        return;
    const std::optional<CharactersModel::SortDescriptor>& current = m_model.sortDescriptor();
    if (!current) {
        m_header->setSortIndicatorShown(false);
        return;
    }
    // A key that matches no column leaves the indicator as it was. Setting it does not emit
    // sectionClicked, so this cannot start another sort.
    for (int column = 0; column < columnCount; ++column) {
        if (sortKeyOfColumn(column) == current->key) {
            m_header->setSortIndicatorShown(true);
            m_header->setSortIndicator(column, current->ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        }
    }
}

std::optional<QString> CharactersViewController::exportString() const
{
    return m_model.exportString();
}

void CharactersViewController::prepareExportDocument(Document& created) const
{
    created.setMode(DocumentMode::markdown);
    created.setTemplateType(TemplateType::Modern);
    created.setStylesheetName(templateTypeRawValue(TemplateType::Modern));
    // Sets the mode that the template type maps to; coming last, it prevails over the mode set at
    // the top.
    created.setMode(TemplateController::documentModeForTemplateType(TemplateType::Modern));
}

} // namespace tw
