/*
 * Builds the welcome window and keeps its controls in step with a LaunchScreenModel. loadView()
 * makes the widgets, viewDidLoad() labels the buttons, fills the recent list and connects the
 * keys, and viewWillAppear() applies the colours and makes the touch bar. The table and the
 * controller read the same model, so a change there has to be followed by a reload, a repaint or
 * applyButtonLooks(). Buttons, links, keys and the touch bar end in a shared set of methods that
 * hand opening to the AppDelegate and closing to the window.
 */
#include "app/launch/LaunchScreenViewController.h"

#include "app/AppDelegate.h"
#include "app/ApplicationIcon.h"
#include "app/WindowManager.h"
#include "app/launch/LaunchWindow.h"
#include "app/launch/LaunchWindowContentView.h"
#include "app/model/RecentDocuments.h"
#include "common/Global.h"
#include "documents/DocumentTypes.h"
#include "documents/TarnwickZipDocument.h"
#include "panels/CalloutTabViewController.h"
#include "platform/DocumentController.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"
#include "platform/widgets/Workspace.h"
#include "ui/ActionButton.h"
#include "ui/ContainerView.h"
#include "ui/model/Delay.h"
#include "window/TouchBarManager.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tw {

namespace {

// One reader for the whole process, made at first use. While it is empty, preloadHelpDocuments()
// falls back to readHelpDocument().
LaunchScreenViewController::HelpDocumentReader& helpDocumentReader()
{
    static LaunchScreenViewController::HelpDocumentReader reader;
    return reader;
}

// Returns a reference, so setHelpDocumentFolder() can assign through it and later calls to
// helpDocumentPaths() see the new folder.
QString& helpDocumentFolder()
{
    static QString folder = QStringLiteral(":/help");
    return folder;
}

constexpr int windowWidth = 980;
constexpr int calloutWidth = 260;
constexpr int windowHeight = 460;
constexpr int bottomBarHeight = 48;

// The recent documents as rows of the table; the spacer row can be neither selected nor
// activated.
class RecentDocumentsTable : public QAbstractListModel {
public:
    explicit RecentDocumentsTable(const LaunchScreenModel& model, QObject* parent)
        : QAbstractListModel(parent)
        , m_model(model)
    {
    }

    // The rows live in the LaunchScreenModel, so nothing is copied here. The reset makes the view
    // forget its rows, its selection and its current index, and ask for everything again.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // A list has rows only under the invalid root index; reporting none under a valid parent
        // keeps it flat.
        return parent.isValid() ? 0 : m_model.rowCount();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!m_model.isDocumentRow(index.row()))
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    // Serves both the view and RecentDocumentDelegate. The height is answered first because the
    // spacer row needs one too; the other roles give an empty value for a row without a document.
    // The delegate takes its names, dates and colours from the map under UserRole.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::SizeHintRole)
            return QSize(200, int(m_model.heightOfRow(index.row())));
        if (role == Qt::UserRole) {
            const std::optional<QVariantMap> value = m_model.objectValue(index.row());
            return value ? QVariant(*value) : QVariant();
        }
        if (role == Qt::DecorationRole) {
            const std::optional<QString> path = m_model.pathToOpen(index.row());
            return path ? QVariant(iconFor(*path)) : QVariant();
        }
        if (role == Qt::DisplayRole && m_model.isDocumentRow(index.row()))
            return m_model.rows()[index.row()].name;
        return QVariant();
    }

private:
    // The icon every list of files shows for the file (the application's own kinds drawn by
    // ApplicationIcon, the rest from the icon theme).
    static QIcon iconFor(const QString& path)
    {
        const QIcon own = ApplicationIcon::documentIcon(path);
        return own.isNull() ? Workspace::shared().iconForFile(path) : own;
    }

    // Refers to the controller's own model, so the table sees changed rows without being handed
    // them, and must not be read after that controller is gone.
    const LaunchScreenModel& m_model;
};

