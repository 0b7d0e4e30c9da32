#pragma once

#include "Parsers/Element.h"
#include "Parsers/ParsedDocument.h"
#include "pagination/ElementFormatter.h"
#include "pagination/Page.h"
#include "pagination/PageBreakLocation.h"
#include "pagination/PaginatedElement.h"
#include "pagination/PaginatorPresenters.h"
#include "pagination/Templates/PageMetrics.h"
#include "platform/FileWrapper.h"
#include "platform/Progress.h"
#include "platform/TextMeasurer.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class PaginatorDelegate;

// Lays one parsed document out on pages by one page template.
//
// A run (paginate()) cuts the element list into groups that are placed or split together
// (a scene header with the paragraph after it, a character cue with its speech, both speakers of
// dual dialogue), measures each group, places it on the current page or splits it across the
// page break (MORE and CONT'D for speeches, sentence or line breaks for other blocks), records
// where each page begins in the text, tells each section header on which page it landed, hands
// the pages to the PDF presenters and tells the delegate that it has finished.
//
// One object serves one run: make it, set the options, call paginate() once, read the results.
// The run changes the parsed document's elements in place (grouping, merging, the continuation
// mark on repeated character cues), so a parsed document is paginated once and never shared
// between runs. Everything runs on the caller's thread; nothing is locked.
//
// Geometry: a placed element's frame is in points inside the page's text block (the page less
// its margins), x from its left edge, y downwards from its top.
class Paginator {
public:
    using Group = QList<PaginatedElementPtr>;

    // The line added under the last line of a speech that continues on the next page.
    static inline const QString MoreString = QStringLiteral("   (MORE)");
    // The mark added to a character cue repeated at the head of the next page.
    static inline const QString ContinuedString = QStringLiteral(" (CONT\u2019D)");
    // Drawn invisibly after the last line of a justified paragraph cut by a page break, so that
    // the line is stretched like the lines above it.
    static inline const QString JustificationAppendedText = QStringLiteral(" &abcdefghijklmnopqrstuvwxyz&");
    // On a footnote reference: how far (points, qreal) its baseline is raised above the line's.
    // Measuring ignores it; the reference is set in a smaller font either way.
    static inline const QString BaselineOffsetAttribute = QStringLiteral("BaselineOffset");

    // The part of a group that fits a height: the summed height of its leading elements that
    // fit and how many they are (the index of the first one that does not).
    struct GroupFit {
        qreal totalHeight = 0;
        qsizetype indexAtBreak = 0;

        friend bool operator==(const GroupFit&, const GroupFit&) = default;
    };

    // `document` is already parsed. The title page is taken over from a Fountain document only.
    // Reads the "CompressBlankLines" preference (absent reads as false).
    explicit Paginator(std::shared_ptr<ParsedDocument> document);
    ~Paginator();

    Paginator(const Paginator&) = delete;
    Paginator& operator=(const Paginator&) = delete;

    // --- Options, set before paginate() -------------------------------------------------------

    // The page template. Setting it also makes a new element formatter for it. The template
    // of a new paginator is only a placeholder.
    const std::shared_ptr<PageMetrics>& pageMetrics() const { return m_pageMetrics; }
    void setPageMetrics(std::shared_ptr<PageMetrics> pageMetrics);
    const ElementFormatter& elementFormatter() const { return m_elementFormatter; }

    // The document's folder of assets, where pictures are looked up.
    const std::optional<FileWrapper>& assets() const { return m_assets; }
    void setAssets(const std::optional<FileWrapper>& assets) { m_assets = assets; }
    // Print synopses even where the template does not.
    bool includeSynopses() const { return m_includeSynopses; }
    void setIncludeSynopses(bool include) { m_includeSynopses = include; }
    // Carried for the PDF presenters.
    bool drawLineNumbers() const { return m_drawLineNumbers; }
    void setDrawLineNumbers(bool draw) { m_drawLineNumbers = draw; }
    const QMap<QString, QColor>& charactersToHighlight() const { return m_charactersToHighlight; }
    void setCharactersToHighlight(const QMap<QString, QColor>& characters)
    {
        m_charactersToHighlight = characters;
    }
    // Held weakly; may be left unset.
    void setDelegate(const std::weak_ptr<PaginatorDelegate>& delegate) { m_delegate = delegate; }
    // Everything on one page, no page breaks (the rich-text export).
    bool skipPagination() const { return m_skipPagination; }
    void setSkipPagination(bool skip) { m_skipPagination = skip; }
    // Collapse runs of blank lines; set from the preference when the paginator is made.
    bool compressBlankLines() const { return m_compressBlankLines; }
    void setCompressBlankLines(bool compress) { m_compressBlankLines = compress; }
    // The presenters this run hands its pages to; the installed ones when unset.
    void setPresenters(std::shared_ptr<PaginatorPresenters> presenters)
    {
        m_presenters = std::move(presenters);
    }

