/*
 * Answers whether a code point belongs to a set, and trims text by such sets. Each set points to
 * an immutable tree of nodes; combining sets adds a node above the existing ones instead of
 * copying them. Every new node passes through one constructor, which evaluates the tree for the
 * first 256 code points into a bitmap. Lookups below 256 read that bitmap and higher ones walk the
 * tree, so a node must be complete before it is wrapped and must not change afterwards. The named
 * sets are built once, on first use, and returned as copies sharing their node.
 */
#include "platform/CharacterSet.h"

#include <QChar>
#include <algorithm>
#include <utility>
#include <vector>

namespace tw {

// A set is a small immutable expression: categories, explicit code points, a union or a
// complement. Nodes are shared between sets, never changed after construction.
struct CharacterSet::Node {
    enum class Kind { Categories, Points, Union, Inverse };
    // A node left at its defaults has no ranges and so is the empty set, which the default
    // constructor and fromRange() rely on.
    Kind kind = Kind::Points;
    std::uint32_t categoryMask = 0; // bit (1 << QChar::Category)
    bool withTab = false; // whitespace also holds U+0009, which is category Cc
    bool withNewlines = false;
    std::vector<std::pair<char32_t, char32_t>> ranges; // sorted, inclusive
    // Union needs both children and Inverse only `left`; contains() follows them without a null
    // check, so whoever builds the node must set them.
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;

    bool contains(char32_t c) const
    {
        switch (kind) {
        case Kind::Categories:
            if (withTab && c == U'\t')
                return true;
            if (withNewlines && isNewline(c))
                return true;
            // The bound keeps values that are no code points out of every category set, whatever
            // its mask.
            return c <= 0x10FFFF && (categoryMask & (1u << QChar::category(c))) != 0;
        case Kind::Points: {
            // Finds the first range starting after c; only the one before it can hold c. With
            // 0x30-0x39 and 0x41-0x46, 0x3A lands on the second range, and the first ends at 0x39,
            // so it is not a member.
            const auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                [](char32_t value, const std::pair<char32_t, char32_t>& r) { return value < r.first; });
            return it != ranges.begin() && c <= std::prev(it)->second;
        }
        case Kind::Union:
            return left->contains(c) || right->contains(c);
        case Kind::Inverse:
            // The complement has no bounds of its own: inverting a category set also takes in lone
            // surrogates the set lacks and values above U+10FFFF.
            return !left->contains(c);
        }
        return false;
    }

    static bool isNewline(char32_t c)
    {
        return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
    }
};

namespace {

// Qt's general categories number 30, so each gets its own bit in 32.
constexpr std::uint32_t bit(QChar::Category category)
{
    return 1u << category;
}

std::shared_ptr<const CharacterSet::Node> categories(
    std::uint32_t mask, bool tab = false, bool newlines = false)
{
    auto node = std::make_shared<CharacterSet::Node>();
    node->kind = CharacterSet::Node::Kind::Categories;
    node->categoryMask = mask;
    node->withTab = tab;
    node->withNewlines = newlines;
    return node;
}

// Marks count as letters, so a combining accent after its base letter does not end a run of
// letters.
constexpr std::uint32_t letterMask = bit(QChar::Letter_Uppercase) | bit(QChar::Letter_Lowercase)
    | bit(QChar::Letter_Titlecase) | bit(QChar::Letter_Modifier) | bit(QChar::Letter_Other)
    | bit(QChar::Mark_NonSpacing) | bit(QChar::Mark_SpacingCombining) | bit(QChar::Mark_Enclosing);
constexpr std::uint32_t numberMask
    = bit(QChar::Number_DecimalDigit) | bit(QChar::Number_Letter) | bit(QChar::Number_Other);
// Symbols such as "+" and "$" have categories of their own and are not included.
constexpr std::uint32_t punctuationMask = bit(QChar::Punctuation_Connector) | bit(QChar::Punctuation_Dash)
    | bit(QChar::Punctuation_Open) | bit(QChar::Punctuation_Close) | bit(QChar::Punctuation_InitialQuote)
    | bit(QChar::Punctuation_FinalQuote) | bit(QChar::Punctuation_Other);

} // namespace

// Even the empty set gets a node, so lookups and combinations never meet a null one.
CharacterSet::CharacterSet()
    : CharacterSet(std::make_shared<Node>())
{
}

CharacterSet::CharacterSet(std::shared_ptr<const Node> node)
    : m_node(std::move(node))
{
    // The upper bits of c pick one of four 64-bit words and the lower six the bit: "A" is 65, so
    // word 1, bit 1. This costs 256 tree lookups per constructed set, while copies just take the
    // finished table.
    for (char32_t c = 0; c < 256; ++c) {
        if (m_node->contains(c))
            m_latin1[c >> 6] |= std::uint64_t(1) << (c & 63);
    }
}

CharacterSet CharacterSet::whitespaces()
{
    static const CharacterSet set(categories(bit(QChar::Separator_Space), true));
    return set;
}

