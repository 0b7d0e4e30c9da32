#pragma once

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tw {

class UserDefaults;

// The two sets of registered preference values: the editor set and the window-state set.
// Each call builds a fresh list; registering a set again replaces registered values with equal
// ones and never touches a value the user stored.
//
// Value types in the sets: bool, int, QString, QVariantMap of QString (the "CustomFonts" keys),
// QVariantList of int ("CompletedGettingStartedPages") and, for "Editor Font", font data.
// Font data is our encoding of a font: the UTF-8 bytes of QFont::toString(); use fontData() and
// fontFromData() to convert.
class UserDefaultsHandler {
public:
    // (key, value) pairs in the order the set lists them.
    using Defaults = QList<QPair<QString, QVariant>>;

    UserDefaultsHandler() = delete;

    static Defaults preparedUserDefaults();
    static Defaults windowStateDefaults();

    // Registers the editor set, then the window-state set. The editor font's value is made on
    // its first read (UserDefaults::registerDefault).
    static void registerDefaults(UserDefaults& defaults);
    static void registerDefaults();

    // The registered editor font: the first of "Tarnwick Sans" and "Ledgerline Mono" that is
    // installed, at 14 points; the system font at 14 points when neither is.
    static QFont editorFont();
    // The same choice among `candidates` (a seam for tests and for other preference panes).
    static QFont editorFont(const QStringList& candidates);

    static QByteArray fontData(const QFont& font);
    // The editor set less its font, in order.
    static Defaults editorSetWithoutFont();
    // The font stored in `data`; nothing when `data` is not font data.
    static std::optional<QFont> fontFromData(const QByteArray& data);
};

} // namespace tw
