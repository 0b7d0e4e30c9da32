#include "editor/EditorThemeColors.h"

#include "editor/FloatingView.h"
#include "editor/StatusBarView.h"
#include "text/LineNumberRulerView.h"
#include "text/TWTextView.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemePalette.h"

#include <QLabel>
#include <QPalette>

namespace tw {

void EditorThemeColors::apply(const Views& views, const Theme& theme, bool themedSelection)
{
    if (views.statusBar)
        views.statusBar->setBackgroundColor(theme.backgroundColor());
    if (TWTextView* view = views.textView) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, theme.backgroundColor());
        palette.setColor(QPalette::Window, theme.backgroundColor());
        palette.setColor(QPalette::Text, theme.textColor());
        // Selected text keeps a readable colour on the theme's selection (the toolkit would draw
        // it white, lost on a pale selection); the completion list, a child of the view,
        // shows its chosen row with the same pair.
        if (themedSelection)
            ThemePalette::applySelection(palette, theme);
        view->setPalette(palette);
        view->setInsertionPointColor(theme.insertionPointColor());
        view->layoutManager().setInvisiblesColor(theme.invisiblesColor());
        view->layoutManager().setMarkupColor(theme.markupColor());
        if (views.ruler)
            views.ruler->setTextColor(ThemePalette::lineNumbers(theme));
    }
    if (views.floatingView)
        views.floatingView->setBackgroundColor(theme.textColor());
    if (views.fontLabel) {
        QPalette palette = views.fontLabel->palette();
        palette.setColor(QPalette::WindowText, theme.backgroundColor());
        views.fontLabel->setPalette(palette);
    }
    QColor gray(Qt::gray);
    gray.setAlphaF(0.75f);
    for (QLabel* label : { views.wordCountLabel, views.characterCountLabel }) {
        if (!label)
            continue;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, gray);
        label->setPalette(palette);
    }
}

} // namespace tw
