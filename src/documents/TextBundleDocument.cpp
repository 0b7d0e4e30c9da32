/*
 * Reads and writes a text bundle: a package with info.json, one text file and an optional assets
 * folder. Reading runs in a fixed order: info.json fills the document's metadata, the text file
 * fills its string and storage, the assets are taken over, and only then are the file type and
 * template chosen from what was found. Writing goes the other way, deriving both the text file's
 * name and the bundle type from the current mode so that the two agree. Failures travel as a false
 * result or a null wrapper, with the reason in the error argument.
 */
#include "documents/TextBundleDocument.h"

#include "documents/DocumentTypes.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TemplateController.h"
#include "documents/TextStorage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>
#include <limits>

namespace tw {

namespace {

// Reading and writing share these names. Only the start of the text file's name is fixed, since
// its extension varies with the format.
const QString InfoFileName = QStringLiteral("info.json");
const QString TextFilePrefix = QStringLiteral("text.");
const QString AssetsName = QStringLiteral("assets");
const QString VersionKey = QStringLiteral("version");
const QString TypeKey = QStringLiteral("type");
const QString TransientKey = QStringLiteral("transient");
const QString CreatorIdentifierKey = QStringLiteral("creatorIdentifier");
const QString CreatorURLKey = QStringLiteral("creatorURL");
const QString SourceURLKey = QStringLiteral("sourceURL");

Error bundleError(int code, const QString& description)
{
    return Error(TextBundleDocument::Errors::domain(), code, description);
}

// True when every value in the tree has a faithful JSON form (QJsonValue::fromVariant turns
// what it cannot represent into null, and non-finite numbers into null as well).
bool isJSONRepresentable(const QVariant& value)
{
    // The check is on the exact stored type, so a QStringList or a date ends in the default case
    // and is refused. Null values pass, because JSON has a null of its own.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble());
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // One bad value at any depth fails the whole tree: a NaN inside a list inside a map
            // makes the outermost call return false.
            if (!isJSONRepresentable(it.value()))
                return false;
        }
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        for (const QVariant& item : list) {
            if (!isJSONRepresentable(item))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace

const QString& TextBundleDocument::Errors::domain()
{
    static const QString value = QStringLiteral("org.textbundle.package");
    return value;
}

Error TextBundleDocument::Errors::textBundleBroken()
{
    return bundleError(0, QStringLiteral("Cannot read the text bundle."));
}

// Also reported when info.json is a folder, or when it is valid JSON whose top level is an array
// instead of an object.
Error TextBundleDocument::Errors::infoMissing()
{
    return bundleError(1, QStringLiteral("The required file info.json is missing."));
}

// Also covers a version that is present but not a whole number in int range, such as "2" in quotes
// or 2.5.
Error TextBundleDocument::Errors::versionMissing()
{
    return bundleError(2, QStringLiteral("info.json is missing the required version value."));
}

Error TextBundleDocument::Errors::textFileMissing()
{
    return bundleError(3, QStringLiteral("The required file text.* is missing."));
}

// Covers a text.* entry that is a folder as well as one whose bytes are not valid UTF-8.
Error TextBundleDocument::Errors::cannotReadTextFile()
{
    return bundleError(4, QStringLiteral("Cannot read the contents of the required text.* file."));
}

Error TextBundleDocument::Errors::cannotWriteJSON()
{
    return bundleError(5, QStringLiteral("Cannot write JSON."));
}

Error TextBundleDocument::Errors::cannotWriteText()
{
    return bundleError(6, QStringLiteral("Cannot write text document."));
}

// Parse errors carry the parser's own code, so they need a separate domain; under Errors::domain()
// those numbers would clash with codes 0 to 6.
const QString& TextBundleDocument::jsonErrorDomain()
{
    static const QString value = QStringLiteral("com.fernvaleworks.Tarnwick.json");
    return value;
}

TextBundleDocument::TextBundleDocument(CreationKey key, QObject* parent)
    : Document(key, parent)
{
}

TextBundleDocument::~TextBundleDocument() = default;

// The extractValue() family moves a value out of the dictionary: on success the key is removed, on
// failure it stays. Whatever remains after all extractions is thus what this class did not
// understand, and loadInfoDictionary() can keep it.
template <>
std::optional<int> TextBundleDocument::extractValue<int>(const QString& key, QVariantMap& dictionary)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.cend())
        return std::nullopt;
    const QVariant& value = it.value();
    std::optional<int> result;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        // The range is checked before narrowing: 3000000000 fits a qlonglong but exceeds the int
        // maximum of 2147483647, so it gives no result.
        if (ok && number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            result = static_cast<int>(number);
        break;
    }
    case QMetaType::Double: {
        // JSON has one number type; "2.0" is still the integer 2.
        const double number = value.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number && number >= std::numeric_limits<int>::min()
            && number <= std::numeric_limits<int>::max())
            result = static_cast<int>(number);
        break;
    }
    default:
        break;
    }
    // Removal comes last because value refers into the dictionary and would dangle afterwards;
    // result is already a copy.
    if (result)
        dictionary.remove(key);
    return result;
}

