#include "platform/Regex.h"

#include "platform/PlatformLog.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/utext.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace tw {

namespace {

const QString regexDomain = QStringLiteral("Regex");

// ICU keeps its backtracking stack on the heap (the matcher never recurses on the C stack), so
// a deep backtrack cannot crash the process; it ends the match with U_REGEX_STACK_OVERFLOW
// once the limit is reached. ICU's default of 8 MB is too small for patterns with alternations
// inside a repetition running over a multi-megabyte line, so each matcher gets 256 MB. A
// failed match stops the search as if nothing (more) matched and logs a warning.
constexpr int32_t matcherStackLimit = 256 * 1024 * 1024;

// ICU counts time in steps of its match engine (a step is a fixed block of engine operations,
// about 0.15 ms on a current desktop). The limit bounds each single search to a few seconds,
// so a pattern that backtracks catastrophically gives up with U_REGEX_TIME_OUT instead of
// hanging; ordinary searches, even over megabytes, stay orders of magnitude below it.
constexpr int32_t matcherTimeLimit = 30000;

uint32_t icuFlags(Regex::Options options)
{
    uint32_t flags = 0;
    if (options & Regex::CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & Regex::AllowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    if (options & Regex::IgnoreMetacharacters)
        flags |= UREGEX_LITERAL;
    if (options & Regex::DotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options & Regex::AnchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    if (options & Regex::UseUnixLineSeparators)
        flags |= UREGEX_UNIX_LINES;
    if (options & Regex::UseUnicodeWordBoundaries)
        flags |= UREGEX_UWORD;
    return flags;
}

QString icuErrorText(UErrorCode status)
{
    switch (status) {
    case U_REGEX_RULE_SYNTAX:
        return QStringLiteral("syntax error");
    case U_REGEX_BAD_ESCAPE_SEQUENCE:
        return QStringLiteral("unrecognised backslash escape");
    case U_REGEX_PROPERTY_SYNTAX:
        return QStringLiteral("bad Unicode property");
    case U_REGEX_UNIMPLEMENTED:
        return QStringLiteral("unsupported feature");
    case U_REGEX_MISMATCHED_PAREN:
        return QStringLiteral("unbalanced parentheses");
    case U_REGEX_NUMBER_TOO_BIG:
        return QStringLiteral("number too big");
    case U_REGEX_BAD_INTERVAL:
        return QStringLiteral("bad interval: a \"{\" that starts no valid {min,max} quantifier");
    case U_REGEX_MAX_LT_MIN:
        return QStringLiteral("quantifier maximum below its minimum");
    case U_REGEX_INVALID_BACK_REF:
        return QStringLiteral("back reference to a group that does not exist");
    case U_REGEX_INVALID_FLAG:
        return QStringLiteral("invalid mode flag");
    case U_REGEX_LOOK_BEHIND_LIMIT:
        return QStringLiteral("look-behind without a bounded length");
    case U_REGEX_SET_CONTAINS_STRING:
        return QStringLiteral("character class containing a string");
    case U_REGEX_MISSING_CLOSE_BRACKET:
        return QStringLiteral("missing \"]\"");
    case U_REGEX_INVALID_RANGE:
        return QStringLiteral("invalid range in a character class");
    case U_REGEX_INVALID_CAPTURE_GROUP_NAME:
        return QStringLiteral("invalid capture group name");
    case U_REGEX_PATTERN_TOO_BIG:
        return QStringLiteral("pattern too big");
    default:
        return QString::fromLatin1(u_errorName(status));
    }
}

Error compileError(const QString& pattern, UErrorCode status, const UParseError& where)
{
    QString description = QStringLiteral("The regular expression \"%1\" is invalid: %2 (%3)")
                              .arg(pattern, icuErrorText(status), QString::fromLatin1(u_errorName(status)));
    if (where.offset >= 0)
        description += QStringLiteral(" at line %1, offset %2").arg(where.line).arg(where.offset);
    description += QLatin1Char('.');
    return Error(regexDomain, int(status), description);
}

void warnMatchFailure(const QString& pattern, UErrorCode status)
{
    qCWarning(platformLog).noquote() << QStringLiteral("Regex: matching \"%1\" stopped: %2")
                                            .arg(pattern, QString::fromLatin1(u_errorName(status)));
}

} // namespace

struct Regex::Private {
    QString pattern;
    Options options;
    Error error;
    std::unique_ptr<icu::RegexPattern> compiled;
    int captureGroups = 0;
};

namespace {

// Making a matcher allocates its state and backtrack stack, so each thread keeps a few recently
// used ones for the many short searches of the line classifiers. A matcher in use is taken out of the pool,
// which makes nested searches (a visitor that searches again with the same Regex) safe. Entries keep their
// pattern alive until evicted.
class MatcherPool {
public:
    static constexpr size_t capacity = 16;

    // Keeps the compiled pattern alive while its matcher is pooled.
    using Owner = std::shared_ptr<const void>;

    std::unique_ptr<icu::RegexMatcher> take(const Owner& owner, const icu::RegexPattern& compiled)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->first == owner) {
                std::unique_ptr<icu::RegexMatcher> matcher = std::move(it->second);
                m_entries.erase(it);
                return matcher;
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(compiled.matcher(status));
        if (U_FAILURE(status) || !matcher)
            return nullptr;
        matcher->setStackLimit(matcherStackLimit, status);
        matcher->setTimeLimit(matcherTimeLimit, status);
        return U_SUCCESS(status) ? std::move(matcher) : nullptr;
    }

    void give(Owner owner, std::unique_ptr<icu::RegexMatcher> matcher)
    {
        m_entries.emplace(m_entries.begin(), std::move(owner), std::move(matcher));
        if (m_entries.size() > capacity)
            m_entries.pop_back();
    }

private:
    std::vector<std::pair<Owner, std::unique_ptr<icu::RegexMatcher>>> m_entries;
};

MatcherPool& matcherPool()
{
    thread_local MatcherPool pool;
    return pool;
}

// One search over one text. The matcher reads the QString's buffer through a UText, so `text`
// must outlive the Search and stay unchanged.
class Search {
public:
    Search(MatcherPool::Owner owner, const icu::RegexPattern& compiled, const QString& text, Range range)
        : m_owner(std::move(owner))
        , m_poolable(text.size() <= poolableTextLength)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUChars(
            &m_utext, reinterpret_cast<const UChar*>(text.utf16()), int64_t(text.size()), &status);
        if (U_FAILURE(status))
            return;
        m_matcher = matcherPool().take(m_owner, compiled);
        if (!m_matcher)
            return;
        // Resetting clears any earlier region; the region must come after it.
        m_matcher->reset(m_text);
        const qsizetype length = text.size();
        const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
        const qsizetype limit
            = range.isNotFound() ? start : std::clamp<qsizetype>(range.end(), start, length);
        m_matcher->region(start, limit, status);
        if (U_FAILURE(status))
            m_matcher.reset();
    }

    ~Search()
    {
        // The matcher holds its own shallow clone of the UText; it never reads the old text
        // again, and its next reset replaces the clone.
        if (m_matcher && m_poolable)
            matcherPool().give(m_owner, std::move(m_matcher));
        if (m_text)
            utext_close(m_text);
    }

    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // The next match, or nothing at the end of the range (or when the engine gave up).
    std::optional<Regex::Match> next(const QString& pattern)
    {
        if (!m_matcher)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        const bool found = m_matcher->find(status);
        if (U_FAILURE(status)) {
            warnMatchFailure(pattern, status);
            m_matcher.reset();
            return std::nullopt;
        }
        if (!found)
            return std::nullopt;
        const int32_t groups = m_matcher->groupCount();
        Regex::Match match;
        match.ranges.reserve(groups + 1);
        for (int32_t group = 0; group <= groups; ++group) {
            const int64_t start = m_matcher->start64(group, status);
            const int64_t end = m_matcher->end64(group, status);
            if (U_FAILURE(status) || start < 0)
                match.ranges.append(Range::notFound());
            else
                match.ranges.append(Range(qsizetype(start), qsizetype(end - start)));
            status = U_ZERO_ERROR;
        }
        return match;
    }

private:
    // A matcher's backtrack stack keeps the size its longest match needed, which grows with the
    // text; matchers used on long texts are dropped instead of pooled.
    static constexpr qsizetype poolableTextLength = 64 * 1024;

    MatcherPool::Owner m_owner;
    bool m_poolable = false;
    UText m_utext = UTEXT_INITIALIZER;
    UText* m_text = nullptr;
    std::unique_ptr<icu::RegexMatcher> m_matcher;
};

} // namespace

