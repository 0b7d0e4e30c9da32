#include "pagination/BlockSplitter.h"

#include "pagination/ElementHeights.h"
#include "pagination/PageBreakRules.h"
#include "pagination/PageFiller.h"
#include "pagination/SentenceBreaker.h"

#include <algorithm>

namespace tw {

using Attributes = AttributedString::Attributes;

namespace {

// How much of a block is first read for its sentences when it is split.
constexpr qsizetype SentenceWindowLength = 16384;

ElementType kindOf(const PaginatedElement& element)
{
    return element.element ? element.element->type : ElementType::action;
}

bool isKind(const PaginatedElementPtr& element, ElementType type)
{
    return element && element->element && element->element->type == type;
}

// Whether an element is measured by its own text (pictures, term lists and table rows are not).
bool measuresOwnText(ElementType kind)
{
    return kind != ElementType::inlineImage && kind != ElementType::termList && kind != ElementType::tableRow;
}

PaginatedGroup slice(const PaginatedGroup& group, qsizetype from, qsizetype to)
{
    from = std::clamp<qsizetype>(from, 0, group.size());
    to = std::clamp<qsizetype>(to, from, group.size());
    return group.mid(from, to - from);
}

} // namespace

BlockSplitter::BlockSplitter(
    const PaginationContext& context, ElementHeights& heights, PageFiller& filler, const QString& sourceText)
    : m_context(context)
    , m_heights(heights)
    , m_filler(filler)
    , m_sourceText(sourceText)
{
}

void BlockSplitter::handlePageBreak(const PaginatedGroup& group)
{
    if (group.isEmpty())
        return;
    // The split uses the exact space left, without the allowance of the fit test.
    const qreal breakAt = m_filler.currentPage()->spaceLeftOnPage;
    if (ElementHeights::groupContainsDualDialogue(group))
        splitDualDialogue(group);
    else if (ElementHeights::groupContainsDialogue(group))
        splitPageByPage(group, breakAt, &BlockSplitter::splitDialogueBlockOnce);
    else if (group.first() && group.first()->element
        && PageBreakRules::splitsAsTextBlock(group.first()->element->type))
        splitPageByPage(group, breakAt, &BlockSplitter::splitNonDialogueBlockOnce);
    else if (!m_filler.fitsOnEmptyPage(group))
        // Moving on would gain nothing: a block no page holds is cut like a block of text.
        splitPageByPage(group, breakAt, &BlockSplitter::splitNonDialogueBlockOnce);
    else
        m_filler.pushGroup(group);
}

void BlockSplitter::splitPageByPage(const PaginatedGroup& group, qreal breakAt, SplitStep step)
{
    m_exactFitEndsPage = true;
    std::optional<Continuation> next = (this->*step)(group, breakAt);
    while (next) {
        const Continuation current = std::move(*next);
        m_exactFitEndsPage = current.exactFitEndsPage;
        next = (this->*step)(current.group, current.breakAt);
    }
}

std::optional<BlockSplitter::Continuation> BlockSplitter::splitDialogueBlockOnce(
    const PaginatedGroup& group, qreal breakAt)
{
    const bool pageWasEmpty = !m_filler.currentPageHasElements();
    const SpeechPlan plan = planSpeech(group, breakAt, pageWasEmpty);
    switch (plan.kind) {
    case SpeechPlan::Kind::Whole:
        if (breakAt > ElementHeights::heightOfGroupBeforePageBreak(group, breakAt).totalHeight
            || !m_exactFitEndsPage)
            m_filler.addToCurrentPage(group);
        else
            m_filler.finishPageWithGroup(group);
        return std::nullopt;
    case SpeechPlan::Kind::FinishWithWhole:
        m_filler.finishPageWithGroup(group);
        return std::nullopt;
    case SpeechPlan::Kind::PlaceWhole:
        m_filler.pushGroup(group);
        return std::nullopt;
    case SpeechPlan::Kind::MoveOn:
        m_filler.closeCurrentPage();
        return Continuation { group, m_filler.currentPage()->spaceLeftOnPage, false };
    case SpeechPlan::Kind::Cut:
        break;
    }
    m_filler.finishPageWithGroup(plan.first);
    return Continuation { restOfSpeech(group, plan), m_filler.currentPage()->spaceLeftOnPage,
        plan.exactFitEndsPage };
}

BlockSplitter::SpeechPlan BlockSplitter::planSpeech(
    const PaginatedGroup& group, qreal breakAt, bool pageIsEmpty)
{
    using Kind = SpeechPlan::Kind;
    const ElementHeights::GroupFit fit = ElementHeights::heightOfGroupBeforePageBreak(group, breakAt);
    if (fit.indexAtBreak == group.size())
        return SpeechPlan(Kind::Whole);

    const qsizetype index = fit.indexAtBreak;
    const PageBreakRules::Speech speech { group, index, breakAt };
    PageBreakRules::Decision decision = PageBreakRules::speechBeforeSplitting(speech);
    const PaginatedElementPtr cue = ElementHeights::firstCharacterCueInGroup(group);
    if (!cue && decision.action != PageBreakRules::Action::FinishPageWithGroup)
        decision.action = PageBreakRules::Action::PushGroup;

    // On a page that holds nothing, moving on gains no room: there a decision to move the group
    // is carried out by cutting it where the rules allow, and only a speech of which no page
    // could hold more than the cue is placed whole.
    const qsizetype smallestCut = PageBreakRules::CueAndOneElement;
    const auto resolve = [&](PageBreakRules::Decision rule) -> std::optional<SpeechPlan> {
        if (pageIsEmpty && cue && rule.action == PageBreakRules::Action::PushGroup && index >= smallestCut)
            rule = PageBreakRules::Decision { PageBreakRules::Action::BreakBefore, index, rule.rule };
        if (pageIsEmpty && rule.action == PageBreakRules::Action::BreakBefore && rule.at < smallestCut)
            rule.action = PageBreakRules::Action::PushGroup;
        switch (rule.action) {
        case PageBreakRules::Action::PushGroup:
            return SpeechPlan(pageIsEmpty ? Kind::PlaceWhole : Kind::MoveOn);
        case PageBreakRules::Action::FinishPageWithGroup:
            return SpeechPlan(Kind::FinishWithWhole);
        case PageBreakRules::Action::BreakBefore: {
            // The page ends with G[0 ..< at] and MORE; the next page starts with the repeated
            // cue and the rest of the group.
            SpeechPlan plan(Kind::Cut);
            plan.first = slice(group, 0, rule.at);
            plan.cue = cue;
            plan.restFrom = rule.at;
            if (m_context.metrics().automaticMoreAndContd)
                plan.first.append(moreElement());
            plan.exactFitEndsPage = false;
            return plan;
        }
        case PageBreakRules::Action::Continue:
            break;
        }
        return std::nullopt;
    };

    const PaginatedElementPtr& overflowing = group.at(index);
    if (std::optional<SpeechPlan> plan = resolve(decision)) {
        // The rules keep a parenthetical whole; one that starts an empty page and still does
        // not fit there is cut between sentences or lines like a line of the speech, as no page
        // would hold it whole.
        const bool cutInstead
            = plan->kind == Kind::PlaceWhole && cue && index > 0 && measuresOwnText(kindOf(*overflowing));
        if (!cutInstead)
            return *plan;
    }

    const SplitText split = splitPaginatedElementText(*overflowing, breakAt - fit.totalHeight);
    const qsizetype beforeLength = split.beforeText.length();
    const qsizetype afterLength = split.afterText.length();
    if (beforeLength == 0) {
        if (std::optional<SpeechPlan> plan = resolve(PageBreakRules::speechWhenNothingOfTheLineFits(speech)))
            return *plan;
        return SpeechPlan(pageIsEmpty ? Kind::PlaceWhole : Kind::MoveOn);
    }
    if (std::optional<SpeechPlan> plan
        = resolve(PageBreakRules::speechAfterSplitting(speech, beforeLength, afterLength)))
        return *plan;

    const Element& source = *overflowing->element;
    const Range afterRange = rangeOfContinuedText(source, split.afterText.string());
    const Range beforeRange(source.range.location, afterRange.location - source.range.location);

    const PaginatedElementPtr beforeElement = PaginatedElement::create(
        Element::create(ElementType::dialogue, split.beforeText.string(), beforeRange), overflowing->frame);
    beforeElement->attributedString = split.beforeText;
    m_heights.measureLeadingPart(overflowing->attributedString, overflowing->frame.width(), split.beforeText);
    m_heights.elementHeight(*beforeElement, 0);

    SpeechPlan plan(Kind::Cut);
    plan.first = slice(group, 0, index);
    plan.cue = cue;
    plan.restFrom = index + 1;
    plan.overflowing = overflowing;
    plan.continuedText = split.afterText;
    plan.continuedRange = afterRange;
    plan.first.append(beforeElement);
    if (m_context.metrics().automaticMoreAndContd)
        plan.first.append(moreElement());
    return plan;
}

PaginatedGroup BlockSplitter::restOfSpeech(const PaginatedGroup& group, const SpeechPlan& plan)
{
    PaginatedGroup rest { newCharacterCue(*plan.cue) };
    if (plan.overflowing && plan.continuedText) {
        const PaginatedElementPtr& overflowing = plan.overflowing;
        const AttributedString& continued = *plan.continuedText;
        const PaginatedElementPtr afterElement = PaginatedElement::create(
            Element::create(ElementType::dialogue, continued.string(), plan.continuedRange),
            overflowing->frame);
        afterElement->attributedString = continued;
        measureContinuedText(*overflowing, continued);
        m_heights.elementHeight(*afterElement, 0);
        rest.append(afterElement);
    }
    rest += slice(group, plan.restFrom, group.size());
    return rest;
}

void BlockSplitter::splitDualDialogue(const PaginatedGroup& group)
{
    // A dual dialogue a page can hold moves to the next page whole.
    if (m_filler.fitsOnEmptyPage(group)) {
        m_filler.pushGroup(group);
        return;
    }
    // The first speaker's column runs up to the second speaker's cue.
    qsizetype second = -1;
    bool seenFirstCue = false;
    for (qsizetype index = 0; index < group.size() && second < 0; ++index) {
        if (!isKind(group.at(index), ElementType::dualDialogueCharacterCue))
            continue;
        if (seenFirstCue)
            second = index;
        seenFirstCue = true;
    }
    if (second < 0) {
        splitPageByPage(
            group, m_filler.currentPage()->spaceLeftOnPage, &BlockSplitter::splitDialogueBlockOnce);
        return;
    }
    PaginatedGroup columns[2] = { slice(group, 0, second), slice(group, second, group.size()) };
    PaginatedElementFactory factory(m_context);

    while (!columns[0].isEmpty() || !columns[1].isEmpty()) {
        const qreal breakAt = m_filler.currentPage()->spaceLeftOnPage;
        const bool pageIsEmpty = !m_filler.currentPageHasElements();
        const PaginatedGroup both = columns[0] + columns[1];
        if (m_filler.heightOnEmptyPage(both) <= breakAt) {
            m_filler.addToCurrentPage(both);
            return;
        }
        SpeechPlan plans[2];
        bool eachTakesPart = true;
        for (int column = 0; column < 2; ++column) {
            if (columns[column].isEmpty())
                continue;
            plans[column] = planSpeech(columns[column], breakAt, pageIsEmpty);
            const SpeechPlan::Kind kind = plans[column].kind;
            if (kind == SpeechPlan::Kind::MoveOn || kind == SpeechPlan::Kind::PlaceWhole)
                eachTakesPart = false;
        }
        if (!eachTakesPart && !pageIsEmpty) {
            // Both speakers start together on the next page.
            m_filler.closeCurrentPage();
            continue;
        }
        if (!eachTakesPart) {
            // A column no page can cut: the two speeches are set one after the other, each
            // split like any speech.
            for (const PaginatedGroup& column : columns) {
                if (!column.isEmpty())
                    splitPageByPage(column, m_filler.currentPage()->spaceLeftOnPage,
                        &BlockSplitter::splitDialogueBlockOnce);
            }
            return;
        }

        PaginatedGroup page;
        bool endsPage = false;
        for (int column = 0; column < 2; ++column) {
            if (columns[column].isEmpty())
                continue;
            const SpeechPlan& plan = plans[column];
            if (plan.kind != SpeechPlan::Kind::Cut) {
                page += columns[column];
                endsPage = endsPage || plan.kind == SpeechPlan::Kind::FinishWithWhole;
                continue;
            }
            PaginatedGroup first = plan.first;
            // MORE stands in its speaker's column.
            if (m_context.metrics().automaticMoreAndContd && !first.isEmpty()) {
                const PaginatedElementPtr more
                    = factory.dualDialogueElement(first.last()->element, column == 0);
                more->attributedString = first.last()->attributedString;
                m_heights.elementHeight(*more, 0);
                first.last() = more;
            }
            page += first;
            endsPage = true;
        }
        m_filler.addToCurrentPage(page);
        for (int column = 0; column < 2; ++column) {
            const bool cut = !columns[column].isEmpty() && plans[column].kind == SpeechPlan::Kind::Cut;
            columns[column] = cut ? restOfSpeech(columns[column], plans[column]) : PaginatedGroup();
        }
        // What goes on of the columns stands beside other lines on the next page, a repeated
        // cue beside a repeated cue.
        for (const PaginatedElementPtr& narrowed :
            factory.keepDualDialogueColumnsApart(columns[0], columns[1], m_heights))
            m_heights.elementHeight(*narrowed, 0);
        // A repeated cue, longer by its CONT'D, may take one more line in its narrow column than
        // the cue it repeats: measured as it prints, so the speech below it starts below it.
        for (const PaginatedGroup& column : columns) {
            if (!column.isEmpty() && column.first()->continuous)
                m_heights.elementHeight(*column.first(), 0);
        }
        if (endsPage)
            m_filler.closeCurrentPage();
    }
}

bool BlockSplitter::placeWholeGroupIfItFits(
    const PaginatedGroup& group, qreal breakAt, const ElementHeights::GroupFit& fit)
{
    if (fit.indexAtBreak != group.size())
        return false;
    if (breakAt > fit.totalHeight || !m_exactFitEndsPage)
        m_filler.addToCurrentPage(group);
    else
        m_filler.finishPageWithGroup(group);
    return true;
}

std::optional<BlockSplitter::Continuation> BlockSplitter::splitNonDialogueBlockOnce(
    const PaginatedGroup& group, qreal breakAt)
{
    const ElementHeights::GroupFit fit = ElementHeights::heightOfGroupBeforePageBreak(group, breakAt);
    if (placeWholeGroupIfItFits(group, breakAt, fit))
        return std::nullopt;
    const qsizetype count = group.size();

    const qsizetype index = fit.indexAtBreak;
    if (canSqueezeGroupOntoPage(group, index, breakAt))
        return std::nullopt;
    const PaginatedElementPtr& overflowing = group.at(index);
    // Headers and synopses are never cut; neither are blocks whose content is not text of
    // their own (table rows, term lists, pictures): a cut would lose it. A header or synopsis
    // in a group that no page holds whole is cut all the same, between lines.
    const bool noPageHoldsGroup = !m_filler.fitsOnEmptyPage(group);
    if (noPageHoldsGroup && PageBreakRules::neverCut().contains(kindOf(*overflowing))
        && measuresOwnText(kindOf(*overflowing))) {
        if (std::optional<Continuation> next = moveOnToBeSplit(group))
            return next;
    } else if (alwaysPushGroupToNextPage(group, PageBreakRules::neverCut(), index)) {
        return std::nullopt;
    }
    if (splitOnLastParagraphBreakOfGroup(group, index))
        return std::nullopt;

    const Element& source = *overflowing->element;
    const SplitText split = splitPaginatedElementText(*overflowing, breakAt - fit.totalHeight);

    if (index > 0 && isKind(group.first(), ElementType::sceneHeader) && split.beforeText.isEmpty()) {
        if (!noPageHoldsGroup) {
            m_filler.pushGroup(group);
            return std::nullopt;
        }
        if (std::optional<Continuation> next = moveOnToBeSplit(group))
            return next;
        // On a page that holds nothing, the heading stays above the cut.
    }

    const Range afterRange = rangeOfContinuedText(source, split.afterText.string());
    if (index > 0 || !split.beforeText.isEmpty()) {
        const ElementPtr before = Element::create(source.type, split.beforeText.string(),
            Range(source.range.location, afterRange.location - source.range.location));
        before->level = source.level;
        before->sceneNumber = source.sceneNumber;
        const PaginatedElementPtr beforeElement = PaginatedElement::create(before, overflowing->frame);
        beforeElement->attributedString = split.beforeText;
        // A block too tall to keep its record hands each page its lines as they were measured,
        // instead of having the page's part laid out again to be drawn.
        if (!overflowing->textDrawing && measuresOwnText(kindOf(*overflowing)))
            beforeElement->textDrawing = m_heights.leadingPartDrawing(
                overflowing->attributedString, overflowing->frame.width(), split.beforeText);
        if (m_context.metrics().hyphenate && split.beforeText.string().contains(JustificationAppendedText)) {
            AttributedString visible = split.beforeText;
            const qsizetype at = visible.string().indexOf(JustificationAppendedText);
            visible.deleteCharacters(Range(at, JustificationAppendedText.size()));
            beforeElement->frame.setHeight(m_heights.textHeight(visible, beforeElement->frame.width()));
        }
        PaginatedGroup first = slice(group, 0, index);
        first.append(beforeElement);
        // The notes of the part that ends the page follow the rest of the block.
        if (!split.afterText.isEmpty())
            m_filler.holdNotesOf(beforeElement);
        m_filler.finishPageWithGroup(first);
    } else if (!m_filler.currentPageHoldsSomething()) {
        // Not even one line of the block fits on a page that holds nothing, so no later page
        // would take more: the block is placed whole (it runs past the foot of the page) and the
        // rest of the group follows on the next page. Starting a page again would never end.
        m_filler.finishPageWithGroup(PaginatedGroup { overflowing });
        const PaginatedGroup rest = slice(group, 1, count);
        if (!rest.isEmpty())
            return Continuation { rest, m_filler.currentPage()->spaceLeftOnPage };
        return std::nullopt;
    } else {
        m_filler.closeCurrentPage();
    }

    const PaginatedGroup rest = slice(group, index + 1, count);
    if (rest.isEmpty() && split.afterText.isEmpty())
        return std::nullopt;

    const ElementPtr after = Element::create(source.type, split.afterText.string(), afterRange);
    after->sceneNumber = source.sceneNumber;
    after->level = source.level;
    const PaginatedElementPtr afterElement = PaginatedElement::create(after, overflowing->frame);
    afterElement->attributedString = split.afterText;
    afterElement->continuous = true;
    measureContinuedText(*overflowing, split.afterText);
    m_heights.elementHeight(*afterElement, 0);

    PaginatedGroup next { afterElement };
    next += rest;
    return Continuation { std::move(next), m_filler.currentPage()->spaceLeftOnPage };
}

bool BlockSplitter::canSqueezeGroupOntoPage(
    const PaginatedGroup& group, qsizetype splitOnIndex, qreal breakAt)
{
    if (splitOnIndex != 0 || !m_context.metrics().smartBreakingAcrossPages)
        return false;
    if (group.size() != 2 || !isKind(group.at(1), ElementType::paragraphBreak))
        return false;
    if (!(group.first()->frame.height() - breakAt
            < PageBreakRules::SqueezeOverflowInLines * m_context.metrics().font.pointSize()))
        return false;
    m_filler.finishPageWithGroup(group);
    return true;
}

bool BlockSplitter::alwaysPushGroupToNextPage(
    const PaginatedGroup& group, const QList<ElementType>& tryingToSplitOnTypes, qsizetype splitOnIndex)
{
    if (splitOnIndex < 0 || splitOnIndex >= group.size())
        return false;
    if (!tryingToSplitOnTypes.contains(kindOf(*group.at(splitOnIndex))))
        return false;
    m_filler.pushGroup(group);
    return true;
}

std::optional<BlockSplitter::Continuation> BlockSplitter::moveOnToBeSplit(const PaginatedGroup& group)
{
    if (!m_filler.currentPageHoldsSomething())
        return std::nullopt;
    m_filler.closeCurrentPage();
    // A scene heading that opens a page loses the space above it, as placing it there does.
    if (isKind(group.first(), ElementType::sceneHeader))
        group.first()->frame.moveTop(0);
    return Continuation { group, m_filler.currentPage()->spaceLeftOnPage, false };
}

bool BlockSplitter::splitOnLastParagraphBreakOfGroup(const PaginatedGroup& group, qsizetype splitOnIndex)
{
    if (splitOnIndex != group.size() - 1 || !isKind(group.at(splitOnIndex), ElementType::paragraphBreak))
        return false;
    m_filler.finishPageWithGroup(group);
    return true;
}

BlockSplitter::SplitText BlockSplitter::splitPaginatedElementText(
    const PaginatedElement& element, qreal breakAt)
{
    if (breakAt <= 0)
        return SplitText { AttributedString(), element.attributedString };
    if (!m_context.metrics().smartBreakingAcrossPages)
        return splitTextByLines(element, breakAt);
    SplitText split = splitTextBySentences(element, breakAt);
    // A sentence taller than all the room a page offers would move from page to page for ever;
    // on a page that holds nothing yet it is cut between lines instead.
    if (split.beforeText.isEmpty() && m_filler.currentPage()->elements.isEmpty())
        return splitTextByLines(element, breakAt);
    return split;
}

BlockSplitter::SplitText BlockSplitter::splitTextBySentences(const PaginatedElement& element, qreal breakAt)
{
    const AttributedString& text = element.attributedString;
    const ElementType kind = kindOf(element);

    // What the element would measure holding the text up to the end of a piece: the space
    // above it as measuring gives it, then the text's height.
    qreal above = element.frame.y();
    if (kind == ElementType::sceneHeader && m_filler.currentPageHasElements()
        && m_context.metrics().doubleSpaceSceneHeaders)
        above += m_context.metrics().font.pointSize();
    // Pictures and term lists are measured through a stand-in element, which has no picture or
    // term: only the space above counts.
    const bool measuresText = kind != ElementType::inlineImage && kind != ElementType::termList;

    // The pieces in text order: each sentence with the blanks and line ends after it; blanks
    // and line ends that stand between two sentences go with the sentence after them. Pieces
    // are taken while they fit; once one does not, every later one goes to the next page too,
    // even one short enough for the room left, so the sentences after it are never looked at.
    //
    // A long block is read through a window at its start that grows until the break falls well
    // inside it: a sentence that runs on past a page (or a block without sentence ends) would
    // otherwise be read to its end on every page the block covers. The piece the window cuts
    // short is refused all the same, as the whole of it would be, being longer.
    const QString& string = text.string();
    qsizetype accepted = 0;
    bool refused = false;
    for (qsizetype window = std::min(string.size(), SentenceWindowLength);;
         window = std::min(string.size(), 2 * window)) {
        accepted = 0;
        refused = false;
        Range pending = Range::notFound();
        const QString part = window == string.size() ? string : string.first(window);
        SentenceBreaker::forEachSentence(part, [&](const SentenceBreaker::Sentence& sentence) {
            if (sentence.substringRange.isEmpty()) {
                pending = pending.isNotFound() ? sentence.enclosingRange
                                               : pending.united(sentence.enclosingRange);
                return true;
            }
            const Range piece
                = pending.isNotFound() ? sentence.enclosingRange : pending.united(sentence.enclosingRange);
            pending = Range::notFound();
            const qreal height = measuresText
                ? m_heights.leadingPartHeight(text, element.frame.width(), piece.end()) + above
                : above;
            if (!(breakAt >= height)) {
                refused = true;
                return false;
            }
            accepted = piece.end();
            return true;
        });
        if (window == string.size() || (refused && accepted < window / 2))
            break;
    }

    SplitText split;
    split.beforeText = text.attributedSubstring(Range(0, accepted));
    // Blanks after the last sentence belong to neither part when every sentence fits.
    if (refused)
        split.afterText = text.tail(accepted);
    if (split.beforeText.string().endsWith(u'\n'))
        split.beforeText.deleteCharacters(Range(split.beforeText.length() - 1, 1));
    return split;
}

BlockSplitter::SplitText BlockSplitter::splitTextByLines(const PaginatedElement& element, qreal breakAt)
{
    const AttributedString& text = element.attributedString;
    SplitText split;
    // The lines that fit, from the lines measured for the element's height.
    split.beforeText
        = text.attributedSubstring(Range(0, m_heights.fittingLength(text, element.frame.width(), breakAt)));
    if (text.length() > split.beforeText.length())
        split.afterText = text.tail(split.beforeText.length());

    // A rest handed on from the page before already starts flush throughout, and so does its
    // own rest: applying the style again would walk the whole rest on every page.
    const bool alreadyFlush = text.sharesStorageWith(m_flushRest);
    m_flushRest = AttributedString();
    if (!split.afterText.isEmpty() && alreadyFlush) {
        m_flushRest = split.afterText;
    } else if (!split.afterText.isEmpty()) {
        if (const std::optional<ParagraphStyle> style = split.afterText.attributesAt(0).paragraphStyle()) {
            // The continued part starts flush at the paragraph's indent.
            ParagraphStyle continued = *style;
            continued.setFirstLineHeadIndent(continued.headIndent());
            setParagraphStyleOverWhole(split.afterText, continued);
            m_flushRest = split.afterText;
        }
    }
    if (m_context.metrics().hyphenate) {
        Attributes white;
        white.setForegroundColor(QColor(Qt::white));
        split.beforeText.append(JustificationAppendedText, white);
    }
    return split;
}

void BlockSplitter::measureContinuedText(
    const PaginatedElement& element, const AttributedString& continuedText)
{
    // Pictures and term lists are not measured by their text.
    const ElementType kind = kindOf(element);
    if (continuedText.isEmpty() || kind == ElementType::inlineImage || kind == ElementType::termList
        || kind == ElementType::tableRow)
        return;
    const AttributedString& whole = element.attributedString;
    m_heights.measureContinuedText(
        whole, element.frame.width(), whole.length() - continuedText.length(), continuedText);
}

PaginatedElementPtr BlockSplitter::moreElement()
{
    const ElementPtr element = Element::create(ElementType::parenthetical, MoreString, Range(0, 0));
    const PaginatedElementPtr more = PaginatedElement::create(element,
        QRectF(m_context.metrics().leftMarginForElementType(ElementType::parenthetical, 0), 0,
            m_context.metrics().widthForElementType(ElementType::parenthetical, 0), 0));
    AttributedString text = m_context.formatter().defaultAttributedString(*element, false);
    setParagraphStyleOverWhole(text, m_context.formatter().paragraphStyleForParenthetical(*element));
    m_context.formatter().applyStyles(m_context.metrics().parentheticalStyles, text);
    more->attributedString = text;
    m_heights.elementHeight(*more, 0);
    return more;
}

PaginatedElementPtr BlockSplitter::newCharacterCue(const PaginatedElement& cue)
{
    const PaginatedElementPtr repeated = PaginatedElement::create(cue.element, cue.frame);
    Element& element = *cue.element;
    if (m_context.metrics().automaticMoreAndContd && !endsWithContinuedMark(element.text)) {
        // The cue element is shared with the document, so a speech over several pages carries
        // the mark once.
        element.text += ContinuedString;
        element.ownAttributedString().append(AttributedString(ContinuedString));
    }
    repeated->attributedString = m_context.formatter().defaultAttributedString(element, false);
    repeated->frame.moveTop(0);
    repeated->continuous = true;
    return repeated;
}

bool BlockSplitter::endsWithContinuedMark(const QString& cueText)
{
    // Compared in capitals with the typographic apostrophe read as the typed one.
    const auto folded = [](const QString& text) {
        QString result = text.trimmed().toUpper();
        result.replace(u'\u2019', u'\'');
        return result;
    };
    static const QString mark = folded(ContinuedString);
    return folded(cueText).endsWith(mark);
}

Range BlockSplitter::rangeOfContinuedText(const Element& element, const QString& continuedText) const
{
    const Range whole = element.range;
    if (continuedText.isEmpty())
        return Range(whole.end(), 0);
    // Without the document's text: as many characters from the end as the continued text has.
    qsizetype start = std::clamp<qsizetype>(whole.end() - continuedText.size(), whole.location, whole.end());
    const QString& source = m_sourceText;
    if (whole.location >= 0 && whole.length > 0 && whole.end() <= source.size()) {
        // Text without mark-up ends the source as it is; the match below would find the same.
        if (start >= whole.location && QStringView(source).mid(start, whole.end() - start) == continuedText)
            return Range(start, whole.end() - start);
        // The formatted text is the source less its mark-up (and perhaps upper-cased), so the
        // continued text is found as a subsequence of the source, matched from the end; the
        // source characters it skips are mark-up.
        //
        // The rests of a block split over many pages are ever shorter tails of one text, all
        // ending where the block ends, and matching from the end meets their characters in the
        // same order: the place each character of the longest was matched at answers for all.
        MatchedTail& last = m_matchedTail;
        const qsizetype skipped = last.text.size() - continuedText.size();
        if (last.sourceEnd == whole.end() && skipped >= 0
            && continuedText.constData() + continuedText.size() == last.text.constData() + last.text.size()
            && last.positions.at(size_t(skipped)) >= whole.location)
            return Range(
                last.positions.at(size_t(skipped)), whole.end() - last.positions.at(size_t(skipped)));
        std::vector<qsizetype> positions(size_t(continuedText.size()), -1);
        qsizetype at = whole.end() - 1;
        qsizetype remaining = continuedText.size() - 1;
        while (remaining >= 0 && at >= whole.location) {
            if (source.at(at).toCaseFolded() == continuedText.at(remaining).toCaseFolded())
                positions[size_t(remaining--)] = at;
            --at;
        }
        if (remaining < 0) {
            start = at + 1;
            m_matchedTail = MatchedTail { continuedText, whole.end(), std::move(positions) };
        }
    }
    return Range(start, whole.end() - start);
}

} // namespace tw
