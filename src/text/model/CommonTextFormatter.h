#pragma once

#include "Parsers/MarkupMatcher.h"
#include "text/model/TextFormatter.h"

namespace tw {

// The mark-up that screenplays and prose share: section headers ("#"), synopses ("="), page
// breaks ("==="), underlining ("_"), bold, italic and bold italic ("*"), centred lines
// ("> ... <"), lines forced to the right ("...>"), notes ("[[ ... ]]"), forced highlights
// ("+ ... +"), strikethrough ("~~") and boneyard comments ("/* ... */"). Never attached on its
// own; the Fountain and Markdown formatters derive from it.
//
// Each kind runs its pattern only when the affected text holds the kind's mark-up characters,
// so an ordinary key in plain prose runs almost no pattern. Later steps win where they set the
// same attribute. The user defaults "ItalicizeSynopses" and "Live Margins" are read at every
// styling pass.
class CommonTextFormatter : public TextFormatter {
public:
    CommonTextFormatter();

    QColor sectionHeaderColor() const { return m_sectionHeaderColor; }
    void setSectionHeaderColor(const QColor& color) { m_sectionHeaderColor = color; }
    // None by default: notes keep their other colours until it is set.
    QColor notesColor() const { return m_notesColor; }
    void setNotesColor(const QColor& color) { m_notesColor = color; }
    QColor highlightTextColor() const { return m_highlightTextColor; }
    void setHighlightTextColor(const QColor& color) { m_highlightTextColor = color; }
    // The value of the forced-highlight attribute, drawn as the text's background.
    QColor highlightBackgroundColor() const { return m_highlightBackgroundColor; }
    void setHighlightBackgroundColor(const QColor& color) { m_highlightBackgroundColor = color; }
    QColor synopsisColor() const { return m_synopsisColor; }
    void setSynopsisColor(const QColor& color) { m_synopsisColor = color; }

    // Base metrics, then the indent becomes the width of "###### " (the deepest section marks)
    // and the tab width that of "1234", each rounded up to whole points, so section marks hang
    // in the indent and a tab after a number lines up.
    void setFont(const std::optional<FontSpec>& font) override;
    void stylizeRange(Range range) override;
    void colorize() override;

    // Colours every boneyard ("/* ... */", across lines) of `string` (the caller's copy of the
    // private copy's text) in markupColor as a drawing-only attribute (private copy and host's
    // temporary attributes): drawn over the text, never stored in it.
    void colorBoneyards(const QString& string);
    // `string` with every web address inside affectedRange() replaced by as many "x" as it has
    // characters, so positions stay valid and underscores in addresses start no underline.
    QString stringByRemovingURLsInString(const QString& string) const;

protected:
    static bool userDefaultLiveMargins();
    // colorBoneyards over the private copy's text when it holds both "/*" and "*/". The whole
    // text is searched only while both may be in it; a mark known to be absent can only come
    // back within the restyled paragraphs, so only they are searched for it.
    void colorBoneyardsInPrivateCopy();

protected:
    // True when the line starting at `lineStart` (a position in the whole text) underlines the
    // line above it as a header, so that it is no page break. Fountain has no such lines.
    virtual bool underlinesHeader(qsizetype lineStart) const;

private:
    void styleSectionHeaders();
    void styleSynopsis();
    void styleUnderlineInRange(Range range, const QString& maskedText);
    void styleEmphasis();
    void styleAlignedLines(const Regex& pattern, ParagraphStyle::Alignment alignment);
    void styleStrikethroughs();

    void colorSectionHeaders();
    void colorSynopsis();
    void colorPageBreaks();
    void colorGroupsInMarkup(const Regex& pattern, std::initializer_list<int> groups);
    void colorGroupsInMarkup(MarkupMatcher::Kind kind, std::initializer_list<int> groups);
    void colorNotes();
    void colorForcedHighlights();

    // False once a search showed the text holds no "/*" (no "*/"); true while it may.
    bool m_mayOpenBoneyard = true;
    bool m_mayCloseBoneyard = true;
    QColor m_sectionHeaderColor;
    QColor m_notesColor;
    QColor m_highlightTextColor;
    QColor m_highlightBackgroundColor;
    QColor m_synopsisColor;
};

} // namespace tw
