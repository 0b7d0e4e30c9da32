/*
 * Keeps the text of an attached host styled by running passes over ranges of it. A pass,
 * stylizeAndColorize(), first resets styles and then colours, and its steps share m_affectedRange
 * and a set of search results that live only as long as the pass. Edits arrive through the two
 * textStorage callbacks and are widened to whole blocks before their pass; long texts can instead
 * be queued in m_pendingStyling and worked off by styleNextPiece(). Attributes meant for drawing
 * only are kept in m_attributedString, a private copy of the text, and mirrored to the host. Work
 * deferred through the host holds m_token weakly, so it lapses once the token is replaced.
 */
#include "text/model/TextFormatter.h"

#include "platform/TextMeasurer.h"
#include "text/model/FormatterHost.h"

#include <algorithm>
#include <utility>

namespace tw {

namespace {

// Widths are measured on one line that never wraps.
constexpr qreal unboundedWidth = 1e7;

// Cuts a range to a text of the given length, passing "not found" through unchanged. For length
// 10, (8, 5) becomes (8, 2) and (12, 3) becomes the empty range (10, 0).
Range clampedTo(Range range, qsizetype length)
{
    if (range.isNotFound())
        return Range::notFound();
    const qsizetype start = std::clamp<qsizetype>(range.location, 0, length);
    const qsizetype end = std::clamp<qsizetype>(range.end(), start, length);
    return Range(start, end - start);
}

} // namespace

TextFormatter::TextFormatter()
    : m_textColor(Qt::black)
    , m_markupColor(QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f))
    , m_paragraphSeparator(QStringLiteral("\n\n"))
    , m_token(std::make_shared<TextFormatter*>(this))
{
}

TextFormatter::~TextFormatter()
{
    // Only this formatter's own link is cut: a host that has moved on to another formatter
    // keeps it.
    if (m_host && m_host->delegate() == this) {
        m_host->setDelegate(nullptr);
        if (m_hasTemporaryAttributes)
            m_host->clearTemporaryAttributes();
    }
}

// Deferred callbacks hold only a weak pointer to the token. Replacing it frees the old one, so
// their lock() fails and they return without touching the formatter; requests made afterwards use
// the new token.
void TextFormatter::dropPendingWork()
{
    m_token = std::make_shared<TextFormatter*>(this);
}

// --- Attaching ----------------------------------------------------------------------------

void TextFormatter::attachToTextView(FormatterHost* host)
{
    // Attaching to the same host again skips the detach, so its styles are not cleared first; the
    // full pass below resets them anyway.
    if (m_host && m_host != host)
        detachTextView();
    setTextView(host);
    if (!m_host)
        return;
    const qsizetype length = m_host->string().size();
    // Must equal the range given to the pass: the reuse of search results and the merged reset in
    // stylizeRange() apply only when the two are the same.
    m_affectedRange = Range(0, length);
    // One editing batch for everything, so the host makes its screen formats once, styled.
    m_pendingStyling.clear();
    m_host->beginEditing();
    // Drawing attributes another formatter may have left are not this one's to keep.
    m_host->clearTemporaryAttributes();
    initializeAttributedStringFromTextStorage();
    stylizeAndColorize(Range(0, length));
    m_host->endEditing();
}

void TextFormatter::attachToTextViewInPieces(FormatterHost* host)
{
    if (m_host && m_host != host)
        detachTextView();
    setTextView(host);
    if (!m_host)
        return;
    // One batch, so that nothing goes on screen for the whole text before it is styled.
    m_host->beginEditing();
    m_host->clearTemporaryAttributes();
    initializeAttributedStringFromTextStorage();
    restyleAllInPieces();
    m_host->endEditing();
}

void TextFormatter::restyleAllInPieces()
{
    m_pendingStyling.clear();
    if (!m_host)
        return;
    const qsizetype length = m_host->string().size();
    // The whole text becomes a single pending piece; styleNextPiece() cuts it down later. An empty
    // text leaves the queue empty, which means nothing is left to style.
    if (length > 0)
        m_pendingStyling.push_back(Range(0, length));
    m_host->holdScreenFormats();
}

qsizetype TextFormatter::pendingStylingLength() const
{
    qsizetype length = 0;
    for (const Range& piece : m_pendingStyling)
        length += piece.length;
    return length;
}

