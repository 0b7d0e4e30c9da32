#pragma once

#include "documents/CharacterListItem.h"
#include "panels/model/CharacterExtractor.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

namespace tw {

class Document;

// One segment of a data bar: a share (0...1) of the bar's width in a colour. `name` is a short
// label ("M", "F") that is never drawn.
struct BarData {
    QString name;
    double fraction = 0;
    QColor color;
};

// Characters, speeches or words per gender. Fractions are shares of the total, all 0 when the
// total is 0.
struct GenderCounts {
    qint64 male = 0;
    qint64 female = 0;
    qint64 unspecified = 0;

    qint64 total() const { return male + female + unspecified; }
    double maleFraction() const { return fraction(male); }
    double femaleFraction() const { return fraction(female); }
    double unspecifiedFraction() const { return fraction(unspecified); }

private:
    double fraction(qint64 part) const
    {
        return total() >= 1 ? static_cast<double>(part) / static_cast<double>(total()) : 0.0;
    }
};

// The gender analysis of one Fountain document: its speaking characters with the user's gender
// flags, the counts and shares per gender, and the female-interaction sentence.
//
// load() counts the current text afresh and takes the user's flags from the document's stored
// list (matched by name); the counts always come from the text, never from the stored list.
// The list is written back into the document after the load and after every flag edit; the
// document is marked changed whenever what it stores differs from the list, so an edit made
// after a save is saved again, and opening unchanged text with unchanged flags changes nothing.
//
// A record's counting gender is its first set flag in the order male, female, unspecified; a
// record with no flag set counts nowhere. Main thread only.
class GenderAnalysisModel {
public:
    enum class DialogueMeasure {
        lines, // speeches: a record's numberOfLines
        words, // a record's wordCount
    };

    static const QColor& TARNWICK_BLUE(); // female
    static const QColor& DARK_BLUE(); // male
    static const QColor& unspecifiedColor();

    // Extracts the document's characters and merges the stored flags; a null document gives an
    // empty list and leaves nothing to save. The dialogue measure returns to speeches.
    void load(Document* document);

    // Most speeches first.
    const QList<CharacterListItem>& characterList() const { return m_characterList; }

    // The exclusive flag setters of the record in `row`; a row outside the list does nothing.
    void setMale(qsizetype row, bool value);
    void setFemale(qsizetype row, bool value);
    void setUnspecified(qsizetype row, bool value);

    DialogueMeasure dialogueMeasure() const { return m_measure; }
    void setDialogueMeasure(DialogueMeasure measure) { m_measure = measure; }

    GenderCounts characterCounts() const;
    GenderCounts dialogueCounts() const;
    // The two segments drawn over the bar's unspecified colour: male, then female.
    static QList<BarData> barData(const GenderCounts& counts);

    int interactionCount() const { return m_extractor.genderInteractionCount(); }
    QString interactionText() const { return interactionText(interactionCount()); }
    static QString interactionText(int scenes);

private:
    template <typename Setter> void edit(qsizetype row, Setter setter);
    void saveIntoDocument();

    QPointer<Document> m_document;
    CharacterExtractor m_extractor;
    QList<CharacterListItem> m_characterList;
    DialogueMeasure m_measure = DialogueMeasure::lines;
};

} // namespace tw
