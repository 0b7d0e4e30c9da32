#pragma once

#include <QString>
#include <QStringList>

namespace tw {

class UserDefaults;

// The documents the user opened last, most recent first, kept in the preferences under
// "RecentDocumentPaths" as absolute paths. Noting a path again moves it to the front; the list
// keeps at most `limit` entries. Nothing is checked here: the launch window skips what no
// longer exists when it lists them.
class RecentDocuments {
public:
    static constexpr int limit = 10;

    explicit RecentDocuments(UserDefaults& defaults);

    static const QString& defaultsKey();

    QStringList paths() const;
    // Ignores empty and relative paths.
    void noteDocumentPath(const QString& path);
    void clear();

private:
    UserDefaults& m_defaults;
};

} // namespace tw