int CharacterSet::hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

namespace {

// The start and length of what is left of `text` once the members of `set` at both ends are gone.
std::pair<qsizetype, qsizetype> keptSpan(const CharacterSet& set, QStringView text)
{
    // For two blanks, "ab" and one blank, start stops at 2 and end at 4, giving { 2, 2 }. If every
    // unit is a member, both meet at the end and the length is 0. A character outside the BMP is
    // tested as two separate surrogates.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && set.contains(text.at(start)))
        ++start;
    while (end > start && set.contains(text.at(end - 1)))
        --end;
    return { start, end - start };
}

} // namespace

QString CharacterSet::trimmed(const QString& text) const
{
    const auto [start, length] = keptSpan(*this, text);
    return text.mid(start, length);
}

QStringView CharacterSet::trimmed(QStringView text) const
{
    const auto [start, length] = keptSpan(*this, text);
    // sliced() requires a span inside the text, which keptSpan() guarantees, for empty text too.
    return text.sliced(start, length);
}

CharacterSet CharacterSet::newlines()
{
    // The mask is 0 because line breaks are spread over several categories; a whole category such
    // as Cc would let in other control characters.
    static const CharacterSet set(categories(0, false, true));
    return set;
}

CharacterSet CharacterSet::whitespacesAndNewlines()
{
    static const CharacterSet set(categories(bit(QChar::Separator_Space), true, true));
    return set;
}

CharacterSet CharacterSet::decimalDigits()
{
    static const CharacterSet set(categories(bit(QChar::Number_DecimalDigit)));
    return set;
}

CharacterSet CharacterSet::letters()
{
    static const CharacterSet set(categories(letterMask));
    return set;
}

CharacterSet CharacterSet::alphanumerics()
{
    static const CharacterSet set(categories(letterMask | numberMask));
    return set;
}

CharacterSet CharacterSet::uppercaseLetters()
{
    static const CharacterSet set(categories(bit(QChar::Letter_Uppercase) | bit(QChar::Letter_Titlecase)));
    return set;
}

CharacterSet CharacterSet::lowercaseLetters()
{
    static const CharacterSet set(categories(bit(QChar::Letter_Lowercase)));
    return set;
}

CharacterSet CharacterSet::punctuation()
{
    static const CharacterSet set(categories(punctuationMask));
    return set;
}

CharacterSet CharacterSet::fromCharacters(QStringView characters)
{
    std::vector<char32_t> points;
    points.reserve(size_t(characters.size()));
    for (qsizetype i = 0; i < characters.size();) {
        // Advancing by the units consumed keeps the low half of a surrogate pair from being added
        // as a point of its own.
        int units = 1;
        points.push_back(codePointAt(characters, i, &units));
        i += units;
    }
    // Sorting is what lets one pass merge neighbours and gives contains() the order its binary
    // search needs.
    std::sort(points.begin(), points.end());
    auto node = std::make_shared<Node>();
    for (char32_t c : points) {
        // Duplicates and adjacent points extend the last range: "acba" sorts to a, a, b, c and
        // becomes the single range a-c.
        if (!node->ranges.empty() && c <= node->ranges.back().second + 1)
            node->ranges.back().second = std::max(node->ranges.back().second, c);
        else
            node->ranges.emplace_back(c, c);
    }
    return CharacterSet(std::move(node));
}

CharacterSet CharacterSet::fromRange(char32_t first, char32_t last)
{
    auto node = std::make_shared<Node>();
    // A reversed range gives the empty set, not an error.
    if (first <= last)
        node->ranges.emplace_back(first, last);
    return CharacterSet(std::move(node));
}

CharacterSet CharacterSet::inverted() const
{
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::Inverse;
    node->left = m_node;
    return CharacterSet(std::move(node));
}

CharacterSet CharacterSet::united(const CharacterSet& other) const
{
    // Each union makes the tree deeper, so repeated unions slow lookups from U+0100 up; below that
    // the cost stays one bitmap read.
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::Union;
    node->left = m_node;
    node->right = other.m_node;
    return CharacterSet(std::move(node));
}

bool CharacterSet::contains(char32_t codePoint) const
{
    // The bound also keeps the word index within 0 to 3, the size of the table.
    if (codePoint < 256)
        return (m_latin1[codePoint >> 6] >> (codePoint & 63)) & 1;
    return slowContains(codePoint);
}

bool CharacterSet::slowContains(char32_t codePoint) const
{
    return m_node->contains(codePoint);
}

char32_t CharacterSet::codePointAt(QStringView text, qsizetype index, int* units)
{
    const QChar c = text.at(index);
    // The length check comes first, so a high surrogate at the end of the text is not read past
    // and is returned as itself. The pair D83D DE00 gives U+1F600 with 2 units.
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
        if (units)
            *units = 2;
        return QChar::surrogateToUcs4(c, text.at(index + 1));
    }
    if (units)
        *units = 1;
    return c.unicode();
}

} // namespace tw
