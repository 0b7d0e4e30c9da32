#pragma once

#include "platform/AttributedString.h"
#include "platform/FontSpec.h"
#include "platform/ParagraphStyle.h"
#include "platform/Range.h"

#include <QFont>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextLayout>

#include <optional>

namespace tw {

// How the editor's text attributes become Qt formats on screen.
//
// Character attributes (font, colours, underline, strikethrough) become QTextCharFormat ranges
// that are handed to a paragraph's QTextLayout, so they never enter the document's own
// formatting (nor its undo history). A paragraph style becomes a QTextBlockFormat carrying the
// style's values in properties of our own, which the margin-aware layout reads; the standard
// margins are set too, for readers that only know those.
//
// Fonts are sized in pixels from their point sizes: a 12-point editor font is 12 pixels tall
// (one point is one device-independent pixel on screen).
class EditorFormats {
public:
    EditorFormats() = delete;

    // Block-format properties holding the paragraph style as the layout reads it.
    enum Property {
        HeadIndent = QTextFormat::UserProperty + 0x7701,
        FirstLineHeadIndent,
        TailIndent,
        LineHeightMultiple,
        LineSpacing,
        DefaultTabInterval,
        ParagraphSpacingAfter,
        StyleAlignment,
    };

    // FontSpec::screenFont() of `font`, cached for the editor's formats: main thread only.
    static QFont screenFont(const FontSpec& font);

    // How a run's letters are laid out: as its font is (a monospaced font one cell a character,
    // without shaping; others shaped), always shaped, or glyph by glyph in every font, without
    // shaping or kerning.
    enum class Letters { AsFont, Shaped, Plain };

    // The character format of text carrying `attributes`; `baseFont` where they name no font.
    // With a `face`, the text is shaped in that face alone. Cached: main thread only.
    static QTextCharFormat charFormat(const AttributedString::Attributes& attributes,
        const FontSpec& baseFont, Letters letters = Letters::AsFont, const QString& face = QString());

    // The format ranges of one paragraph (its separator left out), adjacent equal formats merged.
    // Custom attributes (highlights, page breaks) are drawn by the layout manager, not here.
    // A paragraph the pages lay out with shaping (TextShaping::needsShaping()) is shaped here
    // too, so that a letter's marks sit on it and joining scripts join; a letter whose marks the
    // font's fallback would draw in another face is set, with them, in the one face that draws
    // them together. Other paragraphs keep the monospaced cells and cost a scan of their text.
    // A long one among those is given a `colourWindow` (paragraph positions): its runs in the
    // base font, which only colour, underline or strike the text, are left out beyond it, and its
    // letters are laid out plain (Letters::Plain), so that Qt, which shapes a whole paragraph
    // again after every key, only maps characters to glyphs; with plain letters, the lines break
    // at the same characters with the left-out runs as without them.
    static QList<QTextLayout::FormatRange> formatRanges(const AttributedString& paragraph,
        const FontSpec& baseFont, std::optional<Range> colourWindow = std::nullopt);

    // Cached: main thread only.
    static QTextBlockFormat blockFormat(const ParagraphStyle& style);
    // The style a block format made by blockFormat() carries; defaults for other formats.
    static ParagraphStyle paragraphStyle(const QTextBlockFormat& format);

private:
    static QTextBlockFormat makeBlockFormat(const ParagraphStyle& style);
};

} // namespace tw
