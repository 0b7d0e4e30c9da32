/*
 * Applies one theme to a markdown, a fountain and a plain formatter and then compares their
 * colours with the theme's fields. A table pairs each colour getter with the field it should
 * match, so a new colour needs just one more row. The plain formatter is checked for text and
 * mark-up alone, while links and code are checked on markdown, and scene headings and highlighted
 * dialogue on fountain.
 */
#include "editor/model/FormatterThemeColors.h"

#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"
#include "ui/model/Theme.h"

#include "support/DistinctTheme.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tw;

TEST(FormatterThemeColors, EachFormatterTakesTheColoursOfTheMarkupItStyles)
{
    // Two swapped fields can be noticed only if their colours differ, so the check is as sharp as
    // this theme's colours are distinct.
    const Theme theme = TestSupport::distinctTheme();
    MarkdownTextFormatter markdown;
    FountainTextFormatter fountain;
    TextFormatter raw;
    // The casts give the list one element type, which the loop needs. apply therefore gets each
    // formatter as a plain TextFormatter reference and has to tell the kinds apart itself.
    for (TextFormatter* formatter :
        { static_cast<TextFormatter*>(&markdown), static_cast<TextFormatter*>(&fountain), &raw })
        FormatterThemeColors::apply(*formatter, theme);

    const struct {
        const char* name;
        // The getter is wrapped in a function because the formatters have different types and
        // getters. It refers to the formatters above and runs in the loop below, after apply has
        // set the colours.
        std::function<QColor()> read;
        Theme::Color field;
    } cases[] = {
        { "raw text", [&] { return raw.textColor(); }, Theme::Color::text },
        { "raw mark-up", [&] { return raw.markupColor(); }, Theme::Color::markup },
        { "markdown text", [&] { return markdown.textColor(); }, Theme::Color::text },
        { "markdown mark-up", [&] { return markdown.markupColor(); }, Theme::Color::markup },
        { "markdown section", [&] { return markdown.sectionHeaderColor(); }, Theme::Color::sectionHeader },
        { "markdown notes", [&] { return markdown.notesColor(); }, Theme::Color::notes },
        { "markdown synopsis", [&] { return markdown.synopsisColor(); }, Theme::Color::synopsis },
        { "markdown highlight", [&] { return markdown.highlightTextColor(); }, Theme::Color::highlightText },
        { "markdown highlight background", [&] { return markdown.highlightBackgroundColor(); },
            Theme::Color::highlightBackground },
        { "markdown link", [&] { return markdown.linkColor(); }, Theme::Color::link },
        { "markdown code", [&] { return markdown.codeBlockTextColor(); }, Theme::Color::codeBlockText },
        { "markdown code background", [&] { return markdown.codeBlockBackgroundColor(); },
            Theme::Color::codeBlockBackground },
        { "fountain text", [&] { return fountain.textColor(); }, Theme::Color::text },
        { "fountain mark-up", [&] { return fountain.markupColor(); }, Theme::Color::markup },
        { "fountain section", [&] { return fountain.sectionHeaderColor(); }, Theme::Color::sectionHeader },
        { "fountain notes", [&] { return fountain.notesColor(); }, Theme::Color::notes },
        { "fountain synopsis", [&] { return fountain.synopsisColor(); }, Theme::Color::synopsis },
        { "fountain highlight", [&] { return fountain.highlightTextColor(); }, Theme::Color::highlightText },
        { "fountain highlight background", [&] { return fountain.highlightBackgroundColor(); },
            Theme::Color::highlightBackground },
        { "fountain scene heading", [&] { return fountain.sceneHeaderColor(); }, Theme::Color::sceneHeader },
        { "fountain highlighted dialogue", [&] { return fountain.characterHighlightingTextColor(); },
            Theme::Color::characterHighlightingText },
    };
    // The row's name goes into the failure message, since two differing colours would not tell
    // which getter was wrong.
    for (const auto& c : cases)
        EXPECT_EQ(c.read(), theme.color(c.field)) << c.name;
}