// Paints a document row: the icon at 31 × 31, the name and below it the modification date.
class RecentDocumentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The spacer row has no map, so it is left unpainted, without even a selection fill.
        const QVariantMap value = index.data(Qt::UserRole).toMap();
        if (value.isEmpty())
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect;
        if (option.state & QStyle::State_Selected)
            painter->fillRect(row.adjusted(4, 2, -4, -2), LaunchScreenModel::selectionFill());
        const int icon = LaunchScreenModel::iconSize;
        // In a row 51 high that starts at 0, 0 the icon of 31 sits at x 12 and y (51 - 31) / 2 =
        // 10. QRect::right() is the last column inside, here 42, so the text starts at 42 + 12 =
        // 54.
        const QRect iconRect(row.left() + 12, row.top() + (row.height() - icon) / 2, icon, icon);
        index.data(Qt::DecorationRole).value<QIcon>().paint(painter, iconRect);
        QFont nameFont = option.font;
        nameFont.setPixelSize(13);
        nameFont.setBold(true);
        painter->setFont(nameFont);
        painter->setPen(value.value(QStringLiteral("textColor")).value<QColor>());
        const int textLeft = iconRect.right() + 12;
        // The name takes 18 from offset 8 and so ends at 26, and the date takes 16 from offset 27.
        // A row therefore needs a height of at least 43 to hold both.
        const QRect nameRect(textLeft, row.top() + 8, row.right() - textLeft - 8, 18);
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(
                value.value(QStringLiteral("name")).toString(), Qt::ElideMiddle, nameRect.width()));
        QFont dateFont = option.font;
        dateFont.setPixelSize(11);
        painter->setFont(dateFont);
        painter->setPen(value.value(QStringLiteral("dateColor")).value<QColor>());
        const QString date
            = QLocale().toString(value.value(QStringLiteral("date")).toDateTime(), QLocale::ShortFormat);
        painter->drawText(QRect(textLeft, row.top() + 27, nameRect.width(), 16),
            Qt::AlignLeft | Qt::AlignVCenter,
            LaunchScreenModel::subtitle(date, value.value(QStringLiteral("fileExtension")).toString()));
        painter->restore();
    }
};

// The launch window's controller: a LaunchWindow, closed by the Close command too, and
// deleted once its window has closed.
class LaunchWindowController : public WindowController {
public:
    using WindowController::WindowController;

protected:
    void loadWindow() override
    {
        auto* window = new LaunchWindow;
        window->setTitle(QStringLiteral("Welcome to Tarnwick"));
        window->resize(windowWidth, windowHeight);
        auto* close = new QShortcut(QKeySequence::Close, window);
        connect(close, &QShortcut::activated, window, [window] { window->performClose(); });
        // deleteLater() waits for the event loop, so the code that asked for the close can still
        // finish on live objects.
        connect(window, &Window::willClose, this, &QObject::deleteLater);
        setWindow(window);
        // Centred on the main screen's visible area.
        const QRectF visible = Window::mainScreenVisibleFrame();
        // A visible area of 1920 × 1040 at 0, 0 puts the window at (1920 - 980) / 2 = 470 and
        // (1040 - 460) / 2 = 290. With an empty area the position is left alone.
        if (!visible.isEmpty())
            window->setFrameOrigin(QPointF(visible.x() + (visible.width() - windowWidth) / 2,
                visible.y() + (visible.height() - windowHeight) / 2));
    }
};

ActionButton* makeButton(QWidget* parent, const QString& name, int width)
{
    auto* button = new ActionButton(parent);
    button->setObjectName(name);
    button->setFixedSize(width, 32);
    button->setFontSize(13);
    return button;
}

// A text link; setLinkColor() gives it its colour.
QLabel* makeLink(QWidget* parent, const QString& text, std::function<void()> action)
{
    auto* label = new QLabel(parent);
    // The plain text is kept in a property because setLinkColor() replaces the label's text with
    // markup on each colour change and needs the original again. Until it has run there is no
    // anchor in the label, so linkActivated cannot fire.
    label->setProperty("linkText", text);
    label->setText(text);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setCursor(Qt::PointingHandCursor);
    QObject::connect(label, &QLabel::linkActivated, label, [action = std::move(action)] { action(); });
    return label;
}

