/*
 * Turns a finished pagination into a list of page starts in text order and posts it to the editor
 * through the main queue.
 */
#include "editor/EditorPaginatorDelegate.h"

#include "editor/EditorViewController.h"
#include "pagination/Paginator.h"
#include "platform/MainQueue.h"

#include <algorithm>

namespace tw {

EditorPaginatorDelegate::EditorPaginatorDelegate(EditorViewController* controller)
    : m_controller(controller)
{
}

void EditorPaginatorDelegate::paginationDidFinish(Paginator& paginator)
{
    QList<PageBreakLocation> locations = paginator.pageBreakLocations();
    std::stable_sort(locations.begin(), locations.end(),
        [](const PageBreakLocation& a, const PageBreakLocation& b) { return a.location < b.location; });
    // The posted call captures copies only, so it needs neither this delegate nor the paginator
    // when it runs.
    QPointer<EditorViewController> controller = m_controller;
    MainQueue::post([controller, locations] {
        if (controller)
            controller->paginationDidFinish(locations);
    });
}

} // namespace tw
