#pragma once

#include "pagination/PDFPageReference.h"
#include "pdf/PDFFinisher.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

namespace tw::QPDFModule {

// Everything the program does with libqpdf (finishing a PDF drawn by QPdfWriter, counting the
// pages of an included PDF, cutting pages out of a PDF) lives in the loadable module
// tarnwick-qpdf.so (src/pdf/qpdf), loaded through Modules the first time one of these is needed:
// libqpdf and what it brings (GnuTLS and its kin, libjpeg) cost a short render more to map and
// bind than it spends on its pages, and a render the direct writer makes never reads a PDF.
inline constexpr char16_t FileName[] = u"tarnwick-qpdf.so";

// Where a replacement mark stands (PDFFinisher::ReplacementMarks): the square's left edge tells a
// run's beginning from its end, its top edge counts the page's runs down from MarkTop. Whole
// points far outside any page, which QPdfWriter writes as whole numbers.
inline constexpr int MarkBeginLeft = -32000;
inline constexpr int MarkEndLeft = -32001;
inline constexpr int MarkTop = -32000;

// CJK radicals, unified and compatibility ideographs: the characters whose glyphs a CJK font
// shares.
inline bool isIdeographic(char16_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF)
        || (c >= 0xF900 && c <= 0xFAFF);
}

// What the finishing takes from the rest of the program, which uses the same rules.
struct Helpers {
    QString (*extractedText)(char16_t target) = nullptr;
    PDFFinisher::LinkFields (*linkFields)(const PDFLinkAnnotation& annotation) = nullptr;
    QByteArray (*subsetTag)(QByteArrayView fontProgram) = nullptr;
};

// Why a call of the module failed.
struct Failure {
    enum Kind { Finishing, WrongPageCount, IncludedPDF };
    Kind kind = Finishing;
    QString reason; // Finishing: what qpdf said
    PDFPageReference reference; // IncludedPDF: the page that could not be read
};

// "tarnwick_qpdf_prepare_run": reads `pdf` (one page per entry of `pages`) and finishes its drawn
// pages as PDFFinisher::prepareRun() describes. The prepared run, for finish or release; null
// with `failure` when it cannot be read or has another number of pages.
using PrepareRun = void* (*)(const QByteArray& pdf, const QList<PDFFinisher::PageFinish>& pages,
    const QString& drawnIdeographs, const Helpers& helpers, Failure* failure);
// "tarnwick_qpdf_release_run": frees a prepared run that is not finished.
using ReleaseRun = void (*)(void* run);
// "tarnwick_qpdf_finish": joins the prepared runs and writes the file (PDFFinisher::finish()).
// Takes every run, on failure too.
using Finish = bool (*)(const std::vector<void*>& runs, const QList<PDFFinisher::PageFinish>& pages,
    const QString& creator, QByteArray* file, Failure* failure);
// "tarnwick_qpdf_page_count": the pages of the PDF file at `path`; -1 when it cannot be read.
using PageCount = int (*)(const QString& path);
// "tarnwick_qpdf_select_pages": `pdf` with its pages from `first` to `last` (zero-based, a last
// past the end taken as the end). False with `count` the document's pages when the range is not
// in it, or with `count` -1 and `reason` when it cannot be read.
using SelectPages
    = bool (*)(const QByteArray& pdf, int first, int last, QByteArray* result, int* count, QString* reason);

} // namespace tw::QPDFModule
