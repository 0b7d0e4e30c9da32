#pragma once

#include "documents/Document.h"

#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace tw {

// A TextBundle package: a folder holding "info.json", one text file "text.<ext>" and an optional
// "assets" folder. Reading fills the TextBundle fields of Document, the text and the assets;
// writing builds the package from them. Keys of "info.json" that this class does not interpret
// are kept in infoDictionary() and written back unless the package is transient.
//
// Reading sets the mode from the package itself (modeOfPackage: its "type", else its text file's
// name), as other writing tools mark their bundles that way; the application's own block in
// "info.json" may then choose a template (TarnwickBundleDocument). Writing follows the mode: the
// text file's extension and the written "type". Main thread only.
class TextBundleDocument : public Document {
    Q_OBJECT

public:
    // Errors of reading and writing packages, domain "org.textbundle.package".
    struct Errors {
        static const QString& domain();
        static Error textBundleBroken(); // 0
        static Error infoMissing(); // 1
        static Error versionMissing(); // 2
        static Error textFileMissing(); // 3
        static Error cannotReadTextFile(); // 4
        static Error cannotWriteJSON(); // 5
        static Error cannotWriteText(); // 6
    };

    // The error domain of "info.json" that is not valid JSON.
    static const QString& jsonErrorDomain();

    explicit TextBundleDocument(CreationKey key, QObject* parent = nullptr);
    ~TextBundleDocument() override;

    bool readFromFileWrapper(const FileWrapper& wrapper, const QString& typeName, Error* error) override;
    FileWrapper fileWrapperOfType(const QString& typeName, Error* error) override;
    // Packed from the document's parts on the main thread, as every write.
    BackgroundData backgroundDataOfType(const QString&) override { return {}; }
    bool autosavesInPlace() const override { return true; }
    bool isPackage() const override { return true; }
    // A bundle is held to the application's own package limits
    // (TarnwickBundleDocument::bundleLimits), whichever class reads it.
    PackageLimits packageLimits() const override;

    // Sets the document's file type from type(): "Markdown", "Fountain" or "Plain Text";
    // an unknown type counts as Markdown.
    virtual void updateFileTypeForBundleType();

    // When `dictionary` holds `key` with a value of type T, removes the entry and returns the
    // value; otherwise leaves the map alone. T is int, QString, bool or QVariantMap.
    template <typename T> static std::optional<T> extractValue(const QString& key, QVariantMap& dictionary);

    // The text file's name for `mode`: "text.fountain", "text.md" or "text.txt".
    static QString textFileName(DocumentMode mode);
    // The "type" identifier written for `mode`.
    static QString bundleType(DocumentMode mode);
    // The mode a package is in: that of its "type" when it is one of the three identifiers,
    // else that of its text file's extension ("fountain"/"spmd", "md"/"markdown"/"mdown"/"mkd",
    // "txt"/"text", any case), else Markdown for any other "type" (as the file type counts it).
    // Nothing when the package names neither.
    static std::optional<DocumentMode> modeOfPackage(
        const std::optional<QString>& type, const QString& textFileName);

protected:
    // The info map as it is written (before serialising); subclasses add their own block.
    virtual QVariantMap infoMap() const;
    FileWrapper infoFileWrapper(Error* error) const;
    FileWrapper textFileWrapper(Error* error) const;
    // Each returns false with `error` set on failure; loadInfoDictionary leaves what remains of
    // "info.json" after its own keys in `remaining` for a subclass to read from.
    bool loadInfoDictionary(const FileWrapper& package, Error* error, QVariantMap* remaining = nullptr);
    bool loadTextContents(const FileWrapper& package, Error* error);
    bool loadAssetsFolder(const FileWrapper& package, Error* error);

private:
    // What the last read found: the "type" string of "info.json" and the text file's name.
    std::optional<QString> m_readType;
    QString m_readTextFileName;
};

template <>
std::optional<int> TextBundleDocument::extractValue<int>(const QString& key, QVariantMap& dictionary);
template <>
std::optional<QString> TextBundleDocument::extractValue<QString>(const QString& key, QVariantMap& dictionary);
template <>
std::optional<bool> TextBundleDocument::extractValue<bool>(const QString& key, QVariantMap& dictionary);
template <>
std::optional<QVariantMap> TextBundleDocument::extractValue<QVariantMap>(
    const QString& key, QVariantMap& dictionary);

} // namespace tw
