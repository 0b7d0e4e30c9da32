/*
 * Shows a document's paginated PDF, with a progress panel in its place while a build runs, and
 * offers print options and export. A showing starts in viewDidAppear, which copies the document's
 * settings, follows its progress and calls loadPDF; a finished build arrives as
 * documentDidPaginate and goes through displayPDF. That method writes the PDF to a cache file,
 * opens it, sets the zoom and jumps to a page. m_model keeps the page breaks and the identifier of
 * the last PDF taken over, so text locations can be turned into pages and an unchanged PDF need
 * not be opened again.
 */
#include "window/PreviewViewController.h"

#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "pdf/TWPDFDocument.h"
#include "platform/MemoryRelease.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/AwakeFromNib.h"
#include "platform/widgets/ScrollerStyle.h"
#include "platform/widgets/Window.h"
#include "ui/ContainerView.h"
#include "ui/ControlFrameStyle.h"
#include "ui/SavePDFButton.h"
#include "ui/ToolbarView.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemePalette.h"
#include "window/TWPDFView.h"
#include "window/TouchBarManager.h"
#include "window/model/PreviewCache.h"

#include <QBoxLayout>
#include <QBuffer>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfWriter>
#include <QScrollBar>
#include <QThreadPool>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

constexpr int progressTrackHeight = 120;

// One empty Letter page, made once: what the view shows before the first PDF arrives.
const QByteArray& blankPDF()
{
    static const QByteArray data = [] {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The painter starts the page and the writer finishes the file as each is destroyed,
            // painter first. The inner scope makes that happen before the buffer's bytes are read.
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            QPainter painter(&writer);
        }
        return buffer.data();
    }();
    return data;
}

std::function<void(Document&)>& saveAsPDFCommand()
{
    // Held in a function so that all previews share one command; until setSaveAsPDFCommand fills
    // it the function is empty and exportPDF does nothing.
    static std::function<void(Document&)> command;
    return command;
}

std::function<QString()>& cachesFolderSource()
{
    static std::function<QString()> source;
    return source;
}

} // namespace

PreviewViewController::PreviewViewController(QObject* parent)
    : TarnwickViewController(parent)
{
    // A random identifier matches no document's PDF, so the first loadPDF that finds a PDF
    // displays it rather than taking it as already shown.
    m_model.setPdfIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

PreviewViewController::~PreviewViewController()
{
    stopObservingProgress();
    NotificationCenter::defaultCenter().removeObservers({ &m_paginateObserver, &m_colorObserver });
}

bool PreviewViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The bar's width, and which options show, decide the arrangement; the height it sets in
    // turn changes nothing of either.
    const QEvent::Type type = event->type();
    // The filter sits on the bar and on each check box, so a resize of the bar and an option shown
    // or hidden both lead here.
    if (type == QEvent::Resize || type == QEvent::ShowToParent || type == QEvent::HideToParent)
        fitPrintOptions();
    return TarnwickViewController::eventFilter(watched, event);
}

