#pragma once

#include "platform/Range.h"

namespace tw {

// Where the document's window stood when it was last shown, restored when it opens again: the
// sideboard tab, the sidebar, the editor's cursor and scroll position. A copy between two
// documents of one file hands it over whole; a clear keeps it.
//
// The live selection (Document::selectedRange) is not part of it: it belongs to the editor
// showing the document now, and cursorPosition follows it.
struct DocumentViewState {
    // Index of the selected sideboard tab; -1 for none.
    int currentTabIndex = -1;
    // Asks the document window to open without its sidebar.
    bool suppressSidebar = false;
    // The editor's scroll position to restore.
    double lastScrollPosition = 0;
    // The cursor to restore.
    Range cursorPosition;
    // Width of the sidebar.
    double sidebarDividerWidth = 0;

    friend bool operator==(const DocumentViewState&, const DocumentViewState&) = default;
};

} // namespace tw
