#pragma once

#include <QtGlobal>

namespace tw {

// Rules the sideboard host and its panels share, kept apart from the widgets.
class SideboardRules {
public:
    // The panels in tab order; the index is the one kept in the document and the defaults.
    enum Tab : int {
        navigatorTab = 0,
        binTab = 1,
        statisticsTab = 2,
        assetsTab = 3,
        scratchpadTab = 4,
    };
    static constexpr int tabCount = 5;

    // The tab a window opens on: the document's stored index when it names one of `count`
    // tabs, else the first (a fresh document stores -1; a damaged file may store anything).
    static int initialTabIndex(qint64 storedIndex, int count);

    // The point size of the panels' text for the "SidebarTextSize" choice: 0, 1 and 2 give
    // 11, 13 and 16 points; any other value, negative ones included, gives 5 points.
    static double textPointSize(qint64 choice);
};

} // namespace tw
