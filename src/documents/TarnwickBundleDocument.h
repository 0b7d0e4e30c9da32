#pragma once

#include "documents/TextBundleDocument.h"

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

    bool readFromFileWrapper(const FileWrapper& wrapper, const QString& typeName, Error* error) override;
    FileWrapper fileWrapperOfType(const QString& typeName, Error* error) override;

    // Puts the application block into infoDictionary().
    void updateInfoDictionary();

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
