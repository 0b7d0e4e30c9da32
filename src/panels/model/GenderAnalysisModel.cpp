/*
 * Turns a document's text into a list of characters with gender flags, then into counts, bar
 * segments and a sentence. load() extracts the characters, lays the stored flags over them and
 * saves the merged list. A flag edit changes one row, copies it into the extractor's entry of the
 * same name and saves again. The counts are summed from the list on each call, so they show an
 * edit at once.
 */
#include "panels/model/GenderAnalysisModel.h"

#include "common/ColorHex.h"
#include "documents/Document.h"
#include "panels/model/CharacterGender.h"

#include <QHash>

namespace tw {

namespace {

enum class Gender { male, female, unspecified, none };

Gender countingGender(const CharacterListItem& item)
{
    if (item.male)
        return Gender::male;
    if (item.female)
        return Gender::female;
    if (item.unspecified)
        return Gender::unspecified;
    return Gender::none;
}

// Gender::none adds to no field and so stays out of total() too: 3 male, 1 female and 4 unflagged
// characters give a maleFraction() of 3 / 4 = 0.75.
void add(GenderCounts& counts, Gender gender, qint64 amount)
{
    switch (gender) {
    case Gender::male:
        counts.male += amount;
        break;
    case Gender::female:
        counts.female += amount;
        break;
    case Gender::unspecified:
        counts.unspecified += amount;
        break;
    case Gender::none:
        break;
    }
}

} // namespace

const QColor& GenderAnalysisModel::TARNWICK_BLUE()
{
    static const QColor color = colorFromHex(QStringLiteral("2faad1"), 1);
    return color;
}

const QColor& GenderAnalysisModel::DARK_BLUE()
{
    static const QColor color = colorFromHex(QStringLiteral("356878"), 1);
    return color;
}

const QColor& GenderAnalysisModel::unspecifiedColor()
{
    static const QColor color = colorFromHex(QStringLiteral("846a7d"), 1);
    return color;
}

void GenderAnalysisModel::load(Document* document)
{
    m_document = document;
    // Reset ahead of the null check, so that a null document also drops the characters of the one
    // loaded before.
    m_extractor = CharacterExtractor();
    m_characterList.clear();
    m_measure = DialogueMeasure::lines;
    if (!document)
        return;

    // A later stored record under a name already seen replaces the earlier one.
    QHash<QString, CharacterListItem> stored;
    for (const CharacterListItem& item : document->charactersList())
        stored.insert(item.name, item);

    m_extractor.extract(*document);
    m_characterList = m_extractor.characterList();
    for (CharacterListItem& item : m_characterList) {
        const auto it = stored.constFind(item.name);
        // A character without a stored record keeps what the extractor gave it. Stored names that
        // the text no longer yields are never copied over, so the save below drops them.
        if (it == stored.cend())
            continue;
        // The user's flags and the record's first-appearance order carry over; the counts are
        // the ones just taken from the text.
        CharacterGender::setMale(item, it->male);
        CharacterGender::setFemale(item, it->female);
        CharacterGender::setUnspecified(item, it->unspecified);
        item.order = it->order;
        m_extractor.characters[item.name] = item;
    }
    saveIntoDocument();
}

// The setter must leave the name alone, because the extractor's entry is looked up by it
// afterwards. Rows are not sorted again, so row numbers stay valid across edits.
template <typename Setter> void GenderAnalysisModel::edit(qsizetype row, Setter setter)
{
    if (row < 0 || row >= m_characterList.size())
        return;
    CharacterListItem& item = m_characterList[row];
    setter(item);
    m_extractor.characters[item.name] = item;
    saveIntoDocument();
}

void GenderAnalysisModel::setMale(qsizetype row, bool value)
{
    edit(row, [value](CharacterListItem& item) { CharacterGender::setMale(item, value); });
}

void GenderAnalysisModel::setFemale(qsizetype row, bool value)
{
    edit(row, [value](CharacterListItem& item) { CharacterGender::setFemale(item, value); });
}

void GenderAnalysisModel::setUnspecified(qsizetype row, bool value)
{
    edit(row, [value](CharacterListItem& item) { CharacterGender::setUnspecified(item, value); });
}

GenderCounts GenderAnalysisModel::characterCounts() const
{
    GenderCounts counts;
    for (const CharacterListItem& item : m_characterList)
        add(counts, countingGender(item), 1);
    return counts;
}

GenderCounts GenderAnalysisModel::dialogueCounts() const
{
    GenderCounts counts;
    for (const CharacterListItem& item : m_characterList)
        add(counts, countingGender(item),
            m_measure == DialogueMeasure::lines ? item.numberOfLines : item.wordCount);
    return counts;
}

QList<BarData> GenderAnalysisModel::barData(const GenderCounts& counts)
{
    return {
        BarData { QStringLiteral("M"), counts.maleFraction(), DARK_BLUE() },
        BarData { QStringLiteral("F"), counts.femaleFraction(), TARNWICK_BLUE() },
    };
}

QString GenderAnalysisModel::interactionText(int scenes)
{
    if (scenes <= 0)
        return QStringLiteral("Zero scenes with two or more female characters interacting");
    if (scenes == 1)
        return QStringLiteral("One scene with two or more female characters interacting");
    return QString::number(scenes) + QStringLiteral(" scenes with two or more female characters interacting");
}

void GenderAnalysisModel::saveIntoDocument()
{
    // The QPointer reads null once the document is destroyed; edits then change the model alone.
    // The comparison has to precede the store, since it decides whether the document counts as
    // changed.
    if (!m_document || m_document->charactersList() == m_characterList)
        return;
    m_document->setCharactersList(m_characterList);
    m_document->updateChangeCount(DocumentBase::ChangeType::Done);
}

} // namespace tw
