#pragma once

#include "platform/widgets/ViewController.h"
#include "reports/model/ReportData.h"
#include "reports/model/ReportPDFDocument.h"
#include "reports/model/ReportTemplateType.h"

#include <QPointer>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QFileDialog;
class QPdfDocument;
class QPdfView;
class QPushButton;

namespace tw {

// The content of the report window: a two-segment control (Table, Grid), a Save button and a
// PDF view showing the writing report.
//
// Each appearance renders the report afresh from the data source in the layout the preference
// "ReportTemplateType" names (1: grid, anything else: table) and selects the matching segment;
// choosing a segment stores its index there and renders again at once. A rendering is written
// to a new file in the reports cache folder and the view shows that file, read back; when the
// folder or the file cannot be made, the view keeps what it showed, without a message. When the
// view disappears the report is released. Save asks for a place (a window-modal dialog
// proposing "Tarnwick Writing Report.pdf", PDF files only) and writes the report shown, drawn
// once more; the outcome is not reported. Main thread only.
class ReportViewController : public ViewController {
    Q_OBJECT

public:
    // `source` gives the milestones and sprints at each rendering; without one the report is
    // empty. `cachesFolder` is where the "Tarnwick-2/reports" folder goes (the user's caches
    // folder when empty).
    explicit ReportViewController(
        ReportDataSource source = {}, QString cachesFolder = {}, QObject* parent = nullptr);
    ~ReportViewController() override;

    static QString saveProposedName() { return QStringLiteral("Tarnwick Writing Report"); }

    // The segmented control; each segment's id is its index (0 table, 1 grid).
    QButtonGroup* segmentedControl() const;
    QPdfView* pdfView() const;
    QPushButton* saveButton() const;
    // The report last rendered; an empty document before the first appearance and after the
    // view has disappeared.
    const ReportPDFDocument& pdf() const { return *m_pdf; }
    // The file the PDF view shows; empty when it shows none.
    QString shownFile() const { return m_shownFile; }
    // The save dialog while it is open.
    QFileDialog* saveDialog() const;

    void viewWillAppear() override;
    void viewDidDisappear() override;

    // The segmented control's action: `index` is the selected segment.
    void templateDidChange(int index);
    // The Save action.
    void saveReport();

protected:
    void loadView() override;

private:
    void render(ReportTemplateType type);
    void writePDFToDiskAndLoadIntoPDFView();
    void writeReport(const QString& path);

    ReportDataSource m_source;
    QString m_cachesFolder;
    std::unique_ptr<ReportPDFDocument> m_pdf;
    QPointer<QButtonGroup> m_segmentedControl;
    QPointer<QPdfView> m_pdfView;
    QPointer<QPushButton> m_saveButton;
    QPointer<QFileDialog> m_saveDialog;
    // The document the view shows, read back from its file; owned here.
    std::unique_ptr<QPdfDocument> m_shownDocument;
    QString m_shownFile;
};

} // namespace tw