void setLinkColor(QLabel* label, const QColor& color)
{
    // The text is escaped so that it shows literally inside the markup. Both places are filled in
    // one arg() call, so a "%1" in the text would not be taken for the colour.
    label->setText(QStringLiteral("<a href=\"#\" style=\"color:%1; text-decoration:none\">%2</a>")
                       .arg(color.name(), label->property("linkText").toString().toHtmlEscaped()));
}

} // namespace

LaunchScreenViewController::LaunchScreenViewController(QObject* parent)
    : ViewController(parent)
    , m_touchBarManager(new TouchBarManager(nullptr, nullptr, this))
{
    const QPointer<LaunchScreenViewController> self(this);
    // Wraps a member function into a command that can be called without an object. The guarded
    // pointer turns null when this controller is destroyed, and a command called after that does
    // nothing.
    const auto run = [self](void (LaunchScreenViewController::*command)()) {
        return [self, command] {
            if (self)
                (self.data()->*command)();
        };
    };
    m_touchBarManager->setLaunchScreenViewController(
        { this, run(&LaunchScreenViewController::openNewDocument),
            run(&LaunchScreenViewController::openGettingStarted),
            run(&LaunchScreenViewController::openFileChooser),
            run(&LaunchScreenViewController::openDocumentInList) });
}

LaunchScreenViewController::~LaunchScreenViewController() = default;

void LaunchScreenViewController::registerScene(SceneRegistry& registry)
{
    // The lambda runs per request, so each launch window gets a new window controller with its own
    // content controller.
    registry.registerScene(QStringLiteral("LaunchScreen"), QString(), [] {
        auto controller = std::make_unique<LaunchWindowController>();
        controller->setContentViewController(new LaunchScreenViewController);
        return std::unique_ptr<QObject>(controller.release());
    });
}

QStringList LaunchScreenViewController::helpDocumentPaths()
{
    const QDir folder(helpDocumentFolder());
    return { folder.filePath(QStringLiteral("Tarnwick 2 for Screenwriters.tarnwick")),
        folder.filePath(QStringLiteral("Getting Started with Tarnwick 2.tarnwick")) };
}

void LaunchScreenViewController::setHelpDocumentFolder(const QString& folder)
{
    // An empty folder restores the built-in one instead of making the paths relative to the
    // working directory.
    helpDocumentFolder() = folder.isEmpty() ? QStringLiteral(":/help") : folder;
}

std::unique_ptr<DocumentBase> LaunchScreenViewController::readHelpDocument(const QString& path)
{
    QFile file(path);
    // The size is checked before readAll(), so a file over the limit is refused without being
    // loaded into memory. Exactly the limit is still accepted.
    if (!file.open(QIODevice::ReadOnly) || file.size() > TarnwickZipDocument::MaximumArchiveSize)
        return nullptr;
    std::unique_ptr<TarnwickZipDocument> document = Document::make<TarnwickZipDocument>();
    document->setFileType(DocumentTypes::tarnwick());
    Error error;
    // A failed read gives null and the error's details are dropped; the caller only needs to know
    // whether there is a document.
    if (!document->readFromData(file.readAll(), DocumentTypes::tarnwick(), &error))
        return nullptr;
    return document;
}

void LaunchScreenViewController::setHelpDocumentReader(HelpDocumentReader reader)
{
    helpDocumentReader() = std::move(reader);
}

