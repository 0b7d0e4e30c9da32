#include "Parsers/FountainParseCache.h"

#include "Parsers/AttributedStringHelpers.h"
#include "Parsers/FountainParser.h"
#include "platform/MemoryRelease.h"
#include "platform/Progress.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace tw {

namespace {

struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
};

// Where `first` followed by `second` occurs in `text` at or after `from`; -1 when it does not.
// A search for the two characters as a string sets up its tables on every call, and the scans
// below make one call for every paragraph, comment and directive.
qsizetype pairAt(QStringView text, QChar first, QChar second, qsizetype from)
{
    for (qsizetype at = text.indexOf(first, from); at >= 0 && at + 1 < text.size();
         at = text.indexOf(first, at + 1)) {
        if (text.at(at + 1) == second)
            return at;
    }
    return -1;
}

// The comments the tokenizer cuts out of `text`, by the scan its first pass makes: a comment
// opens at "/*" and closes at the next "*/" with at least one character between them. "/**/"
// is no comment and the search goes on from its "*/"; once a "/*" finds no "*/" after it, no
// later "/*" can either.
QList<Span> comments(QStringView text)
{
    QList<Span> spans;
    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size) {
        const qsizetype open = pairAt(text, u'/', u'*', at);
        if (open < 0)
            break;
        at = open + 2;
        if (at >= size)
            break;
        const qsizetype close = pairAt(text, u'*', u'/', at);
        if (close < 0)
            break;
        if (close == at)
            continue;
        at = close + 2;
        spans.append(Span { open, at });
    }
    return spans;
}

// The directives the tokenizer reads in `text` outside `comments`, by the same scan within
// each stretch between comments: a directive opens at "{{" and closes at the next "}}" with at
// least one character between them; "{{}}" is none and the search goes on after its "{{"; once
// a "{{" finds no "}}" in its stretch, no later "{{" of the stretch can either.
QList<Span> directives(QStringView text, const QList<Span>& comments)
{
    QList<Span> spans;
    qsizetype stretchStart = 0;
    for (qsizetype index = 0; index <= comments.size(); ++index) {
        const qsizetype stretchEnd = index < comments.size() ? comments.at(index).start : text.size();
        const QStringView stretch = text.mid(stretchStart, stretchEnd - stretchStart);
        qsizetype at = 0;
        while (at < stretch.size()) {
            const qsizetype open = pairAt(stretch, u'{', u'{', at);
            if (open < 0)
                break;
            at = open + 2;
            if (at >= stretch.size())
                break;
            const qsizetype close = pairAt(stretch, u'}', u'}', at);
            if (close < 0)
                break;
            if (close == at)
                continue;
            at = close + 2;
            spans.append(Span { stretchStart + open, stretchStart + at });
        }
        if (index < comments.size())
            stretchStart = comments.at(index).end;
    }
    return spans;
}

// Comments and directives in the order of the text; they never overlap.
QList<Span> merged(const QList<Span>& comments, const QList<Span>& directives)
{
    QList<Span> spans;
    spans.reserve(comments.size() + directives.size());
    std::merge(comments.cbegin(), comments.cend(), directives.cbegin(), directives.cend(),
        std::back_inserter(spans),
        [](const Span& left, const Span& right) { return left.start < right.start; });
    return spans;
}

// The first character at or after `from` that makes text the parser counts as content: neither
// a line feed nor inside a comment or a directive. -1 when there is none.
qsizetype firstContent(QStringView text, const QList<Span>& spans, qsizetype from)
{
    qsizetype span = 0;
    for (qsizetype at = from; at < text.size(); ++at) {
        if (text.at(at) == u'\n')
            continue;
        while (span < spans.size() && spans.at(span).end <= at)
            ++span;
        if (span < spans.size() && spans.at(span).start <= at) {
            at = spans.at(span).end - 1;
            continue;
        }
        return at;
    }
    return -1;
}

// Whether `text` is one run without attributes.
bool withoutAttributes(const AttributedString& text)
{
    Range run;
    return text.attributesAt(0, &run).isEmpty() && run == Range(0, text.length());
}

