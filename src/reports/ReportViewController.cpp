/*
 * Draws the writing report, saves it as a cache file and shows that file in a PDF view. Appearing
 * and choosing a segment both go through render(), which replaces the drawn report, and then
 * writePDFToDiskAndLoadIntoPDFView(), which reads the new file back into a second document. The
 * drawn report in m_pdf serves Save, while the one read back serves the view. loadView() has to
 * run before either path, since both use the widgets without a null check.
 */
#include "reports/ReportViewController.h"

#include "common/Global.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SavePanel.h"
#include "reports/model/ReportFiles.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QVBoxLayout>

namespace tw {

ReportViewController::ReportViewController(ReportDataSource source, QString cachesFolder, QObject* parent)
    : ViewController(parent)
    , m_source(std::move(source))
    , m_cachesFolder(std::move(cachesFolder))
    , m_pdf(std::make_unique<ReportPDFDocument>())
{
}

ReportViewController::~ReportViewController()
{
    // Members are destroyed after this body, so the view lets go of m_shownDocument before that
    // happens; the QPointer is null if the widget is already gone.
    if (m_pdfView)
        m_pdfView->setDocument(nullptr);
}

QButtonGroup* ReportViewController::segmentedControl() const
{
    return m_segmentedControl.data();
}

QPdfView* ReportViewController::pdfView() const
{
    return m_pdfView.data();
}

QPushButton* ReportViewController::saveButton() const
{
    return m_saveButton.data();
}

QFileDialog* ReportViewController::saveDialog() const
{
    return m_saveDialog.data();
}

void ReportViewController::loadView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 0, 12, 0);
    m_segmentedControl = new QButtonGroup(view);
    m_segmentedControl->setExclusive(true);
    const QStringList labels = { tr("Table"), tr("Grid") };
    bar->addStretch();
    for (int index = 0; index < labels.size(); ++index) {
        auto* segment = new QPushButton(labels.at(index), view);
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        // The id is also the stored preference value, so reordering the labels would make a saved
        // choice select the other layout's segment.
        m_segmentedControl->addButton(segment, index);
        bar->addWidget(segment);
    }
    bar->addStretch();
    m_saveButton = new QPushButton(tr("Save…"), view);
    m_saveButton->setAutoDefault(false);
    bar->addWidget(m_saveButton);
    layout->addLayout(bar);

    m_pdfView = new QPdfView(view);
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    layout->addWidget(m_pdfView, 1);

    connect(
        m_segmentedControl.data(), &QButtonGroup::idClicked, this, &ReportViewController::templateDidChange);
    connect(m_saveButton.data(), &QPushButton::clicked, this, &ReportViewController::saveReport);
    setView(view);
}

void ReportViewController::viewWillAppear()
{
    const qint64 stored = UserDefaults::standard().integerForKey(Global::UserDefaults::reportTemplateType());
    // A stored value that names no segment leaves the selection as it is.
    if (stored == 0 || stored == 1) {
        // setChecked() does not emit idClicked, so selecting the segment here does not run
        // templateDidChange() and render a second time.
        if (QAbstractButton* segment = m_segmentedControl->button(int(stored)))
            segment->setChecked(true);
    }
    // A stored 7, say, checks no segment but is still converted to a layout and rendered.
    render(reportTemplateTypeFromStoredValue(stored));
    writePDFToDiskAndLoadIntoPDFView();
}

void ReportViewController::templateDidChange(int index)
{
    UserDefaults::standard().set(Global::UserDefaults::reportTemplateType(), index);
    if (QAbstractButton* segment = m_segmentedControl->button(index))
        segment->setChecked(true);
    render(reportTemplateTypeFromStoredValue(index));
    writePDFToDiskAndLoadIntoPDFView();
}

void ReportViewController::viewDidDisappear()
{
    if (m_pdfView)
        m_pdfView->setDocument(nullptr);
    m_shownDocument.reset();
    m_shownFile.clear();
    // An empty document rather than null, because pdf() and writeReport() dereference m_pdf
    // unchecked.
    m_pdf = std::make_unique<ReportPDFDocument>();
}

void ReportViewController::render(ReportTemplateType type)
{
    auto document = std::make_unique<ReportPDFDocument>();
    document->render(type, m_source ? m_source() : ReportData());
    m_pdf = std::move(document);
}

void ReportViewController::writePDFToDiskAndLoadIntoPDFView()
{
    const QString caches = m_cachesFolder.isEmpty() ? Paths::caches() : m_cachesFolder;
    const std::optional<QString> path = ReportFiles::newFilePath(caches);
    if (!path || !m_pdf->write(*path))
        return;
    auto shown = std::make_unique<QPdfDocument>();
    if (shown->load(*path) != QPdfDocument::Error::None)
        return;
    // The view switches to the new document first; the assignment below then destroys the old one,
    // which the view no longer shows.
    m_pdfView->setDocument(shown.get());
    m_shownDocument = std::move(shown);
    m_shownFile = *path;
}

void ReportViewController::saveReport()
{
    QWidget* window = viewIfLoaded() ? viewIfLoaded()->window() : nullptr;
    // Needs a host window other than the view itself, and ignores a second click while the first
    // dialog still exists.
    if (!window || !window->isWindow() || window == viewIfLoaded() || m_saveDialog)
        return;
    SavePanel::Request request;
    request.allowedExtension = QStringLiteral("pdf");
    request.nameFieldValue = saveProposedName() + QStringLiteral(".pdf");
    // The panel answers with a name ending in ".pdf": one typed with another extension gets it added.
    QFileDialog* dialog = SavePanel::makeDialog(
        request, window, [self = QPointer<ReportViewController>(this)](const std::optional<QString>& path) {
            // The answer can come after open() has returned, when the controller may be gone;
            // without a path nothing is written.
            if (self && path)
                self->writeReport(*path);
        });
    dialog->setNameFilter(tr("PDF (*.pdf)"));
    m_saveDialog = dialog;
    dialog->open();
}

void ReportViewController::writeReport(const QString& path)
{
    if (!path.isEmpty())
        m_pdf->write(path);
}

} // namespace tw
