#include "documents/IncludedDocumentReader.h"

#include "documents/DocumentTypes.h"
#include "documents/DocumentsLog.h"

#include "Parsers/IncludeResolver.h"
#include "Parsers/StringRegex.h"
#include "documents/Document.h"
#include "documents/GlobalStrings.h"
#include "documents/MetadataBlock.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringDecoder>
#include <QWaitCondition>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {

void report(Error* error, int code, const QString& description)
{
    if (error)
        *error = Error(IncludedDocumentReader::errorDomain(), code, description);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("IncludedDocumentReader", text);
}

// Closes a POSIX descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The bytes of a regular file, at most `limit` of them. The file is opened without blocking and
// checked on the open descriptor, so a path swapped for a pipe or a device after an earlier
// check is still refused, and nothing can keep the read waiting.
std::optional<QByteArray> readCheckedFile(const QString& path, qint64 limit, Error* error)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    Descriptor fd(::open(encodedPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        report(error, IncludedDocumentReader::ReadFailed, tr("The file could not be opened."));
        return std::nullopt;
    }
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        report(error, IncludedDocumentReader::NotAccessible,
            tr("The file is not a regular file (pipes, devices and folders are not read)."));
        return std::nullopt;
    }
    if (status.st_size > limit) {
        report(error, IncludedDocumentReader::TooLarge, tr("The file is too large to include."));
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            report(error, IncludedDocumentReader::ReadFailed, tr("The file could not be read."));
            return std::nullopt;
        }
        if (count == 0)
            break;
        // The file may grow while it is read; the limit holds all the same.
        if (bytes.size() + count > limit) {
            report(error, IncludedDocumentReader::TooLarge, tr("The file is too large to include."));
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<qsizetype>(count));
    }
    return bytes;
}

// The text a plain-text document would hold after reading `fileText`: line ends cleaned and
// the metadata blocks of every style taken out, in the order a document reads them.
QString textWithoutMetadataBlocks(const QString& fileText)
{
    const QStringList blocks
        = { Global::Strings::ScratchpadName(), Global::Strings::BinName(), Global::Strings::WordCountName(),
              Global::Strings::CharacterHighlightingName(), Global::Strings::CursorPosition() };
    QString text = stringByCleaningNewlines(fileText);
    if (!MetadataBlock::mayHoldBlocks(text))
        return text;
    for (const QString& block : blocks) {
        text = MetadataBlock::removeRangesFromString(
            text, MetadataBlock::readWrappedContentOfEveryStyle(text, block, [](const QString&) {}));
    }
    return text;
}

std::optional<IncludedDocument> readPlainText(const QString& path, Error* error)
{
    const std::optional<QByteArray> bytes
        = readCheckedFile(path, IncludedDocumentReader::maximumFileSize, error);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError()) {
        report(
            error, IncludedDocumentReader::NotUTF8Text, tr("The file's text is not in the UTF-8 encoding."));
        return std::nullopt;
    }
    IncludedDocument document;
    document.text = textWithoutMetadataBlocks(text);
    return document;
}

// Main thread only: opens a bundle or zip document and takes its snapshot.
std::optional<IncludedDocument> openPackage(const QString& path, const QString& typeName, Error* error)
{
    // The document classes refuse symbolic links; the include was checked already, so its
    // target is opened.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty()) {
        report(error, IncludedDocumentReader::NotAccessible, tr("The file does not exist."));
        return std::nullopt;
    }
    std::unique_ptr<Document> opened;
    if (typeName == DocumentTypes::tarnwick())
        opened = Document::make<TarnwickZipDocument>();
    else
        opened = Document::make<TarnwickBundleDocument>();
    opened->setFileType(typeName);
    if (!opened->readFromPath(target, typeName, error))
        return std::nullopt;
    const Document* document = opened.get();
    IncludedDocument snapshot;
    snapshot.isPackage = true;
    if (const std::shared_ptr<TextStorage> storage = document->textStorage())
        snapshot.text = storage->string();
    snapshot.assets = document->assets();
    snapshot.includes = document->includes();
    return snapshot;
}

