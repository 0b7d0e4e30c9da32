#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tw {

class OpenTypeFont;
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

    // Whether every page can be written here. It walks the items, resolves each font once per
    // process and lays out the text pagination left unrecorded, keeping those records in
    // `made` when given. Call on the thread that will call write().
    static bool canWrite(const QList<std::shared_ptr<TWPDFPage>>& pages, TextRecords* made = nullptr);

    // The file for `pages`, each of which canWrite() accepted; the page contents are made in
    // `runs` runs of consecutive pages side by side (the calling thread takes one). The bytes do
    // not depend on `runs`. None when a page turns out not to be plain after all.
    // Records in `made` (from canWrite() over the same pages) are drawn as they are.
    static std::optional<QByteArray> write(const QList<std::shared_ptr<TWPDFPage>>& pages,
        const QString& creator, int runs, const TextRecords* made = nullptr);

    // The ToUnicode map written for the glyphs of `font` marked in `used`: each glyph to the
    // character it stands for (OpenTypeFont::characters()), a CJK radical or compatibility
    // ideograph as the character text holds (PDFFinisher::extractedCharacter()), characters
    // beyond the first plane as surrogate pairs; glyphs without a character are left out.
    static QByteArray toUnicodeMap(const OpenTypeFont& font, const std::vector<bool>& used);
};

} // namespace tw
