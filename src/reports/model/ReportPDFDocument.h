#pragma once

#include "platform/Error.h"
#include "reports/model/ReportData.h"
#include "reports/model/ReportTemplateType.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace tw {

class ReportPDFPage;

// The writing report as a PDF document: the pages of a table or grid layout, US Letter, whose
// information dictionary holds only the Creator "Tarnwick PDF Writer v2.0".
//
// Every call of dataRepresentation() or write() draws all pages once more (a drawing pass) and
// finishes the file through the PDF layer's finisher. Main thread only.
class ReportPDFDocument {
public:
    static const QString& errorDomain();
    enum ErrorCode {
        DrawingFailed = 1,
        WriteFailed = 2,
    };

    ReportPDFDocument() = default;
    ~ReportPDFDocument();

    ReportPDFDocument(const ReportPDFDocument&) = delete;
    ReportPDFDocument& operator=(const ReportPDFDocument&) = delete;

    // Lays `data` out in `templateType`'s layout and appends its pages. Call once, on a fresh
    // document.
    void render(ReportTemplateType templateType, const ReportData& data);

    int pageCount() const { return int(m_pages.size()); }
    const QList<std::shared_ptr<ReportPDFPage>>& pages() const { return m_pages; }
    // Creator only.
    QVariantMap documentAttributes() const;

    // The PDF file; none, with `error` set, when the pages cannot be drawn or finished. A
    // document without pages gives a valid PDF without pages.
    std::optional<QByteArray> dataRepresentation(Error* error = nullptr) const;
    // Writes the file to `path` atomically; false, with `error` set, on failure.
    bool write(const QString& path, Error* error = nullptr) const;

private:
    QList<std::shared_ptr<ReportPDFPage>> m_pages;
};

} // namespace tw
