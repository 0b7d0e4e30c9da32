#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace tw {

class Document;

// The decisions of the document window's split between the sideboard and the main area.
class MainSplitRules {
public:
    MainSplitRules() = delete;

    // Limits of the sideboard pane, in device-independent pixels.
    static constexpr double sidebarMinimumThickness = 264;
    static constexpr double sidebarMaximumThickness = 500;

    // The narrowest usable editor column beside an open sideboard: as wide as the narrowest
    // document window without one.
    static constexpr int editorMinimumWidth = 400;
    // The divider between the sideboard and the main area.
    static constexpr int dividerThickness = 1;
    // The document window's minimum width: the editor column alone with the sideboard
    // collapsed, the sideboard's minimum and the divider beside it while it is open.
    static int windowMinimumWidth(bool sidebarOpen)
    {
        return sidebarOpen ? int(sidebarMinimumThickness) + dividerThickness + editorMinimumWidth
                           : editorMinimumWidth;
    }

    // How the split shares `splitWidth` between an open sideboard that would be `wantedWidth`
    // wide and the main area: the main area keeps editorMinimumWidth, so the sideboard gives
    // up width first, down to its minimum; where even that leaves the main area too narrow (a
    // window manager that ignores the window's minimum) the sideboard is not shown at all.
    // This is the window's layout only: the sideboard stays open and keeps `wantedWidth` for
    // when there is room again.
    struct SidebarPlacement {
        bool shown = false;
        int width = 0;
        friend bool operator==(const SidebarPlacement&, const SidebarPlacement&) = default;
    };
    static SidebarPlacement placeSidebar(int splitWidth, int wantedWidth);

    // The width of a pane beside a main split (the folder window's outline) in a splitter
    // `splitWidth` wide whose divider is `dividerWidth`: the pane would be `wantedWidth` wide but
    // gives way so that the main split keeps the `mainNeeds` its editor column and open sideboard
    // ask for, down to `minimumWidth`, below which it does not go (the main split then makes do
    // with less by leaving out its sideboard). Layout only, as placeSidebar.
    static int paneWidthBesideMainSplit(
        int splitWidth, int dividerWidth, int wantedWidth, int minimumWidth, int mainNeeds);

    // Whether the sideboard is out of sight: collapsed, or open but left out of a window too narrow
    // for it (placeSidebar). Either way the toolbar offers the button that brings it back, and
    // Toggle Sidebar brings it back rather than collapsing what the writer cannot see.
    static bool isSidebarHidden(bool collapsed, bool squeezedOut) { return collapsed || squeezedOut; }

    // The frame (x, y, width, height, y down) of a window `frame` widened to `neededWidth` to make
    // room for its sideboard, as far as the screen's `available` area allows: the left edge stays
    // unless the right one would pass the area's, then the window moves left, never past the
    // area's left edge; a window as wide as needed, or an empty area, is left as it is.
    static QRect widenedFrame(const QRect& frame, int neededWidth, const QRect& available);

    // A window opens with its sideboard collapsed unless "Open Sidebar" is on and the document
    // does not suppress it.
    static bool startsCollapsed(bool openSidebarDefault, bool suppressSidebar);

    // The sideboard width to record in the document for a pane `paneWidth` wide: the width
    // rounded down to whole pixels, or nothing when that equals what the document holds (so an
    // unchanged width never marks the document edited).
    static std::optional<double> sidebarWidthToRecord(double paneWidth, double recordedWidth);
    // Whether the document's file keeps the sideboard width (the application's own formats; not
    // a package document saved under a plain-text name, whose file is plain text).
    // Only then does a new width mark the document edited: a plain-text file would otherwise
    // be rewritten when its window closes although nothing in it changed.
    static bool fileKeepsSidebarWidth(const Document* document);

    // Whether the split's own menu items are enabled, by their exact title: "Show Sessions"
    // needs a document; "Gender Analysis" a Fountain or own-format document; "Convert to
    // .tarnwick..." a Fountain, Markdown or plain-text document. Other titles are enabled.
    static bool isMenuItemEnabled(const QString& title, const Document* document);
};

} // namespace tw
