#pragma once

#include "interchange/ScreenplayPDFPageWords.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tw {

// Reads the words of every page of a PDF, with their positions and faces, through poppler.
// Rotated text is skipped; poppler's complaints about damaged files are silenced (the caller
// reports a failed read itself). Thread-safe: each call has its own poppler document.
//
// poppler lives in a module of its own (interchange/poppler), loaded the first time a PDF is
// read, so that programs that never read one do not load it and its libraries at start-up.
class ScreenplayPDFExtractor {
public:
    enum ErrorCode {
        NotAPDF = 1, // no PDF header, or poppler cannot read the bytes
        Encrypted = 2, // the PDF needs a password
        ReaderMissing = 3, // the module that reads PDFs is not installed
    };
    static QString errorDomain(); // "ScreenplayPDFExtractor"

    ScreenplayPDFExtractor() = delete;

    // The pages of the PDF in `data`, in order; a page poppler cannot open is left out. Nothing
    // and `error` when the bytes cannot be read as a PDF or need a password.
    static std::optional<QList<ScreenplayPDFPageWords>> extract(
        const QByteArray& data, Error* error = nullptr);
};

} // namespace tw
