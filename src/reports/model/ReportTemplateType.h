#pragma once

namespace tw {

// The two layouts of the writing report, with the values the "ReportTemplateType" preference
// stores.
enum class ReportTemplateType {
    table = 0,
    grid = 1,
};

// The layout a stored preference value selects: 1 is the grid, every other value the table.
inline ReportTemplateType reportTemplateTypeFromStoredValue(long long value)
{
    return value == 1 ? ReportTemplateType::grid : ReportTemplateType::table;
}

} // namespace tw
