/*
 * Creates character records and switches their gender flags so that turning one on leaves no other
 * on.
 */
#include "panels/model/CharacterGender.h"

namespace tw {

CharacterListItem CharacterGender::newRecord(const QString& name, int order)
{
    return CharacterListItem { name, false, false, true, order, 0, 0 };
}

void CharacterGender::setMale(CharacterListItem& item, bool value)
{
    item.male = value;
    // Turning a flag off picks no replacement: setMale(item, false) on a male record leaves all
    // three flags false, not unspecified.
    if (value) {
        item.female = false;
        item.unspecified = false;
    }
}

void CharacterGender::setFemale(CharacterListItem& item, bool value)
{
    item.female = value;
    if (value) {
        item.male = false;
        item.unspecified = false;
    }
}

void CharacterGender::setUnspecified(CharacterListItem& item, bool value)
{
    item.unspecified = value;
    if (value) {
        item.male = false;
        item.female = false;
    }
}

} // namespace tw
