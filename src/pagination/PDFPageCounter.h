#pragma once

#include <QString>
#include <optional>

namespace tw {

// How many pages a PDF file has, for laying out the pages of an included PDF. Read with
// libqpdf; nothing is rendered. Any thread.
class PDFPageCounter {
public:
    PDFPageCounter() = delete;

    // None when the file cannot be read or is not a PDF (a damaged file that qpdf can repair
    // counts); a password-protected file counts as unreadable.
    static std::optional<int> pageCount(const QString& filePath);
};

} // namespace tw
