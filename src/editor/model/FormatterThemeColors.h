#pragma once

namespace tw {

class TextFormatter;
class Theme;

// Gives a live formatter the colours of a theme: text and mark-up for every formatter; section
// headers, highlights, synopses and notes for those that style the common mark-up; links and
// code blocks for Markdown; scene headings and highlighted dialogue for Fountain. Colours the
// formatter's kind does not use are left alone. Setting colours restyles nothing: the owner
// restyles afterwards.
class FormatterThemeColors {
public:
    FormatterThemeColors() = delete;

    static void apply(TextFormatter& formatter, const Theme& theme);
};

} // namespace tw
