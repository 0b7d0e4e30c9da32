/*
 * Loads the syllable dictionary by cutting the resource into lines and keeping those with a word,
 * a tab and a positive count.
 */
#include "progress/model/SyllableManager.h"

#include <QByteArrayView>
#include <QFile>

namespace tw {

SyllableManager& SyllableManager::shared()
{
    static SyllableManager* instance = new SyllableManager; // lives as long as the process
    return *instance;
}

SyllableManager::SyllableManager()
{
    QFile resource(QStringLiteral(":/syllables"));
    if (resource.open(QIODevice::ReadOnly))
        m_dictionary = parse(resource.readAll());
}

SyllableManager::Dictionary SyllableManager::parse(const QByteArray& data)
{
    Dictionary dictionary;
    // An upper bound on the entries; the extra one covers a last line without a newline.
    dictionary.reserve(data.count('\n') + 1);
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        const QByteArrayView line(data.constData() + start, end - start);
        start = end + 1;
        const qsizetype tab = line.indexOf('\t');
        // Skips lines without a tab (-1) and lines whose word is empty (0).
        if (tab <= 0)
            continue;
        bool ok = false;
        const int count = line.sliced(tab + 1).toInt(&ok);
        // A word that occurs twice keeps its last count.
        if (ok && count > 0)
            dictionary.insert(QString::fromUtf8(line.first(tab)), count);
    }
    return dictionary;
}

} // namespace tw
