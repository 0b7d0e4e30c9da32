#include "ToolSupport.h"

#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/FolderDocument.h"
#include "documents/IncludedDocumentReader.h"
#include "documents/TarnwickZipDocument.h"
#include "imports/DocumentImports.h"
#include "imports/ImportedDocument.h"
#include "pdf/BuildPDFOperation.h"
#include "platform/DocumentController.h"
#include "platform/FontResolver.h"
#include "platform/LeanFontStart.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tw {

namespace {

struct NamedStylesheet {
    const char* templateName;
    TemplateType type;
};

// The template names of the stylesheets, as the code names them.
constexpr NamedStylesheet TemplateNames[] = {
    { "Screenplay", TemplateType::Screenplay },
    { "ManuscriptCourier", TemplateType::ManuscriptCourier },
    { "Novel", TemplateType::Novel },
    { "Treatment", TemplateType::Treatment },
    { "PlainText", TemplateType::PlainText },
    { "Raw", TemplateType::PlainText },
    { "Modern", TemplateType::Modern },
    { "MLA", TemplateType::MLA },
    { "ManuscriptTimes", TemplateType::ManuscriptTimes },
    { "Guidebook", TemplateType::Guidebook },
    { "Article", TemplateType::Article },
    { "Journal", TemplateType::Journal },
    { "Bulletin", TemplateType::Bulletin },
    { "Stageplay", TemplateType::Stageplay },
    { "MultiCam", TemplateType::MultiCam },
    { "GraphicNovel", TemplateType::GraphicNovel },
    { "Essay", TemplateType::Essay },
};

// Identity of a file: device and inode, links followed.
std::optional<std::pair<dev_t, ino_t>> identity(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::make_pair(status.st_dev, status.st_ino);
}

// Hidden folders ".<name>.new-*" and ".<name>.old-*" beside `target`: what a folder save that
// was killed between building and swapping leaves behind.
void removeStagingFolders(const QString& target)
{
    const QFileInfo info(target);
    const QDir folder(info.absolutePath());
    const QString prefix = u'.' + info.fileName() + u'.';
    for (const char* purpose : { "new-", "old-" }) {
        const QStringList names = folder.entryList({ prefix + QString::fromLatin1(purpose) + u'*' },
            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QFileInfo staging(folder.filePath(name));
            if (staging.isDir() && !staging.isSymLink())
                QDir(staging.absoluteFilePath()).removeRecursively();
        }
    }
}

// The length of the document text that `path` gives, when the file's text is that text as it
// stands; nothing for a package, a text that is not UTF-8 or one that may hold metadata blocks.
// The file is decoded a chunk at a time and only counted, so judging a text of tens of megabytes
// costs a pass over its bytes and a chunk's memory, not a copy of the whole text.
std::optional<qsizetype> lengthOfPlainText(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    constexpr qint64 ChunkBytes = 1 << 20;
    const QLatin1StringView blockEnd("-End]");
    QStringDecoder decoder(QStringConverter::Utf8);
    qsizetype length = 0;
    // The last units of the previous chunk, so that a line end "\r\n" or a block's end tag split
    // between two chunks is still seen.
    QString carried;
    while (true) {
        const QByteArray bytes = file.read(ChunkBytes);
        if (bytes.isEmpty() && !file.atEnd())
            return std::nullopt;
        const QString chunk = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
        const QString seen = carried + chunk;
        if (seen.contains(blockEnd))
            return std::nullopt;
        // What stringByCleaningNewlines leaves: one unit for "\r\n", none for the control
        // characters it removes.
        length += chunk.size();
        for (qsizetype i = carried.size(); i < seen.size(); ++i) {
            const char16_t unit = seen.at(i).unicode();
            if (unit == u'\n' && i > 0 && seen.at(i - 1) == u'\r')
                --length;
            else if (unit == 0x00 || unit == 0x08 || unit == 0x03 || unit == 0x10 || unit == 0x18
                || unit == 0x1B)
                --length;
        }
        carried = seen.right(blockEnd.size() - 1);
        if (bytes.isEmpty())
            break;
    }
    return length;
}

} // namespace

namespace {

// Lives until exit, when it removes the private home with everything in it.
QTemporaryDir& privateHome()
{
    static QTemporaryDir home;
    return home;
}

} // namespace

