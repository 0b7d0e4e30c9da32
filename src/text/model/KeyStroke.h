#pragma once

#include <QString>
#include <Qt>

namespace tw {

// A key press as the editor's key rules see it: what the view's key event said, without the
// event. `key` is a Qt::Key; `text` is what the key types (empty for keys that type nothing).
struct KeyStroke {
    // The platform's standard key binding the press matches, where the editor acts on it
    // itself. The view works it out, since the bindings are the platform theme's.
    enum class Binding { none, undo, redo };

    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
    Binding binding = Binding::none;
};

} // namespace tw
