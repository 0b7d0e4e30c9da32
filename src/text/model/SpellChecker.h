#pragma once

#include "platform/Range.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

struct Hunhandle;

namespace tw {

// Spelling on hunspell with the system's dictionary ("en_US" from /usr/share/hunspell unless
// told otherwise). One checker may be used from several threads: calls are serialised.
//
// A word is a run of letters, with apostrophes (straight or curly) inside it. Words with digits
// and words written wholly in capitals (scene headings, character cues) are never flagged, nor
// are the words of a web or mail address or of a link's or picture's target (isInAddress()).
class SpellChecker {
public:
    // A checker over the dictionary files `<folder>/<language>.aff` and `.dic`; invalid when they
    // cannot be read.
    explicit SpellChecker(const QString& language = QStringLiteral("en_US"),
        const QString& folder = QStringLiteral("/usr/share/hunspell"));
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // The process-wide checker of the default dictionary.
    static std::shared_ptr<SpellChecker> shared();

    bool isValid() const { return m_handle != nullptr; }
    bool isCorrect(const QString& word) const;
    // The misspelled words of `range` of `text`, in order; whole words only (a word cut by the
    // range's edges is checked whole).
    QList<Range> misspelledRanges(const QString& text, Range range) const;

    // Whether `word` lies in an address: the run of text between spaces around it begins with a
    // scheme ("https://", "ftp://"), "www." or "mailto:", or reads name@host.domain (brackets and
    // quotes before it aside).
    // Also true in the target of a link or picture ("[text](target)", "![alt](target)", a
    // "[name]: target" definition line): isInLinkTarget().
    static bool isInAddress(const QString& text, Range word);
    // Whether `word` lies in the target of an inline link or picture of its line, or in the
    // target of a link-reference definition line. The link's text and title are not a target.
    static bool isInLinkTarget(const QString& text, Range word);
    // The part of `line` (a line of `text`) whose misspellings can have changed when the
    // characters of `typed` were typed into it with nothing removed. Letters, marks and digits
    // change only the words between the spaces around them: they never move where a link target
    // or an address begins or ends. Anything else, or a line that may be a link definition
    // (letters in its label can make or unmake it), changes the whole line.
    static Range rangeChangedByTyping(const QString& text, Range typed, Range line);

    // The words of `range` of `text`, widened to whole words.
    static QList<Range> words(const QString& text, Range range);

    // Corrections for a misspelled `word`, best first, at most `limit`; none for a correct word.
    QStringList suggestions(const QString& word, int limit = 8) const;
    // Words of the dictionary that begin with `prefix` (compared without regard to case) and are
    // longer than it, in alphabetical order, at most `limit`. A prefix that begins with a
    // capital gives capitalised words. None for an empty prefix.
    QStringList completions(const QString& prefix, int limit = 50) const;

private:
    void loadWordList() const;

    Hunhandle* m_handle = nullptr;
    QString m_dictionaryPath;
    mutable std::mutex m_mutex;
    // Words already asked of the dictionary, with its answer.
    mutable QHash<QString, bool> m_verdicts;
    // The dictionary's words (without their affix flags), sorted without regard to case; read
    // on the first completion.
    mutable QStringList m_words;
    mutable bool m_wordsLoaded = false;
};

} // namespace tw
