#pragma once

#include "Parsers/ParsedDocument.h"
#include "interchange/ZipArchiveWriter.h"
#include "platform/Error.h"
#include "platform/FileWrapper.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace tw {

// Writes a parsed document as a bare WordprocessingML package (.docx): one plain paragraph per
// element (DOCXDocumentWriter) plus fixed parts: content types, package and document
// relationships, empty application and core properties, a default theme, and a generator note
// (docProps/meta.xml) naming `creatorName`/`versionNumber`. Eight archive entries in all.
//
// The package is assembled and zipped in memory and written to its destination in one atomic
// step, so nothing is staged on disk and a failed export leaves no partial file behind.
// Where the document's stylesheet prints footnotes (setWritesFootnotes), the notes of a
// Markdown document follow the paragraphs that refer to them (DOCXDocumentWriter); they are
// paragraphs of document.xml, so the package keeps its eight parts.
//
// Used once per export; only the document's elements and footnotes are read. Runs on any one
// thread.
class DOCXWriter {
public:
    DOCXWriter(QString creatorName, int versionNumber, std::shared_ptr<const ParsedDocument> parsedDocument);

    const QString& creatorName() const { return m_creatorName; }
    int versionNumber() const { return m_versionNumber; }
    const std::shared_ptr<const ParsedDocument>& parsedDocument() const { return m_parsedDocument; }
    // Whether the document's footnotes are written after the paragraphs that refer to them; off
    // unless set (the export sets it where the stylesheet prints footnotes).
    bool writesFootnotes() const { return m_writesFootnotes; }
    void setWritesFootnotes(bool writes) { m_writesFootnotes = writes; }

    // Writes the package to `path`, replacing any file there only when the whole package was
    // written. Returns a null Error on success, else what failed.
    Error write(const QString& path) const;

    // The zipped package.
    std::optional<QByteArray> packageData(Error* error = nullptr) const;
    // The eight parts by package path, in archive order.
    QList<ZipArchiveWriter::Entry> packageParts() const;

    // word/document.xml (preferred name "document.xml") of `parsedDocument`'s elements, with its
    // footnotes when `withFootnotes` is set.
    static FileWrapper documentWrapper(const ParsedDocument& parsedDocument, bool withFootnotes = false);
    // docProps/meta.xml (preferred name "meta.xml").
    FileWrapper metaFileWrapper() const;

    // The bytes of a fixed part by package path; empty for document.xml, meta.xml and any path
    // that is not part of the package.
    static QByteArray fixedPart(const QString& packagePath);
    // The namespace of meta.xml's generator note.
    static QString metaNamespace();

private:
    QString m_creatorName;
    int m_versionNumber;
    std::shared_ptr<const ParsedDocument> m_parsedDocument;
    bool m_writesFootnotes = false;
};

} // namespace tw
