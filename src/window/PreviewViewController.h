#pragma once

#include "panels/model/AssetTextScanner.h"
#include "panels/model/AssetsDataSource.h"
#include "platform/NotificationCenter.h"
#include "platform/Range.h"
#include "platform/widgets/Alert.h"
#include "ui/TarnwickViewController.h"
#include "window/model/AlertTurns.h"
#include "window/model/PreviewModel.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QPdfDocument;

class QBoxLayout;

namespace tw {

class ContainerView;
class SavePDFButton;
class TWPDFView;
class TouchBar;
class ToolbarView;

// The Preview tab of the document window: the document's latest PDF in a multi-page PDF view,
// a progress fill while a PDF is built, the print-option check boxes and the Save As PDF button.
//
// The preview never builds a PDF; it shows what the document's background build made and asks
// the document to rebuild (a document with includes on every showing, since included files may
// have changed; a print option on every toggle). Each PDF shown is written to a file of its own
// in the previews cache folder ("<caches>/Tarnwick-2/previews/<UUID>.pdf") and opened from
// there; the application clears that folder at launch and at exit. A file that cannot be
// written or opened leaves the previous PDF on screen.
//
// Linked scrolling: the tab controller sets rangeAtTopOfScreen before it shows the tab; the
// next PDF shown (on appearing, or after a rebuild) opens at the page holding that location.
// It is cleared when the view disappears. rangeOfElementAtTopOfCurrentPage() answers the
// other direction.
//
// Zoom: the pages fit the pane's width (following every resize and tab switch) until the user
// zooms (TWPDFView). A user's zoom is stored as "PDFScaleFactor" when the view disappears and
// applied to every new PDF afterwards; fitting the width again (Ctrl+0) removes it. A zoom the
// user never chose is never stored.
//
// Each showing also reports the build's error message once (an alert sheet; a second message
// while one shows is dropped) and, once per showing, text that refers to images or included
// files the document does not hold. The two alerts show one at a time: the second waits until
// the first is answered. Main thread only.
class PreviewViewController : public TarnwickViewController {
    Q_OBJECT

public:
    explicit PreviewViewController(QObject* parent = nullptr);
    ~PreviewViewController() override;

    std::optional<Range> rangeAtTopOfScreen() const { return m_rangeAtTopOfScreen; }
    void setRangeAtTopOfScreen(std::optional<Range> range) { m_rangeAtTopOfScreen = range; }

    // Shows the page that holds the range's location (the length is not used).
    void goToRange(Range range);
    // Where the text of the page on screen begins (length 0); none without a PDF or current
    // page. Fails (none, `error` set) when the current page lies outside the PDF.
    std::optional<Range> rangeOfElementAtTopOfCurrentPage(Error* error = nullptr) const;
    // Shows page `index`, clamped to the PDF's pages, at the top of the view; nothing without
    // pages.
    void jumpToPageAtIndex(int index);
    // Shows the build's progress: below 1 the fill grows in place of the PDF; at 1 or more the
    // PDF view comes back.
    void paginatorProgressUpdated(double fraction);

    // Actions. exportPDF() runs the Save As PDF command installed for documents (nothing
    // without a document or a command).
    void exportPDF();
    static void setSaveAsPDFCommand(std::function<void(Document&)> command);
    // Where the application keeps its caches (the running application installs it); the
    // user's caches folder when none is installed.
    static void setCachesFolderSource(std::function<QString()> source);
    void updatePrintOptions();

    const PreviewModel& model() const { return m_model; }
    // The tab's Touch Bar (its "Save as PDF" button), made on first request by the manager of
    // the tab's window.
    TouchBar* touchBar();
    TWPDFView* pdfView() const { return m_pdfView; }
    // The PDF on display: the blank one-page PDF until the first build is shown.
    QPdfDocument* pdfDocument() const { return m_pdfDocument; }
    // The cache file the PDF on display was opened from; empty for the blank PDF.
    QString pdfFilePath() const { return m_pdfFilePath; }
    ContainerView* progressContainer() const { return m_progressContainer; }
    int progressFillHeight() const;
    QCheckBox* includeSynopsesCheckBox() const { return m_includeSynopsesCheckBox; }
    QCheckBox* printLineNumbersCheckBox() const { return m_printLineNumbers; }
    QCheckBox* appendNotesCheckBox() const { return m_appendNotesCheckBox; }
    SavePDFButton* savePDFButton() const { return m_savePDFButton; }
    // Whether the build's error alert is open, or waits for the alert before it to be answered.
    bool isShowingErrorAlert() const { return m_alertTurns.isAsked(PreviewModel::BuildErrorAlert); }
    // The kind of this preview's alert that is open (PreviewModel::AlertCode), if any.
    std::optional<int> openAlert() const { return m_alertTurns.open(); }

    void updateColors() override;

    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;

protected:
    void loadView() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadPDF();
    void displayPDF(int index);
    void pdfReadyForDisplay(const Notification& notification);
    void adjustZoom();
    void showProgress();
    void hideProgress();
    void showErrorAlert(const QString& message);
    // Shows `alert` of `kind` (PreviewModel::AlertCode) when no other alert of this preview is
    // open, else once those before it have been answered (AlertTurns).
    void askForAlert(int kind, const Alert& alert);
    void beginAlert(int kind, const Alert& alert);
    void alertAnswered();
    void checkAssets();
    void observeProgress();
    void stopObservingProgress();
    void showBlankPDF();
    bool setPDFFromFile(const QString& path);
    // Reads the page sizes of the PDF file at `path` on a worker and hands them to the view when
    // that file is still the one on display.
    void measurePagesInBackground(const QString& path, int pageCount);
    int currentPageIndex() const;
    QString cachesFolder() const;
    // Stacks the print options in a column, the bar growing to hold them, when the bar is too
    // narrow for them and the button in one row; else keeps them in a row.
    void fitPrintOptions();

    AssetsDataSource m_dataSource;
    AssetTextScanner m_textScanner;
    PreviewModel m_model;
    std::unique_ptr<TouchBar> m_touchBar;
    std::optional<Range> m_rangeAtTopOfScreen;
    TWPDFView* m_pdfView = nullptr;
    // The user zoomed during this showing; the zoom is stored when the view disappears.
    bool m_userZoomed = false;
    QPdfDocument* m_pdfDocument = nullptr;
    QString m_pdfFilePath;
    ContainerView* m_progressContainer = nullptr;
    ContainerView* m_progressTrack = nullptr;
    ContainerView* m_filledProgressView = nullptr;
    ToolbarView* m_bottomBarView = nullptr;
    SavePDFButton* m_savePDFButton = nullptr;
    QCheckBox* m_appendNotesCheckBox = nullptr;
    QCheckBox* m_includeSynopsesCheckBox = nullptr;
    QCheckBox* m_printLineNumbers = nullptr;
    QBoxLayout* m_printOptions = nullptr;
    // The build's error and the asset alert, one at a time; the ones waiting for their turn.
    AlertTurns m_alertTurns;
    QHash<int, Alert> m_waitingAlerts;
    QMetaObject::Connection m_progressSwap;
    QMetaObject::Connection m_progressObserver;
    NotificationCenter::Token m_paginateObserver = 0;
    NotificationCenter::Token m_colorObserver = 0;
};

} // namespace tw
