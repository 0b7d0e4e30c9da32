#pragma once

#include "documents/CharacterListItem.h"

namespace tw {

// The gender flags of a character record as the user edits them: setting one flag to true
// clears the other two; setting one to false touches only that one, so all three may be false.
class CharacterGender {
public:
    CharacterGender() = delete;

    // A record first seen in an extraction: no gender given (unspecified), both counts 0.
    static CharacterListItem newRecord(const QString& name, int order);

    static void setMale(CharacterListItem& item, bool value);
    static void setFemale(CharacterListItem& item, bool value);
    static void setUnspecified(CharacterListItem& item, bool value);
};

} // namespace tw
