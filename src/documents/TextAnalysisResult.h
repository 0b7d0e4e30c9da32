#pragma once

#include <QString>

namespace tw {

// What one statistics run found in a document's text.
struct TextAnalysisResult {
    int wordCount = 0;
    double gradeLevel = 0;
    QString readingTime;
    QString difficultyRating;

    friend bool operator==(const TextAnalysisResult&, const TextAnalysisResult&) = default;
};

} // namespace tw
