#pragma once

namespace tw {

// Told by the hideable toolbar when it hides and shows, in that order of events: viewDidHide()
// as a fade out starts, viewDidShow() once a fade in has finished.
class HideableToolbarDelegate {
public:
    virtual ~HideableToolbarDelegate() = default;
    virtual void viewDidHide() = 0;
    virtual void viewDidShow() = 0;
};

} // namespace tw
