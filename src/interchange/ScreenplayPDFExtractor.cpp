#include "interchange/ScreenplayPDFExtractor.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>
#include <mutex>

namespace tw {

namespace {

void quietPoppler(const std::string&, void*) { }

QString fromUstring(const poppler::ustring& text)
{
    const poppler::byte_array bytes = text.to_utf8();
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

ScreenplayPDFPageWords wordsOfPage(const poppler::page& page)
{
    ScreenplayPDFPageWords result;
    const poppler::rectf rect = page.page_rect();
    result.width = rect.width();
    result.height = rect.height();
    for (const poppler::text_box& box : page.text_list(poppler::page::text_list_include_font)) {
        if (box.rotation() != 0)
            continue;
        const QString text = fromUstring(box.text()).trimmed();
        if (text.isEmpty())
            continue;
        const poppler::rectf bbox = box.bbox();
        ScreenplayPDFWord word;
        word.left = bbox.left();
        word.right = bbox.right();
        word.top = bbox.top();
        word.bottom = bbox.bottom();
        word.fontSize = box.has_font_info() ? box.get_font_size() : bbox.height();
        if (word.fontSize <= 0)
            word.fontSize = bbox.height();
        word.spaceAfter = box.has_space_after();
        if (box.has_font_info()) {
            const QString font = QString::fromStdString(box.get_font_name());
            word.bold = font.contains(QLatin1String("Bold"), Qt::CaseInsensitive);
            word.italic = font.contains(QLatin1String("Italic"), Qt::CaseInsensitive)
                || font.contains(QLatin1String("Oblique"), Qt::CaseInsensitive);
        }
        word.text = text;
        result.words.append(word);
    }
    return result;
}

} // namespace

QString ScreenplayPDFExtractor::errorDomain()
{
    return QStringLiteral("ScreenplayPDFExtractor");
}

std::optional<QList<ScreenplayPDFPageWords>> ScreenplayPDFExtractor::extract(
    const QByteArray& data, Error* error)
{
    // poppler reports every oddity of a damaged file on stderr.
    static std::once_flag quiet;
    std::call_once(quiet, [] { poppler::set_debug_error_function(quietPoppler, nullptr); });

    const Error notAPDF(
        errorDomain(), NotAPDF, QStringLiteral("The data is not a PDF document poppler can read."));
    const Error encrypted(errorDomain(), Encrypted, QStringLiteral("The PDF is protected by a password."));
    if (!data.startsWith("%PDF-") && data.left(1024).indexOf("%PDF-") < 0) {
        Error::report(error, notAPDF);
        return std::nullopt;
    }
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(data.constData(), int(data.size())));
    if (!document) {
        // poppler answers a password-protected file with no document as well; tell them apart.
        Error::report(error, data.contains("/Encrypt") ? encrypted : notAPDF);
        return std::nullopt;
    }
    if (document->is_locked()) {
        Error::report(error, encrypted);
        return std::nullopt;
    }
    QList<ScreenplayPDFPageWords> pages;
    const int pageCount = document->pages();
    for (int i = 0; i < pageCount; ++i) {
        std::unique_ptr<poppler::page> page(document->create_page(i));
        if (page)
            pages.append(wordsOfPage(*page));
    }
    return pages;
}

} // namespace tw