// A copy that the build may change (the joining steps and the paginator write into elements),
// moved by `offset`. The attributed string stays shared: its writers take a copy of their own.
ElementPtr movedCopy(const Element& element, qsizetype offset)
{
    auto copy = std::make_shared<Element>(element);
    copy->range.location += offset;
    return copy;
}

// How many characters `left` and `right` have alike from their starts.
qsizetype commonPrefix(QStringView left, QStringView right)
{
    const qsizetype size = std::min(left.size(), right.size());
    // Whole blocks by memcmp first: most of a long text is alike.
    constexpr qsizetype Block = 512;
    qsizetype at = 0;
    while (at + Block <= size && std::memcmp(left.data() + at, right.data() + at, Block * sizeof(QChar)) == 0)
        at += Block;
    while (at < size && left.at(at) == right.at(at))
        ++at;
    return at;
}

// How many characters `left` and `right` have alike at their ends, `limit` at most.
qsizetype commonSuffix(QStringView left, QStringView right, qsizetype limit)
{
    constexpr qsizetype Block = 512;
    const QChar* leftEnd = left.data() + left.size();
    const QChar* rightEnd = right.data() + right.size();
    qsizetype alike = 0;
    while (alike + Block <= limit
        && std::memcmp(leftEnd - alike - Block, rightEnd - alike - Block, Block * sizeof(QChar)) == 0)
        alike += Block;
    while (alike < limit && *(leftEnd - alike - 1) == *(rightEnd - alike - 1))
        ++alike;
    return alike;
}

// How many of `elements`, in the order of the text, begin before `cut`.
qsizetype elementsBefore(const ElementList& elements, qsizetype cut)
{
    return std::partition_point(elements.cbegin(), elements.cend(), [cut](const ElementPtr& element) {
        return element->range.location < cut;
    }) - elements.cbegin();
}

// Whether `text` holds mark-up that may span paragraph breaks or reach into other paragraphs
// (images, link references), which the pieces could not read alike.
bool readsAcrossPieces(QStringView text)
{
    return text.contains(u"![") || text.contains(u"]:");
}

// Types that leave the dual-dialogue step's remembered cue as it is.
bool keepsRememberedCue(ElementType type)
{
    return type == ElementType::dialogue || type == ElementType::parenthetical
        || type == ElementType::lineBreak || type == ElementType::paragraphBreak
        || type == ElementType::lyric;
}

// The threads that read parts of a long text beside the calling thread. A pool of the parse's
// own: the shared pool's threads may all be builds waiting on their parses.
QThreadPool& parseThreads()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(
            std::clamp(QThread::idealThreadCount() - 1, 1, FountainParseCache::MaximumThreads - 1));
        // A long text's parse fills its threads' heaps with short-lived blocks.
        MemoryRelease::addThreadReleaser([] {
            MemoryRelease::releaseOnThreadsOf(pool, pool.maxThreadCount());
            return true;
        });
        return true;
    }();
    Q_UNUSED(sized);
    return pool;
}

} // namespace

QList<qsizetype> FountainParseCache::cuts(QStringView text)
{
    const QList<Span> commentSpans = comments(text);
    const QList<Span> directiveSpans = directives(text, commentSpans);
    const QList<Span> spans = merged(commentSpans, directiveSpans);
    const qsizetype content = firstContent(text, spans, 0);
    if (content < 0)
        return {};

    // A paragraph break is the first two line feeds of a run of them (the tokenizer pairs line
    // feeds from the start of a run), so each run outside a comment or directive offers one
    // cut, after its first two. The first such cut after the first content ends the paragraph
    // the parser tests for a title page (a directive before it may end that paragraph sooner);
    // when that is one, the parser does not start afresh until the next paragraph break after
    // more content, so the first piece runs to there.
    qsizetype titleBreak = -1;
    qsizetype nextText = -1;
    QList<qsizetype> result;
    qsizetype span = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype run = pairAt(text, u'\n', u'\n', from);
        if (run < 0)
            break;
        from = run + 2;
        while (from < text.size() && text.at(from) == u'\n')
            ++from;
        const qsizetype cut = run + 2;
        while (span < spans.size() && spans.at(span).end <= cut)
            ++span;
        if (span < spans.size() && spans.at(span).start < cut)
            continue;
        if (cut <= content)
            continue;
        if (titleBreak < 0) {
            titleBreak = cut;
            nextText = firstContent(text, spans, cut);
            if (nextText < 0)
                break;
            continue;
        }
        if (cut <= nextText)
            continue;
        result.append(cut);
    }
    return result;
}

