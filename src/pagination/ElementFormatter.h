#pragma once

#include "Parsers/Element.h"
#include "Parsers/MarkupMatcher.h"
#include "pagination/ImageSources.h"
#include "pagination/Styles.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/AttributedString.h"
#include "platform/FileWrapper.h"
#include "platform/ParagraphStyle.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tw {

// Turns elements, and the writer's inline mark-up inside their text, into the attributed text a
// page draws: fonts, paragraph styles, colours and traits per element kind, all taken from one
// page template.
//
// Every kind built from plain text passes through one pipeline (attributedString(string,
// baseAttributes, convertMarkdownLinks, pageMetrics)) that converts links, applies bold,
// italic, underline, strikethrough and highlight spans, removes notes, handles the centring and
// right-alignment marks and removes escaping backslashes. Each pass finds all its matches in the
// current text and edits them from the last to the first, so an edit never moves a match that is
// still to be handled.
//
// A formatter only reads its template and assets; it may be used on any one thread at a time.
// Pictures load only from where its image sources allow (ImageSources: the document's folder,
// https when the user allows remote pictures); anything else shows the broken-image picture and
// logs one warning naming it. Remote pictures are fetched only off the main thread (see
// RemoteImageFetcher); on the main thread they show the broken-image picture.
class ElementFormatter {
public:
    // The attribute that marks a link title in formatted text; its value (a QString) is the
    // link target. The PDF output turns every run that carries it into a clickable link.
    static inline const QString CustomLinkAttribute = QStringLiteral("CustomLinkAttribute");
    // The delimiter of highlighted text.
    static inline const QString HighlightMarkup = QStringLiteral("+");

    explicit ElementFormatter(std::shared_ptr<const PageMetrics> pageMetrics);

    const std::shared_ptr<const PageMetrics>& pageMetrics() const { return m_pageMetrics; }

    // The document's folder of assets, in which pictures named "assets/<file>" are looked up.
    const std::optional<FileWrapper>& assets() const { return m_assets; }
    void setAssets(const std::optional<FileWrapper>& assets) { m_assets = assets; }
    // Where pictures other than assets may load from; nothing but assets unless set.
    const ImageSources& imageSources() const { return m_imageSources; }
    void setImageSources(const ImageSources& sources) { m_imageSources = sources; }

    // Carried for callers; no operation reads them.
    QString errorMessage;
    bool allowContinuedParsingOnError = true;

    // --- Element styles ---------------------------------------------------------------------

    // Exactly one body line per line (bodyFont's size × lineHeightMultiple), word wrapping,
    // justified with hyphenation when the template hyphenates, and a 36-point first-line
    // indent when the template indents first lines, except for a paragraph continued from the
    // previous page (`isContinuous`).
    ParagraphStyle defaultParagraphStyle(bool isContinuous) const;
    // The element's plain text through the pipeline in bodyFont with the default paragraph
    // style. The attributes the parser put on the element's text are not carried over.
    AttributedString defaultAttributedString(const Element& element, bool isContinuous) const;
    // Italic, bold, underline, then all capitals. All capitals replaces the whole text at once,
    // so the result takes the attributes of its first character throughout.
    void applyStyles(Styles styles, AttributedString& attributedString) const;

    AttributedString attributedStringForSceneHeader(const Element& element) const;
    AttributedString attributedStringForSectionHeader(const Element& element) const;
    ParagraphStyle paragraphStyleForSectionHeader(const Element& element) const;
    AttributedString attributedStringForSynopsis(const Element& element) const;
    // Wrapped lines start under the character after the opening parenthesis.
    ParagraphStyle paragraphStyleForParenthetical(const Element& element) const;
    AttributedString attributedStringForBlockquote(const Element& element) const;
    // The element's own text, mark-up kept, in a code font on the template's code background.
    AttributedString attributedStringForCodeBlock(const Element& element) const;
    ParagraphStyle paragraphStyleForHorizontalRule(const Element& element) const;
    // Replaces the image mark-up by the picture, centred, and stores the picture's size in
    // points in the element's imageSize. When nothing was embedded the size is (0, 0) and the
    // result is empty, so that the element prints nothing.
    AttributedString attributedStringForInlineImage(Element& element) const;
    AttributedString attributedStringForDialogue(const Element& element) const;
    AttributedString attributedStringForLyric(const Element& element) const;
    // The list marker ends at the head indent, right-aligned in a column one "9999. " wide per
    // nesting level plus one; wrapped lines start under the item's text.
    ParagraphStyle paragraphStyleForOrderedList(const Element& element) const;
    ParagraphStyle paragraphStyleForUnorderedList(const Element& element) const;
    // An empty string for an element that is not a list item.
    AttributedString attributedStringForList(const Element& element) const;
    // A header cell is centred and bold.
    AttributedString attributedStringForTableRowString(const QString& cellText, bool isHeader) const;

