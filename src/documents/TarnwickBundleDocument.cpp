/*
 * Turns a document into a package folder and back, moving the data that lies outside the main text
 * between fields and named files. On save, fileWrapperOfType() refreshes the settings block, lets
 * the base class build its package and lays the side files over it. On read, the text sizes are
 * checked first, the base class reads its part, and then one loader per side file fills the
 * matching field, with the settings block last. Both directions share the names in Strings, so a
 * writer and its loader must change together. The size limits carry a running total and serve for
 * one package only.
 */
#include "documents/TarnwickBundleDocument.h"

#include "common/ColorHex.h"
#include "common/Global.h"
#include "documents/BinaryPropertyList.h"
#include "documents/CharacterListCodec.h"
#include "documents/TemplateController.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

#include <algorithm>
#include <memory>

namespace tw {

namespace {

// All or nothing: a single malformed sequence rejects the whole file, so callers leave the field
// alone instead of taking in text with replacement characters that the next save would write out.
std::optional<QString> decodeUTF8(const FileWrapper& file)
{
    if (!file.isRegularFile())
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the data count as an error; a stateful
    // decoder would hold it back and wait for more input.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The result has to be assigned to a QString here, because decode() returns a lazy object and
    // hasError() knows nothing until the conversion has run.
    QString text = decoder.decode(file.regularFileContents());
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

FileWrapper utf8File(const QString& text, const QString& name)
{
    return FileWrapper::regularFile(text.toUtf8(), name);
}

// Accepts a number under each of three stored types, since a width of 240.0 may come back as the
// integer 240. The type is tested instead of relying on QVariant's conversion, which would also
// take the string "240" or a bool. A missing key gives an invalid variant and so none.
std::optional<double> numberValue(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

} // namespace

const QString& TarnwickBundleDocument::Strings::binFolderName()
{
    // Built on first use and kept until the program ends, which is what lets this and the other
    // name functions return a reference.
    static const QString value = QStringLiteral("bin");
    return value;
}

const QString& TarnwickBundleDocument::Strings::scratchpadFilename()
{
    static const QString value = QStringLiteral("scratchpad.txt");
    return value;
}

const QString& TarnwickBundleDocument::Strings::characterHighlightingFilename()
{
    static const QString value = QStringLiteral("characterHighlighting.json");
    return value;
}

const QString& TarnwickBundleDocument::Strings::includesFilename()
{
    static const QString value = QStringLiteral("includes.dat");
    return value;
}

const QString& TarnwickBundleDocument::Strings::charactersListName()
{
    static const QString value = QStringLiteral("characters.json");
    return value;
}

const QString& TarnwickBundleDocument::Strings::navigationFiltersName()
{
    static const QString value = QStringLiteral("navigatorFilters.json");
    return value;
}

const QString& TarnwickBundleDocument::Strings::appIdentifier()
{
    static const QString value = QStringLiteral("com.fernvaleworks.tarnwick2");
    return value;
}

const QString& TarnwickBundleDocument::Strings::InfoKeys::wordCountGoal()
{
    static const QString value = QStringLiteral("wordCountGoal");
    return value;
}

const QString& TarnwickBundleDocument::Strings::InfoKeys::wordCountUnits()
{
    static const QString value = QStringLiteral("wordCountUnits");
    return value;
}

const QString& TarnwickBundleDocument::Strings::InfoKeys::cursorPosition()
{
    static const QString value = QStringLiteral("cursorPosition");
    return value;
}

const QString& TarnwickBundleDocument::Strings::InfoKeys::lastScrollPosition()
{
    static const QString value = QStringLiteral("lastScrollPosition");
    return value;
}

const QString& TarnwickBundleDocument::Strings::InfoKeys::sidebarWidth()
{
    static const QString value = QStringLiteral("sidebarWidth");
    return value;
}

const QString& TarnwickBundleDocument::Strings::InfoKeys::templateName()
{
    static const QString value = QStringLiteral("templateName");
    return value;
}

const QString& TarnwickBundleDocument::Strings::InfoKeys::currentTabIndexKey()
{
    static const QString value = QStringLiteral("currentTabIndex");
    return value;
}

const QString& TarnwickBundleDocument::Strings::InfoKeys::showSynopsesKey()
{
    static const QString value = QStringLiteral("showSynopses");
    return value;
}

const QString& TarnwickBundleDocument::Strings::InfoKeys::printParagraphNumbersKey()
{
    static const QString value = QStringLiteral("printParagraphNumbers");
    return value;
}

const QString& TarnwickBundleDocument::Strings::sprintsFilename()
{
    static const QString value = QStringLiteral("dodarizorizs.txt");
    return value;
}

const QString& TarnwickBundleDocument::Strings::sprintsFilenameMisspelled()
{
    static const QString value = QStringLiteral("DodarIzoriz Histroy.txt");
    return value;
}

const QString& TarnwickBundleDocument::Strings::milestonesFilename()
{
    static const QString value = QStringLiteral("milestones.txt");
    return value;
}

TarnwickBundleDocument::TarnwickBundleDocument(CreationKey key, QObject* parent)
    : TextBundleDocument(key, parent)
{
}

TarnwickBundleDocument::~TarnwickBundleDocument() = default;

// Builds the block from nothing and replaces the former one whole, so a key left out here
// disappears from the saved settings. The other top-level entries of the dictionary are kept.
void TarnwickBundleDocument::updateInfoDictionary()
{
    QVariantMap block;
    // Without a positive goal neither the goal nor its unit is stored, so a document with a goal
    // of 0 does not get its unit back on the next read.
    if (wordCountGoal() && *wordCountGoal() > 0) {
        block.insert(Strings::InfoKeys::wordCountGoal(), *wordCountGoal());
        block.insert(Strings::InfoKeys::wordCountUnits(),
            wordCountUnits() == WordCountUnits::Pages ? QStringLiteral("page") : QStringLiteral("word"));
    }
    // The same preference guards the reading in loadInfoAppMetadata(). Saving with it off drops a
    // position stored earlier, because the block starts empty.
    if (UserDefaults::standard().boolForKey(Global::UserDefaults::saveCursorPosition())) {
        // Has to come before the two positions are read below, or the block would miss what this
        // call updates.
        takeLatestScrollPosition();
        // Only the location is stored, not the length of a selection; reading gives back an empty
        // range at that place.
        block.insert(Strings::InfoKeys::cursorPosition(), static_cast<qlonglong>(cursorPosition().location));
        block.insert(Strings::InfoKeys::lastScrollPosition(), lastScrollPosition());
    }
    block.insert(Strings::InfoKeys::sidebarWidth(), sidebarDividerWidth());
    block.insert(Strings::InfoKeys::templateName(), templateTypeRawValue(templateType()));
    block.insert(Strings::InfoKeys::currentTabIndexKey(), currentTabIndex());
    block.insert(Strings::InfoKeys::showSynopsesKey(), includeSynopsesInPDF());
    block.insert(Strings::InfoKeys::printParagraphNumbersKey(), printLineNumbersInPDF());
    QVariantMap info = infoDictionary();
    info.insert(Strings::appIdentifier(), block);
    setInfoDictionary(info);
}

// Names the cards by their place in the list, so three cards become "0.txt", "1.txt" and "2.txt"
// and the names carry the order. Numbers are given afresh on each save: a card read from
// "notes.txt" is written under its index. A null wrapper means that no folder is to be written.
FileWrapper TarnwickBundleDocument::binFileWrapper() const
{
    if (binnedObjects().isEmpty())
        return {};
    QMap<QString, FileWrapper> cards;
    for (qsizetype i = 0; i < binnedObjects().size(); ++i) {
        const QString name = QString::number(i) + QStringLiteral(".txt");
        cards.insert(name, utf8File(binnedObjects().at(i), name));
    }
    return FileWrapper::directory(cards, Strings::binFolderName());
}

FileWrapper TarnwickBundleDocument::characterHighlightingWrapper() const
{
    if (charactersToHighlight().isEmpty())
        return {};
    QJsonObject colors;
    for (auto it = charactersToHighlight().cbegin(); it != charactersToHighlight().cend(); ++it)
        colors.insert(it.key(), hexString(it.value()));
    return FileWrapper::regularFile(
        QJsonDocument(colors).toJson(QJsonDocument::Indented), Strings::characterHighlightingFilename());
}

// Lines that could not be parsed on reading are written back unchanged so that a save does not
// lose them, but they move to the front: a file of good line A, unknown line x and good line B is
// saved as x, A, B.
FileWrapper TarnwickBundleDocument::sprintsFileWrapper() const
{
    // Both lists are tested, since a file made up only of unparsed lines must still be written.
    if (sprints().isEmpty() && unreadSprintLines().isEmpty())
        return {};
    QString lines;
    for (const QString& line : unreadSprintLines())
        lines += line + u'\n';
    for (const SprintRecord& record : sprints())
        lines += record.toTabDelimitedString() + u'\n';
    // Uses the current name even when the records came from the older one, so a save moves them
    // over to it.
    return utf8File(lines, Strings::sprintsFilename());
}

// Follows the pattern of sprintsFileWrapper(): unparsed lines first, then the records, each ended
// by a line feed, and null when there are neither.
FileWrapper TarnwickBundleDocument::milestoneFileWrapper() const
{
    if (milestones().isEmpty() && unreadMilestoneLines().isEmpty())
        return {};
    QString lines;
    for (const QString& line : unreadMilestoneLines())
        lines += line + u'\n';
    for (const Milestone& milestone : milestones())
        lines += milestone.toTabDelimitedString() + u'\n';
    return utf8File(lines, Strings::milestonesFilename());
}

FileWrapper TarnwickBundleDocument::fileWrapperOfType(const QString& typeName, Error* error)
{
    // Must run before the base class builds the package, so that the package is made from the
    // refreshed dictionary and not from the settings of the last save or read.
    updateInfoDictionary();
    FileWrapper package = TextBundleDocument::fileWrapperOfType(typeName, error);
    if (package.isNull())
        return {};
    QMap<QString, FileWrapper> sideFiles;
    if (FileWrapper bin = binFileWrapper(); !bin.isNull())
        sideFiles.insert(Strings::binFolderName(), bin);
    // Only the characters of the scratch pad are stored; its attributes are not, and
    // loadScratchpad() makes a plain attributed string.
    if (scratchPad().length() >= 1)
        sideFiles.insert(
            Strings::scratchpadFilename(), utf8File(scratchPad().string(), Strings::scratchpadFilename()));
    if (FileWrapper colors = characterHighlightingWrapper(); !colors.isNull())
        sideFiles.insert(Strings::characterHighlightingFilename(), colors);
    if (FileWrapper records = sprintsFileWrapper(); !records.isNull())
        sideFiles.insert(Strings::sprintsFilename(), records);
    if (!includes().isEmpty())
        sideFiles.insert(Strings::includesFilename(),
            FileWrapper::regularFile(BinaryPropertyList::encode(includes()), Strings::includesFilename()));
    if (FileWrapper records = milestoneFileWrapper(); !records.isNull())
        sideFiles.insert(Strings::milestonesFilename(), records);
    // This list and the navigator filters are written even when empty, unlike the side files
    // above, which are left out when they have nothing to hold.
    sideFiles.insert(Strings::charactersListName(),
        FileWrapper::regularFile(
            CharacterListCodec::encode(charactersList()), Strings::charactersListName()));
    sideFiles.insert(Strings::navigationFiltersName(),
        FileWrapper::regularFile(QJsonDocument(navigatorFilters().toJson()).toJson(QJsonDocument::Compact),
            Strings::navigationFiltersName()));

    // The children are copied, extended and wrapped in a new folder under the same preferred name.
    // QMap::insert() replaces, so a side file wins over a child of the base package with the same
    // name.
    QMap<QString, FileWrapper> children = package.fileWrappers();
    for (auto it = sideFiles.cbegin(); it != sideFiles.cend(); ++it)
        children.insert(it.key(), it.value());
    return FileWrapper::directory(children, package.preferredFilename());
}

QString TarnwickBundleDocument::errorDomain()
{
    return QStringLiteral("TarnwickBundleDocument");
}

// Judges by depth as well as name: "text.md", "scratchpad.txt" and "bin/3.txt" are texts, while
// "bin" itself, "assets/text.md" and "bin/old/3.txt" are not. The comparison is case-sensitive.
bool TarnwickBundleDocument::isTextMember(const QStringList& components)
{
    if (components.size() == 2)
        return components.at(0) == Strings::binFolderName();
    return components.size() == 1
        && (components.at(0).startsWith(QStringLiteral("text."))
            || components.at(0) == Strings::scratchpadFilename());
}

// The single member is tested before the total, so an oversized text is reported by its name even
// if it also breaks the total. Both limits are inclusive: a text of exactly 64 MiB passes, and so
// do two of them, which make exactly 128 MiB.
std::optional<Error> TarnwickBundleDocument::textSizeError(const QString& name, qint64 size, qint64 total)
{
    if (size > maximumTextMemberSize)
        return Error(errorDomain(), TextMemberTooLarge,
            QStringLiteral(
                "The document cannot be opened: its text \"%1\" is %2 MB, more than the %3 MB a text "
                "may have.")
                .arg(name)
                .arg(PackageLimits::megabytesAbove(size))
                .arg(maximumTextMemberSize / (1024 * 1024)));
    if (total > maximumTextTotalSize)
        return Error(errorDomain(), TextTooLarge,
            QStringLiteral("The document cannot be opened: its texts (main text, bin cards and scratch pad) "
                           "come to more than the %1 MB a document may hold.")
                .arg(maximumTextTotalSize / (1024 * 1024)));
    return std::nullopt;
}

bool TarnwickBundleDocument::checkTextMembers(const FileWrapper& package, Error* error)
{
    // The texts as read, judged by the rule their sizes on disk or in the archive were judged
    // by (a file may have grown since), in the package's order with the bin cards at the bin.
    const PackageLimits limits = bundleLimits();
    // Every call adds the member's size to the total kept behind `limits`, so a member must be
    // passed once only; passing it twice would count it twice.
    const auto refused = [&](const QStringList& components, const FileWrapper& member) {
        if (std::optional<Error> tooLarge
            = limits.checkEntry(components, member.regularFileContents().size())) {
            Error::report(error, *tooLarge);
            return true;
        }
        return false;
    };
    const QMap<QString, FileWrapper> children = package.fileWrappers();
    for (auto it = children.cbegin(); it != children.cend(); ++it) {
        // The filter keeps this pass to texts, although checkEntry also knows a limit for side
        // files. Cards need the branch below because they lie one level deeper.
        if (it.value().isRegularFile() && isTextMember({ it.key() })) {
            if (refused({ it.key() }, it.value()))
                return false;
        } else if (it.value().isDirectory() && it.key() == Strings::binFolderName()) {
            const QMap<QString, FileWrapper> cards = it.value().fileWrappers();
            for (auto card = cards.cbegin(); card != cards.cend(); ++card) {
                if (card.value().isRegularFile() && refused({ it.key(), card.key() }, card.value()))
                    return false;
            }
        }
    }
    return true;
}

// Only names directly in the package folder count. The older sprint file name is included because
// loadSprints() may still parse that file; the scratch pad is absent because it falls under the
// text limits.
bool TarnwickBundleDocument::isSideFile(const QStringList& components)
{
    if (components.size() != 1)
        return false;
    const QString& name = components.constFirst();
    return name == QStringLiteral("info.json") || name == Strings::characterHighlightingFilename()
        || name == Strings::sprintsFilename() || name == Strings::sprintsFilenameMisspelled()
        || name == Strings::includesFilename() || name == Strings::milestonesFilename()
        || name == Strings::charactersListName() || name == Strings::navigationFiltersName();
}

PackageLimits TarnwickBundleDocument::bundleLimits()
{
    PackageLimits limits;
    // Held by a shared pointer so that the total outlives this call and copies of the check add to
    // one count. A total captured by value would be counted separately in each copy.
    auto textTotal = std::make_shared<qint64>(0);
    limits.checkEntry = [textTotal](const QStringList& components, qint64 size) -> std::optional<Error> {
        // The size is added before judging, so the total includes the member at hand. Three texts
        // of 50 MiB each pass the single limit, but the third brings the total to 150 MiB and is
        // refused.
        if (isTextMember(components)) {
            *textTotal += size;
            return textSizeError(components.join(u'/'), size, *textTotal);
        }
        if (isSideFile(components) && size > maximumSideFileSize)
            return Error(errorDomain(), SideFileTooLarge,
                QStringLiteral("The document cannot be opened: its file \"%1\" is %2 MB, more than the %3 MB "
                               "a file of settings or records may have.")
                    .arg(components.constFirst())
                    .arg(PackageLimits::megabytesAbove(size))
                    .arg(maximumSideFileSize / (1024 * 1024)));
        return std::nullopt;
    };
    return limits;
}

// The order matters: sizes are judged before any text is decoded, and loadInfoAppMetadata() needs
// the dictionary and mode left by the base class. A failure can leave the fields partly filled, so
// a caller should discard the document on false, as TarnwickZipDocument does by copying properties
// only after success.
bool TarnwickBundleDocument::readFromFileWrapper(
    const FileWrapper& wrapper, const QString& typeName, Error* error)
{
    if (wrapper.isDirectory() && !checkTextMembers(wrapper, error))
        return false;
    if (!TextBundleDocument::readFromFileWrapper(wrapper, typeName, error))
        return false;
    loadBin(wrapper);
    loadScratchpad(wrapper);
    // The one side file loader that can fail the read; the others keep the present field and go
    // on.
    if (!loadCharacterHighlightingList(wrapper, error))
        return false;
    loadSprints(wrapper);
    loadIncludes(wrapper);
    loadMilestones(wrapper);
    loadCharactersList(wrapper);
    loadNavigationFilters(wrapper);
    loadInfoAppMetadata();
    return true;
}

void TarnwickBundleDocument::loadBin(const FileWrapper& package)
{
    const FileWrapper bin = package.fileWrapper(Strings::binFolderName());
    if (!bin.isDirectory())
        return;
    // Numbered cards in numeric order ("2.txt" before "10.txt"); any other name after them,
    // by name.
    struct Card {
        // Says whether `number` means anything; it is false for names that are not a plain number
        // followed by ".txt".
        bool numbered;
        qulonglong number;
        QString name;
    };
    QList<Card> order;
    const QMap<QString, FileWrapper> files = bin.fileWrappers();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        bool ok = false;
        const QString name = it.key();
        qulonglong number = 0;
        // Taking off four characters leaves the part before ".txt". For "12.txt" that is 12;
        // "notes.txt", ".txt" or a number too large for 64 bits leave `ok` false, and the file is
        // sorted by name.
        if (name.endsWith(QStringLiteral(".txt")))
            number = name.chopped(4).toULongLong(&ok);
        order.append({ ok, number, name });
    }
    // The map delivers "10.txt", "2.txt", "notes.txt"; sorting gives 2, 10, notes. Names with
    // equal numbers, such as "01.txt" and "1.txt", keep the map's order because the sort is
    // stable.
    std::stable_sort(order.begin(), order.end(), [](const Card& a, const Card& b) {
        if (a.numbered != b.numbered)
            return a.numbered;
        return a.numbered ? a.number < b.number : a.name < b.name;
    });
    // Starts from the cards the document already holds, so those read are appended and do not
    // replace them.
    QStringList cards = binnedObjects();
    for (const Card& card : order) {
        if (const std::optional<QString> text = decodeUTF8(files.value(card.name)))
            cards.append(*text);
    }
    setBinnedObjects(cards);
}

void TarnwickBundleDocument::loadScratchpad(const FileWrapper& package)
{
    if (const std::optional<QString> text = decodeUTF8(package.fileWrapper(Strings::scratchpadFilename())))
        setScratchPad(AttributedString(*text));
}

// Distinguishes broken JSON, which fails the read, from valid JSON of an unexpected shape, which
// is passed over with the colours unchanged.
bool TarnwickBundleDocument::loadCharacterHighlightingList(const FileWrapper& package, Error* error)
{
    const FileWrapper file = package.fileWrapper(Strings::characterHighlightingFilename());
    if (!file.isRegularFile())
        return true;
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(file.regularFileContents(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = Error(jsonErrorDomain(), static_cast<int>(parseError.error),
                QStringLiteral("The file characterHighlighting.json is not valid JSON: %1.")
                    .arg(parseError.errorString()));
        return false;
    }
    if (!json.isObject())
        return true;
    const QJsonObject object = json.object();
    // All values are checked before the first colour is set, so one that is not a string leaves
    // the whole list unapplied: with a text for one name and the number 5 for another, neither is
    // taken.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return true;
    }
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // Fetched anew on each turn so that every colour adds to those set before it; names
        // already in the list but not in the file stay.
        HighlightColors colors = charactersToHighlight();
        colors.insert(it.key(), colorFromHex(it.value().toString(), 1.0));
        setCharactersToHighlight(colors);
    }
    return true;
}

void TarnwickBundleDocument::loadSprints(const FileWrapper& package)
{
    FileWrapper file = package.fileWrapper(Strings::sprintsFilename());
    // The older name is tried only when the current file is absent. If the current one exists but
    // cannot be decoded, the older one is not consulted.
    if (file.isNull())
        file = package.fileWrapper(Strings::sprintsFilenameMisspelled());
    const std::optional<QString> text = decodeUTF8(file);
    if (!text)
        return;
    QList<SprintRecord> records;
    QStringList unread;
    // Splitting at the line feed leaves any CR on the line and yields an empty last piece after a
    // final line end. "x\r\n" becomes "x\r" and "": the first, if it does not parse, is kept as
    // "x", and the second is dropped.
    for (const QString& line : text->split(u'\n')) {
        if (const std::optional<SprintRecord> record = SprintRecord::fromTabDelimitedLine(line))
            records.append(*record);
        else if (!line.isEmpty() && line != u"\r")
            unread.append(line.endsWith(u'\r') ? line.chopped(1) : line);
    }
    // Records and unparsed lines are replaced together, as they come from the same file; keeping
    // old unparsed lines beside new records would write them into the wrong document's history.
    setSprints(records);
    setUnreadSprintLines(unread);
}

// Works line by line as loadSprints() does, without a second file name. If the text cannot be
// decoded, both lists stay as they were.
void TarnwickBundleDocument::loadMilestones(const FileWrapper& package)
{
    const std::optional<QString> text = decodeUTF8(package.fileWrapper(Strings::milestonesFilename()));
    if (!text)
        return;
    QList<Milestone> records;
    QStringList unread;
    for (const QString& line : text->split(u'\n')) {
        if (const std::optional<Milestone> milestone = Milestone::fromTabDelimitedLine(line))
            records.append(*milestone);
        else if (!line.isEmpty() && line != u"\r")
            unread.append(line.endsWith(u'\r') ? line.chopped(1) : line);
    }
    setMilestones(records);
    setUnreadMilestoneLines(unread);
}

void TarnwickBundleDocument::loadIncludes(const FileWrapper& package)
{
    const FileWrapper file = package.fileWrapper(Strings::includesFilename());
    if (!file.isRegularFile())
        return;
    const std::optional<QMap<QString, QByteArray>> decoded
        = BinaryPropertyList::decode(file.regularFileContents());
    // An empty map is treated like a file that does not decode, so it does not clear includes
    // already held.
    if (decoded && !decoded->isEmpty())
        setIncludes(*decoded);
}

// Unlike in loadIncludes(), a list that decodes as empty is set and replaces the present one.
void TarnwickBundleDocument::loadCharactersList(const FileWrapper& package)
{
    const FileWrapper file = package.fileWrapper(Strings::charactersListName());
    if (!file.isRegularFile())
        return;
    // One record that does not decode fails the list; the document then keeps none.
    if (const std::optional<QList<CharacterListItem>> items
        = CharacterListCodec::decode(file.regularFileContents()))
        setCharactersList(*items);
}

void TarnwickBundleDocument::loadNavigationFilters(const FileWrapper& package)
{
    const FileWrapper file = package.fileWrapper(Strings::navigationFiltersName());
    if (!file.isRegularFile())
        return;
    // No parse error is asked for: broken JSON gives a null document, which fails the object test
    // below and leaves the filters as they are.
    const QJsonDocument json = QJsonDocument::fromJson(file.regularFileContents());
    if (!json.isObject())
        return;
    if (const std::optional<NavigationOptions> filters = NavigationOptions::fromJson(json.object()))
        setNavigatorFilters(*filters);
}

// Without an application block nothing changes, not even the template. With one, each setting is
// applied on its own, so a missing or mistyped entry leaves only that field as it was, apart from
// the template, which then gets a default.
void TarnwickBundleDocument::loadInfoAppMetadata()
{
    QVariantMap info = infoDictionary();
    const std::optional<QVariantMap> found = extractValue<QVariantMap>(Strings::appIdentifier(), info);
    if (!found)
        return;
    // Stores the local copy back, so that whatever extractValue() did to it is kept;
    // updateInfoDictionary() puts a new block in place at the next save.
    setInfoDictionary(info);
    QVariantMap block = *found;
    if (const std::optional<int> goal = extractValue<int>(Strings::InfoKeys::wordCountGoal(), block))
        setWordCountGoal(*goal);
    if (const std::optional<QString> units
        = extractValue<QString>(Strings::InfoKeys::wordCountUnits(), block)) {
        // A unit other than these two words leaves the present unit in force.
        if (*units == QStringLiteral("word"))
            setWordCountUnits(WordCountUnits::Words);
        else if (*units == QStringLiteral("page"))
            setWordCountUnits(WordCountUnits::Pages);
    }
    if (UserDefaults::standard().boolForKey(Global::UserDefaults::saveCursorPosition())) {
        if (const std::optional<int> location = extractValue<int>(Strings::InfoKeys::cursorPosition(), block))
            setCursorPosition(Range(*location, 0));
        if (const std::optional<double> scroll = numberValue(block, Strings::InfoKeys::lastScrollPosition()))
            setLastScrollPosition(*scroll);
    }
    if (const std::optional<double> width = numberValue(block, Strings::InfoKeys::sidebarWidth()))
        setSidebarDividerWidth(*width);
    if (const std::optional<bool> synopses = extractValue<bool>(Strings::InfoKeys::showSynopsesKey(), block))
        setIncludeSynopsesInPDF(*synopses);
    if (const std::optional<bool> numbers
        = extractValue<bool>(Strings::InfoKeys::printParagraphNumbersKey(), block))
        setPrintLineNumbersInPDF(*numbers);
    const std::optional<QString> templateName
        = extractValue<QString>(Strings::InfoKeys::templateName(), block);
    // A missing name and an unknown one both end as none, and value_or() then takes the default
    // for the mode. The mode must therefore be settled before this point.
    const std::optional<TemplateType> named
        = templateName ? templateTypeFromRawValue(*templateName) : std::nullopt;
    setTemplateType(named.value_or(TemplateController::defaultTemplateTypeForMode(mode())));
    if (const std::optional<int> tab = extractValue<int>(Strings::InfoKeys::currentTabIndexKey(), block))
        setCurrentTabIndex(*tab);
}

} // namespace tw