ElementList FountainParseCache::parse(
    FountainParser& parser, const AttributedString& input, Batch* made) const
{
    return parseKeeping(parser, input, snapshot(), made, m_threadedCharacters.load());
}

ElementList FountainParseCache::parseOnce(
    FountainParser& parser, const AttributedString& input, qsizetype threadedCharacters)
{
    return parseKeeping(parser, input, nullptr, nullptr, threadedCharacters);
}

ElementList FountainParseCache::parseSifting(FountainParser& parser, const AttributedString& input,
    const std::function<bool(const Element&)>& keep, qsizetype partCharacters)
{
    const auto sifted = [&keep](const ElementList& elements) {
        ElementList kept;
        for (const ElementPtr& element : elements) {
            if (element && keep(*element))
                kept.append(element);
        }
        return kept;
    };
    if (input.isEmpty())
        return sifted(parser.parse(input));
    AttributedString text = input;
    AttributedStringHelpers::cleanNewlines(text);
    const QString& string = text.string();
    const bool plain = withoutAttributes(text);
    if (!plain || readsAcrossPieces(string) || string.contains(u"{{"))
        return sifted(parser.parse(input));

    const QList<qsizetype> starts = cuts(string);
    ElementList result;
    // Read but not finished: a joining step may still reach them from the parts after.
    ElementList open;
    qsizetype from = 0;
    for (qsizetype next = 0; from < string.size();) {
        while (next < starts.size() && starts.at(next) - from < partCharacters)
            ++next;
        const bool last = next >= starts.size();
        const qsizetype end = last ? string.size() : starts.at(next++);
        FountainParser reader;
        ElementList elements = reader.parsePiece(AttributedString(string.mid(from, end - from)), from > 0);
        if (from == 0) {
            parser.titlePage = reader.titlePage;
            parser.titlePageRange = reader.titlePageRange;
        }
        for (const ElementPtr& element : std::as_const(elements)) {
            element->range.location += from;
            open.append(element);
        }
        from = end;
        qsizetype finished = open.size();
        while (!last && finished > 0 && joinsOverTheEnd(open, finished))
            --finished;
        ElementList done = open.mid(0, finished);
        open = open.mid(finished);
        parser.finishElements(done);
        result += sifted(done);
    }
    parser.progress->setCompletedUnitCount(parser.progress->totalUnitCount());
    return result;
}

void FountainParseCache::setThreadedCharacters(qsizetype characters)
{
    m_threadedCharacters.store(std::max<qsizetype>(1, characters));
}

struct FountainParseCache::Slot {
    qsizetype start = 0;
    qsizetype end = 0;
    std::shared_ptr<const Piece> piece;
    // The part that read this piece and those after it up to the part's last, when their
    // elements go to the result without being dealt out to pieces (nothing is kept); else -1.
    qsizetype part = -1;
};

struct FountainParseCache::Part {
    qsizetype first = 0;
    qsizetype last = 0;
    std::unique_ptr<FountainParser> parser;
    ElementList elements;
};

