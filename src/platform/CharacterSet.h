#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>

namespace tw {

// An immutable set of Unicode code points, cheap to copy. The named sets are exact:
// - whitespaces: tab (U+0009) and the space separators (category Zs), no line breaks;
// - newlines: U+000A to U+000D, U+0085, U+2028, U+2029;
// - whitespacesAndNewlines: the union of both;
// - decimalDigits: category Nd;  letters: categories L* and M*;  alphanumerics: L*, M* and N*;
// - uppercaseLetters: Lu and Lt;  lowercaseLetters: Ll;  punctuation: P*.
// Membership is by code point; `contains(QChar)` tests a single UTF-16 code unit (a lone
// surrogate is in no named set). Scanning code that walks a QString should use
// `codePointAt`/`contains(char32_t)` so that characters outside the BMP are tested whole.
class CharacterSet {
public:
    // The empty set.
    CharacterSet();

    static CharacterSet whitespaces();
    static CharacterSet newlines();
    static CharacterSet whitespacesAndNewlines();
    static CharacterSet decimalDigits();
    static CharacterSet letters();
    static CharacterSet alphanumerics();
    static CharacterSet uppercaseLetters();
    static CharacterSet lowercaseLetters();
    static CharacterSet punctuation();
    // Every code point in `characters` (surrogate pairs count as one character).
    static CharacterSet fromCharacters(QStringView characters);
    // The code points first..last, both included.
    static CharacterSet fromRange(char32_t first, char32_t last);

    CharacterSet inverted() const;
    CharacterSet united(const CharacterSet& other) const;

    bool contains(char32_t codePoint) const;
    bool contains(QChar codeUnit) const { return contains(char32_t(codeUnit.unicode())); }

    // 0–15 for an ASCII hexadecimal digit (either case), else -1.
    static int hexDigitValue(QChar c);

    // `text` without the members of this set at either end, tested per UTF-16 code unit
    // (so whitespaces().trimmed() removes tabs and blanks and keeps line breaks).
    QString trimmed(const QString& text) const;
    // The same without a copy: a view into the characters `text` views. A QString argument picks
    // the overload above; wrap it in a QStringView to get a view.
    QStringView trimmed(QStringView text) const;

    // The code point starting at `index` of `text` and its length in code units (1 or 2); a lone
    // surrogate is returned as itself. `index` must lie inside the text.
    static char32_t codePointAt(QStringView text, qsizetype index, int* units = nullptr);

    struct Node; // opaque representation, shared between copies

private:
    explicit CharacterSet(std::shared_ptr<const Node> node);
    bool slowContains(char32_t codePoint) const;

    std::shared_ptr<const Node> m_node;
    // Membership of U+0000..U+00FF, precomputed because scanners test these most.
    std::array<std::uint64_t, 4> m_latin1 {};
};

} // namespace tw
