#pragma once

class QWidget;

namespace tw {

// Widgets that finish their set-up once the scene around them has been built: they apply
// the values the scene gave them and start tracking the pointer. The code that builds a scene
// calls awakeViewsFromNib() on the scene's view when it is complete (at the end of loadView()),
// as loading an interface file wakes every object in it.
class AwakeFromNib {
public:
    virtual ~AwakeFromNib() = default;
    virtual void awakeFromNib() = 0;
};

// Wakes `root` and every widget inside it that is an AwakeFromNib, parents before children.
// A widget is woken once: a second call passes over those already woken.
void awakeViewsFromNib(QWidget* root);

} // namespace tw
