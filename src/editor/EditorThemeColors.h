#pragma once

class QLabel;

namespace tw {

class FloatingView;
class LineNumberRulerView;
class StatusBarView;
class TWTextView;
class Theme;

// Paints the Editor tab's views in a theme's colours: the text view (text, background, caret,
// invisibles and mark-up of its layout), the status bar, the line-number ruler, and the floating
// size badge, drawn inverted (text colour behind, background colour in front). The word and
// character counts stay a translucent grey whatever the theme. Views that are absent are skipped.
class EditorThemeColors {
public:
    EditorThemeColors() = delete;

    struct Views {
        TWTextView* textView = nullptr;
        StatusBarView* statusBar = nullptr;
        LineNumberRulerView* ruler = nullptr;
        FloatingView* floatingView = nullptr;
        QLabel* fontLabel = nullptr;
        QLabel* wordCountLabel = nullptr;
        QLabel* characterCountLabel = nullptr;
    };

    // `themedSelection`: the text view also takes the theme's selection colours, with a
    // readable text colour on them (an editor with a document).
    static void apply(const Views& views, const Theme& theme, bool themedSelection);
};

} // namespace tw
