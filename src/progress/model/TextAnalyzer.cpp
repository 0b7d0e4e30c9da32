/*
 * Counts words, syllables and sentences in a text and derives a grade level, a reading time and a
 * difficulty label from them. count() gathers the numbers, the two score functions combine them,
 * and analyze() assembles the result. Cancellation is polled throughout, and a cancelled analysis
 * yields no result rather than a partial one. The same analyze() serves both the operation object,
 * which stores its result under a mutex, and the function that install() registers.
 */
#include "progress/model/TextAnalyzer.h"

#include "documents/DocumentServices.h"
#include "platform/TextSegments.h"

#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include <cmath>
#include <vector>

namespace tw {

namespace {

constexpr double wordsPerMinute = 275;
// The spacing of single-precision numbers at 1.0: a score closer to 0 than this counts as none.
constexpr double noScore = 1.1920928955078125e-07;

QString emDash()
{
    return QString(QChar(0x2014));
}

int syllablesOf(const QString& word, const SyllableManager::Dictionary& dictionary)
{
    QString key = word.toLower();
    // The dictionary writes the apostrophe straight; texts often hold the typographic one.
    key.replace(QChar(0x2019), u'\'');
    const auto found = dictionary.constFind(key);
    return found == dictionary.constEnd() ? 1 : found.value();
}

} // namespace

TextAnalyzer::TextAnalyzer(QString text, const SyllableManager::Dictionary& dictionary)
    : m_string(std::move(text))
    , m_syllablesDictionary(dictionary)
{
}

std::optional<TextAnalysisResult> TextAnalyzer::result() const
{
    std::lock_guard lock(m_mutex);
    return m_result;
}

void TextAnalyzer::main()
{
    if (isCancelled())
        return;
    // The analysis runs without the lock, so result() is never held up by it; only the assignment
    // below is guarded.
    std::optional<TextAnalysisResult> found = analyze(m_string, m_syllablesDictionary, *this);
    std::lock_guard lock(m_mutex);
    m_result = std::move(found);
}

std::optional<TextAnalyzer::Counts> TextAnalyzer::count(
    const QString& text, const SyllableManager::Dictionary& dictionary, const Operation& operation)
{
    if (operation.isCancelled())
        return std::nullopt;
    Counts counts;
    TextSegments::forEachWord(text, [&](qsizetype start, qsizetype length) {
        if (operation.isCancelled())
            return false;
        ++counts.words;
        counts.syllables += syllablesOf(text.sliced(start, length), dictionary);
        return true;
    });
    // A cancelled walk ends early with too few words, so its counts must be dropped here.
    if (operation.isCancelled())
        return std::nullopt;
    TextSegments::forEachSentence(text, [&](qsizetype, qsizetype) {
        if (operation.isCancelled())
            return false;
        ++counts.sentences;
        return true;
    });
    if (operation.isCancelled())
        return std::nullopt;
    return counts;
}

namespace {

// Both scores divide by the sentence and word counts, so neither may be zero.
bool scorable(const TextAnalyzer::Counts& counts)
{
    return counts.words >= 1 && counts.sentences >= 1 && counts.syllables >= 1;
}

} // namespace

// The Flesch reading ease, where higher means easier. 100 words in 5 sentences with 150 syllables
// give 206.835 - 20.3 - 126.9 = 59.635, which is labelled "Medium". The 0 for unscorable counts
// turns into a dash in difficultyLabel().
double TextAnalyzer::readingEase(const Counts& counts)
{
    if (!scorable(counts))
        return 0;
    return 206.835 - 1.015 * (double(counts.words) / counts.sentences)
        - 84.6 * (double(counts.syllables) / counts.words);
}

// The Flesch-Kincaid grade. The same 100 words, 5 sentences and 150 syllables give 7.8 + 17.7 -
// 15.59 = 9.91.
double TextAnalyzer::gradeLevel(const Counts& counts)
{
    if (!scorable(counts))
        return 0;
    return 0.39 * (double(counts.words) / counts.sentences) + 11.8 * (double(counts.syllables) / counts.words)
        - 15.59;
}

std::optional<TextAnalysisResult> TextAnalyzer::analyze(
    const QString& text, const SyllableManager::Dictionary& dictionary, const Operation& operation)
{
    // A text without words still produces a result, with grade 0 and dashes for the time and
    // difficulty; only cancellation returns nothing.
    const std::optional<Counts> counts = count(text, dictionary, operation);
    if (!counts)
        return std::nullopt;
    const double ease = readingEase(*counts);
    TextAnalysisResult result;
    result.wordCount = counts->words;
    result.gradeLevel = gradeLevel(*counts);
    if (operation.isCancelled())
        return std::nullopt;
    result.readingTime = calculateReadingTime(counts->words);
    result.difficultyRating = difficultyLabel(counts->words, ease);
    if (operation.isCancelled())
        return std::nullopt;
    return result;
}

QString TextAnalyzer::calculateReadingTime(int wordCount)
{
    if (wordCount < 1)
        return emDash();
    // std::llround rounds halves away from zero.
    const long long minutes = std::llround(wordCount / wordsPerMinute);
    if (minutes == 0)
        return QStringLiteral("< 1 min");

    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat format(icu::Locale::getDefault(), UMEASFMT_WIDTH_SHORT, status);
    if (U_FAILURE(status))
        return QString();
    // The largest units first, zero units left out: 65 minutes read "1 hr, 5 min".
    const long long parts[] = { minutes / 1440, minutes / 60 % 24, minutes % 60 };
    // Never empty when formatted, because minutes is at least 1 here. 1,500 minutes split into 1
    // day, 1 hour and 0 minutes, so two measures remain.
    std::vector<icu::Measure> measures;
    for (int index = 0; index < 3; ++index) {
        if (parts[index] == 0)
            continue;
        icu::MeasureUnit* unit = index == 0 ? icu::MeasureUnit::createDay(status)
            : index == 1                    ? icu::MeasureUnit::createHour(status)
                                            : icu::MeasureUnit::createMinute(status);
        // The Measure takes ownership of the unit, so it is not deleted here. ICU calls pass an
        // earlier failure along in status, which lets one check after formatting cover the loop
        // too.
        measures.emplace_back(icu::Formattable(static_cast<int64_t>(parts[index])), unit, status);
    }
    icu::UnicodeString formatted;
    icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
    format.formatMeasures(
        measures.data(), static_cast<int32_t>(measures.size()), formatted, position, status);
    if (U_FAILURE(status))
        return QString();
    // The length is passed explicitly because the ICU buffer need not be null-terminated. Both
    // sides use 16-bit UTF-16 units, and QString copies them before the ICU string goes away.
    return QString(reinterpret_cast<const QChar*>(formatted.getBuffer()), formatted.length());
}

QString TextAnalyzer::difficultyLabel(int wordCount, double readingEase)
{
    // Written as a negated comparison so that NaN also gives the dash. Negative scores are real
    // ones and end up as "Difficult".
    if (wordCount < 1 || !(std::fabs(readingEase) >= noScore))
        return emDash();
    if (readingEase >= 80)
        return QStringLiteral("Easy");
    if (readingEase >= 50)
        return QStringLiteral("Medium");
    return QStringLiteral("Difficult");
}

void TextAnalyzer::install()
{
    // The dictionary is read on first use, by the first analysis, on its background thread (about
    // 0.1 s): the start of the application does not wait for it. The shared instance's creation
    // is thread-safe, and nothing changes the dictionary afterwards.
    DocumentServices::setTextAnalyzer([](const QString& text, const Operation& operation) {
        return analyze(text, SyllableManager::shared().syllableDictionary(), operation);
    });
}

} // namespace tw
