/*
 * Turns a snapshot of a document into the bytes of one export format and writes them to a path.
 * exportTo() checks the length, has the builder for the format make the content and hands the
 * bytes to writeData(); only the DOCX writer does its own writing. Each builder cleans the line
 * ends itself, so a caller passes the snapshot's text raw. No state is kept here between calls, so
 * one snapshot can feed several exports.
 */
#include "interchange/InterchangeExport.h"

#include "Parsers/ParsedDocument.h"
#include "Parsers/StringRegex.h"
#include "documents/Document.h"
#include "documents/PaginationPreferences.h"
#include "documents/TemplateController.h"
#include "documents/TextStorage.h"
#include "interchange/DOCXWriter.h"
#include "interchange/HTMLConverter.h"
#include "interchange/RTFWriter.h"
#include "interchange/TWFDXWriter.h"
#include "pagination/Templates/PageMetrics.h"
#include "pdf/BuildPDFOperation.h"
#include "pdf/PDFOutput.h"

#include <QLocale>

namespace tw {

std::optional<InterchangeExport::Format> InterchangeExport::formatForExtension(const QString& extension)
{
    // The name must come without its dot: "FDX" gives FDX, but ".fdx" equals none of the names and
    // gives nullopt.
    const QString lower = extension.toLower();
    if (lower == u"txt" || lower == u"fountain" || lower == u"md")
        return Format::PlainText;
    if (lower == u"fdx")
        return Format::FDX;
    if (lower == u"html")
        return Format::HTML;
    if (lower == u"docx")
        return Format::DOCX;
    if (lower == u"rtf")
        return Format::RTF;
    return std::nullopt;
}

namespace {

// Every export works on the text as the editor and the PDF see it: CR LF and lone CR line ends
// become LF and the deleted control characters are gone. A file read with CR LF line ends
// would otherwise reach the exporters with raw CRs, which no pattern takes for a line end.
ExportSource cleaned(const ExportSource& source)
{
    // Works on a copy, so the caller's snapshot keeps its raw text; the paginator gets every other
    // field unchanged.
    ExportSource copy = source;
    copy.text = stringByCleaningNewlines(source.text);
    return copy;
}

} // namespace

ExportSource InterchangeExport::sourceOf(const Document& document)
{
    ExportSource source;
    // A document without text storage exports as empty text.
    source.text = document.textStorage() ? document.textStorage()->string() : QString();
    source.mode = document.mode();
    source.fileTypeName = document.fileType();
    source.fileURL = document.fileURL();
    source.templateType = document.templateType();
    source.paperSize = PDFOutput::paperSize(document);
    source.includeSynopses = document.includeSynopsesInPDF();
    source.appendNotes = document.appendNotesToPDF();
    source.printLineNumbers = document.printLineNumbersInPDF();
    source.charactersToHighlight = document.charactersToHighlight();
    source.assets = document.assets();
    source.paginationSettings = PaginationPreferences::read();
    return source;
}

QString InterchangeExport::errorDomain()
{
    return QStringLiteral("com.fernvaleworks.Tarnwick");
}

namespace {

// The name of `format` in a sentence, as the Export menu gives it.
QString formatName(InterchangeExport::Format format)
{
    using Format = InterchangeExport::Format;
    // Without a default case, a compiler that warns about unhandled enum values can point out a
    // new format that has no name here.
    switch (format) {
    case Format::PlainText:
        return QStringLiteral("plain text");
    case Format::FDX:
        return QStringLiteral("Final Draft (.fdx)");
    case Format::HTML:
        return QStringLiteral("HTML");
    case Format::DOCX:
        return QStringLiteral("Word (.docx)");
    case Format::RTF:
        return QStringLiteral("Rich Text (.rtf)");
    }
    return QString();
}

// "8,388,608": the C locale with its group separator, so the figure reads the same under every
// locale (the C locale leaves groups out unless asked).
QString groupedNumber(qsizetype number)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(qlonglong(number));
}

} // namespace

