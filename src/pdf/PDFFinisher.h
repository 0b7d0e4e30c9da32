#pragma once

#include "pagination/PDFPageReference.h"
#include "pdf/PDFLinkAnnotation.h"
#include "platform/Error.h"
#include "platform/TextDrawing.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

// Turns the PDF that QPdfWriter drew into the file the application hands out, with libqpdf (in
// the module QPDFModule.h describes):
// - the information dictionary holds Creator and nothing else (no producer, no dates), and the
//   XMP metadata stream that repeats those is dropped;
// - each drawn page gets its exact media box (Qt rounds page sizes to whole points) and its
//   link annotations;
// - each stand-in page of an included PDF is replaced by that page, copied unchanged.
//
// Every PDF object is made with libqpdf's constructors; no text from a document is ever pasted
// into PDF syntax. Any thread; nothing is shared between calls.
class PDFFinisher {
public:
    PDFFinisher() = delete;

    struct PageFinish {
        // A drawn page: its size in points and its links. Ignored for an included page.
        QSizeF size;
        QList<PDFLinkAnnotation> annotations;
        // When set, the drawn page is a stand-in for this page of another PDF file.
        std::optional<PDFPageReference> includedPage;
        // The CJK ideographs the page draws (each once, any order; drawnIdeographs()). A CJK
        // font draws some of them with a glyph it shares with other characters, and the text map
        // then names the one the text holds.
        QString ideographs;
        // The replacement texts of the runs the page's drawing marked (ReplacementMarks), in
        // the order of their marks.
        QStringList replacementTexts;
    };

    // Marks, in a page QPdfWriter draws, where each run that carries its characters begins
    // and ends, and keeps the run's replacement text (actualText()). QPainter writes no marked
    // content, so each mark is a one-point square far outside the page that no other drawing
    // makes; finishing the page replaces each pair with a marked span whose replacement text is
    // the run's (PageFinish::replacementTexts).
    class ReplacementMarks final : public TextDrawing::TextMarks {
    public:
        void begin(QPainter& painter, const TextDrawing::Glyphs& glyphs) override;
        void end(QPainter& painter) override;
        // The texts marked so far, emptied for the next page.
        QStringList takeTexts();

    private:
        QStringList m_texts;
    };

    // The CJK ideographs of `text`, each once.
    static QString drawnIdeographs(const QString& text);

    // A PDF drawn by QPdfWriter holding consecutive pages of the document, read and with its
    // drawn pages finished (see prepareRun()). Only moved; it owns the drawn bytes, which the
    // reading refers to until the file is written.
    class Run {
    public:
        Run();
        ~Run();
        Run(Run&&) noexcept;
        Run& operator=(Run&&) noexcept;
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        friend class PDFFinisher;
        // The run read and finished by the PDF library's module, freed by it.
        std::unique_ptr<void, void (*)(void*)> m_prepared { nullptr, nullptr };
        std::optional<Error> m_error;
    };

    // Reads `pdf`, drawn by QPdfWriter with one page per entry of `pages`, and finishes every
    // drawn page on its own (media box, links, font names and text maps); stand-ins for
    // included pages are left for finish(). Runs of one document may be prepared side by side
    // on several threads: nothing is shared between calls. A run that cannot be read, or has
    // another number of pages, carries the error to finish().
    static Run prepareRun(QByteArray pdf, const QList<PageFinish>& pages);

    // The runs, joined in order, have one page per entry of `pages` (each run prepared with its
    // share of them); with no pages there are no runs and the result is a PDF without pages.
    // The runs are used up. None, with `error` set (domain TWPDFDocument::errorDomain()), when
    // an included PDF cannot be read or a run could not be prepared.
    static std::optional<QByteArray> finish(
        std::vector<Run> runs, const QList<PageFinish>& pages, const QString& creator, Error* error);

    // Link targets that become a URI action. Only web and mail addresses are followed from a
    // document: any other scheme (javascript:, file:, data:, a program's own scheme ...) and
    // anything that is not an absolute URL gives a link without an action.
    static bool isSafeLinkURL(const QUrl& url);

    // What a link annotation's dictionary holds besides its fixed entries (/Type /Annot,
    // /Subtype /Link, /Border [0 0 0], /P): the rectangle (x1, y1, x2, y2, points, y upwards,
    // written with at most three decimals) and, for a safe target only, the URI action's URI.
    // Every writer of link annotations takes them from here.
    struct LinkFields {
        std::array<qreal, 4> rect {};
        std::optional<QByteArray> uri;
    };
    static LinkFields linkFields(const PDFLinkAnnotation& annotation);

    // The character a ToUnicode target stands for, for targets that a CJK font shares with
    // another character: its character map sends a Kangxi radical or a compatibility ideograph
    // to the same glyph as the unified ideograph, and a reverse map may name the former, so
    // "日" would be extracted as "⽇" (U+2F47). Such a target becomes its compatibility (NFKC)
    // equivalent, the character text actually holds. Every other target stays.
    static char16_t extractedCharacter(char16_t target);
    // The text a ToUnicode target stands for: extractedCharacter(), and for an Arabic
    // presentation form (a contextual form or ligature that a font's character map names, such
    // as U+FEE3 for an initial meem) the letters it is a form of, which text holds (its NFKC
    // equivalent, one or more characters, named in the order they lie on the page, right to left:
    // alef then lam for a lam-alef ligature).
    static QString extractedText(char16_t target);

    // The replacement text written for a run of glyphs that stands for `text` (in reading
    // order), so that text extraction reads `text` back. Extraction takes a right-to-left run's
    // characters in page order and turns them around one by one, so such a run's text is written
    // turned around, each character (a surrogate pair as one) in its place on the page.
    // `opensRightToLeft`: no right-to-left letter stands left of the run on its line; a mark
    // written before its letter is then kept with it by a right-to-left mark.
    static QString actualText(const QString& text, bool rightToLeft, bool opensRightToLeft = false);

    // The six capital letters that mark a font subset, derived from the font program's bytes,
    // so the same subset gets the same tag in every run.
    static QByteArray subsetTag(QByteArrayView fontProgram);
};

} // namespace tw
