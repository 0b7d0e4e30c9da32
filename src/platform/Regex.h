#pragma once

#include "platform/Error.h"
#include "platform/Range.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tw {

// An ICU regular expression matched directly on a QString's UTF-16 buffer (no copy). ICU
// semantics apply everywhere: in AnchorsMatchLines mode "^" and "$" also match at CR, CR LF,
// U+0085, U+2028 and U+2029 line ends; "\s" matches a no-break space; an unescaped "{" that
// does not start a valid quantifier is a compile error.
//
// A Regex is immutable after construction and may be shared between threads: every match
// call makes its own matcher. Compiling is the expensive part, so hot paths keep their Regex
// objects (or use `cached`).
class Regex {
public:
    enum Option {
        NoOptions = 0,
        CaseInsensitive = 1 << 0,
        AllowCommentsAndWhitespace = 1 << 1,
        IgnoreMetacharacters = 1 << 2, // the pattern is a literal string
        DotMatchesLineSeparators = 1 << 3,
        AnchorsMatchLines = 1 << 4,
        UseUnixLineSeparators = 1 << 5,
        UseUnicodeWordBoundaries = 1 << 6,
    };
    Q_DECLARE_FLAGS(Options, Option)

    // One match: the whole match's range at index 0, then one range per capture group
    // (Range::notFound() for a group that took no part in the match).
    struct Match {
        QList<Range> ranges;

        Range range(int group = 0) const
        {
            return group >= 0 && group < ranges.size() ? ranges.at(group) : Range::notFound();
        }
        int numberOfRanges() const { return int(ranges.size()); }
        // The text of a group, or an empty string when the group did not take part.
        QString captured(const QString& text, int group = 0) const;
    };

    // An invalid Regex: matches nothing, error() says why.
    Regex();
    // Compiles the pattern. A pattern that does not compile gives an invalid Regex whose
    // error() describes the failure; it never throws or crashes.
    explicit Regex(const QString& pattern, Options options = NoOptions);
    ~Regex();
    Regex(const Regex&);
    Regex& operator=(const Regex&);
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    // A compiled pattern shared through a process-wide, thread-safe cache keyed by pattern and
    // options. Use for patterns that are rebuilt on every call of a hot function.
    static Regex cached(const QString& pattern, Options options = NoOptions);

    bool isValid() const;
    const Error& error() const; // domain "Regex"; code is the ICU error code
    QString pattern() const;
    Options options() const;
    int numberOfCaptureGroups() const;

    // Matching is confined to `range` of `text` (whole text when omitted); ranges outside the
    // text are clamped. Returned ranges are positions in `text`, not in `range`.
    std::optional<Match> firstMatch(const QString& text) const;
    std::optional<Match> firstMatch(const QString& text, Range range) const;
    QList<Match> matches(const QString& text) const;
    QList<Match> matches(const QString& text, Range range) const;
    qsizetype numberOfMatches(const QString& text) const;
    qsizetype numberOfMatches(const QString& text, Range range) const;
    bool isMatched(const QString& text) const;
    bool isMatched(const QString& text, Range range) const;

    // Calls `visit` for each match in order; the visitor sets `stop` to end the walk early.
    void enumerateMatches(const QString& text, Range range,
        const std::function<void(const Match& match, bool& stop)>& visit) const;

    // Replaces every match with `replacement` inserted literally ("$1" and "\" stand for
    // themselves). Matches are found in the unchanged text and applied from the last to the
    // first. An invalid Regex returns the text unchanged.
    QString replacingMatches(const QString& text, const QString& replacement) const;

private:
    struct Private;
    std::shared_ptr<const Private> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Regex::Options)

} // namespace tw
