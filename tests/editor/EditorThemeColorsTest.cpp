/*
 * Checks which theme colour each editor view receives from EditorThemeColors::apply. A small
 * struct owns real views and hands out pointers to them; the tests apply a theme and then read the
 * colours back from palettes and view properties. The last argument of apply decides whether the
 * text selection follows the theme as well.
 */
#include "editor/EditorThemeColors.h"

#include "editor/FloatingView.h"
#include "editor/StatusBarView.h"
#include "text/TWTextView.h"
#include "ui/model/Theme.h"
#include "ui/model/ThemePalette.h"

#include "support/DistinctTheme.h"
#include "support/ManualTimerScheduler.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPalette>

using namespace tw;

namespace {

struct EditorViews {
    // Members are built in the order they are declared, so the scheduler has to stay above the
    // floating view that takes it.
    ManualTimerScheduler timers;
    TWTextView textView;
    StatusBarView statusBar;
    FloatingView floatingView { timers };
    QLabel fontLabel;
    QLabel words;
    QLabel characters;

    EditorThemeColors::Views all()
    {
        // The pointers lead to this struct's own members, so it must outlive their use. The third
        // entry is null, so both tests also run apply with one view absent.
        return { &textView, &statusBar, nullptr, &floatingView, &fontLabel, &words, &characters };
    }
};

} // namespace

TEST(EditorThemeColors, TheViewsTakeTheirFieldsAndTheBadgeIsInverted)
{
    const Theme theme = TestSupport::distinctTheme();
    EditorViews views;
    EditorThemeColors::apply(views.all(), theme, true);

    const QPalette text = views.textView.palette();
    // The rows copy the colours as they are built, so the table has to come after apply. For the
    // badge the theme's pair is swapped: text colour behind, background colour for the label.
    const struct {
        const char* name;
        QColor actual;
        QColor expected;
    } cases[] = {
        { "text view background", text.color(QPalette::Base), theme.backgroundColor() },
        { "text view window", text.color(QPalette::Window), theme.backgroundColor() },
        { "text view text", text.color(QPalette::Text), theme.textColor() },
        { "selection", text.color(QPalette::Highlight), theme.textSelectionColor() },
        { "selected text", text.color(QPalette::HighlightedText), ThemePalette::selectedText(theme) },
        { "caret", views.textView.insertionPointColor(), theme.insertionPointColor() },
        { "invisibles", views.textView.layoutManager().invisiblesColor(), theme.invisiblesColor() },
        { "layout mark-up", views.textView.layoutManager().markupColor(), theme.markupColor() },
        { "status bar", views.statusBar.backgroundColor(), theme.backgroundColor() },
        { "badge", views.floatingView.backgroundColor(), theme.textColor() },
        { "badge label", views.fontLabel.palette().color(QPalette::WindowText), theme.backgroundColor() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;

    // The counts stay a translucent grey, whatever the theme.
    QColor grey(Qt::gray);
    // Colour equality includes alpha, so an opaque grey would fail here.
    grey.setAlphaF(0.75f);
    for (QLabel* label : { &views.words, &views.characters })
        EXPECT_EQ(label->palette().color(QPalette::WindowText), grey);
}

TEST(EditorThemeColors, WithoutADocumentTheSelectionKeepsTheToolkitsColours)
{
    const Theme theme = TestSupport::distinctTheme();
    EditorViews views;
    // This palette is a value of its own, taken before apply, so the later change to the view
    // leaves it alone.
    const QPalette before = views.textView.palette();
    EditorThemeColors::apply(views.all(), theme, false);
    EXPECT_EQ(views.textView.palette().color(QPalette::Highlight), before.color(QPalette::Highlight));
    EXPECT_EQ(views.textView.palette().color(QPalette::Text), theme.textColor());
    // Views that are not there are skipped.
    EditorThemeColors::apply({}, theme, true);
}
