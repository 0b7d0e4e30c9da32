#pragma once

#include "interchange/ScreenplayPDFPage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tw {

// The title page of a screenplay PDF, read back as Fountain title-page keys.
//
// A first page is a title page when it has few lines, every line in its upper 60% is centred,
// and more pages follow. Its centred blocks (set apart by blank lines) give the title, then a
// credit ("by", "written by" ...), the author, and the source (a block that starts like "Based
// on ..." or any block after the author); lines in the lower part give, at the left, the contact
// and the copyright ("©", "(c)" or "Copyright" in front), and at the right the draft date.
// A block is read by its text where its text tells the key, by its place otherwise.
//
// Stateless; thread-safe.
class ScreenplayPDFTitlePage {
public:
    struct Entry {
        QString key; // as Fountain writes it: "Title", "Credit", "Author", "Source", ...
        QStringList values;
        bool operator==(const Entry&) const = default;
    };

    ScreenplayPDFTitlePage() = delete;

    // Whether `page`, followed by `pagesAfter` more pages, is a title page.
    static bool isTitlePage(const ScreenplayPDFPage& page, qsizetype pagesAfter);

    // The keys and values of a title page, in the order Fountain writes them.
    static QList<Entry> entries(const ScreenplayPDFPage& page);

    // The entries as a Fountain title page, ending with the blank line that closes it.
    static QString fountain(const QList<Entry>& entries);
};

} // namespace tw