// Stacks a main area over a bottom bar. The main area has three columns: logo and buttons, the
// recent documents, and the callouts. Colours and button texts are not set here, as they come from
// the model in configureColors() and configureButtons(), which need the widgets made here to
// exist.
void LaunchScreenViewController::loadView()
{
    auto* content = new LaunchWindowContentView;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_mainView = new ContainerView(content);
    m_mainView->setObjectName(QStringLiteral("mainView"));
    auto* columns = new QHBoxLayout(m_mainView);
    columns->setContentsMargins(36, 32, 24, 16);
    columns->setSpacing(32);

    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    m_logoImageView = new QLabel(m_mainView);
    m_logoImageView->setObjectName(QStringLiteral("logoImageView"));
    m_logoImageView->setFixedSize(96, 96);
    left->addWidget(m_logoImageView, 0, Qt::AlignHCenter);
    auto* name = new QLabel(QStringLiteral("Tarnwick"), m_mainView);
    QFont nameFont = name->font();
    nameFont.setPixelSize(26);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setObjectName(QStringLiteral("applicationName"));
    left->addWidget(name, 0, Qt::AlignHCenter);
    left->addSpacing(18);
    m_newFileButton = makeButton(m_mainView, QStringLiteral("newFileButton"), 200);
    m_newFileButton->setAction([this] { openNewDocument(); });
    m_openButton = makeButton(m_mainView, QStringLiteral("openButton"), 200);
    m_openButton->setAction([this] { openFileChooser(); });
    m_gettingStartedButton = makeButton(m_mainView, QStringLiteral("gettingStartedButton"), 200);
    m_gettingStartedButton->setAction([this] { openGettingStarted(); });
    for (ActionButton* button : { m_newFileButton, m_openButton, m_gettingStartedButton })
        left->addWidget(button, 0, Qt::AlignHCenter);
    left->addStretch(1);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    m_recentTitle = new QLabel(QStringLiteral("Recent Documents"), m_mainView);
    QFont titleFont = m_recentTitle->font();
    titleFont.setPixelSize(12);
    titleFont.setBold(true);
    m_recentTitle->setFont(titleFont);
    right->addWidget(m_recentTitle);
    m_tableView = new QListView(m_mainView);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table, its viewport and its style are all made transparent, so the main view's
    // background colour shows through in both the light and the dark look.
    m_tableView->setAttribute(Qt::WA_TranslucentBackground);
    m_tableView->viewport()->setAutoFillBackground(false);
    m_tableView->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    auto* table = new RecentDocumentsTable(m_model, m_tableView);
    // Kept under a base type because the table class is private to this source;
    // loadRecentDocuments() casts it back, so no other kind of model may be stored here.
    m_tableModel = table;
    m_tableView->setModel(table);
    m_tableView->setItemDelegate(new RecentDocumentDelegate(m_tableView));
    right->addWidget(m_tableView, 1);
    m_emptyHint = new QLabel(QStringLiteral("Documents you open will be listed here."), m_mainView);
    m_emptyHint->setObjectName(QStringLiteral("emptyHint"));
    // Index 0 is the title, so the hint goes in at 1 and pushes the table to 2.
    // loadRecentDocuments() decides whether the hint is visible.
    right->insertWidget(1, m_emptyHint);
    columns->addLayout(right, 1);

    m_calloutTabViewController = new CalloutTabViewController;
    // The child controller is attached before its view is asked for; the view then joins the
    // layout and becomes a child of m_mainView, so configureColors() reaches its labels.
    addChildViewController(m_calloutTabViewController);
    QWidget* callouts = m_calloutTabViewController->view();
    callouts->setFixedWidth(calloutWidth);
    columns->addWidget(callouts);
    outer->addWidget(m_mainView, 1);

    m_bottomBar = new ContainerView(content);
    m_bottomBar->setObjectName(QStringLiteral("bottomBar"));
    m_bottomBar->setFixedHeight(bottomBarHeight);
    auto* bar = new QHBoxLayout(m_bottomBar);
    bar->setContentsMargins(24, 8, 24, 8);
    bar->setSpacing(18);
    // The order is relied on below, where index 0 is hidden or shown as the feedback link and
    // index 1 as the privacy link.
    m_links = { makeLink(m_bottomBar, QStringLiteral("Send Feedback"), [this] { sendFeedback(); }),
        makeLink(m_bottomBar, QStringLiteral("Privacy"), [this] { launchScreenButtonAction(); }),
        makeLink(m_bottomBar, QStringLiteral("Close"), [this] { closeLaunchScreen(); }) };
    for (QLabel* link : m_links)
        bar->addWidget(link);
    // Links to what this installation cannot show stay out of sight: the feedback window until
    // it exists and while its hosts are not configured, the privacy page while no web host is.
    AppDelegate* app = AppDelegate::shared();
    m_links[0]->setVisible(
        SceneRegistry::shared().contains(QStringLiteral("FeedbackWindow")) && app && app->canOpenFeedback());
    m_links[1]->setVisible(app && app->canOpenPrivacyPolicy());
    bar->addStretch(1);
    m_openItemButton = makeButton(m_bottomBar, QStringLiteral("openItemButton"), 108);
    m_openItemButton->setAction([this] { openDocumentInList(); });
    bar->addWidget(m_openItemButton);
    outer->addWidget(m_bottomBar);

    content->resize(windowWidth, windowHeight);
    setView(content);
    // Done last, when the whole widget tree is built and set as this controller's view.
    awakeViewsFromNib(content);
}

void LaunchScreenViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    configureButtons();
    // The help documents are read only when the model reports a first run, and before the recent
    // list is loaded, so the list is filled after that work is over.
    if (LaunchScreenModel::recordFirstRun(UserDefaults::standard()))
        preloadHelpDocuments();
    loadRecentDocuments();
    // The keys the New and Browse buttons name work in this window, which has no menu bar.
    const struct {
        QKeySequence::StandardKey key;
        void (LaunchScreenViewController::*action)();
    } keys[] = {
        { QKeySequence::New, &LaunchScreenViewController::openNewDocument },
        { QKeySequence::Open, &LaunchScreenViewController::openFileChooser },
    };
    for (const auto& entry : keys) {
        auto* shortcut = new QShortcut(entry.key, view());
        // The window context makes the keys work wherever the focus is inside the window, not just
        // when the root view has it.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, entry.action);
    }
    connect(m_tableView, &QListView::doubleClicked, this, [this] { openDocumentInList(); });
    // Only a selection the user makes moves the emphasis (the view's current row alone does not).
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection& selected) {
            // Clearing the selection also sends this signal, but with nothing newly selected, so
            // the buttons then keep their look. With single selection the first index is the one
            // row selected.
            if (!selected.indexes().isEmpty())
                rowSelected(selected.indexes().first().row());
        });
}

// The texts are set once here, while the looks are applied again on each change. Mind the names:
// m_openButton carries the model's browse button and opens the file chooser, and m_openItemButton
// carries the open button and opens the selected row.
void LaunchScreenViewController::configureButtons()
{
    m_gettingStartedButton->setText(m_model.gettingStartedButton().text);
    m_openButton->setText(m_model.browseButton().text);
    m_newFileButton->setText(m_model.newButton().text);
    m_openItemButton->setText(m_model.openButton().text);
    applyButtonLooks();
}

void LaunchScreenViewController::applyButtonLooks()
{
    // Fetches the four looks from the model at each call, so callers change the model first and
    // then call this. The enabled state is part of a look, which is how selecting a document makes
    // the open button usable.
    const struct {
        ActionButton* button;
        LaunchScreenModel::ButtonLook look;
    } looks[] = {
        { m_gettingStartedButton, m_model.gettingStartedButton() },
        { m_openButton, m_model.browseButton() },
        { m_newFileButton, m_model.newButton() },
        { m_openItemButton, m_model.openButton() },
    };
    for (const auto& entry : looks) {
        entry.button->setIsFilled(entry.look.filled);
        entry.button->setInactiveColor(entry.look.inactiveColor);
        entry.button->setActiveColor(entry.look.activeColor);
        entry.button->setTextColor(entry.look.textColor);
        entry.button->setEnabled(entry.look.enabled);
    }
}

