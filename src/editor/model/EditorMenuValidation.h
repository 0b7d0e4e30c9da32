#pragma once

#include "documents/DocumentMode.h"
#include "platform/Range.h"

#include <QString>
#include <optional>

namespace tw {

// When the editor's commands can be chosen, decided by the menu item's title (compared
// exactly, letter case included): the bin, list and "Remove Formatting" items need selected
// text, the four screenplay items a Fountain document; every other command of the editor is
// always enabled.
class EditorMenuValidation {
public:
    // `selection` is the primary selection; `mode` the document's mode (none without a document,
    // which leaves the screenplay items enabled).
    static bool isEnabled(const QString& title, Range selection, std::optional<DocumentMode> mode);
};

} // namespace tw
