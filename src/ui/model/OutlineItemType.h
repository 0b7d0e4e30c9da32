#pragma once

#include <QString>

#include <optional>

namespace tw {

// The kinds of row in the pickers' outlines. Raw values are display strings; a kind is made from
// a raw value only by exact, case-sensitive match.
enum class OutlineItemType {
    Root, // "Root": the invisible root; its children are the top-level rows
    Header, // "Header": a heading row (the theme picker's "Theme")
    Format, // "Format": a document-format row of the template chooser
    Template, // "Template": a stylesheet row of the template chooser
    Theme, // "Theme": a theme row of the theme picker
    Blank, // "Blank": no picker makes one
    SectionHeader, // "Section Header": a sub-heading row ("LIGHT", "DARK")
};

QString outlineItemTypeRawValue(OutlineItemType type);
std::optional<OutlineItemType> outlineItemTypeFromRawValue(const QString& rawValue);

} // namespace tw
