// The one place poppler is used: a module of its own, which ScreenplayPDFExtractor loads the
// first time it reads a PDF. poppler and what it loads (NSS, image codecs, colour management)
// take longer to map and set up than a short command-line render takes in all, and most runs
// of the application and its tools never read a PDF.

#include "interchange/ScreenplayPDFPageWords.h"

#include <QtGlobal>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>
#include <mutex>

namespace {

using namespace tw;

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

// Reads the words of every page of the PDF in `data` into `pages` (a page poppler cannot open
// is left out). 0 when read, 1 when poppler cannot read the bytes as a PDF, 2 when it needs a
// password (told apart by the file's /Encrypt entry, since poppler answers both with nothing).
extern "C" Q_DECL_EXPORT int tarnwick_read_pdf_words(
    const char* data, int size, QList<tw::ScreenplayPDFPageWords>* pages)
{
    // poppler reports every oddity of a damaged file on stderr.
    static std::once_flag quiet;
    std::call_once(quiet, [] { poppler::set_debug_error_function(quietPoppler, nullptr); });

    const std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(data, size));
    if (!document)
        return QByteArrayView(data, size).contains("/Encrypt") ? 2 : 1;
    if (document->is_locked())
        return 2;
    const int pageCount = document->pages();
    for (int i = 0; i < pageCount; ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (page)
            pages->append(wordsOfPage(*page));
    }
    return 0;
}
