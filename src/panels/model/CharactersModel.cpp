/*
 * Builds the rows of the character table from the cues on the laid-out pages, sorts them and
 * exports them as a Markdown table. Cues are merged into one row per cleaned name, then flagged
 * from the document's highlight colours, then sorted. The chosen sort is kept in the model and
 * applied again after each extraction; it is read from and saved to the user defaults as a key and
 * a direction.
 */
#include "panels/model/CharactersModel.h"

#include "documents/Document.h"
#include "panels/model/CharacterExtractor.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace tw {

namespace {

// Names by UTF-16 code unit, so ANNA < Anna < anna.
bool nameLess(const CharacterData& a, const CharacterData& b)
{
    return a.name < b.name;
}

QString escapedCell(QString text)
{
    // Backslashes are doubled first. In the other order the backslash added before a "|" would be
    // doubled too, and the bar would split the cell again.
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'|', QStringLiteral("\\|"));
    // A line break would end the table row.
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

const QString& CharactersModel::sortByKeyDefault()
{
    static const QString key = QStringLiteral("CharactersSortByKey");
    return key;
}

const QString& CharactersModel::sortByDirectionDefault()
{
    static const QString key = QStringLiteral("CharactersSortByDirection");
    return key;
}

bool CharactersModel::isSortKey(const QString& key)
{
    // applySort() treats a key it does not recognise as the highlight column, so keys are checked
    // here before they are stored.
    return key == u"name" || key == u"lineCount" || key == u"firstPage" || key == u"isHighlighted";
}

void CharactersModel::extractCharacters(const Document* document)
{
    if (!document || !document->cuesOnPages())
        return;
    extractCharacters(*document->cuesOnPages());
    // Extraction builds new rows with the flag off, so highlights are set again afterwards, and
    // the second sort is needed when the table is ordered by that flag.
    determineHighlightState(document);
    applySort();
}

void CharactersModel::extractCharacters(const QList<PagedCue>& cues)
{
    QList<CharacterData> rows;
    rows.reserve(cues.size());
    for (const PagedCue& cue : cues)
        rows.append(CharacterData { CharacterExtractor::cleanedName(cue.text), 1, cue.page });
    // Sorting brings equal names together, so comparing with the last merged row is enough. Cues
    // of ANNA on pages 3 and 1 become one row with 2 lines and first page 1.
    std::stable_sort(rows.begin(), rows.end(), nameLess);

    m_characters.clear();
    for (const CharacterData& row : std::as_const(rows)) {
        if (!m_characters.isEmpty() && m_characters.last().name == row.name) {
            CharacterData& last = m_characters.last();
            ++last.lineCount;
            last.firstPage = std::min(last.firstPage, row.firstPage);
        } else {
            m_characters.append(row);
        }
    }
    applySort();
}

void CharactersModel::determineHighlightState(const Document* document)
{
    if (!document)
        return;
    const HighlightColors& colors = document->charactersToHighlight();
    for (CharacterData& row : m_characters)
        row.isHighlighted = colors.contains(row.name);
}

void CharactersModel::readSavedSortDescriptor(const UserDefaults& defaults)
{
    const QVariant key = defaults.objectForKey(sortByKeyDefault());
    const QVariant direction = defaults.objectForKey(sortByDirectionDefault());
    // Both preferences must be present; with one missing or an unknown key, the current sort
    // stays.
    if (!key.isValid() || !direction.isValid())
        return;
    const QString keyText = defaults.stringForKey(sortByKeyDefault());
    if (!isSortKey(keyText))
        return;
    // A direction other than "asc" means descending.
    m_sort = SortDescriptor { keyText, defaults.stringForKey(sortByDirectionDefault()) == u"asc" };
    applySort();
}

void CharactersModel::setSortDescriptor(const SortDescriptor& sort, UserDefaults& defaults)
{
    if (!isSortKey(sort.key))
        return;
    m_sort = sort;
    applySort();
    defaults.set(sortByKeyDefault(), sort.key);
    defaults.set(sortByDirectionDefault(), sort.ascending ? QStringLiteral("asc") : QStringLiteral("desc"));
}

void CharactersModel::applySort()
{
    // Sorting by name first gives the stable sort below its order for ties.
    std::stable_sort(m_characters.begin(), m_characters.end(), nameLess);
    if (!m_sort || m_sort->key == u"name") {
        // Names are unique after merging, so reversing gives an exact descending order.
        if (m_sort && !m_sort->ascending)
            std::reverse(m_characters.begin(), m_characters.end());
        return;
    }
    const QString key = m_sort->key;
    const bool ascending = m_sort->ascending;
    const auto value = [&key](const CharacterData& row) -> qint64 {
        if (key == u"lineCount")
            return row.lineCount;
        if (key == u"firstPage")
            return row.firstPage;
        return row.isHighlighted ? 1 : 0;
    };
    std::stable_sort(
        m_characters.begin(), m_characters.end(), [&](const CharacterData& a, const CharacterData& b) {
            // Descending swaps the comparison instead of reversing the result, which keeps ties in
            // name order: with ANNA 5, BEN 5 and CLARA 2 lines it gives ANNA, BEN, CLARA, where a
            // reversed ascending list would put BEN first.
            return ascending ? value(a) < value(b) : value(a) > value(b);
        });
}

std::optional<QString> CharactersModel::exportString() const
{
    if (m_characters.isEmpty())
        return std::nullopt;
    QString text = QStringLiteral("| **Name** | **Lines** | **First Page** |\n| --- | --- | --- |\n");
    // Passing the three texts in a single arg() call fills the markers in one pass, so a name that
    // contains "%2" is not itself replaced.
    for (const CharacterData& row : m_characters)
        text += QStringLiteral("| %1 | %2 | %3 |\n")
                    .arg(escapedCell(row.name), QString::number(row.lineCount),
                        QString::number(row.firstPage));
    return text;
}

} // namespace tw
