#pragma once

#include "pagination/PaginatorDelegate.h"

#include <QPointer>

namespace tw {

class EditorViewController;

// Hands the page starts of each finished pagination to an editor, sorted by location, on the
// main thread. The document holds it weakly and the editor owns it; an editor gone by the time
// the pagination ends is skipped.
class EditorPaginatorDelegate : public PaginatorDelegate {
public:
    explicit EditorPaginatorDelegate(EditorViewController* controller);

    void paginatorProgressUpdated(double) override { }
    void paginationDidFinish(Paginator& paginator) override;

private:
    QPointer<EditorViewController> m_controller;
};

} // namespace tw
