#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace tw {

class Document;

// Decides what a drop from outside the editor becomes before the text view's standard drop
// inserts it: web addresses become Markdown links named after their host, image files are
// copied into the document's assets and become image references, documents and PDFs become
// include directives (the document keeps a bookmark of the file), other files become their
// paths. A document that cannot hold includes refuses such drops (the view then shows its
// alert and inserts nothing).
//
// Drags from inside the editor (or another text view) and from the bin never come here.
// Main thread only: it reads files and changes the document's assets and includes at once.
class EditorDropHandler {
public:
    // What one dragged item offers, read by the view from the drag's data.
    struct Item {
        // Text of the "Link" type (UTF-8 bytes).
        std::optional<QByteArray> link;
        // The item's plain string (or the string of its rich text).
        std::optional<QString> text;
        // A local file.
        std::optional<QUrl> fileURL;
    };

    enum class Outcome {
        // Leave the drag's data as it is and let the standard drop insert it.
        StandardDrop,
        // Replace the drag's data by `pastedContent` (one string object each), then drop.
        ReplaceContent,
        // Show the inclusion alert, empty the drag's data; the standard drop inserts nothing.
        Refuse,
    };
    struct Result {
        Outcome outcome = Outcome::StandardDrop;
        QStringList pastedContent;
    };

    // File-name extensions, lower case.
    static const QStringList& imageExtensions();
    static const QStringList& includableExtensions();
    // The largest file copied into the assets; a larger one is referred to but not stored.
    static constexpr qint64 MaximumAssetSize = qint64(256) * 1024 * 1024;
    // The contents of the dropped file at `url` when it is a local regular file of at most
    // MaximumAssetSize bytes that can be read whole; nothing otherwise. Only a regular file is
    // read: a dropped pipe or device would never end.
    static std::optional<QByteArray> readAssetFile(const QUrl& url);

    // `document` may be null (nothing is stored then); `allowIncludes` is the text view's.
    EditorDropHandler(Document* document, bool allowIncludes);

    // Handles the items in drag order. "Link" text ends the drop at once (the items collected
    // so far are dropped); an item offering both text and a file contributes twice, text first.
    Result handleDrop(const QList<Item>& items);

    // The text of a dropped string: a string that begins with "http" and forms a URL becomes
    // "[name](address)", named after its host (two labels: the first; three or more: the
    // second; one: the whole string); anything else is kept unchanged.
    static QString textForDroppedString(const QString& string);

    // Appends the reference text of the file at `url` to `pastedContent`: an image reference
    // into the assets, an include directive (and a bookmark in the document's includes), or the
    // file's path.
    void includeFile(const QUrl& url, QStringList& pastedContent);

    // Copies the image at `url` into the document's assets under a free name ("(" and ")"
    // removed, " 2", " 3" ... added before the extension while the name is taken) and answers
    // that name; none without a document, or when the file cannot be read or stored.
    std::optional<QString> addImageToAssets(const QUrl& url);

    // Stores `bookmark` of the file `fileName` in `includes` and answers the key it went under.
    // The file the existing entry of that name already names renews it (one entry stays); a
    // different file of the same name gets a free name ("Chapter 2.md", " 3" ...), so the entry
    // the text already refers to never starts naming another file. Bookmarks are compared by the
    // file they name; nothing is opened.
    static QString storeInclude(
        QMap<QString, QByteArray>& includes, const QString& fileName, const QByteArray& bookmark);

private:
    QPointer<Document> m_document;
    bool m_allowIncludes = true;
};

} // namespace tw
