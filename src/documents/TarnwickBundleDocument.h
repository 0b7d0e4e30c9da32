#pragma once

#include "documents/TextBundleDocument.h"

namespace tw {

// The application's own package: a TextBundle whose folder also carries the document's side data
// as files and its settings as the block "com.fernvaleworks.tarnwick2" of "info.json".
//
// Side files: "bin" (one "<n>.txt" per card), "scratchpad.txt", "characterHighlighting.json",
// "dodarizorizs.txt" (sprint records, one line each), "includes.dat" (a binary property list of
// include name to bookmark data), "milestones.txt" (one line each), "characters.json" and
// "navigatorFilters.json". Entries this class does not name are not carried into the next
// save. A side file that is absent or cannot be decoded leaves its field as it was, except
// "characterHighlighting.json" that is not JSON, which fails the read. Main thread only.
class TarnwickBundleDocument : public TextBundleDocument {
    Q_OBJECT

public:
    struct Strings {
        static const QString& binFolderName(); // "bin"
        static const QString& scratchpadFilename(); // "scratchpad.txt"
        static const QString& characterHighlightingFilename(); // "characterHighlighting.json"
        static const QString& sprintsFilename(); // "dodarizorizs.txt"
        // Read only, when "dodarizorizs.txt" is absent; older packages used this name.
        static const QString& sprintsFilenameMisspelled(); // "DodarIzoriz Histroy.txt"
        static const QString& includesFilename(); // "includes.dat"
        static const QString& milestonesFilename(); // "milestones.txt"
        static const QString& charactersListName(); // "characters.json"
        static const QString& navigationFiltersName(); // "navigatorFilters.json"
        static const QString& appIdentifier(); // "com.fernvaleworks.tarnwick2"

        // Keys of the application block.
        struct InfoKeys {
            static const QString& wordCountGoal(); // "wordCountGoal"
            static const QString& wordCountUnits(); // "wordCountUnits"
            static const QString& cursorPosition(); // "cursorPosition"
            static const QString& lastScrollPosition(); // "lastScrollPosition"
            static const QString& sidebarWidth(); // "sidebarWidth"
            static const QString& templateName(); // "templateName"
            static const QString& currentTabIndexKey(); // "currentTabIndex"
            static const QString& showSynopsesKey(); // "showSynopses"
            static const QString& printParagraphNumbersKey(); // "printParagraphNumbers"
        };
    };

    explicit TarnwickBundleDocument(CreationKey key, QObject* parent = nullptr);
    ~TarnwickBundleDocument() override;

    // Refuses a package whose text members are too large (checkTextMembers) before decoding any.
    bool readFromFileWrapper(const FileWrapper& wrapper, const QString& typeName, Error* error) override;
    FileWrapper fileWrapperOfType(const QString& typeName, Error* error) override;
    // The bundle keeps the sideboard tab and width.
    bool storesViewState() const override { return true; }

    // Puts the application block into infoDictionary().
    void updateInfoDictionary();

    // Text members (the main text "text.*", the bin cards "bin/*" and the scratch pad) are
    // decoded to UTF-16 and worked on in several copies, so they are capped well below the
    // package's other members: one over maximumTextMemberSize bytes, or all together over
    // maximumTextTotalSize, refuses the package (as a plain-text file over 64 MiB is refused).
    static constexpr qint64 maximumTextMemberSize = 64LL * 1024 * 1024;
    static constexpr qint64 maximumTextTotalSize = 128LL * 1024 * 1024;
    enum ErrorCode {
        TextMemberTooLarge = 1,
        TextTooLarge = 2,
        SideFileTooLarge = 3,
    };
    static QString errorDomain(); // "TarnwickBundleDocument"
    // True for the path of a text member, given as its components below the package folder.
    static bool isTextMember(const QStringList& components);
    // The error for a text member of `size` bytes named `name`, or for text members of `total`
    // bytes; none while both are within the limits.
    static std::optional<Error> textSizeError(const QString& name, qint64 size, qint64 total);
    // Checks the text members of an unpacked package; false and `error` when they are too large.
    static bool checkTextMembers(const FileWrapper& package, Error* error);

    // "info.json" and the side files of settings and records (everything but the texts, the
    // bin cards and the assets) are parsed whole and a real one holds a few kilobytes: one over
    // this many bytes refuses the package.
    static constexpr qint64 maximumSideFileSize = 16LL * 1024 * 1024;
    // True for "info.json" and the side files named in Strings, given as components below the
    // package folder.
    static bool isSideFile(const QStringList& components);
    // What a package folder or archive of this format may hold: the archive's limits for every
    // file and the whole, the texts held to maximumTextMemberSize and maximumTextTotalSize and
    // the side files to maximumSideFileSize (with the text errors of textSizeError). Each call
    // gives limits with a fresh count of the texts, for one package.
    // A package folder of this format is judged by them before any of it is read (through
    // TextBundleDocument::packageLimits), so a huge text is refused as a plain text file of that
    // size is.
    static PackageLimits bundleLimits();

private:
    FileWrapper binFileWrapper() const;
    FileWrapper characterHighlightingWrapper() const;
    FileWrapper sprintsFileWrapper() const;
    FileWrapper milestoneFileWrapper() const;
    void loadBin(const FileWrapper& package);
    void loadScratchpad(const FileWrapper& package);
    bool loadCharacterHighlightingList(const FileWrapper& package, Error* error);
    void loadSprints(const FileWrapper& package);
    void loadIncludes(const FileWrapper& package);
    void loadMilestones(const FileWrapper& package);
    void loadCharactersList(const FileWrapper& package);
    void loadNavigationFilters(const FileWrapper& package);
    void loadInfoAppMetadata();
};

} // namespace tw
