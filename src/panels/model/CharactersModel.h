#pragma once

#include "documents/PagedCue.h"
#include "panels/model/CharacterData.h"

#include <QList>
#include <QString>
#include <optional>

namespace tw {

class Document;
class UserDefaults;

// The rows of the Characters window and their order, without any widget.
//
// Rows come from the character cues placed on a document's laid-out pages: every placed cue
// counts, so a speech continued on the next page counts again there. Names are cleaned like
// the gender analysis does (parenthesised parts and carets removed) and compared exactly.
//
// The sort is one key of CharacterData ("name", "lineCount", "firstPage", "isHighlighted") and
// a direction, kept in the defaults "CharactersSortByKey" and "CharactersSortByDirection"
// ("asc" or "desc"). A stored key that names no column is ignored: the rows keep ascending name
// order. Ties of a sort keep ascending name order. Main thread only.
class CharactersModel {
public:
    struct SortDescriptor {
        QString key;
        bool ascending = true;
    };

    static const QString& sortByKeyDefault(); // "CharactersSortByKey"
    static const QString& sortByDirectionDefault(); // "CharactersSortByDirection"
    static bool isSortKey(const QString& key);

    const QList<CharacterData>& characters() const { return m_characters; }
    const std::optional<SortDescriptor>& sortDescriptor() const { return m_sort; }

    // Rebuilds the rows from the document's last pagination. Without a document or a finished
    // pagination the rows stay as they are.
    void extractCharacters(const Document* document);
    // The same from a pagination's cues alone (no highlight state is read).
    void extractCharacters(const QList<PagedCue>& cues);

    // Marks each row whose name has an entry in the document's highlight colours. Without a
    // document the flags stay.
    void determineHighlightState(const Document* document);

    // Takes the saved sort; an absent or unknown key or an absent direction leaves it unset.
    void readSavedSortDescriptor(const UserDefaults& defaults);
    // Sorts by the key chosen by the user and saves it. An unknown key is ignored.
    void setSortDescriptor(const SortDescriptor& sort, UserDefaults& defaults);

    // A Markdown table (header, delimiter row, one line per row in display order) with "|" and
    // "\" in names escaped; nothing when there are no rows.
    std::optional<QString> exportString() const;

private:
    void applySort();

    QList<CharacterData> m_characters;
    std::optional<SortDescriptor> m_sort;
};

} // namespace tw