// Styles one portion of the pending text and returns the range actually covered; an empty range
// tells the caller that there is nothing more to do. The focus lets the caller have a chosen place
// styled before the rest.
Range TextFormatter::styleNextPiece(qsizetype focus, qsizetype size)
{
    if (!m_host || m_pendingStyling.empty())
        return Range(0, 0);
    const qsizetype length = m_host->string().size();
    // The first piece left at or after the focus, else the first one left.
    auto next = std::find_if(m_pendingStyling.cbegin(), m_pendingStyling.cend(),
        [focus](const Range& piece) { return piece.end() > focus; });
    qsizetype start = 0;
    if (next == m_pendingStyling.cend()) {
        next = m_pendingStyling.cbegin();
        start = next->location;
    } else {
        start = std::max(focus, next->location);
    }
    // At least one character is taken and never more than the piece has left. With pieces (0, 100)
    // and (300, 200), focus 350 and size 50 give (350, 50); focus 480 gives (480, 20); focus 600
    // is past both and starts again at 0.
    const Range wanted
        = clampedTo(Range(start, std::min(std::max<qsizetype>(size, 1), next->end() - start)), length);
    if (wanted.isNotFound() || wanted.isEmpty()) {
        // The pending pieces no longer fit the text (they always should): nothing is left.
        m_pendingStyling.clear();
        return Range(0, 0);
    }
    // Markup is styled by whole blocks, so the result can be longer than the requested size and
    // reach into text that is already done.
    const Range piece = expandedParagraphRangeAroundRange(wanted);
    m_affectedRange = piece;
    // Passes start from a plain private copy, as an edit's pass does.
    initializeAttributedStringFromTextStorage();
    m_host->beginEditing();
    stylizeAndColorize(piece);
    m_host->refreshScreenFormats(piece);
    m_host->endEditing();
    // The widened range is removed, not the wanted one, so text styled along with it is not styled
    // again.
    removePendingStyling(piece);
    return piece;
}

// Moves the pending pieces to where their text stands after an edit that put newLength characters
// in place of oldLength at location. The list stays sorted and without overlaps, which the other
// methods rely on.
void TextFormatter::shiftPendingStyling(qsizetype location, qsizetype oldLength, qsizetype newLength)
{
    const qsizetype oldEnd = location + oldLength;
    const qsizetype delta = newLength - oldLength;
    std::vector<Range> shifted;
    shifted.reserve(m_pendingStyling.size() + 1);
    for (const Range& piece : m_pendingStyling) {
        Range moved = piece;
        // Both comparisons are strict, so a piece that only borders the edit takes in the new
        // characters: (10, 20) with 4 characters inserted at 30 becomes (10, 24). Inserting 3 at 5
        // merely moves it to (13, 20).
        if (piece.end() < location) {
            // Wholly before the edit.
        } else if (piece.location > oldEnd) {
            moved.location += delta;
        } else {
            // Touching the edit: it covers the new characters as well.
            const qsizetype start = std::min(piece.location, location);
            const qsizetype end = std::max(piece.end() + delta, location + newLength);
            moved = Range(start, end - start);
        }
        // A piece deleted with its surroundings ends up empty: for (10, 20) and a deletion of 40
        // characters from 5, start and end both come to 5.
        if (moved.length <= 0)
            continue;
        // A deletion can bring two pieces together. Removing 10 to 20 between (0, 10) and (20, 10)
        // gives (0, 10) and (10, 10), which are joined into (0, 20).
        if (!shifted.empty() && shifted.back().end() >= moved.location) {
            const qsizetype end = std::max(shifted.back().end(), moved.end());
            shifted.back().length = end - shifted.back().location;
        } else {
            shifted.push_back(moved);
        }
    }
    m_pendingStyling = std::move(shifted);
}

