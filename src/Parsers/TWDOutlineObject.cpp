/*
 * Holds one outline row as a plain value. The constructors chain to the four-argument one, which
 * filters the text by kind while keeping the raw text as given.
 */
#include "Parsers/TWDOutlineObject.h"

namespace tw {

TWDOutlineObject::TWDOutlineObject()
    : TWDOutlineObject(QString(), QString(), TWDOutlineObjectType::none, Range(0, 0))
{
}

TWDOutlineObject::TWDOutlineObject(
    const QString& itemText, const QString& itemRawText, TWDOutlineObjectType itemType, Range itemRange)
    : text(textForType(itemType, itemText))
    , rawText(itemRawText)
    , type(itemType)
    , range(itemRange)
{
}

TWDOutlineObject::TWDOutlineObject(const QString& itemText, const QString& itemRawText,
    TWDOutlineObjectType itemType, Range itemRange, quint64 itemLevel)
    : TWDOutlineObject(itemText, itemRawText, itemType, itemRange)
{
    // Set in the body because a delegating constructor can't initialize members itself.
    level = itemLevel;
}

QString TWDOutlineObject::textForType(TWDOutlineObjectType type, const QString& text)
{
    if (type != TWDOutlineObjectType::note)
        return text;
    QString result = text;
    // Pairs are removed wherever they stand, balanced or not: "[[a]] b" becomes "a b".
    result.remove(QStringLiteral("[["));
    result.remove(QStringLiteral("]]"));
    return result;
}

quint64 TWDOutlineObject::indent() const
{
    // At level 2 a link is indented by 30 and a note by 45; at level 0 they get 9 and 15.
    switch (type) {
    case TWDOutlineObjectType::includedFile:
    case TWDOutlineObjectType::link:
    case TWDOutlineObjectType::referenceLink:
    case TWDOutlineObjectType::image:
        return level == 0 ? 9 : 15 * level;
    default:
        return 15 * (level + 1);
    }
}

QString TWDOutlineObject::description() const
{
    return QString::number(level) + QStringLiteral(" (") + QString::number(static_cast<int>(type))
        + QStringLiteral(") ") + text;
}

} // namespace tw