void ToolSupport::prepareEnvironment()
{
    QTemporaryDir& home = privateHome();
    if (home.isValid()) {
        for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR" }) {
            const QString path = home.path() + u'/' + QString::fromLatin1(variable);
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv(variable, QFile::encodeName(path));
        }
    }
    UserDefaults::keepStandardInMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PAPERSIZE", "letter");
    std::signal(SIGXFSZ, SIG_IGN);
}

void ToolSupport::startUp()
{
    DocumentImports::install();
    TarnwickZipDocument::removeStaleUnzipFolders();
}

namespace {

// Set in the environment of a tool's full restart.
constexpr char FullFontStartVariable[] = "TW_FULL_FONT_START";

// Runs this program again from the start, with its original arguments (the kernel's copy: the
// application object takes its own options out of argv) and a full font start.
[[noreturn]] void restartWithFullFontStart()
{
    QFile commandLine(QStringLiteral("/proc/self/cmdline"));
    QList<QByteArray> arguments;
    if (commandLine.open(QIODevice::ReadOnly))
        arguments = commandLine.readAll().split('\0');
    if (!arguments.isEmpty() && arguments.constLast().isEmpty())
        arguments.removeLast();
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (argv.size() > 1) {
        ::setenv(FullFontStartVariable, "1", 1);
        std::fflush(stdout);
        std::fflush(stderr);
        privateHome().remove();
        ::execv("/proc/self/exe", argv.data());
    }
    std::fprintf(stderr, "cannot start again with every installed font: %s\n", std::strerror(errno));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

std::jthread ToolSupport::startLoadingFonts(FontStart start)
{
    // Made here, before the thread: fontconfig must not start with its full configuration first.
    if (start == FontStart::Lean && qEnvironmentVariableIsEmpty(FullFontStartVariable))
        LeanFontStart::install(&restartWithFullFontStart);
    // A build that needs the fonts before the load is done waits for it under the resolver's lock.
    return std::jthread(&FontResolver::loadInstalledFamilies);
}

QString ToolSupport::errorDomain()
{
    return QStringLiteral("ToolSupport");
}

std::optional<QString> ToolSupport::resolvedInput(const QString& path, Error* error)
{
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath();
    struct stat status { };
    if (target.isEmpty() || ::stat(QFile::encodeName(target).constData(), &status) != 0) {
        Error::report(error, Error(errorDomain(), NoSuchFile, QStringLiteral("%1: no such file").arg(path)));
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        Error::report(error,
            Error(errorDomain(), NotARegularFile,
                QStringLiteral("%1: not a regular file (pipes, devices and sockets are not read)")
                    .arg(path)));
        return std::nullopt;
    }
    return target;
}

std::optional<QByteArray> ToolSupport::readInput(const QString& path, Error* error)
{
    if (path == u"-") {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly)) {
            Error::report(error,
                Error(errorDomain(), CannotRead,
                    QStringLiteral("standard input: %1").arg(input.errorString())));
            return std::nullopt;
        }
        QByteArray bytes = input.read(maximumInputSize + 1);
        if (bytes.size() > maximumInputSize) {
            Error::report(error,
                Error(errorDomain(), TooLarge,
                    QStringLiteral("standard input: it is larger than %1 MB")
                        .arg(maximumInputSize / (1024 * 1024))));
            return std::nullopt;
        }
        return bytes;
    }
    Error readError;
    std::optional<QByteArray> bytes
        = IncludedDocumentReader::readRegularFile(path, maximumInputSize, &readError);
    if (!bytes) {
        Error::report(error,
            readError.code == IncludedDocumentReader::TooLarge ? Error(errorDomain(), TooLarge,
                QStringLiteral("%1: it is larger than %2 MB").arg(path).arg(maximumInputSize / (1024 * 1024)))
                                                               : Error(errorDomain(), CannotRead,
                                                                   QStringLiteral("%1: %2").arg(path,
                                                                       readError.localizedDescription)));
    }
    return bytes;
}

bool ToolSupport::checkOutput(
    const QString& input, const QString& output, const QStringList& extensions, Error* error)
{
    const QString suffix = QFileInfo(output).suffix().toLower();
    if (!extensions.isEmpty() && !extensions.contains(suffix)) {
        Error::report(error,
            Error(errorDomain(), WrongExtension,
                QStringLiteral("%1: the output must end in .%2")
                    .arg(output, extensions.join(QStringLiteral(" or .")))));
        return false;
    }
    const std::optional<std::pair<dev_t, ino_t>> in = identity(input);
    const bool sameName = QFileInfo(input).absoluteFilePath() == QFileInfo(output).absoluteFilePath();
    if (sameName || (in && in == identity(output))) {
        Error::report(error,
            Error(errorDomain(), WouldOverwriteInput,
                QStringLiteral("%1: the output would overwrite the input").arg(output)));
        return false;
    }
    removeStagingFolders(QFileInfo(output).absoluteFilePath());
    return true;
}

