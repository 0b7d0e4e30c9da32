#pragma once

#include <QHash>
#include <QString>

namespace tw {

// The application-wide syllable counts of English words: lower-case word → syllables. Read once
// from the resource ":/syllables" (lines of "word<TAB>count", made at build time from the CMU
// pronouncing dictionary) when the shared instance is first used, and never changed afterwards,
// so background analyses may read it without locking. Without the resource the dictionary is
// empty and every word counts one syllable.
//
// The shared instance is made on first use, on whichever thread asks first (the first analysis,
// on its background thread); its creation is thread-safe.
class SyllableManager {
public:
    using Dictionary = QHash<QString, int>;

    static SyllableManager& shared();

    // A manager over the given counts, for tests.
    explicit SyllableManager(Dictionary dictionary)
        : m_dictionary(std::move(dictionary))
    {
    }

    const Dictionary& syllableDictionary() const { return m_dictionary; }

    // Reads the "word<TAB>count" lines of `data`; lines of another form are skipped.
    static Dictionary parse(const QByteArray& data);

private:
    SyllableManager();

    Dictionary m_dictionary;
};

} // namespace tw
