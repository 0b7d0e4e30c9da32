#pragma once

#include "text/CleanTextView.h"

class QMimeData;

namespace tw {

// The scratchpad's note editor. A paste inserts the clipboard's plain text with its line ends
// made LF (CR LF and lone CR alike) and the control characters U+0000, U+0008, U+0003, U+0010,
// U+0018 and U+001B removed, over the selection, as one undoable step. A clipboard without text
// pastes nothing.
class ScratchpadTextView : public CleanTextView {
    Q_OBJECT

public:
    using CleanTextView::CleanTextView;

    // The text a paste of `source` inserts, or nullopt when it holds no text.
    static std::optional<QString> pastedText(const QMimeData* source);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace tw
