/*
 * Holds one fixed set of title-page keys and answers membership by hash lookup in it, so listing
 * the keys and testing one draw on the same data.
 */
#include "Parsers/TitlePageWhitelist.h"

namespace tw {

const QSet<QString>& TitlePageWhitelist::keys()
{
    // Built on the first call and kept until the program ends, which is why a reference to it can
    // be returned; C++ runs this initialization once even if several threads arrive together.
    static const QSet<QString> whitelist = {
        QStringLiteral("title"),
        QStringLiteral("author"),
        QStringLiteral("authors"),
        QStringLiteral("source"),
        QStringLiteral("credit"),
        QStringLiteral("info"),
        QStringLiteral("notes"),
        QStringLiteral("copyright"),
        QStringLiteral("contact"),
        QStringLiteral("contact info"),
        QStringLiteral("address"),
        QStringLiteral("draft date"),
        QStringLiteral("date"),
        QStringLiteral("revision date"),
        QStringLiteral("revision"),
        QStringLiteral("revisions"),
        QStringLiteral("top left"),
        QStringLiteral("top right"),
        QStringLiteral("top center"),
        QStringLiteral("center left"),
        QStringLiteral("center center"),
        QStringLiteral("center right"),
        QStringLiteral("bottom left"),
        QStringLiteral("bottom center"),
        QStringLiteral("bottom right"),
        QStringLiteral("tc"),
        QStringLiteral("tr"),
        QStringLiteral("tl"),
        QStringLiteral("cl"),
        QStringLiteral("cr"),
        QStringLiteral("cc"),
        QStringLiteral("bl"),
        QStringLiteral("br"),
        QStringLiteral("bc"),
    };
    return whitelist;
}

// The match is exact, with no folding or trimming here: "draft date" is found, while "Draft Date"
// or "title:" is not, so callers must normalize first.
bool TitlePageWhitelist::contains(const QString& lowerCaseKey)
{
    return keys().contains(lowerCaseKey);
}

} // namespace tw
