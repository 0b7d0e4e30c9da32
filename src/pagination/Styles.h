#pragma once

#include <initializer_list>

namespace tw {

// The text styles a page template asks for (scene headers, action, parentheticals, section
// headers, header and footer). An option set over an integer raw value; the value 1 is not
// a member, and the empty set means plain text.
class Styles {
public:
    enum Member : int {
        Bold = 2,
        Italic = 4,
        AllCaps = 8,
        Underline = 16,
    };

    constexpr Styles() = default;
    constexpr Styles(Member member)
        : m_rawValue(member)
    {
    }
    constexpr Styles(std::initializer_list<Member> members)
    {
        for (const Member member : members)
            m_rawValue |= member;
    }
    // Keeps every bit as given, so a stored raw value survives a round trip unchanged.
    static constexpr Styles fromRawValue(int rawValue)
    {
        Styles styles;
        styles.m_rawValue = rawValue;
        return styles;
    }

    constexpr int rawValue() const { return m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    constexpr bool contains(Styles other) const
    {
        return (m_rawValue & other.m_rawValue) == other.m_rawValue;
    }
    constexpr bool isSubset(Styles other) const { return (m_rawValue & ~other.m_rawValue) == 0; }
    constexpr bool isSuperset(Styles other) const { return contains(other); }
    constexpr bool isDisjoint(Styles other) const { return (m_rawValue & other.m_rawValue) == 0; }

    constexpr Styles united(Styles other) const { return fromRawValue(m_rawValue | other.m_rawValue); }
    constexpr Styles intersected(Styles other) const { return fromRawValue(m_rawValue & other.m_rawValue); }
    constexpr Styles subtracting(Styles other) const { return fromRawValue(m_rawValue & ~other.m_rawValue); }
    constexpr Styles symmetricDifference(Styles other) const
    {
        return fromRawValue(m_rawValue ^ other.m_rawValue);
    }

    constexpr void insert(Styles other) { m_rawValue |= other.m_rawValue; }
    constexpr void remove(Styles other) { m_rawValue &= ~other.m_rawValue; }

    friend constexpr Styles operator|(Styles a, Styles b) { return a.united(b); }
    // Without this, two members would combine as plain integers.
    friend constexpr Styles operator|(Member a, Member b) { return Styles(a).united(b); }
    friend constexpr Styles operator&(Styles a, Styles b) { return a.intersected(b); }
    friend constexpr Styles operator^(Styles a, Styles b) { return a.symmetricDifference(b); }
    friend constexpr Styles operator-(Styles a, Styles b) { return a.subtracting(b); }
    friend constexpr bool operator==(Styles a, Styles b) { return a.m_rawValue == b.m_rawValue; }

private:
    int m_rawValue = 0;
};

} // namespace tw