// Subtracts a styled range from the queue. A range inside a piece splits it: (0, 100) without (40,
// 20) leaves (0, 40) and (60, 40). As pieces do not overlap, at most one can split, hence the one
// extra slot reserved.
void TextFormatter::removePendingStyling(Range styled)
{
    if (styled.isNotFound() || styled.isEmpty())
        return;
    std::vector<Range> left;
    left.reserve(m_pendingStyling.size() + 1);
    for (const Range& piece : m_pendingStyling) {
        if (piece.end() <= styled.location || piece.location >= styled.end()) {
            left.push_back(piece);
            continue;
        }
        if (piece.location < styled.location)
            left.push_back(Range(piece.location, styled.location - piece.location));
        if (piece.end() > styled.end())
            left.push_back(Range(styled.end(), piece.end() - styled.end()));
    }
    m_pendingStyling = std::move(left);
}

void TextFormatter::detachTextView()
{
    // Callbacks are cancelled first, so none deferred for this host can run against the next one.
    dropPendingWork();
    m_pendingStyling.clear();
    if (!m_host)
        return;
    m_host->beginEditing();
    clearStylesInRange(Range(0, m_host->string().size()));
    if (m_hasTemporaryAttributes)
        m_host->clearTemporaryAttributes();
    m_host->endEditing();
    m_hasTemporaryAttributes = false;
    m_attributedString = AttributedString();
    // A host that already has another delegate keeps it.
    if (m_host->delegate() == this)
        m_host->setDelegate(nullptr);
    setTextView(nullptr);
}

void TextFormatter::setTextView(FormatterHost* host)
{
    m_host = host;
    if (!m_host)
        return;
    // The order matters: the default paragraph style is computed from the letter, indent and tab
    // widths that setFont() measures, and setFont() needs m_host in place to defer its follow-up.
    setFont(m_host->font().value_or(FontSpec(QStringLiteral("Courier"), 17)));
    m_host->setDefaultParagraphStyle(defaultParagraphStyle());
    m_host->setDelegate(this);
    m_affectedRange = Range(0, m_host->string().size());
    activateTimerForResetSelection();
}

void TextFormatter::hostWillBeDestroyed()
{
    // Unlike detachTextView(), this makes no call on the host, which is on its way out; it only
    // forgets it and cancels deferred work.
    dropPendingWork();
    m_pendingStyling.clear();
    m_host = nullptr;
}

// --- Edits --------------------------------------------------------------------------------

void TextFormatter::textStorageDidProcessEditing(Range editedRange, qsizetype changeInLength)
{
    if (!m_host)
        return;
    initializeAttributedStringFromTextStorage();
    const qsizetype length = m_host->string().size();
    // The edited range is in the new text, so the old length is its length less the change: 2
    // characters replaced by 5 report length 5 and change 3, giving 2. This runs before any
    // clamping, while the figures still describe the edit.
    if (!m_pendingStyling.empty() && !editedRange.isNotFound())
        shiftPendingStyling(editedRange.location, editedRange.length - changeInLength, editedRange.length);
    if (length == 0) {
        m_pendingStyling.clear();
        return;
    }
    Range range = clampedTo(editedRange, length);
    if (range.isNotFound())
        range = Range(length, 0);
    // After the first step the range ends just behind a separator, so each further step adds the
    // following block. In "a\n\nb\n\nc\n\nd" an edit at 0 grows to (0, 3), (0, 6) and (0, 9).
    // Blocks after the edit are thus restyled with it.
    for (int step = 0; step < 3; ++step)
        range = expandedParagraphRangeAroundRange(range);
    m_affectedRange = range;
    m_host->beginEditing();
    stylizeAndColorize(range);
    m_host->endEditing();
    removePendingStyling(range);
    if (!m_host->shouldSuppressSelectionAdjustment())
        activateTimerForResetSelection();
}

void TextFormatter::textStorageWillProcessEditing()
{
    // Everything dropped here refers to positions in the text before the edit and would point at
    // the wrong characters afterwards.
    m_attributedString = AttributedString();
    m_foundMatches.clear();
    m_foundMarkup.clear();
    m_affectedCharacters.reset();
}

