#pragma once

#include <QString>

namespace tw {

// The kinds of report object; every object carries the kind that matches its class, and drawing
// dispatches on the kind first. The raw values are fixed.
enum class ReportObjectType {
    text = 0,
    image = 1,
    horizontalLine = 2,
    row = 3,
    column = 4,
};

// The kind's name as debug descriptions print it ("text", "row", ...).
QString reportObjectTypeName(ReportObjectType type);

} // namespace tw
