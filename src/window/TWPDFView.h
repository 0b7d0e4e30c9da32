#pragma once

#include <QPdfView>

namespace tw {

// The preview's PDF view. It scrolls only up and down: a wheel or trackpad event with any
// vertical movement scrolls as usual; one without, moving more than 3 units to the right, is
// the swipe back to the editor (activateEditorButton, then switchToEditor, both posted with the
// view's window as object); every other sideways event is swallowed.
//
// Deltas are the event's pixel deltas when it has them (trackpads), else its angle deltas in
// degrees.
class TWPDFView : public QPdfView {
    Q_OBJECT

public:
    explicit TWPDFView(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace tw
