#pragma once

class QWidget;

namespace tw {

class Window;

// The keys of a desktop dialog, for the windows that behave as one: every sheet
// (Window::beginSheet installs them), the preferences, and as far as Close goes the auxiliary
// windows that have no menu bar of their own and so cannot reach File > Close.
//
// The keys cancel the window (cancel()): the content view controller's `cancelOperation`
// first, when it declares one (an invokable `bool cancelOperation()`: what its Cancel button
// does; true when it acted); otherwise a sheet ends on its window with cancelResponse and any
// other window closes as Window::performClose() does. Main thread only.
class DialogKeys {
public:
    DialogKeys() = delete;

    // The answer a sheet's completion gets when the sheet is cancelled or closed other than by
    // Window::endSheet with an answer.
    static constexpr int cancelResponse = 0;

    enum class Keys {
        // Ctrl+W and every other key the platform binds to Close (Ctrl+F4).
        CloseCommand,
        // Those and Escape.
        CloseCommandAndEscape,
    };
    // Makes `keys` cancel `window` while it is active; a key installed before is not added again.
    static void install(Window* window, Keys keys);
    static void cancel(Window* window);

    // Gives the buttons inside `window` (tool buttons aside: they show icons) Alt-letter
    // mnemonics, together so that no two share one (Mnemonics::assign); a button given one
    // before keeps it.
    static void giveButtonsMnemonics(QWidget* window);
};

} // namespace tw