QString Regex::Match::captured(const QString& text, int group) const
{
    const Range r = range(group);
    if (r.isNotFound() || r.location < 0 || r.end() > text.size())
        return QString();
    return text.mid(r.location, r.length);
}

Regex::Regex()
{
    auto p = std::make_shared<Private>();
    p->error = Error(
        regexDomain, int(U_ILLEGAL_ARGUMENT_ERROR), QStringLiteral("No regular expression was given."));
    d = std::move(p);
}

Regex::Regex(const QString& pattern, Options options)
{
    auto p = std::make_shared<Private>();
    p->pattern = pattern;
    p->options = options;
    if (pattern.isEmpty()) {
        p->error = Error(
            regexDomain, int(U_ILLEGAL_ARGUMENT_ERROR), QStringLiteral("The regular expression is empty."));
    } else if (pattern.size() > std::numeric_limits<int32_t>::max()) {
        p->error = Error(
            regexDomain, int(U_REGEX_PATTERN_TOO_BIG), QStringLiteral("The regular expression is too long."));
    } else {
        UErrorCode status = U_ZERO_ERROR;
        UParseError where {};
        where.offset = -1;
        // A read-only alias: ICU copies what it needs into the compiled pattern.
        const icu::UnicodeString source(
            false, reinterpret_cast<const UChar*>(pattern.utf16()), int32_t(pattern.size()));
        p->compiled.reset(icu::RegexPattern::compile(source, icuFlags(options), where, status));
        if (U_FAILURE(status) || !p->compiled) {
            p->compiled.reset();
            p->error = compileError(pattern, U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR, where);
        } else {
            UErrorCode groupStatus = U_ZERO_ERROR;
            std::unique_ptr<icu::RegexMatcher> probe(p->compiled->matcher(groupStatus));
            p->captureGroups = probe && U_SUCCESS(groupStatus) ? probe->groupCount() : 0;
        }
    }
    d = std::move(p);
}