    // --- Inline mark-up ---------------------------------------------------------------------

    // The pipeline. `baseAttributes` cover the whole text before any pass runs.
    AttributedString attributedString(const QString& string,
        const std::optional<AttributedString::Attributes>& baseAttributes, bool convertMarkdownLinks,
        const PageMetrics& pageMetrics) const;
    // Title-page text: bodyFont, the default paragraph style with `alignment`, links always
    // converted and the last loadable picture embedded.
    AttributedString attributedString(const QString& string, ParagraphStyle::Alignment alignment) const;
    // Text copied as rich text: bold, italic and underline spans and "#" headings in Helvetica;
    // every other mark-up stays as written.
    AttributedString attributedStringForCopy(const QString& stringToCopy) const;

    // "[title](target)" becomes the title in blue, underlined in blue, carrying
    // CustomLinkAttribute = target. Image mark-up is never a link.
    void processMarkdownLinks(AttributedString& text) const;
    // Applies `traits` (FontSpec::Trait) over each span of `kind` (Bold or Italic) and removes
    // its delimiters (capture groups 1 and 3).
    void applyFontTraitsToAttributedString(
        MarkupMatcher::Kind kind, AttributedString& text, unsigned traits) const;
    void applyUnderline(AttributedString& text) const;
    void applyStrikethrough(AttributedString& text) const;
    // Deletes every "[[ ... ]]" note, line ends included: notes never print.
    void applyNote(AttributedString& text) const;
    void applyHighlight(AttributedString& text, const PageMetrics& pageMetrics) const;
    // Deletes a backslash before any of \ * _ $ # + @ . [ ] ! = > < ~ and keeps the character.
    void removeEscapedSpecialCharacters(AttributedString& text) const;
    // Replaces the last image mark-up "![alt](path)" (alt may be empty) that yields a picture by that picture
    // and returns its size in points; (0, 0) when nothing was embedded. Paths: "file://", "http://",
    // "https://" addresses; "assets/<name>" in the formatter's assets (a failure there leaves
    // the text unchanged and ends the search); absolute paths; paths relative to the folder of
    // `parentFileURL`, or of the image sources' document when none is given. Everything but
    // assets loads only as the image sources allow. A picture that cannot be loaded or is not
    // allowed is shown as the broken-image picture, with one warning per formatter naming it.
    QSizeF processMarkdownImages(AttributedString& text, const std::optional<QUrl>& parentFileURL) const;
    // One sentence per picture that was named but not shown, naming it and saying why, in the
    // order met.
    const QStringList& pictureProblems() const { return m_pictureProblems; }
    // "#" headings of copied text: Helvetica 24, 18, 14 or 12 by level, marks removed.
    void processSectionHeaders(AttributedString& text) const;
    // Gives the runs of `text` this formatter's copy of each set of attributes it has met
    // before: the texts of a long document use a handful of sets, which each text would
    // otherwise hold a copy of per run. What the text reads and compares stays the same.
    void shareAttributes(AttributedString& text) const;

private:
    // Applies `effect` once over all the matches of a delimited-span pattern, then deletes
    // every closing (group 3) and opening (group 1) delimiter at once: the work grows with the
    // length of the text, not with the number of spans times it.
    void applyDelimitedSpans(MarkupMatcher::Kind kind, AttributedString& text,
        const std::function<void(AttributedString&, const QList<Range>&)>& effect) const;
    AttributedString pipelineOfElementText(
        const Element& element, const AttributedString::Attributes& base) const;
    ParagraphStyle listParagraphStyle(const Element& element, const QString& markerPattern) const;

    std::shared_ptr<const PageMetrics> m_pageMetrics;
    std::optional<FileWrapper> m_assets;
    ImageSources m_imageSources;
    // The picture references already warned about, so that a picture laid out more than once
    // warns once.
    mutable QSet<QString> m_warnedPictures;
    mutable QStringList m_pictureProblems;
    // The width of an opening parenthesis in a body font, the hanging indent of every
    // parenthetical: laid out once per font rather than once per parenthetical. A formatter is
    // used by one thread at a time.
    mutable std::optional<std::pair<FontSpec, qreal>> m_parenthesisWidth;
    // The sets of attributes shareAttributes() hands out, by hash, and how many they are.
    mutable QHash<size_t, QList<AttributedString::Attributes>> m_sharedAttributes;
    mutable qsizetype m_sharedAttributeCount = 0;
};

} // namespace tw