// Example, with widths inside the margins: two options of 140 by 20 need 140 + 16 + 140 = 296 in a
// row, plus 16 and the 120 wide button, so 432. At 400 they form a column 42 high and the bar is
// max(44, 54) = 54. Below 140 + 16 + 120 = 276 the button goes underneath and the bar is 6 + 42 +
// 6 + 28 + 6 = 88.
void PreviewViewController::fitPrintOptions()
{
    if (!m_printOptions || !m_bottomBarView)
        return;
    constexpr int barHeight = 44;
    constexpr int rowSpacing = 16;
    constexpr int columnSpacing = 2;
    auto* bar = static_cast<QBoxLayout*>(m_bottomBarView->layout());
    const QMargins margins = bar->contentsMargins();
    const int buttonWidth = m_savePDFButton->width();
    int optionsInRow = 0;
    int widestOption = 0;
    int optionsInColumn = 0;
    int shown = 0;
    for (QCheckBox* box : { m_includeSynopsesCheckBox, m_printLineNumbers, m_appendNotesCheckBox }) {
        // isHidden tells of the box itself and not of its parents, so the sums hold while the
        // whole bar is off screen.
        if (box->isHidden())
            continue;
        const QSize hint = box->sizeHint();
        optionsInRow += hint.width() + (shown ? rowSpacing : 0);
        widestOption = std::max(widestOption, hint.width());
        optionsInColumn += hint.height() + (shown ? columnSpacing : 0);
        ++shown;
    }
    // One row when everything fits side by side; else the options in a column beside the
    // button; else the button under the options.
    const int width = m_bottomBarView->width() - margins.left() - margins.right();
    const bool stacked = width < optionsInRow + rowSpacing + buttonWidth;
    const bool buttonBelow = stacked && width < widestOption + rowSpacing + buttonWidth;
    m_printOptions->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_printOptions->setSpacing(stacked ? columnSpacing : rowSpacing);
    bar->setDirection(buttonBelow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    bar->setSpacing(buttonBelow ? 6 : rowSpacing);
    // The left and right margins are written back unchanged, since the next pass reads them to
    // work out the width.
    bar->setContentsMargins(margins.left(), buttonBelow ? 6 : 0, margins.right(), buttonBelow ? 6 : 0);
    int height = barHeight;
    if (buttonBelow)
        height = 6 + optionsInColumn + 6 + m_savePDFButton->height() + 6;
    else if (stacked)
        height = std::max(barHeight, optionsInColumn + 12);
    m_bottomBarView->setFixedHeight(height);
}

void PreviewViewController::loadView()
{
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_pdfView = new TWPDFView(root);
    m_pdfView->setObjectName(QStringLiteral("pdfView"));
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->setPageSpacing(16);
    m_pdfView->setDocumentMargins(QMargins(12, 12, 12, 12));
    connect(m_pdfView, &TWPDFView::userZoomed, this, [this] { m_userZoomed = true; });
    // Asking for the full width also drops the saved factor, so adjustZoom fits later PDFs too
    // until the user zooms again.
    connect(m_pdfView, &TWPDFView::userFitWidth, this, [this] {
        m_userZoomed = false;
        UserDefaults::standard().removeObject(Global::UserDefaults::PDFScaleFactor());
    });
    // This view and the progress container have the same stretch, and normally just one of them is
    // shown, so whichever it is fills the space above the bar.
    column->addWidget(m_pdfView, 1);

    m_progressContainer = new ContainerView(root);
    m_progressContainer->setObjectName(QStringLiteral("progressContainer"));
    auto* centre = new QVBoxLayout(m_progressContainer);
    centre->setAlignment(Qt::AlignCenter);
    m_progressTrack = new ContainerView(m_progressContainer);
    m_progressTrack->setFixedSize(8, progressTrackHeight);
    m_progressTrack->setBackgroundColor(QColor(128, 128, 128, 60));
    m_filledProgressView = new ContainerView(m_progressTrack);
    m_filledProgressView->setObjectName(QStringLiteral("filledProgressView"));
    // The fill starts at the bottom edge with no height and grows upward.
    m_filledProgressView->setGeometry(0, progressTrackHeight, 8, 0);
    centre->addWidget(m_progressTrack, 0, Qt::AlignCenter);
    column->addWidget(m_progressContainer, 1);

    m_bottomBarView = new ToolbarView(root);
    m_bottomBarView->setObjectName(QStringLiteral("bottomBarView"));
    m_bottomBarView->setFixedHeight(44);
    auto* row = new QHBoxLayout(m_bottomBarView);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(16);
    m_printOptions = new QBoxLayout(QBoxLayout::LeftToRight);
    m_printOptions->setSpacing(16);
    row->addLayout(m_printOptions);
    m_includeSynopsesCheckBox = new QCheckBox(QStringLiteral("Include Synopses"), m_bottomBarView);
    m_printLineNumbers = new QCheckBox(QStringLiteral("Print Line Numbers"), m_bottomBarView);
    m_appendNotesCheckBox = new QCheckBox(QStringLiteral("Append Notes"), m_bottomBarView);
    for (QCheckBox* box : { m_includeSynopsesCheckBox, m_printLineNumbers, m_appendNotesCheckBox }) {
        box->setFocusPolicy(Qt::NoFocus);
        // clicked is sent for the user's own clicks and not for setChecked, so filling the boxes
        // from the document does not start a rebuild.
        connect(box, &QCheckBox::clicked, this, &PreviewViewController::updatePrintOptions);
        m_printOptions->addWidget(box);
        box->installEventFilter(this);
    }
    row->addStretch(1);
    m_savePDFButton = new SavePDFButton(m_bottomBarView);
    m_savePDFButton->setObjectName(QStringLiteral("savePDFButton"));
    m_savePDFButton->setFixedSize(120, 28);
    m_savePDFButton->setAction([this] { exportPDF(); });
    row->addWidget(m_savePDFButton);
    column->addWidget(m_bottomBarView);
    m_bottomBarView->installEventFilter(this);

    setView(root);
    awakeViewsFromNib(root);
}

void PreviewViewController::viewDidLoad()
{
    TarnwickViewController::viewDidLoad();
    m_pdfView->hide();
    m_filledProgressView->setGeometry(0, progressTrackHeight, m_progressTrack->width(), 0);
    showBlankPDF();
}

void PreviewViewController::viewWillAppear()
{
    // A neutral state until viewDidAppear reads the document's own choices; without a document it
    // remains.
    m_includeSynopsesCheckBox->setChecked(false);
    m_printLineNumbers->setChecked(false);
    m_appendNotesCheckBox->hide();
    // The base recolours.
    TarnwickViewController::viewWillAppear();
}

void PreviewViewController::viewDidAppear()
{
    TarnwickViewController::viewDidAppear();
    if (Document* shown = document()) {
        // Reports the current fraction at once, so the progress panel or the PDF is in place
        // before loadPDF decides what to show.
        observeProgress();
        m_includeSynopsesCheckBox->setChecked(shown->includeSynopsesInPDF());
        m_printLineNumbers->setChecked(shown->printLineNumbersInPDF());
        m_appendNotesCheckBox->hide();
        // loadPDF may only jump without displaying a new PDF, and that jump needs the current page
        // breaks.
        m_model.setLocationsOfPageBreaks(shown->locationsOfPageBreaks());
        m_model.setHasTitlePage(shown->hasTitlePage());
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    updateColors();
    if (!m_colorObserver)
        m_colorObserver = center.addObserver(
            NotificationName::updateEditor(), nullptr, this, [this](const Notification&) { updateColors(); });
    m_savePDFButton->setText(QStringLiteral("Save As PDF"));
    m_savePDFButton->update();
    loadPDF();
    // Bound to the document shown now. viewDidDisappear clears the token, so a later showing binds
    // to whichever document is there then.
    if (Document* shown = document(); shown && !m_paginateObserver)
        m_paginateObserver = center.addObserver(NotificationName::documentDidPaginate(), shown, this,
            [this](const Notification& notification) { pdfReadyForDisplay(notification); });
}

void PreviewViewController::viewWillDisappear()
{
    TarnwickViewController::viewWillDisappear();
    // Only a zoom the user chose is saved; a fitted width depends on the view's size and is left
    // out. Clearing the flag lets adjustZoom act again in the next showing.
    if (m_userZoomed)
        UserDefaults::standard().set(
            Global::UserDefaults::PDFScaleFactor(), float(m_pdfView->effectiveZoomFactor()));
    m_userZoomed = false;
}

void PreviewViewController::viewDidDisappear()
{
    TarnwickViewController::viewDidDisappear();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (m_paginateObserver)
        center.removeObserver(m_paginateObserver);
    m_paginateObserver = 0;
    stopObservingProgress();
    if (m_colorObserver)
        center.removeObserver(m_colorObserver);
    m_colorObserver = 0;
    // The location belongs to one showing; kept longer, it could pull the next one to an old
    // place.
    m_rangeAtTopOfScreen.reset();
}

// --- progress ------------------------------------------------------------------------------

void PreviewViewController::observeProgress()
{
    stopObservingProgress();
    Document* shown = document();
    if (!shown)
        return;
    // Every build brings a new progress object; the observation moves to it. The fraction may
    // change on a build's thread: the signal reaches this controller queued, on the main thread,
    // and the document's current fraction is read there.
    const QPointer<Document> guard(shown);
    auto report = [this, guard] {
        // The document may have been replaced between the signal and its arrival, so a report for
        // a document no longer shown is ignored. No progress object counts as 0, which shows the
        // empty track.
        if (guard && guard == document())
            paginatorProgressUpdated(
                guard->progressObject() ? guard->progressObject()->fractionCompleted() : 0);
    };
    auto follow = [this, guard, report] {
        // Only one progress object is followed at a time, so the old connection goes before the
        // new one is made.
        disconnect(m_progressObserver);
        if (guard && guard->progressObject())
            m_progressObserver
                = connect(guard->progressObject(), &Progress::fractionCompletedChanged, this, report);
    };
    m_progressSwap = connect(shown, &Document::progressChanged, this, [follow, report] {
        follow();
        report();
    });
    // Connected first and read afterwards, so a change in between is not missed.
    follow();
    report();
}

void PreviewViewController::stopObservingProgress()
{
    disconnect(m_progressSwap);
    disconnect(m_progressObserver);
    m_progressSwap = {};
    m_progressObserver = {};
}

void PreviewViewController::paginatorProgressUpdated(double fraction)
{
    if (!m_filledProgressView)
        return;
    // A quarter done gives a fill 120 * 0.25 = 30 high, placed at y = 90 so that it stands on the
    // track's bottom edge. Values outside 0 to 1 are clamped for drawing, and 1 or more brings the
    // PDF back.
    const int height = int(std::clamp(fraction, 0.0, 1.0) * progressTrackHeight);
    m_filledProgressView->setGeometry(0, progressTrackHeight - height, m_progressTrack->width(), height);
    if (fraction >= 1.0) {
        hideProgress();
        return;
    }
    m_pdfView->hide();
    m_progressContainer->show();
}

int PreviewViewController::progressFillHeight() const
{
    return m_filledProgressView ? m_filledProgressView->height() : 0;
}

void PreviewViewController::showProgress()
{
    // Empties the fill, so a new build does not begin with the height the last one reached.
    m_filledProgressView->setGeometry(0, progressTrackHeight, m_progressTrack->width(), 0);
    m_pdfView->hide();
    m_progressContainer->show();
}

void PreviewViewController::hideProgress()
{
    m_pdfView->show();
    m_progressContainer->hide();
    // The focus is taken only while the preview is on screen, so that it does not draw the
    // keyboard away from another view.
    if (isViewAppeared())
        m_pdfView->setFocus();
    m_pdfView->viewport()->update();
}

// --- the PDF -------------------------------------------------------------------------------

QString PreviewViewController::cachesFolder() const
{
    if (cachesFolderSource())
        return cachesFolderSource()();
    return Paths::caches();
}

void PreviewViewController::showBlankPDF()
{
    auto* blank = new QPdfDocument(this);
    // As a child of the document the buffer lives as long as it, since the document goes on
    // reading from it after load returns.
    auto* buffer = new QBuffer(blank);
    buffer->setData(blankPDF());
    buffer->open(QIODevice::ReadOnly);
    blank->load(buffer);
    QPdfDocument* previous = m_pdfDocument;
    m_pdfDocument = blank;
    // With no path, a late measurement of an earlier file no longer matches and is dropped.
    m_pdfFilePath.clear();
    m_pdfView->setDocument(blank);
    m_pdfView->pageNavigator()->jump(0, QPointF());
    delete previous;
}

bool PreviewViewController::setPDFFromFile(const QString& path)
{
    auto* opened = new QPdfDocument(this);
    // The new file is opened beside the current document, so a file that fails to load or has no
    // pages leaves the display as it was.
    if (opened->load(path) != QPdfDocument::Error::None || opened->pageCount() <= 0) {
        delete opened;
        return false;
    }
    // Reading a page's size costs the PDF library the page's dictionary, some 70 µs a page: a
    // long PDF is laid out at its first page's size at once (a script's pages share one size)
    // and its real sizes, which an included PDF's pages may change, follow from a worker.
    constexpr int pagesMeasuredAtOnce = 64;
    const int count = opened->pageCount();
    QList<QSizeF> sizes;
    // A PDF of 65 pages starts with 65 copies of the first page's size; one of 64 gets an empty
    // list and no worker.
    if (count > pagesMeasuredAtOnce)
        sizes = QList<QSizeF>(count, opened->pagePointSize(0));
    QPdfDocument* previous = m_pdfDocument;
    m_pdfDocument = opened;
    m_pdfFilePath = path;
    m_pdfView->setDocument(opened, sizes);
    delete previous;
    if (count > pagesMeasuredAtOnce)
        measurePagesInBackground(path, count);
    return true;
}

void PreviewViewController::measurePagesInBackground(const QString& path, int pageCount)
{
    const QPointer<PreviewViewController> guard(this);
    QThreadPool::globalInstance()->start([guard, path, pageCount] {
        // A document of its own: the one on display may be replaced meanwhile.
        QList<QSizeF> sizes;
        {
            QPdfDocument reader;
            // The sizes are matched to pages by position, so a file whose count differs from the
            // one on display is of no use.
            if (reader.load(path) != QPdfDocument::Error::None || reader.pageCount() != pageCount)
                return;
            sizes.reserve(pageCount);
            for (int page = 0; page < pageCount; ++page)
                sizes.append(reader.pagePointSize(page));
        }
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, path, sizes] {
                // Only for the PDF still on display.
                if (guard && guard->m_pdfFilePath == path
                    && guard->m_pdfView->document() == guard->m_pdfDocument)
                    guard->m_pdfView->setPageSizes(sizes);
                // The reader's parse of every page was freed on the worker.
                MemoryRelease::trimSoon();
            },
            Qt::QueuedConnection);
    });
}