ElementList FountainParseCache::parseKeeping(FountainParser& parser, const AttributedString& input,
    const std::shared_ptr<const Batch>& kept, Batch* made, qsizetype threadedCharacters)
{
    // A short text read once has nothing to gain from pieces.
    if (input.isEmpty() || (!kept && !made && input.length() < 2 * threadedCharacters))
        return parser.parse(input);
    AttributedString text = input;
    const bool keeps = kept && !kept->isEmpty();
    Alike alike;
    // A kept text that needed no cleaning is the text it was given, so this one needs none
    // either unless its changed characters do.
    bool clean = false;
    if (keeps && kept->m_cleanInput) {
        alike = alikeWith(*kept, text.string());
        clean = !AttributedStringHelpers::needsCleaning(
            QStringView(text.string()).mid(alike.before, text.length() - alike.after - alike.before));
    }
    if (!clean) {
        AttributedStringHelpers::cleanNewlines(text);
        clean = text.string().constData() == input.string().constData();
        if (keeps)
            alike = alikeWith(*kept, text.string());
    }
    const QString& string = text.string();
    const bool plain = withoutAttributes(text);
    // Images and link references may span paragraph breaks or reach into other paragraphs;
    // texts with them are rare and are parsed whole. A kept text had none, so only the changed
    // characters and one on either side can make one.
    const QStringView searched = keeps
        ? QStringView(string).mid(std::max<qsizetype>(0, alike.before - 1),
            string.size() - alike.after + 1 - std::max<qsizetype>(0, alike.before - 1))
        : QStringView(string);
    if (!plain || readsAcrossPieces(searched))
        return parser.parse(input);
    if (string.size() > LimitCharacters)
        made = nullptr;

    QList<Slot> slots;
    const QList<qsizetype> starts = cuts(string);
    slots.reserve(starts.size() + 1);
    for (qsizetype index = 0, start = 0; index <= starts.size(); ++index) {
        const qsizetype end = index < starts.size() ? starts.at(index) : string.size();
        slots.append(Slot { start, end, nullptr, -1 });
        start = end;
    }
    Shared prefix;
    Shared suffix { slots.size(), 0 };
    if (keeps) {
        prefix = sharedPrefix(*kept, slots, takeKeptPieces(*kept, slots, string, alike));
        suffix = sharedSuffix(*kept, slots, prefix.slot, alike);
    }

    bool threaded = false;
    std::vector<Part> parts = partsToRead(slots, parser, threadedCharacters, threaded);
    readParts(parts, slots, string, threaded);
    if (parser.progress->isCancelled())
        return {};
    if (made) {
        dealOutToPieces(parts, slots);
    } else {
        // Nobody keeps them: the parts' own elements go to the result as they are.
        for (qsizetype index = 0; index < qsizetype(parts.size()); ++index)
            slots[parts.at(size_t(index)).first].part = index;
    }

    ElementList elements;
    qsizetype count = prefix.elements;
    if (suffix.slot < slots.size())
        count += kept->m_elements.size() - suffix.elements;
    for (qsizetype index = prefix.slot; index < suffix.slot; ++index)
        count += slots.at(index).piece ? slots.at(index).piece->elements.size() : 0;
    if (!made) {
        for (const Part& part : parts)
            count += part.elements.size();
    }
    elements.reserve(count);
    for (qsizetype index = 0; index < prefix.elements; ++index)
        elements.append(kept->m_elements.at(index));
    appendInTextOrder(elements, slots, parts, prefix.slot, suffix.slot);
    // The kept elements after the edit need the joining steps no more, unless those reach over
    // the cut from the changed ones before it.
    if (suffix.slot < slots.size() && joinsOverTheEnd(elements, elements.size())) {
        appendInTextOrder(elements, slots, parts, suffix.slot, slots.size());
        suffix.slot = slots.size();
    }
    if (slots.first().part >= 0) {
        const FountainParser& first = *parts.at(size_t(slots.first().part)).parser;
        parser.titlePage = first.titlePage;
        parser.titlePageRange = first.titlePageRange;
    } else {
        parser.titlePage = slots.first().piece->titlePage;
        parser.titlePageRange = slots.first().piece->titlePageRange;
    }
    parser.finishElements(elements, prefix.elements);
    MovedTail moved;
    if (suffix.slot < slots.size())
        moved = appendMovedSuffix(elements, kept->m_elements, suffix.elements, alike.shift);
    parser.progress->setCompletedUnitCount(parser.progress->totalUnitCount());
    if (made) {
        *made = keptBatch(slots, string, elements, !parser.hasIncludes);
        made->m_cleanInput = clean;
        made->m_moved = std::move(moved);
    }
    return elements;
}