template <>
std::optional<QString> TextBundleDocument::extractValue<QString>(const QString& key, QVariantMap& dictionary)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.cend() || it.value().metaType().id() != QMetaType::QString)
        return std::nullopt;
    // A copy is needed before remove() ends the entry's life. Nothing is converted on the way: a
    // number under the key was refused above and stays in the dictionary.
    QString value = it.value().toString();
    dictionary.remove(key);
    return value;
}

template <>
std::optional<bool> TextBundleDocument::extractValue<bool>(const QString& key, QVariantMap& dictionary)
{
    const auto it = dictionary.constFind(key);
    // Only a JSON true or false counts. A 1 or the string "true" gives no result and is left in
    // place.
    if (it == dictionary.cend() || it.value().metaType().id() != QMetaType::Bool)
        return std::nullopt;
    const bool value = it.value().toBool();
    dictionary.remove(key);
    return value;
}

template <>
std::optional<QVariantMap> TextBundleDocument::extractValue<QVariantMap>(
    const QString& key, QVariantMap& dictionary)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.cend() || it.value().metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    QVariantMap value = it.value().toMap();
    dictionary.remove(key);
    return value;
}

QString TextBundleDocument::textFileName(DocumentMode mode)
{
    switch (mode) {
    case DocumentMode::markdown:
        return QStringLiteral("text.md");
    case DocumentMode::plainText:
        return QStringLiteral("text.txt");
    case DocumentMode::fountain:
        break;
    }
    // Fountain leaves the switch by break and shares this return with any value outside the enum;
    // bundleType() does the same, so name and type still match.
    return QStringLiteral("text.fountain");
}

QString TextBundleDocument::bundleType(DocumentMode mode)
{
    switch (mode) {
    case DocumentMode::markdown:
        return MarkdownBundleType();
    case DocumentMode::plainText:
        return PlainTextBundleType();
    case DocumentMode::fountain:
        break;
    }
    return FountainBundleType();
}

QVariantMap TextBundleDocument::infoMap() const
{
    // Starts from the keys kept at reading and inserts the known ones on top, so a leftover entry
    // called "version", "transient" or "type" is overwritten by the document's own value.
    QVariantMap info = infoDictionary();
    info.insert(VersionKey, version());
    info.insert(TransientKey, transient());
    // Taken from the mode and not from type(), so a bundle read as Markdown and since given a
    // screenplay template is written as Fountain, beside a text.fountain file.
    info.insert(TypeKey, bundleType(mode()));
    if (creatorIdentifier())
        info.insert(CreatorIdentifierKey, *creatorIdentifier());
    if (creatorURL())
        info.insert(CreatorURLKey, *creatorURL());
    if (sourceURL())
        info.insert(SourceURLKey, *sourceURL());
    return info;
}

FileWrapper TextBundleDocument::infoFileWrapper(Error* error) const
{
    const QVariantMap info = infoMap();
    // Must come before the conversion, which would write an unsupported value as null without
    // reporting anything.
    if (!isJSONRepresentable(info)) {
        Error::report(error, Errors::cannotWriteJSON());
        return {};
    }
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(info)).toJson(QJsonDocument::Indented);
    return FileWrapper::regularFile(json, InfoFileName);
}