Regex::~Regex() = default;
Regex::Regex(const Regex&) = default;
Regex& Regex::operator=(const Regex&) = default;
Regex::Regex(Regex&& other) noexcept
    : d(other.d) // a moved-from Regex stays a valid handle on the same pattern
{
}
Regex& Regex::operator=(Regex&& other) noexcept
{
    d = other.d;
    return *this;
}

Regex Regex::cached(const QString& pattern, Options options)
{
    // Bounded so that a caller building patterns from user text cannot grow it without end;
    // when full it is emptied, which costs only recompiles.
    constexpr qsizetype capacity = 512;
    static QMutex mutex;
    static QHash<QPair<QString, int>, Regex> cache;

    const QPair<QString, int> key(pattern, int(options));
    {
        const QMutexLocker lock(&mutex);
        const auto found = cache.constFind(key);
        if (found != cache.constEnd())
            return found.value();
    }
    Regex compiled(pattern, options); // compile outside the lock
    const QMutexLocker lock(&mutex);
    if (cache.size() >= capacity)
        cache.clear();
    cache.insert(key, compiled);
    return compiled;
}

bool Regex::isValid() const
{
    return d->compiled != nullptr;
}
const Error& Regex::error() const
{
    return d->error;
}
QString Regex::pattern() const
{
    return d->pattern;
}
Regex::Options Regex::options() const
{
    return d->options;
}
int Regex::numberOfCaptureGroups() const
{
    return d->captureGroups;
}

std::optional<Regex::Match> Regex::firstMatch(const QString& text) const
{
    return firstMatch(text, Range(0, text.size()));
}

std::optional<Regex::Match> Regex::firstMatch(const QString& text, Range range) const
{
    if (!d->compiled)
        return std::nullopt;
    Search search(d, *d->compiled, text, range);
    return search.next(d->pattern);
}

QList<Regex::Match> Regex::matches(const QString& text) const
{
    return matches(text, Range(0, text.size()));
}

QList<Regex::Match> Regex::matches(const QString& text, Range range) const
{
    QList<Match> result;
    enumerateMatches(text, range, [&result](const Match& match, bool&) { result.append(match); });
    return result;
}

qsizetype Regex::numberOfMatches(const QString& text) const
{
    return numberOfMatches(text, Range(0, text.size()));
}

qsizetype Regex::numberOfMatches(const QString& text, Range range) const
{
    qsizetype count = 0;
    enumerateMatches(text, range, [&count](const Match&, bool&) { ++count; });
    return count;
}

bool Regex::isMatched(const QString& text) const
{
    return firstMatch(text).has_value();
}
bool Regex::isMatched(const QString& text, Range range) const
{
    return firstMatch(text, range).has_value();
}

void Regex::enumerateMatches(
    const QString& text, Range range, const std::function<void(const Match& match, bool& stop)>& visit) const
{
    if (!d->compiled || !visit)
        return;
    Search search(d, *d->compiled, text, range);
    bool stop = false;
    while (!stop) {
        const std::optional<Match> match = search.next(d->pattern);
        if (!match)
            break;
        visit(*match, stop);
    }
}

QString Regex::replacingMatches(const QString& text, const QString& replacement) const
{
    const QList<Match> found = matches(text);
    if (found.isEmpty())
        return text;
    // Matches never overlap and come in text order, so building the result front to back gives
    // exactly what replacing them in place from the last to the first would.
    QString result;
    qsizetype copied = 0;
    for (const Match& match : found) {
        const Range whole = match.range();
        result += QStringView(text).mid(copied, whole.location - copied);
        result += replacement;
        copied = whole.end();
    }
    result += QStringView(text).mid(copied);
    return result;
}

} // namespace tw
