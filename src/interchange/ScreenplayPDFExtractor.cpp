#include "interchange/ScreenplayPDFExtractor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <limits>

namespace tw {

namespace {

// tarnwick_read_pdf_words() of the module that reads PDF words with poppler.
using ReadWords = int (*)(const char* data, int size, QList<ScreenplayPDFPageWords>* pages);

// The module's function, loaded the first time it is needed and kept: from the build's own
// folder, else where the program is installed. Null when neither has it.
ReadWords readWords()
{
    static const ReadWords function = []() -> ReadWords {
        const QString name = QStringLiteral("tarnwick-poppler-words.so");
        QStringList folders { QStringLiteral(TW_MODULE_BUILD_DIR) };
        if (QCoreApplication::instance())
            folders.append(
                QCoreApplication::applicationDirPath() + QStringLiteral("/" TW_MODULE_FROM_PROGRAM));
        folders.append(QStringLiteral(TW_MODULE_INSTALL_DIR));
        for (const QString& folder : folders) {
            const QString path = folder + u'/' + name;
            if (!QFileInfo::exists(path))
                continue;
            QLibrary library(path);
            if (const auto found = reinterpret_cast<ReadWords>(library.resolve("tarnwick_read_pdf_words")))
                return found;
        }
        return nullptr;
    }();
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