FileWrapper TextBundleDocument::textFileWrapper(Error* error) const
{
    const std::shared_ptr<TextStorage> storage = textStorage();
    if (!storage) {
        Error::report(error, Errors::cannotWriteText());
        return {};
    }
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // encode() works lazily, so the assignment to a QByteArray is what runs it; hasError() would
    // have nothing to report before that. An unpaired surrogate in the text is such an error and
    // stops the save.
    const QByteArray data = encoder.encode(storage->string());
    if (encoder.hasError()) {
        Error::report(error, Errors::cannotWriteText());
        return {};
    }
    return FileWrapper::regularFile(data, textFileName(mode()));
}

// The requested type name is ignored; the mode alone decides the contents. A failure of either
// required file ends the work at once, with the error already set by the helper, so no partial
// package is returned.
FileWrapper TextBundleDocument::fileWrapperOfType(const QString&, Error* error)
{
    const FileWrapper info = infoFileWrapper(error);
    if (info.isNull())
        return {};
    const FileWrapper text = textFileWrapper(error);
    if (text.isNull())
        return {};
    QMap<QString, FileWrapper> children { { InfoFileName, info }, { textFileName(mode()), text } };
    // Without assets no entry is made at all, not even an empty folder.
    if (assets())
        children.insert(AssetsName, *assets());
    return FileWrapper::directory(children);
}

PackageLimits TextBundleDocument::packageLimits() const
{
    return TarnwickBundleDocument::bundleLimits();
}

bool TextBundleDocument::readFromFileWrapper(const FileWrapper& wrapper, const QString&, Error* error)
{
    // Both describe the current read only. Left over from an earlier one, they could make
    // modeOfPackage() pick the wrong mode for a package without a type.
    m_readType.reset();
    m_readTextFileName.clear();
    // The order matters: each step runs only if the one before succeeded, so the first failure is
    // the one reported.
    if (!loadInfoDictionary(wrapper, error) || !loadTextContents(wrapper, error)
        || !loadAssetsFolder(wrapper, error))
        return false;
    updateFileTypeForBundleType();
    // A Markdown bundle of another tool must not open as a screenplay; a template of the mode's
    // kind already chosen is kept.
    if (const std::optional<DocumentMode> found = modeOfPackage(m_readType, m_readTextFileName);
        found && *found != mode())
        setTemplateType(TemplateController::defaultTemplateTypeForMode(*found));
    return true;
}

// A known type wins over the extension, so a Markdown type with text.fountain is markdown. An
// unknown type defers to a known extension (text.txt is plain text) and is markdown otherwise.
// With neither known and no type given there is no answer, and the caller keeps its template.
std::optional<DocumentMode> TextBundleDocument::modeOfPackage(
    const std::optional<QString>& type, const QString& textFileName)
{
    if (type == FountainBundleType())
        return DocumentMode::fountain;
    if (type == MarkdownBundleType())
        return DocumentMode::markdown;
    if (type == PlainTextBundleType())
        return DocumentMode::plainText;
    // Drops the five characters of "text." and ignores case, so "text.MD" gives "md". All that
    // follows the prefix counts: "text.md.bak" gives "md.bak" and matches nothing.
    const QString extension = textFileName.mid(TextFilePrefix.size()).toLower();
    if (extension == u"fountain" || extension == u"spmd")
        return DocumentMode::fountain;
    if (extension == u"md" || extension == u"markdown" || extension == u"mdown" || extension == u"mkd")
        return DocumentMode::markdown;
    if (extension == u"txt" || extension == u"text")
        return DocumentMode::plainText;
    if (type)
        return DocumentMode::markdown;
    return std::nullopt;
}