FountainParseCache::Alike FountainParseCache::alikeWith(const Batch& kept, const QString& string)
{
    Alike alike;
    alike.before = commonPrefix(string, kept.m_text);
    alike.after
        = commonSuffix(string, kept.m_text, std::min(string.size(), kept.m_text.size()) - alike.before);
    alike.shift = string.size() - kept.m_text.size();
    return alike;
}

qsizetype FountainParseCache::takeKeptPieces(
    const Batch& kept, QList<Slot>& slots, const QString& string, Alike alike)
{
    // A slot within the alike text at either end has the text of the kept piece at its place,
    // if there is one.
    const qsizetype alikeBefore = alike.before;
    const qsizetype alikeAfter = alike.after;
    const qsizetype shift = alike.shift;
    // Both lists run in the order of the text, so the kept pieces are walked once.
    auto next = kept.m_pieces.cbegin();
    const auto pieceAt = [&kept, &next](qsizetype start, qsizetype end, bool opening) {
        while (next != kept.m_pieces.cend() && next->start < start)
            ++next;
        const bool found = next != kept.m_pieces.cend() && next->start == start && next->end == end
            && (start == 0) == opening;
        return found ? next->piece : nullptr;
    };
    qsizetype unchanged = 0;
    for (qsizetype index = 0; index < slots.size(); ++index) {
        Slot& slot = slots[index];
        // Only the first piece is read as the start of the text; no other may take its place.
        if (slot.end <= alikeBefore)
            slot.piece = pieceAt(slot.start, slot.end, index == 0);
        else if (slot.start >= string.size() - alikeAfter)
            slot.piece = pieceAt(slot.start - shift, slot.end - shift, index == 0);
        if (slot.piece && index == unchanged && slot.end <= alikeBefore)
            ++unchanged;
    }
    return unchanged;
}

bool FountainParseCache::joinsOverTheEnd(const ElementList& elements, qsizetype end)
{
    // The dual-dialogue step turns a cue into a dual cue when a later one follows with only
    // speech between, and the merging step joins lines of a kind to the line before (dropping a
    // line break after an action or lyric). Neither reaches over an element that is no line
    // when no cue comes after the last element that makes the dual-dialogue step forget its cue.
    if (end == 0)
        return false;
    const ElementType last = elements.at(end - 1)->type;
    if (last == ElementType::action || last == ElementType::dialogue || last == ElementType::lyric
        || last == ElementType::lineBreak)
        return true;
    qsizetype reset = end - 1;
    while (reset >= 0 && keepsRememberedCue(elements.at(reset)->type))
        --reset;
    return reset >= 0
        && (elements.at(reset)->type == ElementType::characterCue
            || elements.at(reset)->type == ElementType::dualDialogueCharacterCue);
}

bool FountainParseCache::cutsCleanly(const ElementList& elements, qsizetype before, qsizetype cut)
{
    return (before == 0 || elements.at(before - 1)->range.end() <= cut) && !joinsOverTheEnd(elements, before);
}

FountainParseCache::Shared FountainParseCache::sharedPrefix(
    const Batch& kept, const QList<Slot>& slots, qsizetype unchangedSlots)
{
    // The kept elements before a cut whose slots are all unchanged are what this parse makes of
    // them, unless a joining step reaches back over the cut.
    const ElementList& elements = kept.m_elements;
    for (qsizetype slot = unchangedSlots; slot > 0; --slot) {
        const qsizetype cut = slot < slots.size() ? slots.at(slot).start : slots.last().end;
        const qsizetype before = elementsBefore(elements, cut);
        if (before == 0)
            break;
        if (!cutsCleanly(elements, before, cut))
            continue;
        return Shared { slot, before };
    }
    return {};
}

