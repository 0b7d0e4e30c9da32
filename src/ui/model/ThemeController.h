#pragma once

#include "ui/model/ListedTheme.h"
#include "ui/model/Theme.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tw {

class DocumentBase;

// The theme of one open document, and where themes come from.
//
// Instance: currentTheme() is the document's theme. It is one object for the controller's whole
// life; loading a theme file changes it in place, so every controller and view holding the
// pointer sees the new colours at once.
//
// Class level: themes are the files with the extension "theme" shipped among the resources in
// "Default Themes" and the theme files in the user's theme folder (<Application Support>/Themes,
// see Paths). Nothing is cached: every listing and every lookup reads the folders and parses
// the files again, so a file dropped into the user folder is listed from the next listing on.
// No theme file is ever copied or deleted; the user folder is only created when missing.
//
// The user's choice is the preference "CurrentThemeURL": the plain file-system path of the theme
// file last picked. New documents load it; open documents keep their themes until their own
// picker changes them.
//
// Reading a theme file: only regular files (links to them followed) of at most
// maximumThemeFileSize bytes are read, so a device, a pipe or a huge file in the theme folder can
// neither hang nor swamp the listing. An unusable file in a listing is skipped with the console
// warning "Could not read from JSON. It appears to not be in the correct format.".
//
// Main thread only; file reading is synchronous.
class ThemeController : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 maximumThemeFileSize = 1024 * 1024;

    // A controller with the built-in "Default" theme; makes sure the user theme folder exists.
    explicit ThemeController(QObject* parent = nullptr);
    ~ThemeController() override;

    const std::shared_ptr<Theme>& currentTheme() const { return m_currentTheme; }

    // Applies the theme file at `path` to the current theme in place; fields the file does not
    // set keep their values. A file that cannot be read or is not a JSON object is replaced,
    // once, by the listed theme "Classic" (else the first listed theme); when that cannot be
    // used either, the current theme stays as it was.
    void loadThemeFile(const QString& path);
    // Loads the file "CurrentThemeURL" names (with the fallback above); without that preference
    // the listed "Classic", else the first listed theme, else the theme stays "Default".
    void loadCurrentTheme();

    // The document's controller, made (and its current theme loaded) on first request; it is a
    // child of the document and goes with it.
    static ThemeController* forDocument(DocumentBase& document);
    // Makes every document created from now on set up its controller while it is created, as
    // the application wants. Call once at start-up on the main thread.
    static void install();

    // The preference key of the chosen theme's path: "CurrentThemeURL".
    static const QString& currentThemeURLKey();

    // <Application Support>/Themes, or nothing when there is no data folder.
    static std::optional<QString> themeFolderURL();
    // Creates the user theme folder when nothing exists at its path. Copies no files.
    static void copyThemesToApplicationSupport();

    // The themes among `paths`, in input order: each path with the extension "theme" (exact
    // case) whose file is a JSON object with a text "name". Other paths are skipped with the
    // console warning.
    static QList<ListedTheme> readThemes(const QStringList& paths);
    // Shipped themes, then the user's, sorted by name: ASCII names byte by byte (capitals
    // first), others by Unicode code point after canonical composition; equal names keep their
    // order. When the user folder cannot be listed the shipped themes come unsorted, and
    // without a data folder the list is empty.
    static QList<ListedTheme> readThemesFromApplicationSupport();
    // The path of the first listed theme named exactly `name`.
    static std::optional<QString> urlForThemeNamed(const QString& name);
    // A fresh theme read from the file of the theme named `name`.
    static std::optional<Theme> themeFromName(const QString& name);

    // Where the shipped themes are read from: the resource folder ":/Default Themes" unless a
    // test or tool sets another folder (an empty text restores the default).
    static QString shippedThemesFolder();
    static void setShippedThemesFolder(const QString& folder);

private:
    bool applyFile(const QString& path);
    void loadFallbackTheme();

    std::shared_ptr<Theme> m_currentTheme;
};

} // namespace tw
