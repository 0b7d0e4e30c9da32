#pragma once

#include "documents/Document.h"

#include <optional>

namespace tw {

// The application's own document file (extension "tarnwick"): a zip archive whose only
// top-level entry is a package folder "<name>.textbundle" in the format of
// TarnwickBundleDocument. The class never parses the package itself; it hands the package to a
// temporary TarnwickBundleDocument and copies the fields over.
//
// Saving builds the whole archive afresh from the document (nothing of the previous file is
// carried over, so removed bin cards or side files never come back); the document architecture
// writes the bytes atomically. A document whose file is a package folder (read as a package
// directly) is written as a package folder in its place, not as an archive.
//
// The bytes of a file always have the format its name stands for: written under a Fountain,
// Markdown or plain-text name (a stylesheet of another format chose that type, and the save
// panel followed it), the document is written as that plain text with its metadata blocks, as
// Document writes it, and from then on edits that file as a plain-text document does (its saves,
// autosaves and reverts are text, its view state is not kept, it is no package). What only a
// package holds (assets, includes, sprints, milestones, the character list, the navigator's
// filters and the window's state) stays in memory but is not in that file.
//
// Opening unpacks the archive with ZipArchiveReader (which refuses unsafe entries) into this
// object's own folder below Paths::unzippedDocuments(), reads the package from there and
// removes the folder again, also when the read fails. While it is used, the folder is held by a
// lock file beside it ("<folder>.lock"), so removeStaleUnzipFolders() in another process leaves
// it alone.
//
// Main thread only.
class TarnwickZipDocument : public Document {
    Q_OBJECT

public:
    // Errors of this class (domain "TarnwickZipDocument"); the bundle's and the zip reader's
    // errors pass through unchanged.
    enum ErrorCode {
        EmptyFile = 1, // the file holds no bytes
        TemporaryFolderUnavailable = 2, // the unzip folder cannot be made
        ArchiveFailed = 3, // the archive cannot be built
    };
    static QString errorDomain();

    // The largest document file opened: 512 MiB (the package is held in memory while read).
    static constexpr qint64 MaximumArchiveSize = 512LL * 1024 * 1024;

    explicit TarnwickZipDocument(CreationKey key, QObject* parent = nullptr);
    ~TarnwickZipDocument() override;

    // Whether the file being written, else the document's file, has a plain-text name
    // (DocumentTypes::plainTextTypeForPath): the document is then written as plain text.
    bool writesPlainText() const;

    // What this document holds that a plain-text file cannot keep, one phrase a kind in this
    // order: "the pictures and files in its assets", "its writing sprints", "its milestones";
    // empty when a plain-text file keeps everything the writer made. The save road asks before
    // a package goes into a plain-text file while this is not empty. (The navigator's filters,
    // the PDF options and the window's state are settings, not work, and are not listed.)
    QStringList contentsAPlainTextFileLoses() const;

    // An autosave copy is always the package, whatever type a stylesheet gave the document: the
    // copy is all that is left of an untitled document after a crash or a quit without
    // questions, and no other program reads it. Its name keeps the document's type.
    QString autosavingFileType() const override;

    // A directory wrapper is read as a package directly; a regular file as an archive, or as
    // plain text when the type is a plain-text type and the bytes are no archive.
    bool readFromFileWrapper(const FileWrapper& wrapper, const QString& typeName, Error* error) override;
    bool readFromData(const QByteArray& data, const QString& typeName, Error* error) override;
    // The archive's bytes, or the plain text's under a plain-text name.
    std::optional<QByteArray> dataOfType(const QString& typeName, Error* error) override;
    FileWrapper fileWrapperOfType(const QString& typeName, Error* error) override;
    // The archive is packed from the document's parts on the main thread, as every write; plain
    // text is encoded in the background as Document's.
    BackgroundData backgroundDataOfType(const QString& typeName) override;
    // The archive keeps the sideboard tab and width; a plain-text file does not.
    bool storesViewState() const override { return !writesPlainText(); }
    bool isPackage() const override { return !writesPlainText(); }
    qint64 maximumFileSize() const override
    {
        return writesPlainText() ? Document::maximumFileSize() : MaximumArchiveSize;
    }
    // A package folder read in place is held to the limits of the package inside an archive.
    PackageLimits packageLimits() const override;

    bool readZipFile(const QByteArray& data, Error* error) override;

    // This object's unzip folder, <unzipped documents>/<sessionID> (flag false), or the item
    // "<display name without extension>.<extension>" inside it (flag true). Creates the folder
    // when missing; none when it cannot be made.
    std::optional<QString> tempURL(const QString& extension, bool includeFilename);
    // Removes what earlier processes left in Paths::unzippedDocuments() (a crash or a kill in the
    // middle of a read): every folder there that no living process holds the lock of. Call once
    // at start-up, before documents open; safe while other processes read documents.
    static void removeStaleUnzipFolders();
    // Removes the folder that holds `path`, with everything in it, but only when that folder lies
    // inside Paths::unzippedDocuments(); anything else is left alone.
    static void deleteUsedFile(const QString& path);

    // The name of the archive's top-level folder when saving now: the file name being written
    // (else the display name) without its extension, plus ".textbundle".
    QString packageFolderName() const;

    // Reads a document archive's bytes into `target`, unpacking them in the unzip folder of
    // `target` (<unzipped documents>/<sessionID>), which is made fresh and removed afterwards.
    // What readZipFile() does, available to every document class (a plain-text document whose
    // file turns out to be an archive).
    static bool readArchive(Document& target, const QByteArray& data, Error* error);
};

} // namespace tw
