#pragma once

#include "platform/Error.h"

#include <QByteArray>

#include <optional>

namespace tw {

// Cuts a PDF down to a run of its pages: the pages keep their content, fonts, links and the
// file's information dictionary; the others are dropped. Thread-safe (no shared state).
class PDFPageSelection {
public:
    PDFPageSelection() = delete;

    // The pages `first` to `last` (0-based, both included) of `pdf`; a run that starts on a
    // page of the document and goes on past its end gives the pages from `first` to the last.
    // None, with `error` set (domain TWPDFDocument::errorDomain()), when the bytes are no PDF or
    // the run starts outside its pages.
    static std::optional<QByteArray> pages(
        const QByteArray& pdf, int first, int last, Error* error = nullptr);
};

} // namespace tw
