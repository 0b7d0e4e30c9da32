#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tw {

class UserDefaults;

// One row of the launch window's recent-documents list.
struct FileData {
    QString name; // the file name without its extension
    QDateTime date; // the file's modification date
    QString path; // the document's absolute path; empty for the spacer row
};

// What the launch window shows and decides, without its widgets: the rows of the recent
// documents (the files that still exist, then one spacer row that is never selectable), their
// heights and the values a row's cell shows, which button carries the emphasis, the first-run
// bookkeeping and the two colour sets.
class LaunchScreenModel {
public:
    enum class IconKind {
        Folder, // the desktop's folder icon
        Fountain,
        Markdown,
        Tarnwick,
        System, // the desktop's icon for the file's type
    };

    // The looks of the four buttons.
    struct ButtonLook {
        QString text;
        bool filled = false;
        QColor inactiveColor;
        QColor activeColor;
        QColor textColor;
        bool enabled = true;
    };

    struct Colors {
        QColor mainBackground;
        QColor bottomBarBackground;
        QColor textColor;
        // Of Getting Started, Browse and Open (New keeps its own).
        QColor buttonInactiveColor;
        QColor buttonActiveColor;
    };

    static constexpr double spacerRowHeight = 12;
    static constexpr double documentRowHeight = 50;
    static constexpr int iconSize = 31;

    LaunchScreenModel();

    // Rows for `paths` in their order, skipping paths that name nothing (or whose modification
    // date cannot be read), then the spacer row dated `now`.
    void loadRecentDocuments(const QStringList& paths, const QDateTime& now = QDateTime::currentDateTime());
    const QList<FileData>& rows() const { return m_rows; }
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    bool isSpacerRow(int row) const { return row == rowCount() - 1; }
    bool isDocumentRow(int row) const { return row >= 0 && row < rowCount() - 1; }
    double heightOfRow(int row) const { return isSpacerRow(row) ? spacerRowHeight : documentRowHeight; }
    // Nothing for the spacer row and for rows outside the list; otherwise "name", "date",
    // "fileExtension" (lower case; empty for a folder, whose name has no extension),
    // "showIcon" (true), "textColor", "subtextColor" and "dateColor" (dateColor()).
    std::optional<QVariantMap> objectValue(int row) const;
    // A row's second line: the date, then "  ·  ." and the extension when there is one.
    static QString subtitle(const QString& date, const QString& fileExtension);
    // The path a row opens: nothing for the spacer and rows outside the list.
    std::optional<QString> pathToOpen(int row) const;

    // The selection rule: only document rows can be selected; selecting one moves the
    // emphasis from New to Open for good (clearing the selection later does not move it back).
    bool shouldSelectRow(int row);
    bool openIsEmphasised() const { return m_openEmphasised; }

    static IconKind iconKindForPath(const QString& path);

    // The four buttons as they look now: as the window loads, then as the colour sets and the
    // emphasis have changed them, in the order those changes came.
    const ButtonLook& gettingStartedButton() const { return m_gettingStarted; }
    const ButtonLook& browseButton() const { return m_browse; }
    const ButtonLook& newButton() const { return m_new; }
    const ButtonLook& openButton() const { return m_open; }

    // The colours for "DarkLaunchScreen" on (dark) or off; applied at each appearance.
    static Colors colors(bool dark);
    void applyColors(bool dark);
    const Colors& currentColors() const { return m_colors; }
    QColor subtextColor() const { return QColor::fromRgbF(0, 0, 0, 0.5); }
    // The fill that marks the chosen row, painted over the window's background.
    static QColor selectionFill() { return QColor(0x2f, 0xaa, 0xd1, 60); }
    // A row's date line: the text colour at a little over half strength, shaded where it would
    // not read as text on the window's background or on the chosen row's fill.
    static QColor dateColor(const Colors& colors);

    // True while the preferences hold nothing under "InstallationDate".
    static bool isFirstRun(const UserDefaults& defaults);
    // On the first run stores `now` under "InstallationDate" and returns true (the caller then
    // preloads the help documents); later runs change nothing and return false.
    static bool recordFirstRun(UserDefaults& defaults, const QDateTime& now = QDateTime::currentDateTime());

private:
    QList<FileData> m_rows;
    bool m_openEmphasised = false;
    Colors m_colors = colors(false);
    ButtonLook m_gettingStarted;
    ButtonLook m_browse;
    ButtonLook m_new;
    ButtonLook m_open;
};

} // namespace tw