void LaunchScreenViewController::preloadHelpDocuments()
{
    const QStringList paths = helpDocumentPaths();
    for (const QString& path : paths) {
        // One missing file ends the preload before anything is read, unlike a file that exists but
        // fails to read, which is merely skipped.
        if (!QFile::exists(path))
            return;
    }
    // Reading them once warms the document machinery; no window is made and nothing is kept. A
    // document that cannot be read is left out.
    const HelpDocumentReader read = helpDocumentReader() ? helpDocumentReader() : &readHelpDocument;
    QList<DocumentBase*> readDocuments;
    // With a running application its own document controller is used; without one the shared
    // controller takes its place.
    DocumentController& controller
        = AppDelegate::shared() ? AppDelegate::shared()->documents() : DocumentController::shared();
    for (const QString& path : paths) {
        std::unique_ptr<DocumentBase> document = read(path);
        if (!document)
            continue;
        // The plain pointer is noted before ownership moves to the controller, since the local
        // variable no longer holds the document afterwards. The loop below uses it to remove just
        // the documents added here.
        readDocuments.append(document.get());
        controller.addDocument(std::move(document));
    }
    // Removal waits until all are read, so the documents are held by the controller together for a
    // moment and then leave it.
    for (DocumentBase* document : std::as_const(readDocuments))
        controller.removeDocument(document);
}

void LaunchScreenViewController::loadRecentDocuments()
{
    // The model is filled first, then the table is told to read it again, and the hint comes last
    // because it depends on the new row count. The spacer row counts as a row, so a count of 1
    // still means there are no documents to list.
    m_model.loadRecentDocuments(RecentDocuments(UserDefaults::standard()).paths());
    static_cast<RecentDocumentsTable*>(m_tableModel)->reload();
    m_emptyHint->setVisible(m_model.rowCount() <= 1);
}

void LaunchScreenViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // Colours come before the touch bar, as in each later update the model is settled first and
    // the controls are made from it.
    configureColors();
    m_touchBar = makeTouchBar();
    const QPointer<LaunchScreenViewController> guard(this);
    // The logo is drawn a moment later, so rendering it does not hold up the window. By then the
    // controller may be gone, which the guarded pointer detects.
    delay(0.1, [guard] {
        if (guard && guard->m_logoImageView)
            guard->m_logoImageView->setPixmap(QPixmap::fromImage(ApplicationIcon::render(96)));
    });
}

void LaunchScreenViewController::configureColors()
{
    // The colours are read only after applyColors() has picked the light or dark set from the
    // user's setting. The setting is read at each appearance, so a change shows the next time the
    // window does.
    m_model.applyColors(UserDefaults::standard().boolForKey(Global::UserDefaults::darkLaunchScreen()));
    const LaunchScreenModel::Colors& colors = m_model.currentColors();
    m_mainView->setBackgroundColor(colors.mainBackground);
    m_bottomBar->setBackgroundColor(colors.bottomBarBackground);
    if (auto* content = qobject_cast<LaunchWindowContentView*>(view()))
        content->setBackgroundColor(colors.mainBackground);
    QPalette palette = m_mainView->palette();
    palette.setColor(QPalette::WindowText, colors.textColor);
    palette.setColor(QPalette::Text, colors.textColor);
    // The search goes through all levels below the main view, so it also reaches the labels in the
    // callouts and the empty hint. The links sit in the bottom bar outside it and are coloured
    // separately.
    for (QWidget* widget : m_mainView->findChildren<QLabel*>())
        widget->setPalette(palette);
    // White text marks the dark look, so the links become light grey there and dark grey
    // otherwise.
    for (QLabel* link : m_links)
        setLinkColor(
            link, colors.textColor == QColor(Qt::white) ? QColor(Qt::lightGray) : QColor(0x58, 0x59, 0x5b));
    QPalette hintPalette = palette;
    QColor hint = colors.textColor;
    hint.setAlphaF(0.45);
    hintPalette.setColor(QPalette::WindowText, hint);
    // Must come after the loop above, which gave the hint the full text colour; this lowers its
    // opacity to 45 percent.
    m_emptyHint->setPalette(hintPalette);
    // The delegate takes its text colours from the model while painting, so the rows need a
    // repaint to show the new ones.
    m_tableView->viewport()->update();
    applyButtonLooks();
}

