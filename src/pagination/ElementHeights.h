#pragma once

#include "pagination/Padding.h"
#include "pagination/PaginationContext.h"
#include "platform/AttributedString.h"
#include "platform/Progress.h"
#include "platform/TextMeasurer.h"

#include <QHash>
#include <QList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tw {

// Measures placed elements and groups for the page filler and the page-break rules.
//
// An element's height, as every sum here uses it, is frame.y (the space above it) plus
// frame.height (its text and any padding below). Measuring writes both into the frame.
//
// Laying text out is most of a run's cost and the same texts recur (blank lines, cues,
// parentheticals, the pieces of a split block), so the lines of every short text measured are
// kept, by text and width, until clearCache(); long texts are kept only while they are among
// the last few measured, which is where the pieces of a split block find them. One object
// serves one run on one thread.
//
// Runs that follow one another (a document's builds) may share what they laid out through
// SharedLayouts: a later run takes a text laid out by an earlier one instead of laying it out
// again.
class ElementHeights {
    struct MeasuredText;
    using MeasuredTextPtr = std::shared_ptr<const MeasuredText>;
    using MeasuredTexts = QHash<QString, QList<MeasuredTextPtr>>;

    // Texts laid out by earlier runs, as handed from run to run: most of them in a table that
    // every run since it was made shares, the few added since in a small one. A run that adds
    // the text it changed copies the small table, not the large one; once the small one has
    // grown to a share of the large, the two are merged. Never changed once made.
    struct LayoutTable {
        std::shared_ptr<const MeasuredTexts> settled;
        std::shared_ptr<const MeasuredTexts> added;
        qsizetype characters = 0;

        bool isEmpty() const { return (!settled || settled->isEmpty()) && (!added || added->isEmpty()); }
        // The entry for `text` at `width`, or none.
        MeasuredTextPtr find(const AttributedString& text, qreal width) const;
        // Whether `entry`, or one with its text and width, is in the table.
        bool holds(const MeasuredTextPtr& entry) const;
    };
    // The entries the small table of a LayoutTable may hold before it is merged into the large
    // one (or an eighth of the large one's, where that is more).
    static constexpr qsizetype MergedAddedEntries = 256;

public:
    // The texts laid out by the last run that was adopted, for the runs after it. A text's
    // lines and drawing depend on its characters, their attributes (fonts, paragraph styles,
    // colours, pictures: everything the stylesheet, the page size and the print options put
    // there) and the width alone, so a text is found only when all of these are equal, and
    // whatever changed the attributes never finds a stale layout.
    //
    // Memory is bounded: adopting a run's layouts replaces the earlier ones, so what is kept is
    // what the last adopted run used, and a run keeps at most LimitCharacters characters of them.
    // A run offers its layouts only when asked (usedLayouts()), and the owner adopts them only
    // for a run whose result it takes: a cancelled or superseded run adds nothing. Thread-safe;
    // the entries are complete and never changed once offered.
    class SharedLayouts {
    public:
        // The layouts of one run, as offered by usedLayouts().
        class Batch {
        public:
            bool isEmpty() const { return m_table.isEmpty(); }

        private:
            friend class ElementHeights;
            LayoutTable m_table;
        };

        // A layout with its drawing takes some 14 bytes a character: the limit keeps about 30 MB,
        // the texts of some 1,000 pages of a screenplay; the texts after it are laid out anew.
        static constexpr qsizetype LimitCharacters = 2LL * 1024 * 1024;

        // Keeps `batch` in place of everything kept before.
        void adopt(Batch batch);
        // Forgets everything kept.
        void clear();
        bool isEmpty() const;

    private:
        friend class ElementHeights;
        // The texts kept.
        LayoutTable snapshot() const;

        mutable std::mutex m_mutex;
        LayoutTable m_table;
    };

    // The part of a group that fits a height: the summed height of its leading elements that
    // fit and how many they are (the index of the first one that does not).
    struct GroupFit {
        qreal totalHeight = 0;
        qsizetype indexAtBreak = 0;

        friend bool operator==(const GroupFit&, const GroupFit&) = default;
    };

    // `pageHasElements` tells whether the page being filled already holds an element; a scene
    // header measured for such a page gets a blank line above it when the template asks.
    ElementHeights(const PaginationContext& context, std::function<bool()> pageHasElements);

