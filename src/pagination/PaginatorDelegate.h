#pragma once

namespace tw {

class Paginator;

// Hears how far a pagination run has come and when it has finished. Both calls arrive on the
// thread that runs Paginator::paginate() (usually a worker); an implementation that touches
// the interface moves to the main thread itself. The paginator holds its delegate weakly.
class PaginatorDelegate {
public:
    virtual ~PaginatorDelegate() = default;

    // `fraction`: the share of groups placed so far, 0 to 1. A run reports at most about twenty
    // times, the last time with 1; an unpaginated run (skipPagination) never reports.
    virtual void paginatorProgressUpdated(double fraction) = 0;
    // Every result of the run is in place, printed pages included.
    virtual void paginationDidFinish(Paginator& paginator) = 0;
};

} // namespace tw
