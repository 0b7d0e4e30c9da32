#pragma once

#include "documents/DocumentMode.h"
#include "documents/TemplateType.h"
#include "pagination/PaginationSettings.h"
#include "platform/FileWrapper.h"

#include <QColor>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <optional>

namespace tw {

// What an export takes from a document, copied when the command runs so that later edits do
// not reach the file. A value; safe to hand to another thread.
struct ExportSource {
    // The document's plain text.
    QString text;
    DocumentMode mode = DocumentMode::fountain;
    // The document's file type name: "Fountain" and "Markdown" choose those parsers for the
    // DOCX export; any other name parses unformatted.
    QString fileTypeName = QStringLiteral("Fountain");
    // The document's own file; empty before the first save.
    QUrl fileURL;
    TemplateType templateType = TemplateType::Screenplay;
    // The paper size of the print settings in points; the template's own size when absent.
    std::optional<QSizeF> paperSize;
    bool includeSynopses = false;
    bool appendNotes = false;
    bool printLineNumbers = false;
    QMap<QString, QColor> charactersToHighlight;
    // The document's folder of images.
    std::optional<FileWrapper> assets;
    // The user's layout choices (scene headings, continuation marks, custom fonts), read from
    // the preferences by whoever makes the source; the defaults are no choices at all.
    PaginationSettings paginationSettings;
};

} // namespace tw