FountainParseCache::Shared FountainParseCache::sharedSuffix(
    const Batch& kept, const QList<Slot>& slots, qsizetype from, Alike alike)
{
    // The kept elements after a cut past the edit are what this parse makes of them, moved by
    // the edit and numbered on from the elements before, when no joining step reaches over the
    // cut, in the kept parse (checked here) and in this one (checked once its elements before
    // the cut are known).
    const ElementList& elements = kept.m_elements;
    // The slots from `first` on have the kept pieces after the cut, one for one.
    const qsizetype alikeFrom = slots.last().end - alike.after;
    qsizetype first = slots.size();
    for (auto piece = kept.m_pieces.crbegin(); piece != kept.m_pieces.crend() && first > 1;
         ++piece, --first) {
        const Slot& slot = slots.at(first - 1);
        if (slot.start < alikeFrom || piece->start == 0 || piece->start != slot.start - alike.shift
            || piece->end != slot.end - alike.shift)
            break;
    }
    for (qsizetype slot = std::max(from, first); slot < slots.size(); ++slot) {
        const qsizetype cut = slots.at(slot).start - alike.shift;
        const qsizetype before = elementsBefore(elements, cut);
        if (before == elements.size())
            break;
        if (!cutsCleanly(elements, before, cut))
            continue;
        return Shared { slot, before };
    }
    return Shared { slots.size(), elements.size() };
}

FountainParseCache::MovedTail FountainParseCache::appendMovedSuffix(
    ElementList& elements, const ElementList& kept, qsizetype from, qsizetype shift)
{
    // Numbered on from the last number before them, as the numbering step would.
    std::optional<qint64> lastNumber;
    for (qsizetype index = elements.size() - 1; index >= 0 && !lastNumber; --index)
        lastNumber = elements.at(index)->itemNumber;
    std::optional<qint64> keptNumber;
    for (qsizetype index = from - 1; index >= 0 && !keptNumber; --index)
        keptNumber = kept.at(index)->itemNumber;
    const qint64 renumber = lastNumber.value_or(0) - keptNumber.value_or(0);
    const MovedTail moved { kept, from, elements.size(), shift, renumber };
    for (qsizetype index = from; index < kept.size(); ++index) {
        const ElementPtr& element = kept.at(index);
        if (shift == 0 && renumber == 0) {
            elements.append(element);
            continue;
        }
        ElementPtr copy = movedCopy(*element, shift);
        if (copy->itemNumber)
            *copy->itemNumber += renumber;
        elements.append(std::move(copy));
    }
    return moved;
}

std::vector<FountainParseCache::Part> FountainParseCache::partsToRead(
    const QList<Slot>& slots, FountainParser& parser, qsizetype threadedCharacters, bool& threaded)
{
    // The runs of pieces not kept, each read at once by a parser of its own; a long one is cut
    // between pieces into parts for several threads. No element crosses a cut, so the parts'
    // elements are those of the run.
    qsizetype missing = 0;
    for (const Slot& slot : slots) {
        if (!slot.piece)
            missing += slot.end - slot.start;
    }
    const int threads = std::clamp(QThread::idealThreadCount(), 1, MaximumThreads);
    threaded = threads > 1 && missing >= 2 * threadedCharacters;
    const qsizetype partCharacters
        = threaded ? std::max(threadedCharacters, (missing + threads - 1) / threads) : missing;
    std::vector<Part> parts;
    for (qsizetype first = 0; first < slots.size();) {
        if (slots.at(first).piece) {
            ++first;
            continue;
        }
        qsizetype last = first;
        while (last + 1 < slots.size() && !slots.at(last + 1).piece
            && slots.at(last).end - slots.at(first).start < partCharacters)
            ++last;
        Part part;
        part.first = first;
        part.last = last;
        part.parser = std::make_unique<FountainParser>();
        parser.progress->addChild(part.parser->progress, 0);
        parts.push_back(std::move(part));
        first = last + 1;
    }
    return parts;
}