QString InterchangeExport::textTooLongMessage(Format format, qsizetype length)
{
    // The arg() call with several strings fills all three places in one pass, so no inserted value
    // is searched for further place markers.
    return QStringLiteral("This document is too long to export as %1: it holds %2 characters, and an export "
                          "takes at most %3. Split it into several documents to export it.")
        .arg(formatName(format), groupedNumber(length),
            groupedNumber(BuildPDFOperation::MaximumTypesetLength));
}

Error InterchangeExport::lengthError(const ExportSource& source, Format format)
{
    // The limit is inclusive: a text of exactly MaximumTypesetLength passes and one unit more is
    // refused. The raw text is measured, before its line ends are cleaned, so a CR LF counts as
    // two units here although it becomes one in the output.
    if (format == Format::PlainText || source.text.size() <= BuildPDFOperation::MaximumTypesetLength)
        return {};
    return Error(errorDomain(), TextTooLong, textTooLongMessage(format, source.text.size()));
}

QByteArray InterchangeExport::plainTextData(const ExportSource& source)
{
    return stringByCleaningNewlines(source.text).toUtf8();
}

QByteArray InterchangeExport::fdxData(const ExportSource& source)
{
    return TWFDXWriter::fdxDataForFountainText(stringByCleaningNewlines(source.text), source.fileURL);
}

QByteArray InterchangeExport::htmlData(const ExportSource& source)
{
    return HTMLConverter::htmlPage(stringByCleaningNewlines(source.text)).toUtf8();
}

std::unique_ptr<DOCXWriter> InterchangeExport::docxWriter(const ExportSource& source)
{
    auto document = std::make_shared<ParsedDocument>();
    // The comparison is exact and case-sensitive; any other name, an empty one included, is parsed
    // as raw. The snapshot's mode plays no part here.
    if (source.fileTypeName == u"Fountain")
        document->type = ParsedDocumentType::fountain;
    else if (source.fileTypeName == u"Markdown")
        document->type = ParsedDocumentType::markdown;
    else
        document->type = ParsedDocumentType::raw;
    document->parentFileURL = source.fileURL;
    // parse() is handed only the text, so the type has to be set on the document before this call.
    document->parse(AttributedString(stringByCleaningNewlines(source.text)));
    auto writer = std::make_unique<DOCXWriter>(QStringLiteral("TarnwickOOXMLWriter"), 1, document);
    // The notes go where the PDF prints them, so only where the stylesheet prints footnotes.
    writer->setWritesFootnotes(
        TemplateController::pageMetricsForTemplateType(source.templateType)->allowFootnotes);
    return writer;
}

std::optional<QByteArray> InterchangeExport::rtfData(const ExportSource& source, Error* error)
{
    if (Error tooLong = lengthError(source, Format::RTF)) {
        Error::report(error, tooLong);
        return std::nullopt;
    }
    // Cleaning comes after the length check, so a refused text is never copied.
    const std::shared_ptr<Paginator> paginator = RTFWriter::paginatorForExport(cleaned(source));
    RTFWriter writer(paginator);
    return writer.rtfData(error);
}

Error InterchangeExport::writeData(const QByteArray& data, const QString& path)
{
    return FileWrapper::regularFile(data).write(path);
}

Error InterchangeExport::exportTo(const ExportSource& source, Format format, const QString& path)
{
    // This one check covers FDX, HTML and DOCX, whose builders do not measure the text themselves;
    // RTF is checked again in rtfData(), which can also be called directly.
    if (Error tooLong = lengthError(source, format))
        return tooLong;
    switch (format) {
    case Format::PlainText:
        return writeData(plainTextData(source), path);
    case Format::FDX:
        return writeData(fdxData(source), path);
    case Format::HTML:
        return writeData(htmlData(source), path);
    case Format::DOCX:
        // The temporary writer lives until the end of the whole expression, so it outlasts its
        // write().
        return docxWriter(source)->write(path);
    case Format::RTF: {
        Error error;
        const std::optional<QByteArray> data = rtfData(source, &error);
        // Without data nothing is written, so a file already at the path stays as it was.
        if (!data)
            return error;
        return writeData(*data, path);
    }
    }
    // Reached only by a value outside the five formats, such as a bad cast; the code -1 keeps it
    // apart from TextTooLong, which is 1.
    return Error(errorDomain(), -1, QStringLiteral("Unknown export format."));
}

} // namespace tw