    // Measures `element` into its frame (the height of its text plus `addPadding` below it,
    // extra space above scene headers in frame.y) and returns frame.y + frame.height; the
    // element keeps its text as laid out (PaginatedElement::textDrawing) where it can be drawn
    // from that. Table rows are laid out into their cells and answer the row height alone.
    qreal elementHeight(PaginatedElement& element, qreal addPadding);
    // Measures `element` as elementHeight() does for something set beside the text being
    // placed (a footnote under the part of a block that ends a page): the texts measured last
    // are left as they were, so that the rest of the block, which the next page's cut asks for
    // again, is still found among them however many notes the page takes.
    qreal asideElementHeight(PaginatedElement& element, qreal addPadding);
    // How many characters measuring has laid out in this process so far, on every thread (a
    // text read off another's lines costs none): the work a run's layout grows with, for the
    // tests and benchmarks that check it grows with the text and no faster.
    static qint64 charactersLaidOut();
    // The sum of the heights of a group, with the space above section headers (less the blank
    // measured just before them, which may end the previous group) and a line below
    // table-of-contents entries. Directives take no space.
    qreal groupHeight(const PaginatedGroup& group);

    // How much of `group` fits into `remainingHeight`, from the stored heights; nothing is
    // measured. A sum equal to the height still fits.
    static GroupFit heightOfGroupBeforePageBreak(const PaginatedGroup& group, qreal remainingHeight);
    static bool groupContainsDialogue(const PaginatedGroup& group);
    static bool groupContainsDualDialogue(const PaginatedGroup& group);
    static PaginatedElementPtr firstCharacterCueInGroup(const PaginatedGroup& group);

    // The bounding height of `text` laid out at `width`.
    qreal textHeight(const AttributedString& text, qreal width);
    // The lines of `text` laid out at `width`. The reference is valid until the next call
    // that measures.
    const QList<TextMeasurer::Line>& textLines(const AttributedString& text, qreal width);
    // The height that the leading part of `text` ending at `end` would measure alone at
    // `width`, read off the lines of the whole text where that gives the same answer (every
    // line as high as its paragraph style fixes, no space between paragraphs), else measured.
    qreal leadingPartHeight(const AttributedString& text, qreal width, qsizetype end);
    // The lines of `continued`, the part of `whole` from `offset` to its end as a page break cuts
    // a block (the same characters; the caller guarantees it), laid out at `width`. When its
    // attributes are those of that part of `whole` and it begins a line of `whole` that a layout
    // of its own would begin the same way (a paragraph start, or a line inside a paragraph whose
    // first-line indent is its head indent), the lines are read off `whole`'s, their positions
    // summed from the top as that layout sums them. Otherwise the cut paragraph is laid out, but
    // only until one of its lines starts where a line of `whole` inside that paragraph starts
    // (from there both break alike; plain text in one style and a paragraph of moderate length
    // only), and what follows is read off `whole`. Either way the lines are exactly those of a
    // layout of `continued` alone. The reference is valid until the next call that measures.
    const QList<TextMeasurer::Line>& continuedTextLines(
        const AttributedString& whole, qreal width, qsizetype offset, const AttributedString& continued)
    {
        return measuredContinuedText(whole, width, offset, continued).allLines();
    }
    // As continuedTextLines(), for a page break: measures without making a list of the lines.
    void measureContinuedText(
        const AttributedString& whole, qreal width, qsizetype offset, const AttributedString& continued)
    {
        measuredContinuedText(whole, width, offset, continued);
    }
    // Measures `leading`, the part of `whole` from its start that a page break keeps on the
    // page (the same characters and attributes; checked), at `width`, so that measuring it next
    // finds it. Where a layout of `leading` alone would break and place every line but its last
    // as `whole`'s were (the text is in a simple script, the cut follows a blank or ends a
    // paragraph, and the last line stands where a first line of its paragraph would), those
    // lines and their drawing are taken from `whole` and only the last line is laid out, at
    // the place it takes; the result is exactly that of laying `leading` out. Otherwise nothing
    // is done here and `leading` is laid out when it is measured.
    void measureLeadingPart(const AttributedString& whole, qreal width, const AttributedString& leading);
    // What `leading`, the part of `whole` from its start that a page break keeps on the page,
    // draws, read off the lines measured for `whole` at `width` instead of laid out again: a
    // leading part that ends a line of `whole` after a blank breaks and places its lines as
    // `whole` did, when its characters are in a simple script and its last line is set flush
    // left. None where that cannot be relied on or part of it has no record; the text is then
    // laid out when it is drawn.
    std::shared_ptr<const TextDrawing> leadingPartDrawing(
        const AttributedString& whole, qreal width, const AttributedString& leading);
    // Length of the longest leading part of `text` whose lines lie wholly within `height`
    // at `width`; always the end of a line, 0 when the first line is taller.
    qsizetype fittingLength(const AttributedString& text, qreal width, qreal height);