// Widens a range to the blocks it touches, from behind the separator before it to behind the
// separator after it, or to the ends of the text. In "ab\n\ncd\n\nef" the caret (5, 0) gives (4,
// 4), which is "cd" and its separator.
Range TextFormatter::expandedParagraphRangeAroundRange(Range range) const
{
    if (!m_host)
        return range;
    const QString& text = m_host->string();
    const qsizetype length = text.size();
    const Range clamped = clampedTo(range, length);
    if (clamped.isNotFound())
        return range;

    qsizetype start = 0;
    const qsizetype before = QStringView(text).first(clamped.location).lastIndexOf(m_paragraphSeparator);
    if (before >= 0)
        start = before + m_paragraphSeparator.size();

    qsizetype end = length;
    const qsizetype after = text.indexOf(m_paragraphSeparator, clamped.end());
    if (after >= 0 && after + m_paragraphSeparator.size() >= start)
        end = after + m_paragraphSeparator.size();

    const qsizetype blockLength = end - start;
    if (start == 0)
        return Range(0, blockLength);
    // A caret behind a final separator has an empty block. The range steps back over one
    // character, as in "ab\n\n" where (4, 0) gives (3, 1), because the search helpers skip empty
    // ranges.
    if (blockLength == 0)
        return Range(start - 1, 1);
    return Range(start, blockLength);
}

void TextFormatter::initializeAttributedStringFromTextStorage()
{
    m_attributedString = AttributedString(m_host ? m_host->string() : QString());
    // The drawing-only attributes mirror the private copy, which now has none.
    if (m_host && m_hasTemporaryAttributes)
        m_host->clearTemporaryAttributes();
    m_hasTemporaryAttributes = false;
}

void TextFormatter::addDrawingAttributes(Range range, const AttributedString::Attributes& attributes)
{
    if (range.isNotFound() || range.isEmpty())
        return;
    // The private copy and the host get the same attributes, and the flag records that the host
    // has some to clear on the next rebuild or detach.
    m_attributedString.addAttributes(attributes, range);
    if (m_host) {
        m_host->setTemporaryAttributes(range, attributes);
        m_hasTemporaryAttributes = true;
    }
}

AttributedString::Attributes TextFormatter::drawingAttributesAt(
    qsizetype index, const AttributedString::Attributes& offered, Range* effectiveRange) const
{
    // The copy is empty between the two editing callbacks, so every index takes this path then.
    // The reported range is a single character, so the answer is not extended to its neighbours.
    if (index < 0 || index >= m_attributedString.length()) {
        if (effectiveRange)
            *effectiveRange = Range(index, 1);
        return offered;
    }
    AttributedString::Attributes attributes = offered;
    attributes.merge(m_attributedString.attributesAt(index, effectiveRange));
    return attributes;
}

// --- Font and metrics ---------------------------------------------------------------------

void TextFormatter::setFont(const std::optional<FontSpec>& font)
{
    m_font = font;
    // Cached widths belong to the previous font and must go before "x" is measured below.
    m_widthCache.clear();
    if (!m_font) {
        m_letterWidth = 0;
        m_indentWidth = 0;
        m_tabWidth = 0;
        return;
    }
    setLetterWidth(widthOfString(QStringLiteral("x")));
    if (m_host) {
        const std::weak_ptr<TextFormatter*> token = m_token;
        // Runs later, when the formatter may be gone or detached; the weak token and the host
        // check cover both cases.
        m_host->defer([token] {
            const std::shared_ptr<TextFormatter*> live = token.lock();
            if (!live || !(*live)->m_host)
                return;
            TextFormatter* self = *live;
            self->m_affectedRange = Range(0, self->m_host->string().size());
            // A restyle that ran meanwhile left a fresh copy with its drawing attributes; keep it.
            if (self->m_attributedString.string() != self->m_host->string())
                self->initializeAttributedStringFromTextStorage();
        });
    }
}

// Sets all three widths from one: a letter width of 10 gives an indent of 50 and a tab of 70. It
// overwrites whatever setDerivedWidths() had set, so that call has to come after any change of
// font.
void TextFormatter::setLetterWidth(qreal width)
{
    m_letterWidth = width;
    m_indentWidth = 5 * width;
    m_tabWidth = 7 * width;
}

void TextFormatter::setDerivedWidths(qreal indent, qreal tab)
{
    m_indentWidth = indent;
    m_tabWidth = tab;
}

