/*
 * Sorts UTF-16 text by Unicode category and block range, and finds one fallback family for a whole
 * grapheme. The text scans walk code units, so a character beyond the first plane appears to them
 * as two surrogates: needsShaping stops at a surrogate, while hasPrivateOrUnassigned passes over
 * it. clusterFamily works on whole code points instead and learns what a family covers through the
 * caller's face function.
 */
#include "platform/TextShaping.h"

#include <algorithm>

namespace tw {

bool TextShaping::isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

bool TextShaping::hasMark(QStringView text)
{
    return std::any_of(
        text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0300 && isMark(c.unicode()); });
}

bool TextShaping::isPrivateOrUnassigned(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_PrivateUse || category == QChar::Other_NotAssigned;
}

bool TextShaping::hasPrivateOrUnassigned(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x0300 && !c.isSurrogate() && isPrivateOrUnassigned(c.unicode());
    });
}

bool TextShaping::needsShaping(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x0300)
            continue;
        // U+05D0 returns here by its block and U+0301 by its category, while U+0416 matches
        // neither and goes on to the next test.
        if ((u >= 0x0590 && u <= 0x1CFF) || (u >= 0xA800 && u <= 0xABFF) || (u >= 0xFB1D && u <= 0xFDFF)
            || (u >= 0xFE70 && u <= 0xFEFF) || c.isSurrogate() || isMark(u))
            return true;
        if (isPrivateOrUnassigned(u))
            return true;
    }
    return false;
}

QString TextShaping::clusterFamily(QStringView cluster, const QStringList& families,
    const std::function<QRawFont(const QString& family)>& face)
{
    const QList<uint> characters = cluster.toUcs4();
    if (characters.size() < 2
        || std::none_of(characters.begin() + 1, characters.end(), [](uint c) { return isMark(c); }))
        return QString();
    // The face the font's fallback gives each character: the first that has it.
    const auto faceOf = [&](uint character) {
        // The order of the families decides: the lowest index wins, and -1 means that none has the
        // character.
        for (qsizetype index = 0; index < families.size(); ++index) {
            if (face(families.at(index)).supportsCharacter(character))
                return index;
        }
        return qsizetype(-1);
    };
    const qsizetype baseFace = faceOf(characters.first());
    if (baseFace < 0 || std::all_of(characters.begin() + 1, characters.end(), [&](uint c) {
            return faceOf(c) == baseFace;
        }))
        return QString();
    // For "e" followed by U+0301 the composed form is U+00E9 alone, so a family with U+00E9 but
    // without U+0301 still qualifies.
    const QList<uint> composed = cluster.toString().normalized(QString::NormalizationForm_C).toUcs4();
    for (const QString& family : families) {
        const QRawFont raw = face(family);
        const auto draws = [&](const QList<uint>& wanted) {
            return std::all_of(
                wanted.begin(), wanted.end(), [&](uint c) { return raw.supportsCharacter(c); });
        };
        if (draws(characters) || draws(composed))
            return family;
    }
    return QString();
}

} // namespace tw