    // Calls `fill` (the page filling, which must run in order) on the calling thread while up
    // to three helper threads lay out, in document order, the texts that measuring the elements
    // of `groups` will ask for: the lines of a text at a width depend on nothing else. Measuring
    // takes a text a helper has finished and lays out itself one that no helper has started;
    // while a helper finishes the one it needs, it lays out later texts no helper has started,
    // and sleeps only when there are none. So the filling runs beside the helpers, and the
    // results are the same whoever measured. Returns when `fill` has returned and the helpers
    // have stopped. Short documents are left to `fill` alone. `fill` must not start a run of
    // LayoutThreads. Once `progress` (when given) is cancelled, nothing more is prepared and
    // `fill` is left to stop by itself.
    void measureInAdvance(const QList<PaginatedGroup>& groups, const std::function<void()>& fill,
        const Progress* progress = nullptr);

    // Where this run looks for texts laid out by earlier runs before laying them out; set
    // before the first measurement.
    void setSharedLayouts(const std::shared_ptr<SharedLayouts>& layouts)
    {
        m_shared = layouts ? layouts->snapshot() : LayoutTable();
        m_offered.reset();
    }
    // The texts laid out whole for this run so far (found or made), ready to be adopted by a
    // SharedLayouts.
    SharedLayouts::Batch usedLayouts() const;
    // Adds to the texts usedLayouts() offers those of earlier runs this run was given and did not
    // use, as far as the limit allows after its own: a run that took pages over from an earlier
    // one measured none of their texts, which are still in the document.
    void keepEarlierLayouts();

    // The height of the blank measured last by groupHeight(), 0 when something else was; it
    // trims the space above a section header measured next. Set to take up where another run
    // over the same groups stood.
    qreal previousBlankHeight() const { return m_previousSectionHeaderBottomPadding; }
    void setPreviousBlankHeight(qreal height) { m_previousSectionHeaderBottomPadding = height; }

    // Forgets the measured texts and lets go of the fonts, which belong to the calling thread.
    void clearCache()
    {
        m_shared = LayoutTable();
        m_offered.reset();
        m_foundEarlier.clear();
        m_used.clear();
        m_usedLayoutsComplete = true;
        m_usedCharacters = 0;
        m_measuredTexts.clear();
        m_recent.clear();
        m_inAdvance.clear();
        m_jobs.reset();
        m_jobCount = 0;
        m_firstPending = 0;
        m_fonts = TextDrawing::Fonts();
    }

private:
    qreal heightWithProportionalFont(PaginatedElement& element, qreal maxWidth);
    qreal heightForTermList(PaginatedElement& element);
    qreal elementHeightForTableRow(PaginatedElement& element);
    Padding paddingForSectionHeader(const PaginatedElement& element) const;

    const PaginationContext& m_context;
    std::function<bool()> m_pageHasElements;
    // The height of the blank (paragraph or line break) measured last, 0 after anything else;
    // it trims the space above a section header measured next.
    qreal m_previousSectionHeaderBottomPadding = 0;
    // The lines of one layout, shared by the continued parts cut from the text laid out.
    struct LineStore {
        QList<TextMeasurer::Line> lines;
        // What each line draws; empty when the text cannot be drawn from a record.
        std::shared_ptr<const TextDrawing::LineList> drawing;
        // For each line, the index of the first line of its paragraph.
        std::vector<qsizetype> paragraphFirstLine;
        // For each line that starts a paragraph, the space its style sets above it; 0 for others.
        std::vector<qreal> spacingBefore;
    };
    // A measured text. Its lines are `own` (laid out for it alone) followed by the lines of
    // `store` from `first` on, whose ranges lie `offset` characters further on in the text laid
    // out there; their positions are summed from the top as a layout of this text sums them.
    // So a continued part takes its lines from the block without copying them.
    struct MeasuredText {
        AttributedString text;
        qreal width = 0;
        QList<TextMeasurer::Line> own;
        // What the own lines draw; empty when they cannot be drawn from a record.
        std::shared_ptr<const TextDrawing::LineList> ownDrawing;
        // Whether the own lines end a paragraph; else the store's lines continue it.
        bool ownEndsParagraph = true;
        std::shared_ptr<const LineStore> store;
        qsizetype first = 0;
        qsizetype offset = 0;
        // Every line as high as its paragraph style fixes, no space around paragraphs.
        bool uniformLines = false;
        // The bounding height, once summed.
        mutable std::optional<qreal> height;
        // The lines as one list, once asked for.
        mutable std::optional<QList<TextMeasurer::Line>> lines;
        // The drawing, once asked for (none inside when there is no record).
        mutable std::optional<std::shared_ptr<const TextDrawing>> drawn;