qreal TextFormatter::widthOfString(const QString& text, const ParagraphStyle* style) const
{
    if (text.isEmpty())
        return 0;
    // The cache is keyed by the text alone, so widths measured with a paragraph style, whose tab
    // stops can alter the result, are neither looked up nor stored.
    if (!style) {
        const auto cached = m_widthCache.constFind(text);
        if (cached != m_widthCache.constEnd())
            return *cached;
    }
    AttributedString::Attributes attributes;
    attributes.setFont(m_font.value_or(FontSpec::defaultFont()));
    if (style) {
        // Only the tab settings are taken over; the style's indents would otherwise count towards
        // the measured width.
        ParagraphStyle tabsOnly;
        tabsOnly.setTabStops(style->tabStops());
        tabsOnly.setDefaultTabInterval(style->defaultTabInterval());
        attributes.setParagraphStyle(tabsOnly);
    }
    const qreal width
        = TextMeasurer::boundingSize(AttributedString(text, attributes), unboundedWidth).width();
    // The cache only serves the short mark-up strings measured while styling; keep it small.
    if (!style && m_widthCache.size() < 256)
        m_widthCache.insert(text, width);
    return width;
}

ParagraphStyle TextFormatter::defaultParagraphStyle() const
{
    ParagraphStyle style;
    style.setLineHeightMultiple(m_lineSpacing + 1);
    style.setHeadIndent(m_indentWidth);
    style.setFirstLineHeadIndent(m_indentWidth);
    style.setTailIndent(-m_indentWidth);
    style.setDefaultTabInterval(m_tabWidth + m_indentWidth);
    QList<ParagraphStyle::TabStop> stops;
    // For a letter width of 10 the step is 70 and the six stops stand at 140, 210 and so on up to
    // 490.
    const qreal step = 7 * m_letterWidth;
    for (int multiple = 2; multiple <= 7; ++multiple)
        stops.append(ParagraphStyle::TabStop { multiple * step, ParagraphStyle::Alignment::Left });
    style.setTabStops(stops);
    return style;
}

// --- Styling ------------------------------------------------------------------------------

FormatterHost::StyleReset TextFormatter::clearedStyles() const
{
    // Covers character styles and the paragraph style but no colours; stylizeRange() adds those
    // itself when it can make both resets at once.
    FormatterHost::StyleReset reset;
    reset.removedKeys = { AttributedString::Attributes::UnderlineStyleKey,
        AttributedString::Attributes::StrikethroughStyleKey, FormatterHost::CharacterHighlightKey };
    reset.traitMask = FontSpec::Unbold | FontSpec::Unitalic;
    reset.paragraphStyle = defaultParagraphStyle();
    return reset;
}

void TextFormatter::clearStylesInRange(Range range)
{
    if (m_host)
        m_host->resetStyles(range, clearedStyles());
}

void TextFormatter::stylizeRange(Range range)
{
    if (!m_host)
        return;
    if (m_reusingMatches && range == m_affectedRange) {
        // A pass over the affected range: colorize's resets (backgrounds, highlights, page-break
        // marks, the text colour) are made now, in the same change as the clearing. No styling
        // step sets those attributes, so the pass ends as if colorize had made them.
        FormatterHost::StyleReset reset = clearedStyles();
        reset.removedKeys += colourResetKeys();
        reset.foreground = m_textColor;
        m_host->resetStyles(range, reset);
        m_coloursReset = true;
        return;
    }
    // Outside a pass, or for another range, the colours are left as they are and colorize() has to
    // reset them itself.
    clearStylesInRange(range);
    defaultIndentStyleInRange(range);
}

// Shared by stylizeRange() and colorize(), so that whichever of them makes the reset removes the
// same keys.
QStringList TextFormatter::colourResetKeys()
{
    return { AttributedString::Attributes::BackgroundColorKey, FormatterHost::ForcedHighlightKey,
        FormatterHost::CodeHighlightKey, FormatterHost::PageBreakKey };
}

void TextFormatter::defaultIndentStyleInRange(Range range)
{
    if (m_host)
        m_host->setParagraphStyle(defaultParagraphStyle(), range);
}

void TextFormatter::colorize()
{
    if (!m_host)
        return;
    // The flag is used up by this one check. A further colorize() call finds it false and makes
    // the reset itself.
    if (!std::exchange(m_coloursReset, false)) {
        FormatterHost::StyleReset reset;
        reset.removedKeys = colourResetKeys();
        reset.foreground = m_textColor;
        m_host->resetStyles(m_affectedRange, reset);
    }
    colorDirectives();
}

