#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tw {

class OpenTypeFont;
// The pages a PDFDirectWriter wrote for one file, as its PageCache keeps them.
struct PDFWrittenPages;
// One page's content as a PDFDirectWriter wrote it.
struct PDFWrittenPage;
class PDFPrintableObject;
class TextDrawing;
class TWPDFPage;

// Writes a whole PDF file itself, without QPdfWriter and without a finishing pass, for documents
// whose every page is plain: fills and recorded text (TextDrawing) in opaque colours, every font
// one it can embed (TrueType outlines, or CFF outlines of a monospaced face) that Qt would draw
// as it is (not made bold or slanted by Qt).
// Anything else (images, text drawn without a record, a watermark, a page of another PDF, a
// font of another kind) is left to TWPDFDocument's drawing with QPdfWriter.
//
// The file holds what the finished QPdfWriter output holds: one page per entry at its exact
// size, the text at the positions the layout recorded, each font embedded once as a subset that
// keeps glyph numbers (with a ToUnicode map from the font's own character map), the pages'
// link annotations, and an information dictionary with Creator only. The same pages give the
// same bytes: nothing depends on the thread count, on addresses or on the time.
class PDFDirectWriter {
public:
    PDFDirectWriter() = delete;

    // Text records laid out for items that pagination did not record (a page's piece of a very
    // long paragraph, a short header), by item. canWrite() fills it, write() draws from it, so
    // such text is laid out once rather than once to check it and again to write it.
    using TextRecords = std::unordered_map<const PDFPrintableObject*, std::shared_ptr<const TextDrawing>>;

    // The content streams of the pages of earlier files, for the next file of the same document:
    // a page whose items would write the same stream takes it instead of writing it again. A
    // page's stream depends on its height and, item by item, on the frame, the fill colour and
    // the text with the width it is laid out at (each font is named per page, in the order the
    // page first uses it), so that is what a page is found by; the glyphs it uses are kept with
    // it for the fonts' subsets. Memory is bounded: adopting a file's pages replaces what was
    // kept. Thread-safe; what is kept is never changed.
    class PageCache {
    public:
        // The pages of one file, as write() leaves them.
        class Batch {
        public:
            bool isEmpty() const { return !m_pages; }
            // What was written for the file's page `index` (from 0), for that printed page to
            // carry into a later file; null out of range.
            std::shared_ptr<const PDFWrittenPage> page(qsizetype index) const;

        private:
            friend class PDFDirectWriter;
            friend class PageCache;
            std::shared_ptr<const PDFWrittenPages> m_pages;
            std::vector<std::shared_ptr<const PDFWrittenPage>> m_inOrder;
        };

        // Keeps `batch` in place of everything kept before.
        void adopt(Batch batch);
        bool isEmpty() const;

    private:
        friend class PDFDirectWriter;
        std::shared_ptr<const PDFWrittenPages> snapshot() const;

        mutable std::mutex m_mutex;
        std::shared_ptr<const PDFWrittenPages> m_pages;
    };

    // A page that carries what an earlier file wrote for it (TWPDFPage::writtenBefore(), at the
    // same height) takes that content as it is: canWrite() does not walk it and write() neither
    // draws nor compares it.
    //
    // Whether every page can be written here. It walks the items, resolves each font once per
    // process and lays out the text pagination left unrecorded, keeping those records in
    // `made` when given. Call on the thread that will call write().
    static bool canWrite(const QList<std::shared_ptr<TWPDFPage>>& pages, TextRecords* made = nullptr);

    // The file for `pages`, or none when canWrite() would refuse them: the check is made as the
    // pages are written, so that nothing is walked or laid out twice. The page contents are made
    // in `runs` runs of consecutive pages side by side (the calling thread takes one). The bytes
    // do not depend on `runs`. Records in `made` (from canWrite() over the same pages) are drawn
    // as they are; text without one is laid out where it is written.
    // With `cache`, pages are taken from there where they can be, and `written` (when given)
    // receives every page of this file for the cache to adopt.
    static std::optional<QByteArray> write(const QList<std::shared_ptr<TWPDFPage>>& pages,
        const QString& creator, int runs, const TextRecords* made = nullptr, const PageCache* cache = nullptr,
        PageCache::Batch* written = nullptr);

    // Writes pages one at a time ahead of their file, on the thread that owns it (one writer
    // per thread): what it makes of a page is what write() would make of it, so a page that
    // carries it (TWPDFPage::setWrittenBefore()) is written into the file as it stands.
    class PageWriter {
    public:
        PageWriter();
        ~PageWriter();
        PageWriter(const PageWriter&) = delete;
        PageWriter& operator=(const PageWriter&) = delete;

        // The content of `page`, or null for a page write() would refuse.
        std::shared_ptr<const PDFWrittenPage> write(const TWPDFPage& page);

    private:
        struct State;
        std::unique_ptr<State> m_state;
    };

    // The ToUnicode map written for the glyphs of `font` marked in `used`: each glyph to the
    // character it stands for (OpenTypeFont::characters()), a CJK radical or compatibility
    // ideograph as the character text holds (PDFFinisher::extractedCharacter()), characters
    // beyond the first plane as surrogate pairs; glyphs without a character are left out.
    static QByteArray toUnicodeMap(const OpenTypeFont& font, const std::vector<bool>& used);
};

} // namespace tw
