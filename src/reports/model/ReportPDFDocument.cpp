/*
 * Turns report data into PDF bytes or a file. render() runs a presenter and wraps each list of
 * objects it returns in a page. dataRepresentation() draws those pages through QPdfWriter into
 * memory and passes the bytes to PDFFinisher, and write() saves the result. The pages stay in the
 * document between calls, so each output starts from the same objects.
 */
#include "reports/model/ReportPDFDocument.h"

#include "pdf/PDFFinisher.h"
#include "pdf/TWPDFDocument.h"
#include "reports/model/AdvancedReportPresenter.h"
#include "reports/model/ReportPDFPage.h"
#include "reports/model/ReportPresenter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <utility>
#include <vector>

namespace tw {

namespace {

// The presenters need only share these method names, not a base class. The list is returned by
// value, so its shared pointers keep the objects alive after the presenter is gone.
template <typename Presenter> QList<ReportObjectList> laidOut(const ReportData& data)
{
    Presenter presenter;
    presenter.assembleMilestones(data.milestones);
    presenter.assembleDodarIzorizs(data.sprints);
    presenter.paginate();
    return presenter.pages();
}

} // namespace

const QString& ReportPDFDocument::errorDomain()
{
    static const QString value = QStringLiteral("ReportPDFDocument");
    return value;
}

ReportPDFDocument::~ReportPDFDocument() = default;

void ReportPDFDocument::render(ReportTemplateType templateType, const ReportData& data)
{
    // Any type other than grid gets the ReportPresenter layout.
    const QList<ReportObjectList> pages = templateType == ReportTemplateType::grid
        ? laidOut<AdvancedReportPresenter>(data)
        : laidOut<ReportPresenter>(data);
    for (const ReportObjectList& objects : pages)
        m_pages.append(std::make_shared<ReportPDFPage>(objects));
}

QVariantMap ReportPDFDocument::documentAttributes() const
{
    return { { QStringLiteral("Creator"), TWPDFDocument::creator() } };
}

std::optional<QByteArray> ReportPDFDocument::dataRepresentation(Error* error) const
{
    const QSizeF size = ReportPDFPage::pageSize;
    std::vector<PDFFinisher::Run> runs;
    QList<PDFFinisher::PageFinish> finishes;
    // QPdfWriter starts with a page of its own, so a document without pages skips it and is
    // finished with no runs.
    if (!m_pages.isEmpty()) {
        QByteArray drawn;
        QBuffer buffer(&drawn);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            // Makes one painter unit one point, the unit of the report frames.
            writer.setResolution(72);
            writer.setCreator(TWPDFDocument::creator());
            // Zero margins put the painter's origin at the page corner, which painterRect() relies
            // on.
            writer.setPageLayout(
                QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
            QPainter painter;
            if (!painter.begin(&writer)) {
                Error::report(error,
                    Error(errorDomain(), DrawingFailed,
                        QCoreApplication::translate("ReportPDFDocument", "The report could not be drawn.")));
                return std::nullopt;
            }
            for (qsizetype i = 0; i < m_pages.size(); ++i) {
                // begin() has already opened the first page, so three pages need two newPage()
                // calls.
                if (i > 0)
                    writer.newPage();
                m_pages.at(i)->draw(painter);
            }
            painter.end();
        }
        for (qsizetype i = 0; i < m_pages.size(); ++i) {
            PDFFinisher::PageFinish finish;
            finish.size = size;
            finishes.append(finish);
        }
        // The painter and the writer were destroyed at the end of the block above, so nothing
        // writes to the bytes being moved.
        runs.push_back(PDFFinisher::prepareRun(std::move(drawn), finishes));
    }
    Error finishError;
    std::optional<QByteArray> file
        = PDFFinisher::finish(std::move(runs), finishes, TWPDFDocument::creator(), &finishError);
    if (!file)
        Error::report(error, Error(errorDomain(), DrawingFailed, finishError.localizedDescription));
    return file;
}

bool ReportPDFDocument::write(const QString& path, Error* error) const
{
    const std::optional<QByteArray> data = dataRepresentation(error);
    if (!data)
        return false;
    QSaveFile file(path);
    // flush() pushes buffered bytes out, so that a full disk can show up here, before the commit.
    bool written = file.open(QIODevice::WriteOnly) && file.write(*data) == data->size() && file.flush();
    QString reason = file.errorString();
    if (written && !file.commit()) {
        reason = file.errorString();
        written = false;
    } else if (!written) {
        // The reason was read before this call, which sets an error text of its own. A file
        // already at the path is left as it was.
        file.cancelWriting();
    }
    if (!written) {
        Error::report(error,
            Error(errorDomain(), WriteFailed,
                QCoreApplication::translate(
                    "ReportPDFDocument", "The report could not be written to “%1”: %2")
                    .arg(path, reason)));
    }
    return written;
}

} // namespace tw
