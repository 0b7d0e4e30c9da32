/*
 * Turns the items of a drop into the strings to insert, storing images and file bookmarks in the
 * document along the way. Each item passes through link, text and file in that order; a readable
 * link settles the whole drop, while text and files add to one shared list. Files are sorted by
 * extension, and the name under which the document stored a file is the one written into the
 * inserted text, so that reference and entry match.
 */
#include "text/model/EditorDropHandler.h"

#include "Parsers/StringRegex.h"
#include "documents/Document.h"
#include "platform/Bookmark.h"
#include "platform/FileWrapper.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace tw {

namespace {

// The last path component of a URL's path, as the file is named.
QString lastPathComponent(const QUrl& url)
{
    return QFileInfo(url.path()).fileName();
}

QString pathExtension(const QString& name)
{
    return QFileInfo(name).suffix();
}

// Removes only the last suffix: "Chapter.md" has 10 characters, less 2 for "md" and 1 for the dot,
// leaving the 7 of "Chapter"; "a.tar.gz" becomes "a.tar". A name without a suffix comes back
// whole.
QString deletingPathExtension(const QString& name)
{
    const QString extension = pathExtension(name);
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

} // namespace

const QStringList& EditorDropHandler::imageExtensions()
{
    static const QStringList extensions = { QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("jpeg2000"), QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("gif") };
    return extensions;
}

const QStringList& EditorDropHandler::includableExtensions()
{
    static const QStringList extensions = { QStringLiteral("txt"), QStringLiteral("text"),
        QStringLiteral("fountain"), QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("mdown"),
        QStringLiteral("tarnwick"), QStringLiteral("textbundle"), QStringLiteral("pdf") };
    return extensions;
}

EditorDropHandler::EditorDropHandler(Document* document, bool allowIncludes)
    : m_document(document)
    , m_allowIncludes(allowIncludes)
{
}

EditorDropHandler::Result EditorDropHandler::handleDrop(const QList<Item>& items)
{
    if (items.isEmpty())
        return {};
    QStringList pasted;
    for (const Item& item : items) {
        if (item.link) {
            // Only text that decodes cleanly counts as a link.
            QStringDecoder decoder(QStringDecoder::Utf8);
            // decode() returns a lazy object, and the decoder runs only on conversion to QString.
            // With auto here, hasError() would be asked before anything was decoded.
            const QString text = decoder.decode(*item.link);
            if (!decoder.hasError()) {
                if (!m_allowIncludes)
                    return { Outcome::Refuse, {} };
                return { Outcome::ReplaceContent, { text } };
            }
        }
        if (item.text) {
            if (!m_allowIncludes)
                return { Outcome::Refuse, {} };
            pasted.append(textForDroppedString(*item.text));
        }
        if (item.fileURL && item.fileURL->isValid()) {
            // The check comes before includeFile(), so a refused drop has stored nothing in the
            // document.
            if (!m_allowIncludes)
                return { Outcome::Refuse, {} };
            includeFile(*item.fileURL, pasted);
        }
    }
    if (pasted.isEmpty())
        return {};
    return { Outcome::ReplaceContent, pasted };
}

QString EditorDropHandler::textForDroppedString(const QString& string)
{
    if (!string.startsWith(u"http"))
        return string;
    const QUrl url(string, QUrl::StrictMode);
    if (!url.isValid())
        return string;
    // The address as it was written: QUrl would lower-case the host.
    const QString address = string;
    const QString rest
        = stringByReplacingOccurrencesOfRegex(address, QStringLiteral("^http[s]??:\\/\\/"), QString());
    const QString host = rest.split(u'/').constFirst();
    const QStringList labels = host.split(u'.');
    QString name;
    if (labels.size() == 2)
        name = labels[0];
    else if (labels.size() >= 3)
        name = labels[1];
    else
        name = string;
    return QStringLiteral("[") + name + QStringLiteral("](") + address + u')';
}

void EditorDropHandler::includeFile(const QUrl& url, QStringList& pastedContent)
{
    const QString fileName = lastPathComponent(url);
    // The extension lists are lower case, so "PHOTO.JPG" counts as an image too; the name itself
    // keeps its case.
    const QString extension = pathExtension(fileName).toLower();
    if (imageExtensions().contains(extension)) {
        // An image that was not stored is still referred to, under its own file name. The label
        // between the brackets comes from the dropped name even when the stored one differs, as in
        // "![photo](assets/photo 2.png)".
        const QString stored = addImageToAssets(url).value_or(fileName);
        pastedContent.append(QStringLiteral("![") + deletingPathExtension(fileName)
            + QStringLiteral("](assets/") + stored + u')');
        return;
    }
    if (includableExtensions().contains(extension)) {
        QString key = fileName;
        if (m_document) {
            // Without a bookmark the directive is still written, with the plain file name as its
            // key and no entry in the includes.
            if (const std::optional<QByteArray> bookmark = Bookmark::create(url)) {
                QMap<QString, QByteArray> includes = m_document->includes();
                key = storeInclude(includes, fileName, *bookmark);
                m_document->setIncludes(includes);
            }
        }
        pastedContent.append(QStringLiteral("{{INCLUDE: ") + key + QStringLiteral("}}"));
        return;
    }
    pastedContent.append(url.toLocalFile());
}

std::optional<QByteArray> EditorDropHandler::readAssetFile(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    if (!url.isLocalFile() || !info.isFile() || info.size() > MaximumAssetSize)
        return std::nullopt;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte more than the limit: a file that grew after the size check above then
    // yields MaximumAssetSize + 1 bytes and is turned down instead of being cut short.
    QByteArray contents = file.read(MaximumAssetSize + 1);
    if (file.error() != QFileDevice::NoError || contents.size() > MaximumAssetSize)
        return std::nullopt;
    return contents;
}

std::optional<QString> EditorDropHandler::addImageToAssets(const QUrl& url)
{
    // A QPointer becomes null when its object is destroyed, so this also covers a document that
    // went away after the handler was made.
    if (!m_document)
        return std::nullopt;
    FileWrapper assets = m_document->assets().value_or(FileWrapper());
    // The directory is set on the document before the file is read, so it stays there even if the
    // read fails.
    if (!assets.isDirectory()) {
        assets = FileWrapper::directory({}, QStringLiteral("assets"));
        m_document->setAssets(assets);
    }
    const std::optional<QByteArray> contents = readAssetFile(url);
    if (!contents)
        return std::nullopt;

    // A parenthesis in the name could end the Markdown target "(assets/...)" early. "photo
    // (1).png" is stored as "photo 1.png", or as "photo 1 2.png" if that is taken.
    QString name = lastPathComponent(url);
    name.remove(u'(');
    name.remove(u')');
    const QString base = deletingPathExtension(name);
    const QString extension = pathExtension(lastPathComponent(url));
    QString candidate = base + u'.' + extension;
    const QMap<QString, FileWrapper> entries = assets.fileWrappers();
    for (int suffix = 2; entries.contains(candidate); ++suffix)
        candidate = base + u' ' + QString::number(suffix) + u'.' + extension;
    // The name the wrapper answers, not the candidate, goes into the text; an empty one means
    // nothing was added.
    const QString stored = assets.addRegularFile(*contents, candidate);
    if (stored.isEmpty())
        return std::nullopt;
    m_document->setAssets(assets);
    return stored;
}

QString EditorDropHandler::storeInclude(
    QMap<QString, QByteArray>& includes, const QString& fileName, const QByteArray& bookmark)
{
    const std::optional<QUrl> dropped = Bookmark::namedURL(bookmark);
    // False for a free name and also for one whose entry already names the dropped file, so both
    // can be used as the key.
    const auto isTakenByOther = [&includes, &dropped](const QString& name) {
        const auto it = includes.constFind(name);
        return it != includes.cend() && Bookmark::namedURL(it.value()) != dropped;
    };
    QString key = fileName;
    if (isTakenByOther(key)) {
        const QString base = deletingPathExtension(fileName);
        const QString extension = pathExtension(fileName);
        // If "Chapter.md" belongs to another file, "Chapter 2.md" is tried next. Should that entry
        // already name the dropped file, the loop stops there, so dropping the file again adds no
        // "Chapter 3.md".
        for (int counter = 2; isTakenByOther(key); ++counter) {
            key = base + u' ' + QString::number(counter);
            if (!extension.isEmpty())
                key += u'.' + extension;
        }
    }
    // Inserting under an existing key replaces its bookmark, which is how a repeated drop renews
    // the entry.
    includes.insert(key, bookmark);
    return key;
}

} // namespace tw