int PreviewViewController::currentPageIndex() const
{
    if (!m_pdfView || !m_pdfView->document())
        return 0;
    return std::max(0, m_pdfView->pageNavigator()->currentPage());
}

// Looks at the build error and the assets first, then takes one of three ways: a document with
// includes is rebuilt and its PDF arrives later through pdfReadyForDisplay; a PDF with an
// identifier not yet taken over is displayed now; otherwise the PDF on screen stays and only the
// page changes.
void PreviewViewController::loadPDF()
{
    Document* shown = document();
    if (!shown)
        return;
    if (const std::optional<QString> message = shown->errorMessage())
        showErrorAlert(*message);
    checkAssets();
    if (shown->hasIncludes()) {
        // Included files may have changed since the last build.
        showProgress();
        shown->requestRebuild();
        return;
    }
    // The editor takes the delegate back when its view shows again.
    shown->setPaginatorDelegate({});
    // Read before a new PDF replaces the current one, so the reader keeps the page when no text
    // location was handed over.
    const int index = currentPageIndex();
    if (shown->pdf() && shown->pdfIdentifier() != m_model.pdfIdentifier()) {
        displayPDF(index);
        return;
    }
    jumpToPageAtIndex(
        m_rangeAtTopOfScreen ? m_model.pageIndexForLocation(m_rangeAtTopOfScreen->location) : index);
}