QString ToolSupport::typedPath(const QString& named)
{
    const QFileInfo info(named);
    const QString resolved = info.canonicalFilePath();
    // A folder named with a trailing "/" (as a shell completes it) is still the package it names.
    return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
}

std::optional<QString> ToolSupport::documentTypeOf(
    const DocumentController& controller, const QString& named, const char* tool, Error* error)
{
    const QString typeName = controller.typeForPath(typedPath(named));
    if (typeName.isEmpty() || typeName == FolderDocument::typeName()) {
        Error::report(error,
            Error(errorDomain(), CannotRead,
                QStringLiteral("%1: not a document %2 reads (fountain, spmd, md, markdown, mdown, txt, text, "
                               "tarnwick, textbundle, fdx, pdf)")
                    .arg(named, QLatin1StringView(tool))));
        return std::nullopt;
    }
    return typeName;
}

std::optional<ToolSupport::OpenedDocument> ToolSupport::openDocument(DocumentController& controller,
    const QString& path, const QString& typeName, Error* error,
    const std::function<void(DocumentBase&)>& beforeReading)
{
    OpenedDocument result;
    result.opened = controller.makeDocument(path, typeName, error, beforeReading);
    if (!result.opened)
        return std::nullopt;
    // An import reads its file into a new untitled document of the controller; that one holds
    // the converted text.
    if (const auto* import = qobject_cast<ImportedDocument*>(result.opened.get()))
        result.document = import->importedDocument();
    else
        result.document = qobject_cast<Document*>(result.opened.get());
    if (!result.document) {
        Error::report(error,
            Error(errorDomain(), CannotRead,
                QStringLiteral("%1: it holds no document").arg(QFileInfo(path).fileName())));
        return std::nullopt;
    }
    return result;
}

std::optional<qsizetype> ToolSupport::textLengthOverTypesetLimit(
    DocumentController& controller, const QString& path, const QString& typeName)
{
    const QFileInfo info(path);
    // UTF-8 never gives more UTF-16 units than it has bytes, so only a file larger than the limit
    // is read twice to judge it; a file the document would not read at all is left to its refusal.
    if (!DocumentTypes::isPlainTextType(typeName) || !info.isFile()
        || info.size() <= BuildPDFOperation::MaximumTypesetLength)
        return std::nullopt;
    const std::unique_ptr<DocumentBase> probe = controller.makeUntitledDocumentOfType(typeName, nullptr);
    const qint64 readLimit = probe ? probe->maximumFileSize() : 0;
    const std::optional<qsizetype> length
        = readLimit <= 0 || info.size() <= readLimit ? lengthOfPlainText(path) : std::nullopt;
    if (!length || *length <= BuildPDFOperation::MaximumTypesetLength)
        return std::nullopt;
    return length;
}

std::optional<TemplateType> ToolSupport::stylesheetNamed(const QString& name)
{
    for (const TemplateType type : allTemplates()) {
        if (templateTypeRawValue(type).compare(name, Qt::CaseInsensitive) == 0)
            return type;
    }
    for (const NamedStylesheet& named : TemplateNames) {
        if (QString::fromLatin1(named.templateName).compare(name, Qt::CaseInsensitive) == 0)
            return named.type;
    }
    return std::nullopt;
}

QString ToolSupport::stylesheetNames()
{
    QStringList names;
    for (const TemplateType type : allTemplates())
        names.append(u'"' + templateTypeRawValue(type) + u'"');
    QStringList templateNames;
    for (const NamedStylesheet& named : TemplateNames)
        templateNames.append(QString::fromLatin1(named.templateName));
    return QStringLiteral("stylesheets: %1; or by template name: %2")
        .arg(names.join(QStringLiteral(", ")), templateNames.join(QStringLiteral(", ")));
}

QString ToolSupport::systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace tw

namespace tw {

void ToolSupport::finish(int status)
{
    // The output is written and closed; taking down the documents, fonts and application
    // objects would only cost time. Only the private home is removed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("cannot write to standard output\n", stderr);
        status = status == 0 ? 1 : status;
    }
    std::fflush(stderr);
    privateHome().remove();
    std::_Exit(status);
}

} // namespace tw
