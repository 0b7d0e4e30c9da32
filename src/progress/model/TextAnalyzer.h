#pragma once

#include "documents/TextAnalysisResult.h"
#include "platform/Operation.h"
#include "progress/model/SyllableManager.h"

#include <QString>

#include <mutex>
#include <optional>

namespace tw {

// The statistics of a document's whole text, computed on a background queue: words (the shared
// word rule), syllables (the syllable dictionary, one for a word it lacks), sentences, the
// reading time at 275 words a minute, the Flesch reading-ease label and the Flesch-Kincaid grade.
//
// The cancel flag is looked at before and after every stage and at every word and sentence; a
// cancelled analysis has no result. result() is set at most once, at the end of an uncancelled
// run; read it after the operation finished.
class TextAnalyzer : public Operation {
public:
    // `dictionary` must outlive the operation and stay unchanged while it runs (the shared
    // SyllableManager's does).
    TextAnalyzer(QString text, const SyllableManager::Dictionary& dictionary);

    const QString& string() const { return m_string; }
    std::optional<TextAnalysisResult> result() const;

    struct Counts {
        int words = 0;
        int syllables = 0;
        int sentences = 0;
    };
    // The counting stages: one pass for words and syllables, one for sentences; none when
    // cancelled.
    static std::optional<Counts> count(
        const QString& text, const SyllableManager::Dictionary& dictionary, const Operation& operation);
    // The scores of the counts: Flesch reading ease and Flesch-Kincaid grade, both 0 when a count
    // is 0.
    static double readingEase(const Counts& counts);
    static double gradeLevel(const Counts& counts);

    // The analysis itself, for callers that run it inside an operation of their own.
    static std::optional<TextAnalysisResult> analyze(
        const QString& text, const SyllableManager::Dictionary& dictionary, const Operation& operation);

    // "—" below one word, "< 1 min" when the minutes round to 0, else the rounded minutes in the
    // short unit form of the user's language ("1 min", "1 hr, 5 min"); empty when the formatter
    // gives nothing.
    static QString calculateReadingTime(int wordCount);
    // "—" without words or with a score of (nearly) 0, else "Easy" from 80, "Medium" from 50,
    // "Difficult" below.
    static QString difficultyLabel(int wordCount, double readingEase);

    // Makes every document's statistics run use this analysis with the shared syllable
    // dictionary.
    static void install();

protected:
    void main() override;

private:
    const QString m_string;
    const SyllableManager::Dictionary& m_syllablesDictionary;
    mutable std::mutex m_mutex;
    std::optional<TextAnalysisResult> m_result;
};

} // namespace tw