void PreviewViewController::displayPDF(int index)
{
    Document* shown = document();
    if (!shown)
        return;
    // The model is brought up to date first because the jump at the end reads its page breaks.
    m_model.setLocationsOfPageBreaks(shown->locationsOfPageBreaks());
    m_model.setHasTitlePage(shown->hasTitlePage());
    m_model.setPdfIdentifier(shown->pdfIdentifier());
    if (const std::shared_ptr<TWPDFDocument> pdf = shown->pdf()) {
        // Failures keep the previous PDF on screen.
        const QString path = PreviewCache::newFilePath(cachesFolder());
        if (!path.isEmpty() && pdf->write(path))
            setPDFFromFile(path);
    }
    // The zoom and the jump come after the new document is in the view, since both depend on it: a
    // fitted scale on its page width, the jump on its page count.
    adjustZoom();
    hideProgress();
    jumpToPageAtIndex(
        m_rangeAtTopOfScreen ? m_model.pageIndexForLocation(m_rangeAtTopOfScreen->location) : index);
}

void PreviewViewController::pdfReadyForDisplay(const Notification& notification)
{
    Document* shown = document();
    // Without a location from the editor a fresh build opens at its first page.
    if (shown && notification.object == shown && shown->pdf())
        displayPDF(0);
}