bool TextBundleDocument::loadInfoDictionary(const FileWrapper& package, Error* error, QVariantMap* remaining)
{
    if (!package.isDirectory()) {
        Error::report(error, Errors::textBundleBroken());
        return false;
    }
    const FileWrapper infoFile = package.fileWrapper(InfoFileName);
    if (!infoFile.isRegularFile()) {
        Error::report(error, Errors::infoMissing());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(infoFile.regularFileContents(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        Error::report(error,
            Error(jsonErrorDomain(), static_cast<int>(parseError.error),
                QStringLiteral("The file info.json is not valid JSON: %1 at offset %2.")
                    .arg(parseError.errorString())
                    .arg(parseError.offset)));
        return false;
    }
    if (!json.isObject()) {
        Error::report(error, Errors::infoMissing());
        return false;
    }

    // A working copy that shrinks with each extraction: version 2, transient false and an extra
    // key "a" leave just "a" at the end.
    QVariantMap info = json.object().toVariantMap();
    const std::optional<int> foundVersion = extractValue<int>(VersionKey, info);
    if (!foundVersion) {
        Error::report(error, Errors::versionMissing());
        return false;
    }
    setVersion(*foundVersion);
    if (const std::optional<QString> foundType = extractValue<QString>(TypeKey, info)) {
        setType(*foundType);
        // Stays unset when info.json names no type, which type() alone cannot show because it then
        // keeps its previous value.
        m_readType = foundType;
    }
    if (const std::optional<bool> foundTransient = extractValue<bool>(TransientKey, info))
        setTransient(*foundTransient);
    // Set even when the key is absent, so values from an earlier read are cleared. The type and
    // transient flag above are instead left as they were.
    setCreatorURL(extractValue<QString>(CreatorURLKey, info));
    setCreatorIdentifier(extractValue<QString>(CreatorIdentifierKey, info));
    setSourceURL(extractValue<QString>(SourceURLKey, info));

    // The caller gets the unclaimed keys even for a transient bundle, whose leftovers are not
    // stored in the document below.
    if (remaining)
        *remaining = info;
    if (!transient() && !info.isEmpty())
        setInfoDictionary(info);
    return true;
}

bool TextBundleDocument::loadTextContents(const FileWrapper& package, Error* error)
{
    const QMap<QString, FileWrapper> children = package.fileWrappers();
    if (children.isEmpty()) {
        Error::report(error, Errors::textBundleBroken());
        return false;
    }
    auto textFile = children.cend();
    // The map is sorted by key, so with both text.fountain and text.md present the first one,
    // text.fountain, is taken. "Text.md" does not match.
    for (auto it = children.cbegin(); it != children.cend(); ++it) {
        if (it.key().startsWith(TextFilePrefix, Qt::CaseSensitive)) {
            textFile = it;
            break;
        }
    }
    if (textFile == children.cend()) {
        Error::report(error, Errors::textFileMissing());
        return false;
    }
    if (!textFile.value().isRegularFile()) {
        Error::report(error, Errors::cannotReadTextFile());
        return false;
    }
    // The stateless flag makes an incomplete sequence an error, so a file cut off inside a
    // multi-byte character is refused instead of losing its end.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(textFile.value().regularFileContents());
    if (decoder.hasError()) {
        Error::report(error, Errors::cannotReadTextFile());
        return false;
    }
    m_readTextFileName = textFile.key();
    // The text goes to the document and, if there is one, to its text storage. textFileWrapper()
    // saves from the storage, so leaving that out would write the old text back.
    setString(text);
    if (const std::shared_ptr<TextStorage> storage = textStorage())
        storage->setString(text);
    return true;
}

bool TextBundleDocument::loadAssetsFolder(const FileWrapper& package, Error* error)
{
    if (package.fileWrappers().isEmpty()) {
        Error::report(error, Errors::textBundleBroken());
        return false;
    }
    const FileWrapper assetsFolder = package.fileWrapper(AssetsName);
    // Assets are optional: a missing folder is no error, and it clears what an earlier read had
    // set.
    setAssets(assetsFolder.isNull() ? std::nullopt : std::optional<FileWrapper>(assetsFolder));
    return true;
}

void TextBundleDocument::updateFileTypeForBundleType()
{
    // Goes by type() alone, not by the text file's extension. Any type other than Fountain or
    // plain text counts as Markdown.
    const QString bundle = type();
    if (bundle == FountainBundleType())
        setFileType(DocumentTypes::fountain());
    else if (bundle == PlainTextBundleType())
        setFileType(DocumentTypes::plainText());
    else
        setFileType(DocumentTypes::markdown());
}

} // namespace tw