    // Progress of the run (two units: grouping and page filling); callers attach it to theirs.
    const std::shared_ptr<Progress>& progress() const { return m_progress; }

    // --- The run and its results --------------------------------------------------------------

    // Runs one whole pagination. Call once.
    void paginate();

    // The finished pages, in order.
    const QList<PagePtr>& pages() const { return m_pages; }
    // The presenters' output: the title page first (when there is one), then the body pages.
    const QList<PDFPrintablePagePtr>& printedPages() const { return m_printedPages; }
    // Where each closed page with elements, and each included PDF page, begins in the text, in
    // closing order.
    const QList<qint64>& locationsOfPageBreaks() const { return m_locationsOfPageBreaks; }
    // One entry per page, in page order: where it begins and its number.
    const QList<PageBreakLocation>& pageBreakLocations() const { return m_pageBreakLocations; }
    // Title-page key to values; empty for Markdown and plain text.
    const QMap<QString, QStringList>& titlePage() const { return m_titlePage; }
    // The "header", "footer" and "watermark" directives met so far.
    const ElementList& globalDirectives() const { return m_globalDirectives; }
    // The number the next closed page receives.
    const QString& currentPageNumber() const { return m_currentPageNumber; }
    // The fraction of the last progress report.
    qreal currentProgress() const { return m_currentProgress; }
    // The document being paginated; an empty one once the run has finished.
    const std::shared_ptr<ParsedDocument>& parsedDocument() const { return m_parsedDocument; }

    // --- Steps of the run, public so that tests and tools can drive them one at a time -------

    // Ends the current page: records where it begins, numbers it (a "pagenumber" directive on
    // it sets the running number), appends it and opens a new page carrying the global
    // directives. A page number that reads as a decimal integer counts on by one; any other,
    // and one whose successor would overflow, is repeated on the following pages.
    void closeCurrentPage();
    const PagePtr& currentPage() const { return m_currentPage; }
    // Vertical position of the next element on the current page.
    qreal y() const { return m_y; }

    // Cuts `elements` into groups (see groups()); decides what prints, collapses blank lines
    // and gives dual dialogue its columns.
    void groupElements(const ElementList& elements);
    const QList<Group>& groups() const { return m_groups; }
    bool shouldPrintElement(const Element& element) const;
    // Folds each parenthetical into the dialogue line or lyric after it ("(BEAT) Go."), for
    // templates that keep parentheticals with dialogue lines. Changes the elements in place.
    ElementList mergeParentheticalsForMultiCam(const ElementList& elements) const;

    // A placed element for `element`: x and width from the template, the formatted text.
    PaginatedElementPtr configurePaginatedElement(const ElementPtr& element);
    AttributedString attributedStringForElement(Element& element) const;

    // Measures `element` into its frame (height of its text plus `addPadding` below it, extra
    // space above scene headers in frame.y) and returns frame.y + frame.height.
    qreal elementHeight(PaginatedElement& element, qreal addPadding);
    // The sum of the heights of a group, with the space above section headers and below
    // table-of-contents entries.
    qreal groupHeight(const Group& group);
    // How much of `group` fits into `remainingHeight`, from the stored heights.
    static GroupFit heightOfGroupBeforePageBreak(const Group& group, qreal remainingHeight);
    static bool groupContainsDialogue(const Group& group);
    static bool groupContainsDualDialogue(const Group& group);
    static PaginatedElementPtr firstCharacterCueInGroup(const Group& group);

    // Places a group that fits on the current page.
    void addToCurrentPage(const Group& group);

    // Folds code blocks and actions into the action, quote or list item right before them, so
    // that a block of several lines paginates as one element. Keeps the number of groups.
    void mergeCodeBlocksIntoPreviousLines();
    // The section headers a table of contents lists, in document order.
    ElementList sectionHeaderElements() const;
    // One entry per page: where it begins in the text and its number.
    void determinePageBreakLocations();
    // Tells every placed section header the index and number of its page.
    void determineSectionHeaderPageIndexes();

    // The "   (MORE)" line, formatted as a parenthetical.
    PaginatedElementPtr moreElement();

private:
    qreal textBlockHeight() const;
    // Where the text of a page begins: its first element's location, or for a page that
    // starts with a repeated character cue, that of the text after the cue. None for a page
    // without elements.
    static std::optional<qint64> startLocationOfPage(const Page& page);

    // Grouping.
    void closeCurrentGroup();
    void addElementToCurrentGroup(const ElementPtr& element);
    void groupElementByItself(const ElementPtr& element);
    void groupNonDualDialogueParagraphBreak(const ElementPtr& element);
    void addDualDialogueElementToCurrentGroup(const ElementPtr& element, bool firstBlock);
    void closeCurrentGroupIfNewDualDialogue(const Element& element);
    bool shouldCloseCurrentGroup(const Element& element);
    static bool isOpenDialogueBlock(const Element& element);
    static bool shouldKeepElementWithNext(const Element& element);
    static bool mergeCurrentElementIntoPrevious(Element& current, Element& previous);
    qreal blankWidth();