void PreviewViewController::adjustZoom()
{
    // A zoom the user chose in this showing stays as it is.
    if (m_userZoomed)
        return;
    const QVariant saved = UserDefaults::standard().objectForKey(Global::UserDefaults::PDFScaleFactor());
    const double savedScale = saved.isValid() && !saved.isNull() ? double(saved.toFloat()) : 0.0;
    // No saved zoom, or one no view can show (not a number, not above 0): fit the width.
    if (!std::isfinite(savedScale) || savedScale <= 0) {
        m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        return;
    }
    m_pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    // The saved factor is only the starting point: PreviewModel relates it to the current scale,
    // and the result is kept within the view's own limits.
    m_pdfView->setZoomFactor(
        std::clamp(PreviewModel::scaleFactorForNewPDF(savedScale, m_pdfView->effectiveZoomFactor()),
            TWPDFView::minZoom, TWPDFView::maxZoom));
}

void PreviewViewController::jumpToPageAtIndex(int index)
{
    QPdfDocument* pdf = m_pdfView ? m_pdfView->document() : nullptr;
    // A view without a document counts as 0 pages. An empty answer leaves the view where it is.
    const std::optional<int> page = PreviewModel::clampedPageIndex(index, pdf ? pdf->pageCount() : 0);
    if (!page)
        return;
    m_pdfView->pageNavigator()->jump(*page, QPointF());
}

