/*
 * Maps stored settings to usable values, with a fallback for unknown ones.
 */
#include "sideboard/model/SideboardRules.h"

namespace tw {

int SideboardRules::initialTabIndex(qint64 storedIndex, int count)
{
    // With 5 tabs, 4 stays 4, while 5 and -1 become 0.
    return storedIndex >= 0 && storedIndex < count ? int(storedIndex) : 0;
}

double SideboardRules::textPointSize(qint64 choice)
{
    switch (choice) {
    case 0:
        return 11;
    case 1:
        return 13;
    case 2:
        return 16;
    default:
        return 5;
    }
}

} // namespace tw
