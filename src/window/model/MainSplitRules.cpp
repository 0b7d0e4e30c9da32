/*
 * Pure functions that turn widths, frames and document properties into layout and menu decisions;
 * no state is kept between calls. Widths are shared out by subtracting what the main area needs
 * and fitting the side pane into the rest.
 */
#include "window/model/MainSplitRules.h"

#include "documents/Document.h"

#include <algorithm>
#include <cmath>

namespace tw {

bool MainSplitRules::startsCollapsed(bool openSidebarDefault, bool suppressSidebar)
{
    return !(openSidebarDefault && !suppressSidebar);
}

MainSplitRules::SidebarPlacement MainSplitRules::placeSidebar(int splitWidth, int wantedWidth)
{
    // A split of 700 leaves 700 - 1 - 400 = 299, so a wanted 350 becomes 299. At 664 the room is
    // 263, one short of the minimum, and the sideboard is left out.
    const int room = splitWidth - dividerThickness - editorMinimumWidth;
    const int minimum = int(sidebarMinimumThickness);
    if (room < minimum)
        return {};
    const int widest = std::min(room, int(sidebarMaximumThickness));
    return { true, std::clamp(wantedWidth, minimum, widest) };
}

QRect MainSplitRules::widenedFrame(const QRect& frame, int neededWidth, const QRect& available)
{
    if (frame.width() >= neededWidth || available.isEmpty())
        return frame;
    QRect widened = frame;
    // The inner maximum keeps a frame already wider than the area from being shrunk.
    widened.setWidth(std::min(neededWidth, std::max(frame.width(), available.width())));
    if (widened.right() > available.right())
        widened.moveRight(available.right());
    // Checked last so that the left edge wins. With an area from 0 to 999, a frame at 500 widened
    // to 665 would end at 1164 and moves to 335.
    if (widened.left() < available.left())
        widened.moveLeft(available.left());
    return widened;
}

int MainSplitRules::paneWidthBesideMainSplit(
    int splitWidth, int dividerWidth, int wantedWidth, int minimumWidth, int mainNeeds)
{
    const int room = splitWidth - dividerWidth - mainNeeds;
    // The minimum is applied last and so beats the room: with 334 left, a wanted 400 gives 334,
    // but a minimum of 350 gives 350.
    return std::max(minimumWidth, std::min(wantedWidth, room));
}

std::optional<double> MainSplitRules::sidebarWidthToRecord(double paneWidth, double recordedWidth)
{
    // A pane of 300.7 against a recorded 300 yields nothing to record.
    const double width = std::floor(paneWidth);
    if (width == recordedWidth)
        return std::nullopt;
    return width;
}

bool MainSplitRules::fileKeepsSidebarWidth(const Document* document)
{
    return document && document->storesViewState();
}

bool MainSplitRules::isMenuItemEnabled(const QString& title, const Document* document)
{
    if (title == u"Show Sessions")
        return document != nullptr;
    if (title == u"Gender Analysis") {
        if (!document)
            return false;
        const QString type = document->fileType();
        return type == u"com.fernvaleworks.tarnwick" || type == u"Tarnwick Document" || type == u"Fountain";
    }
    if (title == u"Convert to .tarnwick...") {
        if (!document)
            return false;
        const QString type = document->fileType();
        return type == u"Fountain" || type == u"Markdown" || type == u"Plain Text";
    }
    return true;
}

} // namespace tw