void PreviewViewController::goToRange(Range range)
{
    jumpToPageAtIndex(m_model.pageIndexForLocation(range.location));
}

// No document or no current page gives an empty result without touching error; only the model can
// report one, and the tab controller logs it.
std::optional<Range> PreviewViewController::rangeOfElementAtTopOfCurrentPage(Error* error) const
{
    QPdfDocument* pdf = m_pdfView ? m_pdfView->document() : nullptr;
    if (!pdf)
        return std::nullopt;
    const int index = m_pdfView->pageNavigator()->currentPage();
    if (index < 0)
        return std::nullopt;
    return m_model.rangeAtTopOfPage(index, pdf->pageCount(), error);
}

// --- alerts --------------------------------------------------------------------------------

void PreviewViewController::showErrorAlert(const QString& message)
{
    // The alert is a sheet and needs a window to hang from; without one the message is not shown.
    if (!window())
        return;
    askForAlert(PreviewModel::BuildErrorAlert, Alert::fromError(PreviewModel::buildError(message)));
}

void PreviewViewController::askForAlert(int kind, const Alert& alert)
{
    // m_alertTurns decides who goes first: an alert told to wait is stored under its kind until
    // alertAnswered takes it out, and a dropped one leaves no trace.
    switch (m_alertTurns.ask(kind)) {
    case AlertTurns::Turn::Now:
        beginAlert(kind, alert);
        break;
    case AlertTurns::Turn::Later:
        m_waitingAlerts.insert(kind, alert);
        break;
    case AlertTurns::Turn::Dropped:
        break;
    }
}

void PreviewViewController::beginAlert(int kind, const Alert& alert)
{
    // The build's error hides the PDF behind the progress panel while it is told.
    if (kind == PreviewModel::BuildErrorAlert)
        showProgress();
    // The sheet may outlive the controller, so the answer first checks that it is still there.
    const QPointer<PreviewViewController> guard(this);
    AlertPresenter::shared().beginSheet(alert, window(), [guard](int) {
        if (guard)
            guard->alertAnswered();
    });
}

void PreviewViewController::alertAnswered()
{
    // Takes the stored alert out as it begins, so the same kind can wait again later.
    if (const std::optional<int> next = m_alertTurns.answered())
        beginAlert(*next, m_waitingAlerts.take(*next));
}

void PreviewViewController::checkAssets()
{
    Document* shown = document();
    if (!shown || !shown->textStorage())
        return;
    // Emptied first, so items from the previous check cannot pass as imported in this one.
    m_dataSource.items().clear();
    m_dataSource.loadItems(*shown);
    m_textScanner.scanText(*shown->textStorage());
    QSet<QString> imported;
    for (const AssetItem& item : m_dataSource.items())
        imported.insert(item.path());
    // One alert at most per check, none while this preview's last one is still open or waiting;
    // the PDF shows all the same.
    if (PreviewModel::hasMissingAssets(imported, m_textScanner.fileNames(), m_textScanner.imageURLs()))
        askForAlert(PreviewModel::MissingAssetsAlert, Alert::fromError(PreviewModel::missingAssetsError()));
}

// --- actions -------------------------------------------------------------------------------