void LaunchScreenViewController::selectRow(int row)
{
    if (!m_model.isDocumentRow(row))
        return;
    // In single selection mode a new current index is selected as well, so the change reaches
    // rowSelected() through the signal and needs no call here.
    m_tableView->setCurrentIndex(m_tableModel->index(row, 0));
}

void LaunchScreenViewController::rowSelected(int row)
{
    // The model is asked first and may refuse the row. Once it agrees, the buttons and a new touch
    // bar are made from its state, so both show the same emphasis.
    if (!m_model.shouldSelectRow(row))
        return;
    applyButtonLooks();
    m_touchBar = makeTouchBar();
}

std::unique_ptr<TouchBar> LaunchScreenViewController::makeTouchBar() const
{
    // Open is enabled and takes the accent from New once a recent document was selected.
    m_touchBarManager->setLaunchScreenOpenIsActive(m_model.openIsEmphasised());
    const QStringList launchItems
        = { TouchBarManager::launchNewDocumentItem(), TouchBarManager::launchGettingStartedItem(),
              TouchBarManager::launchBrowseItem(), TouchBarManager::launchOpenItem() };
    // The first list is the arrangement, with flexible spaces before the first pair and between
    // the pairs; the second names the same four items without the spaces.
    return m_touchBarManager->makeTouchBar(
        { TouchBar::flexibleSpace(), launchItems.at(0), launchItems.at(1), TouchBar::flexibleSpace(),
            launchItems.at(2), launchItems.at(3) },
        launchItems);
}

// Like the other commands that need the application, this does nothing while there is no
// AppDelegate.
void LaunchScreenViewController::openNewDocument()
{
    if (AppDelegate* app = AppDelegate::shared())
        app->newDocument();
}

void LaunchScreenViewController::openFileChooser()
{
    // The chooser is given this controller's window, so it belongs to the launch window.
    if (AppDelegate* app = AppDelegate::shared())
        app->openDocumentWithChooser(window());
}

void LaunchScreenViewController::openGettingStarted()
{
    if (AppDelegate* app = AppDelegate::shared())
        app->showGettingStarted();
}

void LaunchScreenViewController::openDocumentInList()
{
    const QModelIndex current = m_tableView->currentIndex();
    // A view can keep a current row after its selection was cleared, so being current is not
    // enough. Without this check a double-click or the open button could act on a row that no
    // longer looks selected.
    const bool selected = current.isValid() && m_tableView->selectionModel()->isSelected(current);
    // The path is copied out here, so neither opening the file nor clearing the selection can
    // change it. The spacer row has no path and ends the method below.
    const std::optional<QString> path = selected ? m_model.pathToOpen(current.row()) : std::nullopt;
    if (!path)
        return;
    if (AppDelegate* app = AppDelegate::shared())
        app->openFiles({ *path });
    // Whatever came of it: the row is deselected and the launch window closes.
    m_tableView->selectionModel()->clearSelection();
    closeLaunchScreen();
}

void LaunchScreenViewController::sendFeedback()
{
    if (AppDelegate* app = AppDelegate::shared())
        app->feedbackWindowManager().open();
}

void LaunchScreenViewController::launchScreenButtonAction()
{
    if (AppDelegate* app = AppDelegate::shared())
        app->openPrivacyPolicy();
}

// Closing sends the window's willClose signal, which schedules the window controller for deletion.
// The deletion waits for the event loop, so openDocumentInList() can call this as its last step.
// Without a window nothing happens.
void LaunchScreenViewController::closeLaunchScreen()
{
    if (Window* own = window())
        own->performClose();
}

} // namespace tw