    // Heights.
    // The bounding height of `text` laid out at `width`. Laying text out is most of a run's
    // cost and the same texts recur (blank lines, cues, parentheticals), so heights are kept
    // for the run.
    qreal textHeight(const AttributedString& text, qreal width);
    // The lines of `text` laid out at `width`, kept like the heights.
    const QList<TextMeasurer::Line>& textLines(const AttributedString& text, qreal width);
    // The heights that each leading part of `text` ending at `ends` (ascending) would measure
    // alone, from one layout of the whole text where that gives the same answer.
    QList<qreal> leadingPartHeights(const AttributedString& text, qreal width, const QList<qsizetype>& ends);
    qreal heightWithProportionalFont(PaginatedElement& element, qreal maxWidth);
    qreal heightForTermList(PaginatedElement& element);
    qreal elementHeightForTableRow(PaginatedElement& element);
    Padding paddingForSectionHeader(const PaginatedElement& element) const;

    // Page filling.
    void addDirectiveToCurrentPage(const ElementPtr& directive);
    void processFootnotesInAttributedString(AttributedString& text);
    void addFootnoteToPageForTag(const QString& tag);
    void paginateImportedPDF(const PaginatedElement& element);
    void insertPDFPage(const QString& filePath, int pageIndex, Range range);
    void addTableOfContentsToPage(const Element& directive);

    // Page breaks.
    struct SplitText {
        AttributedString beforeText;
        AttributedString afterText;
    };
    void handlePageBreak(const Group& group);
    void pushGroup(const Group& group);
    void finishPageWithGroup(const Group& group);
    void splitDialogueBlock(const Group& group, qreal breakAt);
    void splitNonDialogueBlock(const Group& group, qreal breakAt);
    bool canSqueezeGroupOntoPage(const Group& group, qsizetype splitOnIndex, qreal breakAt);
    bool alwaysPushGroupToNextPage(
        const Group& group, const QList<ElementType>& tryingToSplitOnTypes, qsizetype splitOnIndex);
    bool splitOnLastParagraphBreakOfGroup(const Group& group, qsizetype splitOnIndex);
    SplitText splitPaginatedElementText(const PaginatedElement& element, qreal breakAt);
    SplitText splitTextBySentences(const PaginatedElement& element, qreal breakAt);
    SplitText splitTextByLines(const PaginatedElement& element, qreal breakAt) const;
    PaginatedElementPtr newCharacterCue(const PaginatedElement& cue);
    // Where the continued part of a split element starts in the document's text: the source
    // range of `continuedText`, the formatted tail of `element`.
    Range rangeOfContinuedText(const Element& element, const QString& continuedText) const;

    std::shared_ptr<ParsedDocument> m_parsedDocument;
    QList<Group> m_groups;
    QList<PagePtr> m_pages;
    QMap<QString, QStringList> m_titlePage;
    QList<qint64> m_locationsOfPageBreaks;
    QList<PageBreakLocation> m_pageBreakLocations;
    ElementList m_globalDirectives;
    QMap<QString, QColor> m_charactersToHighlight;
    bool m_includeSynopses = false;
    bool m_drawLineNumbers = false;
    QList<PDFPrintablePagePtr> m_printedPages;
    QString m_currentPageNumber = QStringLiteral("1");
    bool m_skipPagination = false;
    bool m_compressBlankLines = false;
    std::shared_ptr<Progress> m_progress;
    std::weak_ptr<PaginatorDelegate> m_delegate;
    std::shared_ptr<PaginatorPresenters> m_presenters;
    std::optional<FileWrapper> m_assets;
    std::shared_ptr<PageMetrics> m_pageMetrics;
    ElementFormatter m_elementFormatter;
    Group m_currentGroup;
    qreal m_currentProgress = 0;
    PagePtr m_currentPage;
    qreal m_y = 0;
    std::shared_ptr<Progress> m_paginationProgress;
    std::shared_ptr<Progress> m_groupingProgress;
    bool m_swallowNextParagraphBreak = true;
    bool m_swallowNextLineBreak = true;
    ElementType m_previousElementType = ElementType::paragraphBreak;
    bool m_keepElementWithNext = false;
    bool m_openDialogueBlock = false;
    qint64 m_dualDialogueCount = 0;
    qreal m_previousSectionHeaderBottomPadding = 0;
    // The width of a blank in the template's font; measured once per template.
    std::optional<qreal> m_blankWidth;
    struct MeasuredText {
        AttributedString text;
        qreal width = 0;
        QList<TextMeasurer::Line> lines;
    };
    QHash<QString, QList<MeasuredText>> m_measuredTexts;
};