// Runs openPackage on the main thread and waits for it, at most the reader's timeout. The
// shared state outlives a wait that gave up, so the late result lands nowhere harmful.
std::optional<IncludedDocument> openPackageOnMainThread(
    const QString& path, const QString& typeName, Error* error)
{
    if (MainQueue::isMainThread() || !QCoreApplication::instance())
        return openPackage(path, typeName, error);

    struct State {
        QMutex mutex;
        QWaitCondition finishedCondition;
        bool finished = false;
        std::optional<IncludedDocument> result;
        Error error;
    };
    const auto state = std::make_shared<State>();
    const bool posted = MainQueue::post([state, path, typeName] {
        Error openError;
        std::optional<IncludedDocument> result = openPackage(path, typeName, &openError);
        const QMutexLocker locker(&state->mutex);
        state->result = std::move(result);
        state->error = openError;
        state->finished = true;
        state->finishedCondition.wakeAll();
    });
    if (!posted) {
        report(error, IncludedDocumentReader::ReadFailed, tr("The document could not be opened."));
        return std::nullopt;
    }
    QMutexLocker locker(&state->mutex);
    const QDeadlineTimer deadline(IncludedDocumentReader::mainThreadTimeoutMilliseconds);
    while (!state->finished) {
        if (!state->finishedCondition.wait(&state->mutex, deadline))
            break;
    }
    if (!state->finished) {
        report(error, IncludedDocumentReader::TimedOut, tr("The document could not be opened in time."));
        return std::nullopt;
    }
    if (!state->result && error)
        *error = state->error;
    return state->result;
}

class ReaderResolver final : public IncludeResolver {
public:
    bool startAccessing(const QUrl& url) const override
    {
        return IncludedDocumentReader::startAccessing(url);
    }
    bool isPDF(const QUrl& url) const override { return IncludedDocumentReader::isPDF(url); }
    std::optional<IncludedDocument> read(const QUrl& url) const override
    {
        return IncludedDocumentReader::read(url, IncludedDocumentReader::typeNameForURL(url));
    }
};

} // namespace

void IncludedDocumentReader::install()
{
    IncludeResolver::install(std::make_shared<ReaderResolver>());
}

QString IncludedDocumentReader::errorDomain()
{
    return QStringLiteral("IncludedDocumentReader");
}

std::optional<QByteArray> IncludedDocumentReader::readRegularFile(
    const QString& path, qint64 limit, Error* error)
{
    return readCheckedFile(path, limit, error);
}

bool IncludedDocumentReader::isPDF(const QUrl& url)
{
    return QFileInfo(url.path()).suffix().toLower() == u"pdf";
}

QString IncludedDocumentReader::typeNameForURL(const QUrl& url)
{
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (extension == u"textbundle")
        return DocumentTypes::tarnwickPackage();
    if (extension == u"tarnwick")
        return DocumentTypes::tarnwick();
    return DocumentTypes::fountain();
}

bool IncludedDocumentReader::isIncludableKind(const QUrl& url)
{
    static const QStringList extensions = { QStringLiteral("fountain"), QStringLiteral("spmd"),
        QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("mdown"), QStringLiteral("txt"),
        QStringLiteral("text"), QStringLiteral("textbundle"), QStringLiteral("tarnwick"),
        QStringLiteral("pdf") };
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    if (!extensions.contains(info.suffix().toLower()))
        return false;
    // A link named "notes.txt" may point at anything; its target must qualify as well.
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        return !target.isEmpty() && extensions.contains(QFileInfo(target).suffix().toLower());
    }
    return true;
}

bool IncludedDocumentReader::startAccessing(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
        return false;
    const QString path = url.toLocalFile();
    struct stat status { };
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // Devices and pipes go on to the readable-kind check, which refuses them with the read error
    // the user sees; the kind of file is judged for what can actually be read.
    struct stat target { };
    const bool readableFile = ::stat(QFile::encodeName(path).constData(), &target) == 0
        && (S_ISREG(target.st_mode) || S_ISDIR(target.st_mode));
    if (readableFile && !isIncludableKind(url)) {
        qCWarning(documentsLog).noquote()
            << QStringLiteral("Include refused: \"%1\" is not a kind of file that can be included.")
                   .arg(path);
        return false;
    }
    return true;
}

bool IncludedDocumentReader::isReadableKind(const QUrl& url)
{
    struct stat status { };
    // stat() looks at what a symbolic link points to without opening it, so a link to a
    // device or a pipe is refused like the thing itself.
    if (!startAccessing(url) || ::stat(QFile::encodeName(url.toLocalFile()).constData(), &status) != 0)
        return false;
    if (S_ISREG(status.st_mode))
        return true;
    return S_ISDIR(status.st_mode) && typeNameForURL(url) == DocumentTypes::tarnwickPackage();
}

std::optional<IncludedDocument> IncludedDocumentReader::read(
    const QUrl& url, const QString& typeName, Error* error)
{
    if (!isReadableKind(url) || !isIncludableKind(url)) {
        report(error, NotAccessible, tr("The include is not a local file of a kind that can be included."));
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    if (typeName == DocumentTypes::tarnwickPackage() || typeName == DocumentTypes::tarnwick())
        return openPackageOnMainThread(path, typeName, error);
    return readPlainText(path, error);
}

} // namespace tw
