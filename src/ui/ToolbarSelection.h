#pragma once

#include "ui/ActivatableButton.h"
#include "ui/DotView.h"

#include <QPointer>

namespace tw {

// The selected button of a toolbar row and the dot under it (the sideboard's tab buttons, the
// document window's editor and preview buttons): one button of the row is active, every other
// one inactive, and a DotView sits under the active one.
//
// The dot lies outside the row's layout, so the owner calls recenterDot() whenever the row may
// have laid its buttons out again (a resize, a layout request, a button shown or hidden).
// Main thread only.
class ToolbarSelection {
public:
    // Puts the dot (sized to its hint) on `toolbar`; until then selecting moves no dot.
    void attach(QWidget* toolbar);

    DotView* dotView() const { return m_dotView.data(); }
    ActivatableButton* activeButton() const { return m_activeButton.data(); }

    // Makes `button` the active one (the previous one becomes inactive) and moves the dot under
    // it, animated or at once; nullptr changes nothing.
    void select(ActivatableButton* button, bool animated);
    // Moves the dot under the active button at once; nothing without one.
    void recenterDot();

private:
    QPointer<DotView> m_dotView;
    QPointer<ActivatableButton> m_activeButton;
};

} // namespace tw
