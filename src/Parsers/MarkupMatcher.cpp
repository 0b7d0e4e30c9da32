#include "Parsers/MarkupMatcher.h"

#include <algorithm>

namespace tw {

namespace {

using Kind = MarkupMatcher::Kind;

// What the text between the marks may hold.
enum class Content {
    NotLineFeed, // [^\n]
    NotLineEnd, // "." without dot-matches-all: no LF, VT, FF, CR, NEL, LS or PS
    NotLineEndButLineFeed, // (.|\n)
    Anything, // "." with dot-matches-all
};

// How the match's capture groups are laid out.
enum class Groups {
    MarksAndText, // 1 opening mark, 2 text, 3 closing mark
    MarksTextAndLast, // 1 opening mark, 2 text, 3 the text's last character, 4 closing mark
    TextOnly, // 1 text
};

// One mark: `count` copies of `character`, or with count 0 the whole run of it from there on
// (a greedy "c+"). `notAfter` and `notBefore` are the characters that may not stand directly
// before and after the mark (the expression's look-behind and look-ahead).
struct Mark {
    char16_t character;
    int count;
    std::u16string_view notAfter;
    std::u16string_view notBefore;
    // The second character of a two-character mark made of different characters ("/*", "*/").
    char16_t second = 0;
};

struct Rule {
    Mark open;
    Mark close;
    Content content;
    int minimumText;
    Groups groups;
};

Rule ruleFor(Kind kind)
{
    switch (kind) {
    case Kind::Bold:
        return { { u'*', 2, u"\\", u" " }, { u'*', 2, u"\\ ", u"" }, Content::NotLineFeed, 1,
            Groups::MarksAndText };
    case Kind::Italic:
        return { { u'*', 1, u"\\*", u" " }, { u'*', 1, u"\\* ", u"" }, Content::NotLineFeed, 1,
            Groups::MarksAndText };
    case Kind::Underline:
        return { { u'_', 0, u"\\", u" _" }, { u'_', 0, u"\\ ", u"" }, Content::NotLineFeed, 1,
            Groups::MarksAndText };
    case Kind::Strikethrough:
        return { { u'~', 2, u"\\", u" _" }, { u'~', 2, u"\\ ", u"" }, Content::NotLineFeed, 1,
            Groups::MarksAndText };
    case Kind::Highlight:
        return { { u'+', 1, u"\\", u" _" }, { u'+', 1, u"\\ ", u"" }, Content::NotLineFeed, 1,
            Groups::MarksAndText };
    case Kind::Note:
        return { { u'[', 2, u"\\", u"" }, { u']', 2, u"\\", u"" }, Content::Anything, 0,
            Groups::MarksAndText };
    case Kind::EditorBoldItalic:
        return { { u'*', 3, u"*", u"* " }, { u'*', 3, u"* ", u"*" }, Content::NotLineEnd, 1,
            Groups::MarksAndText };
    case Kind::EditorBold:
        return { { u'*', 2, u"*", u"* " }, { u'*', 2, u"* ", u"*" }, Content::NotLineEnd, 1,
            Groups::MarksAndText };
    case Kind::EditorItalic:
        return { { u'*', 1, u"*\\/", u"* " }, { u'*', 1, u"/* \\", u"*" }, Content::NotLineEnd, 1,
            Groups::MarksAndText };
    case Kind::EditorHighlight:
        return { { u'+', 1, u"\\", u" " }, { u'+', 1, u"\\ ", u"" }, Content::NotLineFeed, 1,
            Groups::MarksAndText };
    case Kind::EditorNote:
        return { { u'[', 2, u"", u"" }, { u']', 2, u"", u"" }, Content::NotLineEndButLineFeed, 0,
            Groups::MarksTextAndLast };
    case Kind::Boneyard:
        return { { u'/', 1, u"\\", u"", u'*' }, { u'*', 1, u"\\", u"", u'/' }, Content::Anything, 0,
            Groups::TextOnly };
    default:
        return {};
    }
}

bool isLineEnd(char16_t c)
{
    return (c >= 0x0a && c <= 0x0d) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool mayNotCross(Content content, char16_t c)
{
    switch (content) {
    case Content::NotLineFeed:
        return c == u'\n';
    case Content::NotLineEnd:
        return isLineEnd(c);
    case Content::NotLineEndButLineFeed:
        return c != u'\n' && isLineEnd(c);
    case Content::Anything:
        return false;
    }
    return false;
}

// The first position at or after a given one whose character satisfies a test; asked with
// positions that never decrease, it examines every character once.
template <typename Test> class NextOf {
public:
    NextOf(QStringView text, Test test)
        : m_text(text)
        , m_test(test)
    {
    }

    qsizetype from(qsizetype position)
    {
        if (m_found >= position)
            return m_found;
        qsizetype at = std::max(position, m_scanned);
        while (at < m_text.size() && !m_test(m_text[at].unicode()))
            ++at;
        m_found = at;
        m_scanned = at + 1;
        return at;
    }

private:
    QStringView m_text;
    Test m_test;
    qsizetype m_found = -1;
    qsizetype m_scanned = 0;
};

template <typename Test> NextOf<Test> nextOf(QStringView text, Test test)
{
    return NextOf<Test>(text, test);
}

Regex::Match matchOfRanges(std::initializer_list<Range> ranges)
{
    Regex::Match match;
    match.ranges = QList<Range>(ranges);
    return match;
}

// "\{{2}[^\}]*\}{2}": from "{{" to the first "}", which must be doubled.
void enumerateDirectives(QStringView text, qsizetype start, const MarkupMatcher::Visitor& visit)
{
    auto brace = nextOf(text, [](char16_t c) { return c == u'}'; });
    for (qsizetype open = start; open + 1 < text.size();) {
        if (text[open] != u'{' || text[open + 1] != u'{') {
            ++open;
            continue;
        }
        const qsizetype close = brace.from(open + 2);
        if (close >= text.size())
            break;
        if (close + 1 < text.size() && text[close + 1] == u'}') {
            visit(matchOfRanges({ Range(open, close + 2 - open) }));
            open = close + 2;
        } else {
            ++open;
        }
    }
}

// "\[[^\]]*\]": from "[" to the first "]".
void enumerateBracketPairs(QStringView text, qsizetype start, const MarkupMatcher::Visitor& visit)
{
    auto bracket = nextOf(text, [](char16_t c) { return c == u']'; });
    for (qsizetype open = start; open < text.size();) {
        if (text[open] != u'[') {
            ++open;
            continue;
        }
        const qsizetype close = bracket.from(open + 1);
        if (close >= text.size())
            break;
        visit(matchOfRanges({ Range(open, close + 1 - open) }));
        open = close + 1;
    }
}

// "(\[)([^\]\n]*?)(\])(\((.*?)\))": a title up to the first "]" on its line, then "(" at
// once and a target up to the first ")" before the line ends.
void enumerateInlineLinks(QStringView text, qsizetype start, const MarkupMatcher::Visitor& visit)
{
    auto titleEnd = nextOf(text, [](char16_t c) { return c == u']' || c == u'\n'; });
    auto targetEnd = nextOf(text, [](char16_t c) { return c == u')' || isLineEnd(c); });
    for (qsizetype open = start; open < text.size();) {
        if (text[open] != u'[') {
            ++open;
            continue;
        }
        const qsizetype close = titleEnd.from(open + 1);
        if (close >= text.size())
            break;
        if (text[close] != u']' || close + 1 >= text.size() || text[close + 1] != u'(') {
            ++open;
            continue;
        }
        const qsizetype end = targetEnd.from(close + 2);
        if (end >= text.size() || text[end] != u')') {
            ++open;
            continue;
        }
        visit(matchOfRanges({ Range(open, end + 1 - open), Range(open, 1), Range(open + 1, close - open - 1),
            Range(close, 1), Range(close + 1, end + 1 - close - 1), Range(close + 2, end - close - 2) }));
        open = end + 1;
    }
}

// "(\[)([^\]\n]+?)(\]\[)([^\]\n]*?)(\])": a title of at least one character up to the first
// "]" on its line, "[" at once, and an identifier up to the next "]" on the line.
void enumerateReferenceLinks(QStringView text, qsizetype start, const MarkupMatcher::Visitor& visit)
{
    const auto bracketOrLineFeed = [](char16_t c) { return c == u']' || c == u'\n'; };
    auto titleEnd = nextOf(text, bracketOrLineFeed);
    auto identifierEnd = nextOf(text, bracketOrLineFeed);
    for (qsizetype open = start; open < text.size();) {
        if (text[open] != u'[' || open + 1 >= text.size() || bracketOrLineFeed(text[open + 1].unicode())) {
            ++open;
            continue;
        }
        const qsizetype middle = titleEnd.from(open + 2);
        if (middle >= text.size())
            break;
        if (text[middle] != u']' || middle + 1 >= text.size() || text[middle + 1] != u'[') {
            ++open;
            continue;
        }
        const qsizetype close = identifierEnd.from(middle + 2);
        if (close >= text.size() || text[close] != u']') {
            ++open;
            continue;
        }
        visit(
            matchOfRanges({ Range(open, close + 1 - open), Range(open, 1), Range(open + 1, middle - open - 1),
                Range(middle, 2), Range(middle + 2, close - middle - 2), Range(close, 1) }));
        open = close + 1;
    }
}

class Scan {
public:
    Scan(QStringView text, const Rule& rule)
        : m_text(text)
        , m_rule(rule)
    {
    }

    // The length of `mark` at `at`, or 0 when it does not stand there.
    qsizetype markLength(const Mark& mark, qsizetype at) const
    {
        const qsizetype size = m_text.size();
        if (at >= size || m_text[at] != mark.character)
            return 0;
        if (at > 0 && mark.notAfter.find(m_text[at - 1].unicode()) != std::u16string_view::npos)
            return 0;
        qsizetype length = 1;
        if (mark.second) {
            if (at + 1 >= size || m_text[at + 1] != mark.second)
                return 0;
            length = 2;
        } else if (mark.count == 0) {
            while (at + length < size && m_text[at + length] == mark.character)
                ++length;
        } else {
            for (; length < mark.count; ++length) {
                if (at + length >= size || m_text[at + length] != mark.character)
                    return 0;
            }
        }
        if (at + length < size
            && mark.notBefore.find(m_text[at + length].unicode()) != std::u16string_view::npos)
            return 0;
        return length;
    }

    // The first closing mark at or after `from`, or the text's size when there is none. Calls
    // must come with `from` never decreasing: every position is then examined once.
    qsizetype nextClose(qsizetype from)
    {
        if (m_close >= from)
            return m_close;
        qsizetype at = std::max(from, m_closeScanned);
        while (at < m_text.size() && markLength(m_rule.close, at) == 0)
            ++at;
        m_close = at;
        m_closeScanned = at + 1;
        return at;
    }

    // The first character at or after `from` that the text may not cross; the same contract.
    qsizetype nextBarrier(qsizetype from)
    {
        if (m_rule.content == Content::Anything)
            return m_text.size();
        if (m_barrier >= from)
            return m_barrier;
        qsizetype at = std::max(from, m_barrierScanned);
        while (at < m_text.size() && !mayNotCross(m_rule.content, m_text[at].unicode()))
            ++at;
        m_barrier = at;
        m_barrierScanned = at + 1;
        return at;
    }

private:
    QStringView m_text;
    const Rule& m_rule;
    qsizetype m_close = -1;
    qsizetype m_closeScanned = 0;
    qsizetype m_barrier = -1;
    qsizetype m_barrierScanned = 0;
};

Regex::Match matchOf(const Rule& rule, QStringView text, qsizetype open, qsizetype openLength,
    qsizetype close, qsizetype closeLength)
{
    const qsizetype textStart = open + openLength;
    Regex::Match match;
    match.ranges.append(Range(open, close + closeLength - open));
    switch (rule.groups) {
    case Groups::MarksAndText:
        match.ranges.append(Range(open, openLength));
        match.ranges.append(Range(textStart, close - textStart));
        match.ranges.append(Range(close, closeLength));
        break;
    case Groups::MarksTextAndLast: {
        match.ranges.append(Range(open, openLength));
        match.ranges.append(Range(textStart, close - textStart));
        // The repeated group keeps its last round: the text's last character, a whole
        // surrogate pair when it ends with one.
        if (close == textStart) {
            match.ranges.append(Range::notFound());
        } else if (close - textStart >= 2 && text[close - 1].isLowSurrogate()
            && text[close - 2].isHighSurrogate()) {
            match.ranges.append(Range(close - 2, 2));
        } else {
            match.ranges.append(Range(close - 1, 1));
        }
        match.ranges.append(Range(close, closeLength));
        break;
    }
    case Groups::TextOnly:
        match.ranges.append(Range(textStart, close - textStart));
        break;
    }
    return match;
}

} // namespace

QString MarkupMatcher::pattern(Kind kind)
{
    switch (kind) {
    case Kind::Bold:
        return QStringLiteral("(?<!\\\\)(\\*{2})(?![ ])([^\n]+?)(?<!\\\\|[ ])(\\*{2})");
    case Kind::Italic:
        return QStringLiteral("(?<!\\\\|\\*)(\\*)(?![ ])([^\n]+?)(?<!\\\\|\\*|[ ])(\\*)");
    case Kind::Underline:
        return QStringLiteral(R"((?<!\\)(_+)(?![ _])([^\n]+?)(?<!\\)(?<![ ])(_+))");
    case Kind::Strikethrough:
        return QStringLiteral(R"((?<!\\)(~{2})(?![ _])([^\n]+?)(?<!\\)(?<![ ])(~{2}))");
    case Kind::Highlight:
        return QStringLiteral(R"((?<!\\)(\+)(?![ _])([^\n]+?)(?<!\\)(?<![ ])(\+))");
    case Kind::Note:
        return QStringLiteral(R"((?<!\\)(\[{2})(.*?)(?<!\\)(\]{2}))");
    case Kind::EditorBoldItalic:
        return QStringLiteral(R"(((?<!\*)\*{3}(?![\* ]))(.+?)((?<![\* ])\*{3}(?!\*)))");
    case Kind::EditorBold:
        return QStringLiteral(R"(((?<!\*)\*{2}(?![\* ]))(.+?)((?<![\* ])\*{2}(?!\*)))");
    case Kind::EditorItalic:
        return QStringLiteral(R"(((?<!\*|\\|\/)\*(?![\* ]))(.+?)((?<![\/\* \\])\*(?!\*)))");
    case Kind::EditorHighlight:
        return QStringLiteral(R"(((?<!\\)\+(?![ ]))([^\n]+?)((?<![\\ ])\+))");
    case Kind::EditorNote:
        return QStringLiteral(R"((\[{2})((.|\n)*?)(\]{2}))");
    case Kind::Boneyard:
        return QStringLiteral(R"((?<!\\)\/\*(.*?)(?<!\\)\*\/)");
    case Kind::Directive:
        return QStringLiteral(R"(\{{2}[^\}]*\}{2})");
    case Kind::BracketPair:
        return QStringLiteral(R"(\[[^\]]*\])");
    case Kind::EditorInlineLink:
        return QStringLiteral(R"((\[)([^\]\n]*?)(\])(\((.*?)\)))");
    case Kind::EditorReferenceLink:
        return QStringLiteral(R"((\[)([^\]\n]+?)(\]\[)([^\]\n]*?)(\]))");
    }
    return {};
}

Regex::Options MarkupMatcher::options(Kind kind)
{
    switch (kind) {
    case Kind::Note:
    case Kind::Boneyard:
        return Regex::DotMatchesLineSeparators;
    default:
        return Regex::AnchorsMatchLines;
    }
}

QList<Regex::Match> MarkupMatcher::matches(Kind kind, QStringView text)
{
    return matches(kind, text, Range(0, text.size()));
}

QList<Regex::Match> MarkupMatcher::matches(Kind kind, QStringView text, Range range)
{
    QList<Regex::Match> result;
    enumerate(kind, text, range, [&result](const Regex::Match& match) { result.append(match); });
    return result;
}

void MarkupMatcher::enumerate(Kind kind, QStringView text, Range range, const Visitor& visit)
{
    if (range.isNotFound())
        return;
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, text.size());
    // As with Regex over a range: a look-behind sees the characters before the range, but
    // nothing after the range exists.
    const QStringView region = text.first(end);
    switch (kind) {
    case Kind::Directive:
        return enumerateDirectives(region, start, visit);
    case Kind::BracketPair:
        return enumerateBracketPairs(region, start, visit);
    case Kind::EditorInlineLink:
        return enumerateInlineLinks(region, start, visit);
    case Kind::EditorReferenceLink:
        return enumerateReferenceLinks(region, start, visit);
    default:
        break;
    }
    const Rule rule = ruleFor(kind);
    Scan scan(region, rule);
    // Every later opening mark's text starts no earlier than this one's, so the closing mark
    // and the barrier are looked for at ever later positions.
    for (qsizetype open = start; open < region.size();) {
        const qsizetype openLength = scan.markLength(rule.open, open);
        if (openLength == 0) {
            ++open;
            continue;
        }
        const qsizetype textStart = open + openLength;
        const qsizetype close = scan.nextClose(textStart + rule.minimumText);
        if (close >= region.size())
            break;
        if (scan.nextBarrier(textStart) < close) {
            ++open;
            continue;
        }
        const qsizetype closeLength = scan.markLength(rule.close, close);
        visit(matchOf(rule, region, open, openLength, close, closeLength));
        open = close + closeLength;
    }
}

} // namespace tw
