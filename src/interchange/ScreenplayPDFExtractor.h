#pragma once

#include "interchange/ScreenplayPDFPageWords.h"

#include <QByteArray>
#include <QList>

namespace tw {

// Reads the words of every page of a PDF, with their positions and faces, through poppler.
// Rotated text is skipped; poppler's complaints about damaged files are silenced (the caller
// reports a failed read itself). Thread-safe: each call has its own poppler document.
class ScreenplayPDFExtractor {
public:
    enum class Result {
        ok,
        notAPDF, // no PDF header, or poppler cannot read the bytes
        encrypted, // the PDF needs a password
    };

    ScreenplayPDFExtractor() = delete;

    // The pages of the PDF in `data`, in order, into `pages` (cleared first). A page poppler
    // cannot open is left out.
    static Result extract(const QByteArray& data, QList<ScreenplayPDFPageWords>& pages);
};

} // namespace tw
