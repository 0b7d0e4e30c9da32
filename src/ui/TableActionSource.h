#pragma once

namespace tw {

// What a table that lends its rows to drags offers the view its rows are dropped on: the editor
// calls removeDraggedRow() after it took a row's text as a move.
class TableActionSource {
public:
    virtual ~TableActionSource() = default;
    // Removes the row whose drag started last, when that row still exists.
    virtual void removeDraggedRow() = 0;
};

} // namespace tw