void PreviewViewController::updatePrintOptions()
{
    Document* shown = document();
    if (!shown)
        return;
    // The application's own formats keep the synopses and paragraph-number choices: a change
    // of either marks such a file edited, as a change of the window's state does.
    const bool keptChanged = shown->includeSynopsesInPDF() != m_includeSynopsesCheckBox->isChecked()
        || shown->printLineNumbersInPDF() != m_printLineNumbers->isChecked();
    // Each setter asks for a rebuild; the requests restart one timer, so one build follows.
    shown->setIncludeSynopsesInPDF(m_includeSynopsesCheckBox->isChecked());
    shown->setPrintLineNumbersInPDF(m_printLineNumbers->isChecked());
    shown->setAppendNotesToPDF(m_appendNotesCheckBox->isChecked());
    // The comparison was made before the setters ran, as they overwrite the values compared with.
    // Append Notes is not part of it: changing that alone asks for a rebuild but does not mark the
    // file edited.
    if (keptChanged)
        shown->noteViewStateChange();
}

void PreviewViewController::setSaveAsPDFCommand(std::function<void(Document&)> command)
{
    saveAsPDFCommand() = std::move(command);
}

void PreviewViewController::setCachesFolderSource(std::function<QString()> source)
{
    cachesFolderSource() = std::move(source);
}

void PreviewViewController::exportPDF()
{
    Document* shown = document();
    if (shown && saveAsPDFCommand())
        saveAsPDFCommand()(*shown);
}

// --- colours -------------------------------------------------------------------------------

void PreviewViewController::updateColors()
{
    TarnwickViewController::updateColors();
    if (!document() || !m_pdfView)
        return;
    const Theme& current = *theme();
    QPalette palette = m_pdfView->palette();
    // The ground between the pages must part them from white paper.
    const QColor ground = PreviewModel::groundColor(current.backgroundColor());
    // The view and its viewport can paint their ground from different palette roles; one colour in
    // all three leaves no patch of another.
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::Dark, ground);
    palette.setColor(QPalette::Base, ground);
    m_pdfView->setPalette(palette);
    m_pdfView->viewport()->setAutoFillBackground(true);
    // The scroll bars as the editor's: a track in the background colour, a translucent knob
    // that is light on a dark theme.
    ScrollerStyle::apply(*m_pdfView,
        current.mode() == ThemeDisplayMode::dark ? ScrollerKnobStyle::light
                                                 : ScrollerKnobStyle::defaultStyle);
    m_progressContainer->setBackgroundColor(current.backgroundColor());
    m_bottomBarView->setBackgroundColor(current.backgroundColor());
    m_bottomBarView->setBorderColor(current.borderColor());
    m_bottomBarView->update();
    m_savePDFButton->setActiveColor(current.themePrimaryColor());
    m_savePDFButton->setInactiveColor(current.themeSecondaryColor());
    // One caption colour is worked out from both fills, as the text stays the same when the button
    // changes between active and inactive.
    m_savePDFButton->setTextColor(
        ThemePalette::captionOnFills({ current.themePrimaryColor(), current.themeSecondaryColor() }));
    for (QCheckBox* box : { m_includeSynopsesCheckBox, m_printLineNumbers, m_appendNotesCheckBox }) {
        QFont font = box->font();
        font.setPixelSize(13);
        box->setFont(font);
        QPalette boxPalette = box->palette();
        boxPalette.setColor(QPalette::WindowText, current.textColor());
        boxPalette.setColor(QPalette::ButtonText, current.textColor());
        // The box's frame is measured against the bar it stands on and its own fill.
        boxPalette.setColor(QPalette::Window, current.backgroundColor());
        boxPalette.setColor(QPalette::Base, current.backgroundColor());
        boxPalette.setColor(QPalette::Text, current.textColor());
        box->setPalette(boxPalette);
        box->update();
    }
    ControlFrameStyle::apply(m_bottomBarView);
    m_pdfView->viewport()->update();
}

TouchBar* PreviewViewController::touchBar()
{
    // Made at the first request and kept; the bar comes from the manager of the window the preview
    // was in at that time.
    if (!m_touchBar) {
        m_touchBar = TouchBarManager::forWindow(window()).makeTouchBar(
            { TouchBarManager::saveAsPDFItem() }, { TouchBarManager::saveAsPDFItem() });
    }
    return m_touchBar.get();
}

} // namespace tw