void TextFormatter::colorizeAll()
{
    if (!m_host)
        return;
    m_affectedRange = Range(0, m_host->string().size());
    colorize();
}

void TextFormatter::restyleAll()
{
    if (!m_host)
        return;
    const Range whole(0, m_host->string().size());
    m_affectedRange = whole;
    // The pass covers the whole text, so any queued piece would only be styled twice.
    m_pendingStyling.clear();
    initializeAttributedStringFromTextStorage();
    m_host->beginEditing();
    stylizeAndColorize(whole);
    m_host->endEditing();
}

// Callers set m_affectedRange to the same range first and keep the text unchanged throughout.
// Results are reused only between the two settings of m_reusingMatches, and are cleared on both
// sides so that none from one text serve another.
void TextFormatter::stylizeAndColorize(Range range)
{
    m_foundMatches.clear();
    m_foundMarkup.clear();
    m_affectedCharacters.reset();
    m_reusingMatches = true;
    stylizeRange(range);
    colorize();
    m_reusingMatches = false;
    m_coloursReset = false;
    m_foundMatches.clear();
    m_foundMarkup.clear();
    m_affectedCharacters.reset();
}

void TextFormatter::colorTextInRange(Range range, const QColor& color)
{
    if (!m_host || range.isNotFound() || range.isEmpty() || !color.isValid())
        return;
    m_host->addAttribute(AttributedString::Attributes::ForegroundColorKey, QVariant::fromValue(color), range);
}

void TextFormatter::colorTextInRanges(const QList<Range>& ranges, const QColor& color)
{
    if (!m_host || !color.isValid())
        return;
    // Unusable ranges are dropped first, and the rest go to the host in one call instead of one
    // for each range.
    QList<Range> wanted;
    wanted.reserve(ranges.size());
    for (const Range& range : ranges) {
        if (!range.isNotFound() && !range.isEmpty())
            wanted.append(range);
    }
    if (!wanted.isEmpty())
        m_host->addAttributeInRanges(
            AttributedString::Attributes::ForegroundColorKey, QVariant::fromValue(color), wanted);
}

void TextFormatter::colorDirectives()
{
    // A cheap look for the opening braces spares the matcher a run over text that cannot hold a
    // directive.
    if (!m_host || !affectedTextContains(u"{{"))
        return;
    enumerateMarkup(MarkupMatcher::Kind::Directive, m_affectedRange,
        [this](const Regex::Match& match) { colorTextInRange(match.range(), m_markupColor); });
}

void TextFormatter::updateTypingAttributes()
{
    if (!m_host)
        return;
    const Range selection = m_host->selectedRange();
    const qsizetype length = m_host->string().size();
    // Typing attributes are left alone at the very start and when the selection reaches the end of
    // the text; otherwise they come from the character at the selection's start.
    if (selection.location == 0 || length == 0 || selection.end() >= length)
        return;
    m_host->setTypingAttributes(m_host->attributesAt(selection.location));
}

void TextFormatter::activateTimerForResetSelection()
{
    if (!m_host)
        return;
    const Range selection = m_host->selectedRange();
    if (selection.isNotFound() || selection.end() >= m_host->string().size())
        return;
    // A newer request replaces a pending one.
    const quint64 generation = ++m_selectionGeneration;
    const std::weak_ptr<TextFormatter*> token = m_token;
    m_host->defer([token, generation] {
        const std::shared_ptr<TextFormatter*> live = token.lock();
        if (!live)
            return;
        TextFormatter* self = *live;
        if (!self->m_host || generation != self->m_selectionGeneration)
            return;
        if (self->m_host->shouldSuppressSelectionAdjustment())
            return;
        // Selecting again makes the view take its typing attributes from the restyled text.
        self->m_host->setSelectedRange(self->m_host->selectedRange());
    });
}

// --- Helpers for the chain ----------------------------------------------------------------

