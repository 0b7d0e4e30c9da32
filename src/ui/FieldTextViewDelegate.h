#pragma once

namespace tw {

// What a form offers the text views of its fields: Tab in a field asks it to move on.
class FieldTextViewDelegate {
public:
    virtual ~FieldTextViewDelegate() = default;
    virtual void moveToNextField() = 0;
};

} // namespace tw
