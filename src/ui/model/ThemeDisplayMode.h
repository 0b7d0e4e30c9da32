#pragma once

namespace tw {

// Whether a theme is meant to look light or dark. Views choose their look for a dark theme by
// it, and the theme picker groups themes by it. Theme files spell the cases "light" and "dark".
enum class ThemeDisplayMode {
    light,
    dark,
};

} // namespace tw