void TextFormatter::enumerateMarkup(MarkupMatcher::Kind kind, Range range, const MatchHandler& handler) const
{
    if (!m_host || range.isNotFound() || range.isEmpty())
        return;
    // Results are kept only during a pass and only for the affected range, where the text cannot
    // change between two lookups; other calls search directly.
    if (!m_reusingMatches || range != m_affectedRange) {
        MarkupMatcher::enumerate(kind, m_host->string(), range, handler);
        return;
    }
    const auto found = std::find_if(m_foundMarkup.cbegin(), m_foundMarkup.cend(),
        [kind](const FoundMarkup& entry) { return entry.kind == kind; });
    // A copy (shared, not duplicated): a handler may look for another kind, which can grow
    // m_foundMarkup.
    QList<Regex::Match> matches;
    if (found != m_foundMarkup.cend()) {
        matches = found->matches;
    } else {
        matches = MarkupMatcher::matches(kind, m_host->string(), range);
        m_foundMarkup.push_back({ kind, matches });
    }
    for (const Regex::Match& match : std::as_const(matches))
        handler(match);
}

// The first search for a pattern in a pass visits its matches and records them; later searches
// with the same pattern text, options and range replay the record.
void TextFormatter::enumerateMatches(const Regex& pattern, Range range, const MatchHandler& handler) const
{
    if (!m_host || range.isNotFound() || range.isEmpty())
        return;
    const auto visit = [&handler](const Regex::Match& match, bool&) { handler(match); };
    if (!m_reusingMatches || range != m_affectedRange) {
        pattern.enumerateMatches(m_host->string(), range, visit);
        return;
    }
    const auto found = std::find_if(
        m_foundMatches.cbegin(), m_foundMatches.cend(), [&pattern, range](const FoundMatches& entry) {
            return entry.range == range && entry.options == pattern.options()
                && entry.pattern == pattern.pattern();
        });
    if (found == m_foundMatches.cend()) {
        // One more than the capture groups, since group 0 is the whole match. The entry stays
        // local until the search ends, so a handler that starts another search can add to
        // m_foundMatches without disturbing it.
        FoundMatches entry { pattern.pattern(), pattern.options(), range, pattern.numberOfCaptureGroups() + 1,
            {} };
        pattern.enumerateMatches(
            m_host->string(), range, [&entry, &visit](const Regex::Match& match, bool& stop) {
                // Ranges are stored flat, a fixed number for each match: with two capture groups,
                // match 1 occupies positions 3 to 5. Groups are recorded in order because the
                // replay relies on position alone.
                for (int group = 0; group < entry.groups; ++group)
                    entry.ranges.push_back(match.range(group));
                visit(match, stop);
            });
        m_foundMatches.push_back(std::move(entry));
        return;
    }
    // Copied first: a handler may look for another pattern, which can grow m_foundMatches.
    const std::vector<Range> ranges = found->ranges;
    const int groups = found->groups;
    Regex::Match match;
    for (std::size_t first = 0; first + groups <= ranges.size(); first += groups) {
        match.ranges
            = QList<Range>(ranges.begin() + qsizetype(first), ranges.begin() + qsizetype(first + groups));
        handler(match);
    }
}

QStringView TextFormatter::affectedText() const
{
    if (!m_host)
        return {};
    const QString& text = m_host->string();
    // The affected range may date from an earlier, longer text, so it is cut to the present one.
    const Range range = clampedTo(m_affectedRange, text.size());
    if (range.isNotFound())
        return {};
    return QStringView(text).mid(range.location, range.length);
}

bool TextFormatter::affectedTextContains(QChar character) const
{
    if (!m_reusingMatches || character.unicode() >= 128)
        return affectedText().contains(character);
    // During a pass the text is read once to note which ASCII characters occur, and later
    // questions are answered from those bits. Other characters, and calls outside a pass, search
    // the text each time.
    if (!m_affectedCharacters) {
        std::bitset<128> held;
        for (const QChar c : affectedText()) {
            if (c.unicode() < 128)
                held.set(c.unicode());
        }
        m_affectedCharacters = held;
    }
    return m_affectedCharacters->test(character.unicode());
}

bool TextFormatter::affectedTextContains(QStringView needle) const
{
    // Looks for each character first, as one that is missing settles the answer without a search.
    for (const QChar c : needle) {
        if (!affectedTextContains(c))
            return false;
    }
    // Having all the characters does not mean having them in sequence: "{a" passes the loop for
    // "{{" but fails the search. An empty needle counts as contained.
    return needle.size() <= 1 || affectedText().contains(needle);
}

} // namespace tw
