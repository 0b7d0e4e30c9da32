/*
 * Turns PDF bytes into words per page by checking them cheaply, then passing them to a reader
 * function looked up in a separately loaded module, and maps its status code to a result or an
 * error.
 */
#include "interchange/ScreenplayPDFExtractor.h"

#include "platform/Modules.h"

#include <limits>

namespace tw {

namespace {

// tarnwick_read_pdf_words() of the module that reads PDF words with poppler.
using ReadWords = int (*)(const char* data, int size, QList<ScreenplayPDFPageWords>* pages);

// The module's function, loaded the first time it is needed; null when it is not installed.
ReadWords readWords()
{
    // Initialised once, even with concurrent callers; a failed lookup is kept too, so a module
    // installed later is not found until the program restarts.
    static const ReadWords function = reinterpret_cast<ReadWords>(
        Modules::function(QStringLiteral("tarnwick-poppler-words.so"), "tarnwick_read_pdf_words"));
    return function;
}

} // namespace

QString ScreenplayPDFExtractor::errorDomain()
{
    return QStringLiteral("ScreenplayPDFExtractor");
}

std::optional<QList<ScreenplayPDFPageWords>> ScreenplayPDFExtractor::extract(
    const QByteArray& data, Error* error)
{
    const Error notAPDF(
        errorDomain(), NotAPDF, QStringLiteral("The data is not a PDF document poppler can read."));
    // Junk may precede the header, which must lie wholly in the first 1024 bytes, so start at
    // offset 1019 at the latest. Testing this first spares other data the module load.
    if (!data.startsWith("%PDF-") && data.left(1024).indexOf("%PDF-") < 0) {
        Error::report(error, notAPDF);
        return std::nullopt;
    }
    const ReadWords read = readWords();
    if (!read) {
        Error::report(error,
            Error(errorDomain(), ReaderMissing,
                QStringLiteral("The PDF reader (tarnwick-poppler-words.so) is not installed.")));
        return std::nullopt;
    }
    // The reader takes an int size, which a larger count would not fit.
    if (data.size() > std::numeric_limits<int>::max()) {
        Error::report(error, notAPDF);
        return std::nullopt;
    }
    QList<ScreenplayPDFPageWords> pages;
    switch (read(data.constData(), int(data.size()), &pages)) {
    case 0:
        return pages;
    case 2:
        Error::report(
            error, Error(errorDomain(), Encrypted, QStringLiteral("The PDF is protected by a password.")));
        return std::nullopt;
    default:
        Error::report(error, notAPDF);
        return std::nullopt;
    }
}

} // namespace tw