        // Calls `visit` with each line in order, placed as in a layout of `text`, until it
        // returns false.
        void forEachLine(const std::function<bool(const TextMeasurer::Line&)>& visit) const;
        qreal boundingHeight() const;
        const QList<TextMeasurer::Line>& allLines() const;
        // The text drawn as it was laid out here, or none when part of it has no record.
        std::shared_ptr<const TextDrawing> drawing() const;
        // The drawing of `leading`, this text's first characters, from the records of the
        // lines up to the one that ends at `end`; none when there is no such line or one of
        // them has no record.
        std::shared_ptr<const TextDrawing> leadingDrawing(
            const AttributedString& leading, qsizetype end) const;
        // Whether the lines are those of the store as laid out (a text measured on its own).
        bool isWholeStore() const { return own.isEmpty() && first == 0 && offset == 0; }
    };
    const MeasuredText& measured(const AttributedString& text, qreal width);
    static std::shared_ptr<const LineStore> makeStore(
        const AttributedString& text, QList<TextMeasurer::Line> lines, TextDrawing::LineList drawing);
    // Lays `text` out; any thread.
    static MeasuredTextPtr measure(const AttributedString& text, qreal width, TextDrawing::Fonts& fonts);
    // The entry for `text` at `width` among those measured last, found without hashing the
    // text: the pieces of a split block are asked for again and again.
    MeasuredTextPtr recentlyMeasured(const AttributedString& text, qreal width) const;
    const MeasuredText& remember(MeasuredTextPtr entry);
    // The lines of `continued` read off those of `whole`, or false when a layout of its own
    // could break or place them otherwise.
    static bool sharedLinesOfContinuedText(const MeasuredText& whole, qsizetype offset,
        const AttributedString& continued, MeasuredText& result, TextDrawing::Fonts& fonts);
    // `leading` measured from the lines of `whole` (see measureLeadingPart()), or none.
    static MeasuredTextPtr leadingPartOf(
        const MeasuredText& whole, const AttributedString& leading, TextDrawing::Fonts& fonts);
    // Measures `continued`, the part of `whole` from `offset` on (see continuedTextLines()).
    const MeasuredText& measuredContinuedText(
        const AttributedString& whole, qreal width, qsizetype offset, const AttributedString& continued);

    // Finds `text` at `width` in `texts`.
    static MeasuredTextPtr findIn(const MeasuredTexts& texts, const AttributedString& text, qreal width);
    // Whether `bucket` holds `entry` or one with its text and width, which lays out alike.
    static bool holdsAlike(const QList<MeasuredTextPtr>& bucket, const MeasuredTextPtr& entry);
    // Computes now what the entries this run added to m_used compute on first use.
    void completeUsedLayouts() const;

    // Short texts by string; each bucket holds the widths and attribute sets measured.
    MeasuredTexts m_measuredTexts;
    // What earlier runs laid out (SharedLayouts), as it was when this run began.
    LayoutTable m_shared;
    // What usedLayouts() offers once keepEarlierLayouts() has kept every earlier text along with
    // this run's; none while it offers this run's alone (m_used).
    std::optional<LayoutTable> m_offered;
    // Texts of this run's elements found in m_shared before measuring, each with the text as
    // the element held it, which compares equal to the element's at a glance while it shares
    // its characters and runs.
    struct FoundText {
        AttributedString text;
        MeasuredTextPtr entry;
    };
    QHash<QString, QList<FoundText>> m_foundEarlier;
    // The texts laid out whole that this run used, for usedLayouts(), up to the limit.
    MeasuredTexts m_used;
    qsizetype m_usedCharacters = 0;
    // Whether every entry of m_used has computed what it computes on first use.
    mutable bool m_usedLayoutsComplete = true;
    // The texts measured or asked for last, newest first.
    QList<MeasuredTextPtr> m_recent;
    // A text to lay out in advance. Its state moves from pending to taken (by the helper or the
    // calling thread that lays it out) to done; `result` is written before done is, and read
    // only after.
    struct AdvanceJob {
        enum State { Pending, Taken, Done };
        AttributedString text;
        qreal width = 0;
        std::atomic<int> state { Pending };
        MeasuredTextPtr result;
    };
    // Lays `job` out with `fonts` unless another thread has taken it; any thread.
    static bool runAdvanceJob(AdvanceJob& job, TextDrawing::Fonts& fonts);
    // The result of job `index`, laid out here when no helper has taken it; calling thread only.
    MeasuredTextPtr takeAdvanceJob(size_t index);
    // The texts of the last measureInAdvance(), in document order.
    std::unique_ptr<AdvanceJob[]> m_jobs;
    size_t m_jobCount = 0;
    // Where the calling thread looks for a job no helper has started, while it waits.
    size_t m_firstPending = 0;
    // The jobs by string, for as long as they are kept: a long text that recurs is asked for by
    // each of its elements, maybe more than once, and is not kept among the measured texts.
    QHash<QString, QList<size_t>> m_inAdvance;
    // The fonts of texts measured on the calling thread.
    TextDrawing::Fonts m_fonts;
};

} // namespace tw