void FountainParseCache::readParts(
    std::vector<Part>& parts, const QList<Slot>& slots, const QString& string, bool threaded)
{
    const auto readPart = [&string, &slots](Part& part) {
        const qsizetype partStart = slots.at(part.first).start;
        part.elements = part.parser->parsePiece(
            AttributedString(string.mid(partStart, slots.at(part.last).end - partStart)), part.first > 0);
    };
    if (!threaded || parts.size() < 2) {
        for (Part& part : parts)
            readPart(part);
        return;
    }
    // Each part waits on no other, so the calling thread takes the first and the pool's threads
    // the rest, in whatever order they get to them.
    QSemaphore done;
    for (size_t index = 1; index < parts.size(); ++index) {
        parseThreads().start([&readPart, &done, part = &parts[index]] {
            readPart(*part);
            done.release();
        });
    }
    readPart(parts.front());
    done.acquire(int(parts.size() - 1));
}

void FountainParseCache::dealOutToPieces(std::vector<Part>& parts, QList<Slot>& slots)
{
    // The batch keeps the new pieces, so each gets its elements, ranges counted from its start.
    for (Part& part : parts) {
        const qsizetype partStart = slots.at(part.first).start;
        QList<std::shared_ptr<Piece>> pieces;
        for (qsizetype index = part.first; index <= part.last; ++index)
            pieces.append(std::make_shared<Piece>());
        if (part.first == 0) {
            pieces.first()->titlePage = part.parser->titlePage;
            pieces.first()->titlePageRange = part.parser->titlePageRange;
        }
        qsizetype index = part.first;
        for (const ElementPtr& element : std::as_const(part.elements)) {
            const qsizetype location = partStart + element->range.location;
            while (index < part.last && location >= slots.at(index).end)
                ++index;
            element->range.location = location - slots.at(index).start;
            pieces.at(index - part.first)->elements.append(element);
        }
        for (qsizetype slot = part.first; slot <= part.last; ++slot)
            slots[slot].piece = std::move(pieces[slot - part.first]);
    }
}

void FountainParseCache::appendInTextOrder(ElementList& elements, const QList<Slot>& slots,
    const std::vector<Part>& parts, qsizetype first, qsizetype last)
{
    for (qsizetype index = first; index < last;) {
        const Slot& slot = slots.at(index);
        if (slot.part >= 0) {
            const Part& part = parts.at(size_t(slot.part));
            for (const ElementPtr& element : part.elements) {
                element->range.location += slot.start;
                elements.append(element);
            }
            index = part.last + 1;
            continue;
        }
        for (const ElementPtr& element : slot.piece->elements)
            elements.append(movedCopy(*element, slot.start));
        ++index;
    }
}

FountainParseCache::Batch FountainParseCache::keptBatch(
    const QList<Slot>& slots, const QString& string, const ElementList& elements, bool shareable)
{
    Batch batch;
    batch.m_text = string;
    batch.m_pieces.reserve(size_t(slots.size()));
    for (const Slot& slot : slots)
        batch.m_pieces.push_back(Batch::Kept { slot.start, slot.end, slot.piece });
    if (shareable)
        batch.m_elements = elements;
    return batch;
}

void FountainParseCache::adopt(Batch batch)
{
    // The parse before is let go of with the batch that held it.
    batch.m_moved = MovedTail();
    auto kept = std::make_shared<const Batch>(std::move(batch));
    std::lock_guard lock(m_mutex);
    // The batch let go of here may be large; it is freed after the lock is given back.
    std::swap(m_kept, kept);
}

void FountainParseCache::clear()
{
    std::shared_ptr<const Batch> kept;
    std::lock_guard lock(m_mutex);
    std::swap(m_kept, kept);
}

bool FountainParseCache::isEmpty() const
{
    const std::shared_ptr<const Batch> kept = snapshot();
    return !kept || kept->isEmpty();
}

std::shared_ptr<const FountainParseCache::Batch> FountainParseCache::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_kept;
}

} // namespace tw
