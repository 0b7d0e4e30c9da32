#pragma once

#include "Parsers/ElementType.h"
#include "pagination/Padding.h"
#include "pagination/PaginationSettings.h"
#include "pagination/Styles.h"
#include "platform/AttributedString.h"
#include "platform/FontSpec.h"
#include "platform/ParagraphStyle.h"

#include <QColor>
#include <QMap>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

namespace tw {

// A page template: everything the layout needs to know about one kind of document (fonts,
// paper, margins, line spacing, per-element styles, section-header looks per level, header and
// footer, colours) and the horizontal geometry of every element kind.
//
// Settings are public fields: the paginator, the formatter, the presenters and the exporters
// read them, the factories and the PDF build (which sets the paper size) write them. Lengths
// are points; line-height fields multiply a font's point size; colours are hexadecimal strings,
// made into colours only where used. Section-header maps are keyed by header level (1 for "#").
//
// A template is an ordinary mutable object read by one thread at a time; every construction
// or factory call makes a new, independent one. The user's choices (scene-header flags,
// continuation markers, custom fonts) are not read here: a new template has none of them until
// the caller applies its settings (applySettings()).
class PageMetrics {
public:
    using Alignment = ParagraphStyle::Alignment;

    // The default template: US Letter, one-inch margins, "Ledgerline Mono" (else "Courier",
    // else the system font) at 12 points, no custom fonts, and the scene-heading and
    // continuation flags off.
    PageMetrics();
    virtual ~PageMetrics();

    // The fifteen named templates. Each returns a new object of the template's class.
    static std::shared_ptr<PageMetrics> Screenplay();
    static std::shared_ptr<PageMetrics> ManuscriptCourier();
    static std::shared_ptr<PageMetrics> Novel();
    static std::shared_ptr<PageMetrics> Treatment();
    static std::shared_ptr<PageMetrics> PlainText();
    static std::shared_ptr<PageMetrics> Modern();
    static std::shared_ptr<PageMetrics> MLA();
    static std::shared_ptr<PageMetrics> ManuscriptTimes();
    static std::shared_ptr<PageMetrics> Guidebook();
    static std::shared_ptr<PageMetrics> Article();
    static std::shared_ptr<PageMetrics> Journal();
    static std::shared_ptr<PageMetrics> Bulletin();
    static std::shared_ptr<PageMetrics> StagePlay();
    static std::shared_ptr<PageMetrics> MultiCam();
    static std::shared_ptr<PageMetrics> GraphicNovel();

    // The names of the default template and of the fifteen named ones: the template names a
    // custom-font choice can be stored under.
    static const QStringList& templateNames();

    // Takes the user's choices: the scene-heading and continuation flags, and this template's
    // custom-font choice (settings.customFonts[name]), after which bodyFont and headingFont are
    // made again from it at the size of `font`. Call it once the template is complete (name and
    // base font set), as the factories leave it.
    void applySettings(const PaginationSettings& settings);

    // Font, paragraph style and (when the template names one) colour of the header or footer
    // of the page with this index. headerStyles and footerStyles are not applied here: they
    // belong to the header and footer text and the presenter applies them.
    virtual AttributedString::Attributes attributesForHeaders(int pageIndex) const;
    virtual AttributedString::Attributes attributesForFooters(int pageIndex) const;
    virtual ParagraphStyle paragraphStyleForHeader(int pageIndex) const;
    virtual ParagraphStyle paragraphStyleForFooter(int pageIndex) const;

    // Horizontal geometry of an element kind: the x offset from the left edge of the text
    // block and the width of the element's frame. Both scale with pageSize's width and never
    // depend on the margins. `level` matters for blockquotes and table-of-contents entries only.
    virtual qreal leftMarginForElementType(ElementType type, qint64 level) const;
    virtual qreal widthForElementType(ElementType type, qint64 level) const;

    // The font the user chose for `type` ("body" or "heading") in customFontChoice, at the size
    // of `font`; `font` itself when there is no usable choice. A chosen family that does not exist falls back
    // to "Ledgerline Mono", "Courier" and then the system font, never to `font`.
    FontSpec customFontFor(const QString& type) const;
    // sectionHeaderFonts[level] when present, else headingFont.
    FontSpec sectionHeaderFont(qint64 level) const;

    // The column unit of the geometry: pageSize's width / 18 (34 points on a Letter page).
    qreal columnUnit() const;

    QString name = QStringLiteral("Default");
    QString summary;
    FontSpec font;
    QStringList headingFontOptions;
    QStringList bodyFontOptions;
    FontSpec bodyFont;
    FontSpec headingFont;
    QSizeF pageSize { 612, 792 };
    QMarginsF margins { 72, 72, 72, 72 };
    bool allowFootnotes = false;
    bool hyphenate = false;
    bool shouldConvertLinks = false;
    bool keepParentheticalsWithDialogueLines = false;
    Styles parentheticalStyles;
    bool doubleSpaceSceneHeaders = false;
    bool boldSceneHeaders = false;
    bool automaticMoreAndContd = false;
    qreal dialogueLineHeightMultiple = 1.0;
    bool italicizeLyrics = true;
    bool uppercaseLyrics = false;
    Styles sceneHeaderStyles;
    Styles actionStyles;
    qreal lineHeightMultiple = 1.0;
    bool firstLineIndent = false;
    bool printParagraphBreaks = true;
    bool alternatePageNumberingAlignmentBasedOnPageNumber = false;
    bool printSectionHeaders = false;
    Alignment defaultSectionHeaderAlignment = Alignment::Left;
    QMap<qint64, Alignment> sectionHeaderAlignments;
    QMap<qint64, Styles> sectionHeaderStyles;
    QMap<qint64, qreal> sectionHeaderLineHeightMultiples;
    QMap<qint64, Padding> sectionHeaderPadding;
    QMap<qint64, FontSpec> sectionHeaderFonts;
    QMap<qint64, QString> sectionHeaderColors;
    bool breakBeforeSectionHeaders = false;
    bool printSynopsis = false;
    qreal blockquoteIndent = 36;
    qreal listIndent = 0;
    bool boldLists = false;
    bool smartBreakingAcrossPages = true;
    qreal cheatPageBreakByAmount = 24;
    bool italicizeBlockquotes = false;
    std::optional<FontSpec> blockquoteFont;
    std::optional<QString> blockquoteColor;
    qreal tocIndent = 18;
    QString codeBackgroundColor = QStringLiteral("#f0f0f0");
    QString highlightBackgroundColor = QStringLiteral("#fcff26");
    QString defaultHeader = QStringLiteral("%p.");
    QString defaultFooter;
    std::optional<FontSpec> headerFooterFont;
    Alignment headerAlignment = Alignment::Right;
    std::optional<QString> headerColor;
    Styles headerStyles;
    Alignment footerAlignment = Alignment::Center;
    std::optional<QString> footerColor;
    Styles footerStyles;
    QColor tableBorderColor;
    qreal tableCellPadding = 0;
    // The custom-font choice of this template as the preference "CustomFonts" + name holds it
    // (normally "body" and "heading" to a family name); invalid for none.
    QVariant customFontChoice;

protected:
    PageMetrics(const PageMetrics&) = default;
    PageMetrics& operator=(const PageMetrics&) = default;

private:
    ParagraphStyle headerFooterParagraphStyle(int pageIndex, bool header) const;
};

} // namespace tw
